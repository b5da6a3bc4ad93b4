#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace norel::ui {

// A widget's style roles live in its string-list property "role"; the style
// sheet selects them with [role~="card"]. Changing roles re-polishes.
void setRoles(QWidget* widget, const QStringList& roles);
void addRole(QWidget* widget, const QString& role);
void removeRole(QWidget* widget, const QString& role);
bool hasRole(const QWidget* widget, const QString& role);

// The application's whole style sheet, built from the design tokens.
QString styleSheet();

} // namespace norel::ui
