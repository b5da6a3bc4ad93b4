#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// Drives the real widgets as a user does: find, click, type, wait. Shared by
// every test that works through the views.
namespace norel::test::ui_driver {

// Processes events until `condition` holds; false if it never does.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

template <typename T = QWidget> T* find(const QObject* parent, const QString& objectName) {
    return parent ? parent->findChild<T*>(objectName) : nullptr;
}

// True when the widget exists and is visible.
bool shown(const QWidget* widget);

// Makes every item of the long lists under `root` now, as a jump to each
// would: the lists make only the items near their view by themselves.
void makeEveryItem(const QWidget* root);

// A left click in the widget's middle; the test fails if the widget is
// missing or hidden.
void click(QWidget* widget);

// Gives the widget the keyboard focus as a click does, then types key by
// key; letters outside ASCII arrive as text, as an input method sends them.
void type(QWidget* widget, const QString& text);

// Selects the field's whole text and types over it; empty text deletes it.
void retype(QLineEdit* field, const QString& text);

// Turns the mouse wheel by `notches` (positive: away from the user, up the
// page) over the widget's middle, as the window system delivers it: to the
// widget under the pointer, then, while ignored, to each parent in turn (Qt
// propagates only the wheel events of the window system, which a test cannot
// make). Returns the widget that took the event, or null.
QWidget* wheel(QWidget* widget, int notches);

// Presses a key on the focused widget (or on `fallback` when nothing has
// the focus), as the keyboard does.
void press(Qt::Key key, QWidget* fallback, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses Tab from the focused widget until the focus comes back to a widget
// already seen (or after `limit` presses) and returns the widgets that had
// the focus, in order, from the first one after the starting focus.
std::vector<QWidget*> tabChain(QWidget* window, int limit = 400);

// The first pair of the chain, kept to the widgets inside `area` and read
// round from the top-left one, whose second widget lies before the first in
// reading order (above it, or on the same line to its left); an empty text
// when there is none. Widgets on the same line overlap vertically.
std::string readingOrderBreak(const std::vector<QWidget*>& chain, const QWidget* area);

// Why the focused widget of `window` shows no focus ring on screen: no
// focus, no ring ("norelFocusRing") around it, or the window's picture lacks
// the ring's colour where the ring lies. An empty text when the ring shows.
std::string focusRingProblem(QWidget* window);

// What the widget's name and class say, for messages.
QString describe(const QWidget* widget);

} // namespace norel::test::ui_driver
