#include "ui/widgets/content_panel.h"

#include "ui/text/text_catalogue.h"
#include "ui/widgets/widget_helpers.h"

namespace norel::ui {

ContentPanel::ContentPanel(QWidget* parent) : QWidget(parent) {
    connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, this, [this] {
        retranslate(this);
        sync();
    });
}

} // namespace norel::ui
