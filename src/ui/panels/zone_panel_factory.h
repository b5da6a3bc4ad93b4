#pragma once

#include "model/device_kinds.h"
#include "ui/widgets/content_panel.h"

namespace norel::ui {

// The zone panel and the panel of each device kind, by selection type. Null
// for the registry, which is no zone panel.
ContentPanel* createZonePanel(SelectionType type, const PanelContext& context, QWidget* parent);

} // namespace norel::ui
