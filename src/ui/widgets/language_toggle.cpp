/*
 * Makes a button that flips the shared catalogue between French and English and relabels itself
 * whenever the language changes, whoever changes it. A click only sets the language; the label
 * follows through the languageChanged connection. The constructor calls refresh once, so the first
 * label is right before any change.
 */
#include "ui/widgets/language_toggle.h"

#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/widget_helpers.h"

namespace norel::ui {

namespace {
// Fixed texts, outside the catalogue: each names the language a press goes to.
constexpr char kToEnglishLabel[] = "🇬🇧 EN";
constexpr char kToEnglishTooltip[] = "Switch to English";
constexpr char kToFrenchLabel[] = "🇫🇷 FR";
constexpr char kToFrenchTooltip[] = "Passer en Français";
} // namespace

LanguageToggleButton::LanguageToggleButton(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("languageToggle"));
    applyRoles(this, "btn btn-small btn-language");
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &LanguageToggleButton::toggle);
    connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, this,
            &LanguageToggleButton::refresh);
    refresh();
}

void LanguageToggleButton::toggle() {
    TextCatalogue& catalogue = TextCatalogue::instance();
    // Any language other than French switches to French.
    catalogue.setLanguage(catalogue.language() == Language::French ? Language::English : Language::French);
}

void LanguageToggleButton::refresh() {
    const bool french = TextCatalogue::instance().language() == Language::French;
    setText(toQString(french ? kToEnglishLabel : kToFrenchLabel));
    setToolTip(toQString(french ? kToEnglishTooltip : kToFrenchTooltip));
}

} // namespace norel::ui
