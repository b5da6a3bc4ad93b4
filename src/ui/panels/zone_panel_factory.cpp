#include "ui/panels/zone_panel_factory.h"
#include "ui/panels/global_commands_panel.h"
#include "ui/panels/light_presets_panel.h"
#include "ui/panels/standard_device_panel.h"
#include "ui/panels/video_zones_panel.h"
#include "ui/panels/zone_panel.h"

namespace norel::ui {

ContentPanel* createZonePanel(const std::string& type, const PanelContext& context, QWidget* parent) {
    ContentPanel* panel = nullptr;
    if (type == "zone")
        panel = new ZonePanel(context, parent);
    else if (type == "lights")
        panel = createLightsPanel(context, parent);
    else if (type == "blinds")
        panel = createBlindsPanel(context, parent);
    else if (type == "audio")
        panel = createAudioPanel(context, parent);
    else if (type == "hvac")
        panel = createHvacPanel(context, parent);
    else if (type == "global")
        panel = new GlobalCommandsPanel(context, parent);
    else if (type == "video")
        panel = new VideoZonesPanel(context, parent);
    else if (type == "light-presets")
        panel = new LightPresetsPanel(context, parent);
    if (panel)
        panel->sync();
    return panel;
}

} // namespace norel::ui
