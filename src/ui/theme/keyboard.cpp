/*
 * Installs one application-wide event filter that sees every key and mouse press first, clicks the
 * focused push or tool button on Enter, and records whether the keyboard or the mouse was used
 * last. Within a widget marked by tabInReadingOrder, Tab and Shift+Tab move through a list of
 * stops built by collectStops, which orders each parent's children by its layout (a grid row by
 * row, then column) and appends children outside the layout after them. moveFocusInReadingOrder
 * finds the stop holding the focus and steps one place, wrapping at both ends. When it returns
 * false, the key goes on to Qt's own handling.
 */
#include "ui/theme/keyboard.h"

#include "ui/theme/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace norel::ui {

namespace {

// Dynamic property set by tabInReadingOrder; outermostScope treats a true value as a scope.
constexpr char kScopeProperty[] = "_norelTabScope";

// The shared keyboard flag, false until the first key press; setInUse writes it and keyboardInUse
// reads it.
bool& inUse() {
    static bool keyboard = false;
    return keyboard;
}

// Declared ahead because appendItem and appendInLayoutOrder call each other for nested layouts.
void appendInLayoutOrder(QLayout* layout, QList<QWidget*>& out);

// A widget item adds its widget, a nested layout is flattened in its own order, and a spacer adds
// nothing.
void appendItem(QLayoutItem* item, QList<QWidget*>& out) {
    if (QWidget* widget = item->widget())
        out.append(widget);
    else if (QLayout* inner = item->layout())
        appendInLayoutOrder(inner, out);
}

void appendInLayoutOrder(QLayout* layout, QList<QWidget*>& out) {
    // Grid items are ordered by the cell they start in, not by insertion index. Items added at
    // (1,0), (0,1) and (0,0) come out as (0,0), (0,1), (1,0). Spans are read but ignored.
    // stable_sort keeps index order for two items in one cell.
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        struct Cell {
            int row;
            int column;
            int index;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.push_back({row, column, i});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell& cell : cells)
            appendItem(grid->itemAt(cell.index), out);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        appendItem(layout->itemAt(i), out);
}

// The child widgets of `parent`: those of its layout in the layout's order,
// then the others in the order they were made.
QList<QWidget*> childrenInReadingOrder(QWidget* parent) {
    QList<QWidget*> ordered;
    if (QLayout* layout = parent->layout())
        appendInLayoutOrder(layout, ordered);
    // children() is in creation order, and contains() keeps a widget already placed by the layout
    // from being added twice. Separate windows parented here are skipped.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !ordered.contains(widget))
            ordered.append(widget);
    }
    return ordered;
}

// A control made of parts (a spin box and its editor, a drop-down) is one stop.
bool isWhole(const QWidget* widget) {
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

// Depth-first. A hidden or disabled child is skipped with its whole subtree. A child that takes
// Tab focus itself and has no focus proxy becomes a stop, and its own children are still searched,
// except inside spin boxes and drop-downs.
void collectStops(QWidget* parent, QList<QWidget*>& out) {
    for (QWidget* child : childrenInReadingOrder(parent)) {
        if (child->isHidden() || !child->isEnabled())
            continue;
        // A scrolling area is passed through, as its contents take the focus.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy() &&
            !qobject_cast<QAbstractScrollArea*>(child)) {
            out.append(child);
            if (isWhole(child))
                continue;
        }
        collectStops(child, out);
    }
}

// Within the focused widget's window: a dialog keeps Qt's own order.
QWidget* outermostScope(QWidget* widget) {
    // Walks up to the window and keeps the last marked widget seen, so the outermost scope wins
    // when scopes nest. The walk stops at a window, so a dialog inside a scoped window gets null
    // and keeps Qt's order.
    QWidget* scope = nullptr;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kScopeProperty).toBool())
            scope = w;
    return scope;
}

void scrollIntoView(QWidget* widget) {
    // Each enclosing QScrollArea, however deeply nested, is scrolled so the widget shows.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(widget);
}

bool moveFocusInReadingOrder(QWidget* focus, bool forward) {
    QWidget* scope = outermostScope(focus);
    if (!scope)
        return false;
    const QList<QWidget*> stops = readingOrderTabStops(scope);
    if (stops.isEmpty())
        return false;
    // The stop holding the focus: the focused widget or, for a control made
    // of parts, the control around it.
    qsizetype at = -1;
    // The last match wins, because a stop can contain another stop and the inner one comes later
    // in depth-first order.
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i] == focus || stops[i]->isAncestorOf(focus))
            at = i;
    // Going back adds size-1, which is minus one modulo size. With 5 stops, back from 0 gives 4
    // and forward from 4 gives 0. A focus outside every stop starts at the first stop or the last.
    qsizetype next = 0;
    if (at < 0)
        next = forward ? 0 : stops.size() - 1;
    else
        next = (at + (forward ? 1 : stops.size() - 1)) % stops.size();
    QWidget* target = stops[next];
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scrollIntoView(target);
    return true;
}

bool pressFocusedButton(QObject* watched, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only plain Return or Enter, with keypad allowed, counts. Auto-repeat is ignored, so holding
    // the key clicks once.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled())
        return false;
    // A check box or a radio button is not pressed by Enter.
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
        return false;
    button->click();
    return true;
}

bool isTab(const QKeyEvent* key, bool* forward) {
    // Shift and keypad are allowed; any other modifier, such as Ctrl or Alt, means this is not a
    // Tab.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        *forward = false;
        return true;
    }
    if (key->key() == Qt::Key_Tab) {
        *forward = true;
        return true;
    }
    return false;
}

// Filters every event in the application and consumes only an Enter that clicked a button or a Tab
// that moved the focus.
class KeyboardConventions : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Every key press marks the keyboard in use, even one that is consumed below.
            setInUse(true);
            const auto* key = static_cast<QKeyEvent*>(event);
            if (pressFocusedButton(watched, key))
                return true;
            // Text edits are excluded because Tab types into them.
            bool forward = true;
            QWidget* focus = QApplication::focusWidget();
            // Once, for the focused widget (the event goes on to its parents when ignored).
            if (watched == focus && isTab(key, &forward) && !qobject_cast<QTextEdit*>(focus) &&
                !qobject_cast<QPlainTextEdit*>(focus) && moveFocusInReadingOrder(focus, forward))
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Only presses and double-clicks end keyboard use; mouse moves and releases leave the
            // flag as it is.
            setInUse(false);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    // refreshFocusRing runs only on a change, so a run of key presses refreshes once.
    static void setInUse(bool keyboard) {
        if (inUse() == keyboard)
            return;
        inUse() = keyboard;
        refreshFocusRing();
    }
};

} // namespace

bool keyboardInUse() {
    return inUse();
}

void tabInReadingOrder(QWidget* widget) {
    widget->setProperty(kScopeProperty, true);
}

QList<QWidget*> readingOrderTabStops(QWidget* scope) {
    QList<QWidget*> stops;
    collectStops(scope, stops);
    return stops;
}

void installKeyboardConventions(QApplication& app) {
    // Lives as long as the application.
    static QObject* const conventions = new KeyboardConventions(&app);
    app.installEventFilter(conventions);
}

} // namespace norel::ui
