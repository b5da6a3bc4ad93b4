#pragma once

// The theme: installing the theme on the application, and its fonts. The
// parts live in their own headers, included here for the views:
//   tokens.h      the design tokens (colours and sizes)
//   animations.h  the toast's entry, shadows
//   resources.h   the built-in pictures and the welcome logo
// roles.h holds a widget's style roles and the role tables, which the views
// and the proxy style use; inside the theme, style_sheet.h
// (resources/theme.qss and resources/theme-editor.qss), norel_style.h (the
// proxy style, with theme_events.h, style_overlay.h, scroll_hover.h and
// deferred_icon_engine.h) and focus_ring.h. keyboard.h holds the keyboard
// conventions that the theme installs (Enter, Tab in reading order).

#include "ui/theme/animations.h"
#include "ui/theme/resources.h"
#include "ui/theme/tokens.h"

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace norel::ui {

// The interface font's families: Inter, the system's interface font,
// Segoe UI, a sans-serif face, then colour emoji faces for the glyphs the
// text faces lack.
QStringList interfaceFontFamilies();
QStringList monospaceFontFamilies();

// Installs the theme on the application: base style, dark palette, the
// interface font at 14 px, the sheet, the focus rings and the keyboard
// conventions. Call once after the QApplication exists and before the first
// window is shown. The colour emoji font (see installColourEmojiFont) comes
// with it, or is left for the caller to install later; so do the editor's
// rules of the sheet (see installEditorRules).
enum class ColourEmoji { now, later };
enum class EditorRules { now, later };
void installTheme(QApplication& app, ColourEmoji colourEmoji = ColourEmoji::now,
                  EditorRules editorRules = EditorRules::now);

// Adds the editor's rules to a sheet installed without them: the program
// parses only the first part before its first paint, and the root view calls
// this before it makes the editor. Widgets already shown are polished again.
// Does nothing when the rules are there, or when the application's sheet is
// not the theme's.
void installEditorRules();

// Makes every emoji draw in colour, also those the text face has one-colour
// versions of (familiesWithColourEmoji): about 20 ms, which the program spends
// after its first paint, since the welcome screen shows none of those. Windows
// already shown follow. Calling it again does nothing.
void installColourEmojiFont(QApplication& app);

} // namespace norel::ui
