#pragma once

// A widget's style roles and what the theme does for them besides the sheet.
//
// The roles live in the widget's string-list property "role"; the style
// sheet selects them with [role~="card"]. Changing roles re-polishes the
// widget (and its descendants when the role styles them); setting the roles
// it already has does nothing.
//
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

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace norel::ui {

// Giving and reading roles. A widget that is polished already is polished
// again (with its descendants when the roles style them); one that is not
// takes them at its first polish.
void setRoles(QWidget* widget, const QStringList& roles);
void addRole(QWidget* widget, const QString& role);
void removeRole(QWidget* widget, const QString& role);
bool hasRole(const QWidget* widget, const QString& role);
// The widget's roles (its string-list property "role").
QStringList rolesOf(const QWidget* widget);
// Sets the roles from one space-separated list ("btn btn-small btn-danger").
void applyRoles(QWidget* widget, const char* roles);
// Adds or removes one role only when that changes something: re-polishing
// is the costly part of a redraw.
void setRole(QWidget* widget, const QString& role, bool on);
void setRolesIfDifferent(QWidget* widget, const QStringList& roles);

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

// What the proxy style asks when it polishes a widget: the role tables.
//
// Whether one of the widget's roles is known to the theme (see styleRoles()).
bool hasKnownRole(const QWidget* widget);
// Whether the widget's roles make it a thing to click (pointer cursor).
bool showsPointer(const QWidget* widget);
// The letter spacing of a widget whose roles show its text in capitals.
std::optional<qreal> capitalsLetterSpacing(const QWidget* widget);
// Sets the margins of the widget's layout from the sheet's box (a QFrame draws
// its box itself, so its layout gets none) and the spacing from the role
// table; for a scrolling role, the padding of its scroll area's widget.
void applyRoleLayout(QWidget* widget);

} // namespace norel::ui
