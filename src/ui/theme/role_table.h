#pragma once

// What the theme does for a role besides the sheet: the role tables of
// theme.cpp, as the proxy style asks them when it polishes a widget.

#include <QStringList>
#include <optional>

class QWidget;

namespace norel::ui {

// The widget's roles (its string-list property "role").
QStringList rolesOf(const QWidget* widget);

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
