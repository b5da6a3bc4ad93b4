#include "ui/widgets/content_panel.h"

#include "ui/text/text_catalogue.h"
#include "ui/theme/keyboard.h"
#include "ui/widgets/widget_helpers.h"

namespace norel::ui {

ContentPanel::ContentPanel(QWidget* parent) : QWidget(parent) {
    // Tab goes through the panel in reading order, also where it is shown on its own.
    tabInReadingOrder(this);
    connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, this, [this] {
        retranslate(this);
        sync();
    });
}

} // namespace norel::ui
