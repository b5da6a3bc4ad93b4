#pragma once

#include <QList>

class QApplication;
class QWidget;

namespace norel::ui {

// The keyboard conventions of a desktop app, installed with the theme:
//
// - Enter presses the focused push button, as Space does.
// - Tab and Shift+Tab move through a reading-order scope (see below) in
//   reading order: the order of the layouts (a box from its start to its end,
//   a grid row by row), whatever order the widgets were made in. Views build
//   cards and panels long after the window, so the creation order, Qt's own
//   Tab order, would put them after everything else.
// - Whether the keyboard is in use: from a key press until the next mouse
//   press. Focus rings on controls show only then (focus_ring.h).
void installKeyboardConventions(QApplication& app);

bool keyboardInUse();

// Makes `widget` a reading-order scope: Tab cycles through the controls of
// the outermost scope that holds the focus.
void tabInReadingOrder(QWidget* widget);

// The controls that Tab reaches in `scope`, in reading order: shown,
// enabled, taking the focus by Tab.
QList<QWidget*> readingOrderTabStops(QWidget* scope);

} // namespace norel::ui
