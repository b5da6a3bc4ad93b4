#pragma once

#include "ui/widgets/content_panel.h"

#include <string>

namespace norel::ui {

// The zone panel and the device panels, by selection type: "zone", "lights",
// "light-presets", "blinds", "audio", "video", "hvac", "global". Null for any
// other type.
ContentPanel* createZonePanel(const std::string& type, const PanelContext& context, QWidget* parent);

} // namespace norel::ui
