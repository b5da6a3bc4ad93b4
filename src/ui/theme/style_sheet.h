#pragma once

#include <QString>
#include <QStringList>

namespace norel::ui {

// The application's whole style sheet: the built-in resources/theme.qss with
// each design token written there as @name@ replaced by its value. Loaded
// once, then cached.
QString styleSheet();

// The roles the sheet has a selector for ([role~="card"]), in order of
// first appearance.
QStringList sheetRoles();

} // namespace norel::ui
