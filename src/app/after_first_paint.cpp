/*
 * Runs a piece of work once, after a window's first paint or after a timeout. An event filter that
 * is a child of the window watches it: Show starts a one-second single-shot timer, the first Paint
 * queues a zero-delay timer, and whichever fires first calls `run`. `run` stops the timer, removes
 * the filter and runs the work. Because the filter is a child of the window, it is deleted with
 * it, so no pending timer fires afterwards.
 */
#include "app/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace norel::app {

namespace {

constexpr int kUnpaintedDelayMs = 1000;

class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work)) {
        window.installEventFilter(this);
        m_unpainted.setSingleShot(true);
        m_unpainted.setInterval(kUnpaintedDelayMs);
        connect(&m_unpainted, &QTimer::timeout, this, &AfterFirstPaint::run);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A later Show does not restart the timer while it is running or once a paint has queued
        // the run.
        if (event->type() == QEvent::Show && !m_queued && !m_unpainted.isActive())
            m_unpainted.start();
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            // Called before the paint: the zero timer fires once it is flushed.
            QTimer::singleShot(0, this, &AfterFirstPaint::run);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void run() {
        if (m_done)
            return;
        m_done = true;
        m_queued = true;
        m_unpainted.stop();
        // The filter object stays alive, idle, until the window deletes it.
        parent()->removeEventFilter(this);
        m_work();
    }

    std::function<void()> m_work;
    QTimer m_unpainted;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> work) {
    new AfterFirstPaint(window, std::move(work));
}

} // namespace norel::app
