#pragma once

// The theme: style roles and installing the theme on the application. The
// parts live in their own headers, included here for the views:
//   tokens.h      the design tokens (colours and sizes)
//   animations.h  the toast's entry, shadows
//   resources.h   the built-in pictures and the welcome logo
// and, inside the theme, style_sheet.h (resources/theme.qss and
// resources/theme-editor.qss), norel_style.h (the proxy style, with
// theme_events.h, style_overlay.h, scroll_hover.h and deferred_icon_engine.h),
// focus_ring.h and role_table.h. keyboard.h holds the keyboard conventions
// that the theme installs (Enter, Tab in reading order).

#include "ui/theme/animations.h"
#include "ui/theme/resources.h"
#include "ui/theme/tokens.h"

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace norel::ui {

// A widget's style roles live in its string-list property "role"; the style
// sheet selects them with [role~="card"]. Changing roles re-polishes the
// widget (and its descendants when the role styles them); setting the roles
// it already has does nothing.
void setRoles(QWidget* widget, const QStringList& roles);
void addRole(QWidget* widget, const QString& role);
void removeRole(QWidget* widget, const QString& role);
bool hasRole(const QWidget* widget, const QString& role);

// Every role the theme knows: those the sheet has a selector for, and those
// that only lay out their children (header-actions, crestron-grid, …). Besides
// the roles of the views the sheet knows a few for parts that have no role of
// their own:
//   welcome-title (the welcome heading: 32 px, bold, blue-to-cyan gradient),
//   sidebar-title, main-header-title, main-header-path, error-panel-title,
//   collapsible-content (the open content of a collapsible section),
//   tree-icon-lights … tree-icon-global (kind colours of tree icons),
//   last (the last line of an error-list: no line below).
QStringList styleRoles();

// Layout: when a widget with roles is polished, the theme sets its layout's
// margins (the sheet's padding, border and margin; a QFrame draws those
// itself, so its layout gets none) and, for the roles that space their
// children (header-actions 16, form-group 6, crestron-grid 12 …), its
// spacing; the role table is the one owner of those gaps, so neither the
// sheet nor a view sets them again. The scrolling roles (sidebar-content, main-content,
// error-panel-content) pad the layout of their scroll area's widget. The
// sheet carries each role's "N above/below" as the widget's own margin (a
// card keeps 12 below itself), so a view does not add it again; the welcome
// screen's roles are the exception: their gaps belong to the screen's
// layout, and the logo is a fixed 120 × 120 picture.
//
// Polishing also applies what a style sheet cannot say: pointer cursors,
// capitals (form-label and section-title with letter spacing, label-hint
// without; the role table is their one owner), the fixed-width
// font (filename-extension), the logo's glow, the toast's shadow, the welcome
// title's gradient and the colours of a tree item's children while it is
// hovered or active. The focused form-input gets a 3 px ring (focus_ring.h).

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
