/*
 * Builds the content panel for a selection type, parented to the given widget, and syncs it once
 * so that it opens already filled. The registry selection has no panel here, and the caller gets
 * null for it. Every other type yields a panel, either constructed directly or from its
 * device-kind creator.
 */
#include "ui/panels/zone_panel_factory.h"

#include "ui/panels/global_commands_panel.h"
#include "ui/panels/light_presets_panel.h"
#include "ui/panels/standard_device_panel.h"
#include "ui/panels/video_zones_panel.h"
#include "ui/panels/zone_panel.h"

namespace norel::ui {

namespace {

// Every selection type is named, so that a new kind does not build without its panel.
ContentPanel* makePanel(SelectionType type, const PanelContext& context, QWidget* parent) {
    switch (type) {
    case SelectionType::zonesConfig:
        // The registry selection is drawn by its own panel, so no zone panel is built for it.
        return nullptr;
    case SelectionType::zone:
        return new ZonePanel(context, parent);
    case SelectionType::lights:
        return createLightsPanel(context, parent);
    case SelectionType::lightPresets:
        return new LightPresetsPanel(context, parent);
    case SelectionType::blinds:
        return createBlindsPanel(context, parent);
    case SelectionType::audio:
        return createAudioPanel(context, parent);
    case SelectionType::video:
        return new VideoZonesPanel(context, parent);
    case SelectionType::hvac:
        return createHvacPanel(context, parent);
    case SelectionType::global:
        return new GlobalCommandsPanel(context, parent);
    }
    // Only reached for a value outside the listed enumerators, such as one cast from an integer.
    return nullptr;
}

} // namespace

ContentPanel* createZonePanel(SelectionType type, const PanelContext& context, QWidget* parent) {
    ContentPanel* panel = makePanel(type, context, parent);
    // A new panel is synced before it is handed back, so it never appears empty; null is passed on
    // untouched.
    if (panel)
        panel->sync();
    return panel;
}

} // namespace norel::ui
