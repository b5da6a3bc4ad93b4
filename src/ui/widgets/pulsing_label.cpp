/*
 * Makes a label's text fade in a loop, timed by wall-clock time rather than by counting timer
 * ticks. setPulsing starts a QBasicTimer at stepMs and restarts m_clock, and each tick turns
 * elapsed time plus m_offset into an opacity through opacityAt. setOpacity repaints only when that
 * value changes. paintEvent fills the backdrop, then draws either the ordinary label or a cached
 * QStaticText at the current opacity.
 */
#include "ui/widgets/pulsing_label.h"

#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimerEvent>

namespace norel::ui {

PulsingLabel::PulsingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void PulsingLabel::setPulsing(bool on) {
    if (on == isPulsing())
        return;
    if (!on) {
        m_timer.stop();
        // Stopping returns to full opacity, so the next paint goes through QLabel::paintEvent
        // again.
        setOpacity(1.0);
        return;
    }
    // A fresh pulse starts at the cycle's beginning, where opacity is 1.
    m_offset = 0;
    m_clock.start();
    m_timer.start(stepMs, Qt::PreciseTimer, this);
}

void PulsingLabel::setPulseTime(int msecs) {
    if (!isPulsing())
        return;
    // Restarting the clock together with the offset makes the next tick continue from msecs rather
    // than jump back.
    m_clock.start();
    m_offset = msecs;
    setOpacity(opacityAt(msecs));
}

qreal PulsingLabel::opacityAt(int msecs) {
    const int half = cycleMs / 2;
    // The double modulo folds negative times into [0, cycleMs). For example, -500 gives 1500; with
    // half 1000 the eased progress of 0.5 is 0.5, so the opacity is 0.5 + 0.25 = 0.75, the same as
    // at 500.
    const int t = ((msecs % cycleMs) + cycleMs) % cycleMs;
    // From 1 to 0.5 over the first half, back over the second.
    const qreal progress = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(qreal(t % half) / half);
    return t < half ? 1.0 - 0.5 * progress : 0.5 + 0.5 * progress;
}

void PulsingLabel::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    // Reducing modulo cycleMs before the int cast keeps a long-running clock within int range.
    setOpacity(opacityAt(int((m_clock.elapsed() + m_offset) % cycleMs)));
}

void PulsingLabel::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void PulsingLabel::setBackdrop(const QColor& colour) {
    m_backdrop = colour;
    // Only with a valid backdrop does the label paint every pixel itself, so only then may Qt skip
    // clearing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, colour.isValid());
    update();
}

void PulsingLabel::paintEvent(QPaintEvent* event) {
    if (m_backdrop.isValid()) {
        QPainter backdrop(this);
        backdrop.fillRect(event->rect(), m_backdrop);
    }
    // At full opacity the label paints as usual, rich handling included.
    if (m_opacity >= 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    // The label's one line of plain text, faded; laid out once, not at
    // every step of the pulse.
    if (m_static.text() != text() || m_staticFont != font()) {
        m_static.setText(text());
        m_static.setTextFormat(Qt::PlainText);
        m_static.prepare(QTransform(), font());
        m_staticFont = font();
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setFont(font());
    // The pen follows the enabled state, as the label's own text colour does.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    const QSize size = m_static.size().toSize();
    // The text is placed in the margin-reduced contents as the label would place it, mirrored for
    // right-to-left layouts.
    const QRect place = QStyle::alignedRect(
        layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()), size, area);
    painter.drawStaticText(place.topLeft(), m_static);
}

} // namespace norel::ui
