#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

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

} // namespace norel::test::ui_driver
