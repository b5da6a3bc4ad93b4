#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QStaticText>

namespace norel::ui {

// A one-line label that can pulse: its text fades 1 → 0.5 → 1 over 2 s,
// without end, while pulsing is on (the unsaved-changes indicator). It paints
// its own text at the current opacity, so each step of the pulse repaints the
// label alone (a graphics effect would lay out and render the whole window at
// every step), and it steps 15 times a second rather than at the screen's
// rate: an idle window costs next to nothing.
class PulsingLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int cycleMs = 2000;
    static constexpr int stepMs = 66;

    explicit PulsingLabel(QWidget* parent = nullptr);

    void setPulsing(bool on);
    bool isPulsing() const { return m_timer.isActive(); }
    // Moves a running pulse to that moment of its cycle.
    void setPulseTime(int msecs);

    qreal opacity() const { return m_opacity; }

    // The colour behind the label, which it then paints itself: each step
    // of the pulse repaints the label and nothing under it.
    void setBackdrop(const QColor& colour);
    // The opacity at a moment of the cycle: 1 at its ends, 0.5 half way,
    // easing in and out.
    static qreal opacityAt(int msecs);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void setOpacity(qreal opacity);

    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_offset = 0;
    qreal m_opacity = 1.0;
    QColor m_backdrop;
    QStaticText m_static;
    QFont m_staticFont;
};

} // namespace norel::ui
