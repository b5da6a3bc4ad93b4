/*
 * Answers every request for a zone panel with null, whatever its type, context or parent.
 */
#include "ui/content_panel.h"

namespace norel::ui {

ContentPanel* createZonePanel(const std::string& type, const PanelContext& context, QWidget* parent) {
    (void)type;
    (void)context;
    (void)parent;
    return nullptr;
}

} // namespace norel::ui
