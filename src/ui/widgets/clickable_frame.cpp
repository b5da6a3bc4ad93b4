/*
 * Makes a frame act as a button: a left press arms it, and a later left release inside the frame
 * emits clicked(). Space, Return and Enter emit clicked() at once, while other buttons and keys go
 * to QFrame.
 */
#include "ui/widgets/clickable_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace norel::ui {

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) {
    // Tab focus is what lets the key handler below ever receive keys.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ClickableFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Arms the click so that a release with no press on this frame does nothing.
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // Releasing after dragging off the frame disarms it without a click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace norel::ui
