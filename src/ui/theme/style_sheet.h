#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace norel::ui {

// The application's whole style sheet: the built-in resources/theme.qss and
// resources/theme-editor.qss, in that order, with each design token written
// there as @name@ replaced by its value. Loaded once, then cached.
QString styleSheet();
// Its first part alone: Qt's own widgets, the welcome screen, the buttons
// and the dialogs, which is all a window without a project open shows.
QString startStyleSheet();

// The roles the sheet has a selector for ([role~="card"]), in order of
// first appearance.
QStringList sheetRoles();

// For each role of the sheet, the widget classes its selectors name before it
// (QLabel[role~="card-title"]); an empty name stands for a selector without
// one. Qt tests a rule without a class on every widget it polishes, and one
// with a class only on widgets of that class: the sheet names the class of
// every role, which is most of the cost of showing a large panel.
QMap<QString, QStringList> sheetRoleClasses();

} // namespace norel::ui
