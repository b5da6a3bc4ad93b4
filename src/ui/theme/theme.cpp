/*
 * Sets up the application's look in a fixed order: proxy style over the base style, a palette from
 * design tokens, the interface font, then optionally the colour-emoji families. After those come
 * the style sheet, the focus rings and the keyboard conventions. The sheet goes in either whole or
 * as its first part. installEditorRules later swaps in the whole sheet, but only when the first
 * part is what is installed. installColourEmojiFont builds its family list once and sets the
 * application font only when the families differ.
 */
#include "ui/theme/theme.h"

#include "ui/theme/emoji_fonts.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/keyboard.h"
#include "ui/theme/norel_style.h"
#include "ui/theme/resources.h"
#include "ui/theme/roles.h"
#include "ui/theme/style_sheet.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <span>

namespace norel::ui {

QStringList interfaceFontFamilies() {
    QStringList families{QStringLiteral("Inter")};
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // The system face goes second, after the preferred face, and is skipped when empty or already
    // listed.
    if (!system.isEmpty() && !families.contains(system))
        families.append(system);
    // The emoji faces come last in the list, after every text face.
    families << QStringLiteral("Segoe UI") << QStringLiteral("Sans Serif") << QStringLiteral("DejaVu Sans")
             << QStringLiteral("Apple Color Emoji") << QStringLiteral("Noto Color Emoji")
             << QStringLiteral("Segoe UI Emoji");
    return families;
}

QStringList monospaceFontFamilies() {
    return {QStringLiteral("SF Mono"), QStringLiteral("Fira Code"), QStringLiteral("Monospace"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Color Emoji")};
}

void installTheme(QApplication& app, ColourEmoji colourEmoji, EditorRules editorRules) {
    initResources();
    // Colours and fonts set by the sheet reach child widgets, as in CSS.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
    // The application takes ownership of the style; the proxy wraps Qt's Fusion style, so widgets
    // start from the same base on each platform.
    app.setStyle(new NorelStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

    QPalette palette;
    // Every colour group gets the same token; the disabled group's three text roles are then set
    // to text-muted below.
    const auto set = [&palette](QPalette::ColorRole role, const char* token) {
        palette.setColor(QPalette::All, role, tokenColor(token));
    };
    set(QPalette::Window, "bg-primary");
    set(QPalette::WindowText, "text-primary");
    set(QPalette::Base, "bg-tertiary");
    set(QPalette::AlternateBase, "bg-secondary");
    set(QPalette::Text, "text-primary");
    set(QPalette::Button, "bg-card");
    set(QPalette::ButtonText, "text-primary");
    set(QPalette::BrightText, "white");
    set(QPalette::Highlight, "accent-blue");
    set(QPalette::HighlightedText, "white");
    set(QPalette::ToolTipBase, "bg-tertiary");
    set(QPalette::ToolTipText, "text-primary");
    set(QPalette::PlaceholderText, "text-muted");
    set(QPalette::Link, "accent-blue");
    set(QPalette::LinkVisited, "accent-blue");
    set(QPalette::Light, "bg-card-hover");
    set(QPalette::Midlight, "bg-card");
    set(QPalette::Mid, "border-color");
    set(QPalette::Dark, "bg-secondary");
    set(QPalette::Shadow, "bg-primary");
    palette.setColor(QPalette::Disabled, QPalette::WindowText, tokenColor("text-muted"));
    palette.setColor(QPalette::Disabled, QPalette::Text, tokenColor("text-muted"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, tokenColor("text-muted"));
    app.setPalette(palette);

    QFont font;
    font.setFamilies(interfaceFontFamilies());
    font.setPixelSize(14);
    // Grey-scale antialiasing is asked for, with subpixel rendering turned off.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    app.setFont(font);
    // With ColourEmoji::later the plain families stay until the caller installs the emoji font.
    if (colourEmoji == ColourEmoji::now)
        installColourEmojiFont(app);

    // Which sheet goes in decides what installEditorRules does later: it upgrades only the start
    // sheet.
    app.setStyleSheet(editorRules == EditorRules::now ? styleSheet() : startStyleSheet());
    followFocusWithRings(app);
    installKeyboardConventions(app);
}

void installEditorRules() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The whole text is compared. Any other sheet, including the full one already installed, is
    // left alone, so a second call does nothing.
    if (!app || app->styleSheet() != startStyleSheet())
        return;
    app->setStyleSheet(styleSheet());
}

void installColourEmojiFont(QApplication& app) {
    // Built once: the copies of the text faces are registered with the font
    // database for the life of the process.
    static const QStringList families =
        familiesWithColourEmoji(interfaceFontFamilies(), {400, 500, 600, 700});
    QFont font = app.font();
    // Comparing the families keeps a repeat call from setting the application font again.
    if (font.families() == families)
        return;
    font.setFamilies(families);
    app.setFont(font);
}

} // namespace norel::ui
