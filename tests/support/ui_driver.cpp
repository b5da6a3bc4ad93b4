/*
 * Drives Qt widgets the way input devices would. It sends real mouse, key and wheel events through
 * QTest or QApplication, then processes pending events so the test sees the widgets' reactions.
 * `tabChain` follows the application's focus widget across Tab presses, and `readingOrderBreak`
 * checks such a chain against the widgets' positions. Helpers that need a widget use gtest
 * assertions; on failure these end only the helper, and the test goes on.
 */
#include "support/ui_driver.h"

#include "ui/widgets/lazy_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace norel::test::ui_driver {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before any event runs, so a condition that already holds returns at
    // once. Otherwise each round runs events for up to 20 ms and then waits 5 ms more.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

bool shown(const QWidget* widget) {
    return widget && widget->isVisible();
}

void makeEveryItem(const QWidget* root) {
    if (!root)
        return;
    for (ui::LazyList* list : root->findChildren<ui::LazyList*>())
        for (std::size_t i = 0; i < list->count(); ++i)
            list->itemNow(i);
    QCoreApplication::processEvents();
}

void click(QWidget* widget) {
    // On failure these assertions return from click, so no click is sent.
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();
}

namespace {

void typeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // ASCII characters go through keyClick as key codes. Any other character is sent as a
        // press and a release of Key_unknown that carry the character as their text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

void type(QWidget* widget, const QString& text) {
    ASSERT_NE(widget, nullptr);
    if (!widget->hasFocus())
        widget->setFocus(Qt::MouseFocusReason);
    typeKeys(widget, text);
}

void retype(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible()) << field->objectName().toStdString();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    // Backspace over the full selection empties the field, so an empty text leaves the field
    // empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    typeKeys(field, text);
    QCoreApplication::processEvents();
}

QWidget* wheel(QWidget* widget, int notches) {
    if (!widget)
        return nullptr;
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    for (QWidget* target = widget; target; target = target->parentWidget()) {
        const QPointF at = target->mapFromGlobal(QPointF(global));
        // One notch is 120 units of vertical angle delta, the usual step of a wheel click, so
        // notches = -2 sends -240.
        QWheelEvent event(at, QPointF(global), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Qt events start out accepted; clearing the flag is what lets the loop tell whether this
        // widget took the event.
        event.setAccepted(false);
        QApplication::sendEvent(target, &event);
        if (event.isAccepted()) {
            QCoreApplication::processEvents();
            return target;
        }
        if (target->isWindow())
            break;
    }
    QCoreApplication::processEvents();
    return nullptr;
}

void press(Qt::Key key, QWidget* fallback, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : fallback, key, modifiers);
    QCoreApplication::processEvents();
}

std::vector<QWidget*> tabChain(QWidget* window, int limit) {
    std::vector<QWidget*> chain;
    for (int i = 0; i < limit; ++i) {
        // Each round presses Tab on the current focus. If the focus moves A, B, C, A, the chain
        // stops at the second A and is A, B, C.
        press(Qt::Key_Tab, window);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || std::find(chain.begin(), chain.end(), focus) != chain.end())
            break;
        chain.push_back(focus);
    }
    return chain;
}

QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("<none>");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char(' ') + widget->objectName();
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return text;
}

std::string focusRingProblem(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "nothing has the focus";
    QWidget* ring = nullptr;
    for (QWidget* candidate : window->findChildren<QWidget*>(QStringLiteral("norelFocusRing")))
        if (candidate->isVisible())
            ring = candidate;
    if (!ring)
        return "no ring around " + describe(focus).toStdString();
    auto* ringed = qobject_cast<QWidget*>(ring->property("field").value<QObject*>());
    // A ring around an ancestor of the focused widget also counts as its ring.
    if (ringed != focus && !(ringed && ringed->isAncestorOf(focus)))
        return "the ring is around " + describe(ringed).toStdString() + ", not " +
               describe(focus).toStdString();
    // The band lies from 1 to 3 px outside the ringed area, or inside a tree
    // row; its middle on the left edge, half-way down, is fully covered.
    const bool inside = ring->geometry().size() == ringed->size() && ring->parentWidget() != ringed;
    // A ring of the ringed widget's size that is not its child is sampled 2 px in; any other ring
    // is sampled 1 px in, in both cases at half its height.
    const QPoint spot = ring->mapTo(window, QPoint(inside ? 2 : 1, ring->height() / 2));
    const QColor expected = ring->property("colour").value<QColor>();
    if (!window->rect().contains(spot))
        return "the ring around " + describe(focus).toStdString() + " lies outside the window";
    // grab() gives device pixels, so the spot is scaled by the pixel ratio. Each channel may
    // differ from the expected colour by up to 12, and a ring colour that is not fully opaque is
    // never compared.
    const QColor seen = window->grab().toImage().pixelColor(spot * window->devicePixelRatio());
    const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    if (expected.alpha() == 255 &&
        !(near(seen.red(), expected.red()) && near(seen.green(), expected.green()) &&
          near(seen.blue(), expected.blue())))
        return QStringLiteral("around %1 the window shows %2 where the ring should be %3")
            .arg(describe(focus), seen.name(), expected.name())
            .toStdString();
    return {};
}

std::string readingOrderBreak(const std::vector<QWidget*>& chain, const QWidget* area) {
    struct Stop {
        const QWidget* widget;
        QRect rect;
    };
    std::vector<Stop> stops;
    for (const QWidget* widget : chain)
        if (widget == area || area->isAncestorOf(widget))
            stops.push_back({widget, QRect(widget->mapTo(area, QPoint(0, 0)), widget->size())});
    if (stops.empty())
        return {};
    // Before in reading order: on the same line (overlapping vertically) to
    // the left, else above.
    const auto before = [](const QRect& a, const QRect& b) {
        // QRect's bottom is top + height - 1, so a widget on rows 0 to 9 and one starting at row
        // 10 are not on the same line.
        const bool sameLine = a.top() < b.bottom() && b.top() < a.bottom();
        return sameLine ? a.left() < b.left() : a.top() < b.top();
    };
    // Tab goes round: reading starts at the top, on the left.
    auto first = stops.begin();
    for (auto it = stops.begin(); it != stops.end(); ++it)
        if (before(it->rect, first->rect))
            first = it;
    // Rotating puts the top-left stop first and keeps the cycle's order, since Tab wraps from the
    // last stop back to the first.
    std::rotate(stops.begin(), first, stops.end());
    for (std::size_t i = 1; i < stops.size(); ++i) {
        // Take stops at (0,0), (0,30) and (20,0), each 10 px square. The third lies above the
        // second, so the result names the second, then the third.
        if (before(stops[i].rect, stops[i - 1].rect))
            return (describe(stops[i - 1].widget) + QStringLiteral(" then ") + describe(stops[i].widget))
                .toStdString();
    }
    return {};
}

} // namespace norel::test::ui_driver
