/*
 * A focusable plain-text label that acts as a link: hovering underlines it through its font, and a
 * left-button release inside it, or Return, Enter or Space, emits activated.
 */
#include "ui/widgets/link_label.h"

#include "ui/theme/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace norel::ui {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The accent colour; the style sheet's roles do not reach a link inside a hint.
    setStyleSheet(QStringLiteral("color: %1;").arg(tokenValue("accent-blue")));
}

void LinkLabel::setUnderline(bool on) {
    QFont f = font();
    // Leaves the font alone when the underline already matches, so repeated enter and leave events
    // change nothing.
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged out and released elsewhere activates nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        // These keys stop here and are not passed to QLabel.
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace norel::ui
