#pragma once

#include <QString>
#include <QStringList>
#include <span>

class QAbstractAnimation;
class QApplication;
class QColor;
class QPixmap;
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

// The application's whole style sheet, built from the design tokens.
QString styleSheet();

// One design token: a colour ("#rrggbb" or "#rrggbbaa", alpha last) or a size.
struct DesignToken {
    const char* name;
    const char* value;
};
// The tokens of the theme and the fixed colours and tints the roles use.
std::span<const DesignToken> designTokens();
// The value of a token by name ("bg-primary" gives "#0a0a0b"); "" when unknown.
QString tokenValue(const char* name);
QColor tokenColor(const char* name);

// Every role the sheet styles. Besides the roles of the views it knows a few
// for parts that have no role of their own:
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
// spacing. The scrolling roles (sidebar-content, main-content,
// error-panel-content) pad the layout of their scroll area's widget. The
// sheet carries each role's "N above/below" as the widget's own margin (a
// card keeps 12 below itself), so a view does not add it again; the welcome
// screen's roles are the exception: their gaps belong to the screen's
// layout, and the logo is a fixed 120 × 120 picture.
//
// Polishing also applies what a style sheet cannot say: pointer cursors,
// capitals with letter spacing (form-label, section-title), the fixed-width
// font (filename-extension), the logo's glow, the toast's shadow, the welcome
// title's gradient and the colours of a tree item's children while it is
// hovered or active. The focused form-input gets a 3 px ring (a see-through
// widget named "norelFocusRing" laid over it), red on a field in error, none
// on a read-only one.

// The interface font's families: Inter, the system's interface font,
// Segoe UI, a sans-serif face, then colour emoji faces for the glyphs the
// text faces lack.
QStringList interfaceFontFamilies();
QStringList monospaceFontFamilies();

// Installs the theme on the application: base style, dark palette, the
// interface font at 14 px, the sheet and the focus rings. Call once after
// the QApplication exists and before the first window is shown.
void installTheme(QApplication& app);

// The endless pulse of the unsaved-changes indicator (opacity 1 → 0.5 → 1
// over 2 s). Starting an already pulsing widget returns its animation.
QAbstractAnimation* startPulse(QWidget* widget);
void stopPulse(QWidget* widget);
bool isPulsing(const QWidget* widget);

// The toast's entry: from 20 px below its current position and transparent
// to its position, opaque, in 0.3 s. Place the widget first.
QAbstractAnimation* slideIn(QWidget* widget);

// The application picture cropped to a rounded square (radius 24 at 120 px)
// for the welcome screen, drawn for `devicePixelRatio`.
QPixmap welcomeLogoPixmap(int size = 120, qreal devicePixelRatio = 1.0);

} // namespace norel::ui
