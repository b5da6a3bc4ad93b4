#include "support/ui_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace norel::test::ui_driver {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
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

void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();
}

namespace {

void typeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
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
        QWheelEvent event(at, QPointF(global), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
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

} // namespace norel::test::ui_driver
