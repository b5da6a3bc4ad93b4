/*
 * Prints start-up timings on the steady clock for a benchmark to read. The probe's filter reacts
 * only to the first Paint event, reports once the event loop next runs, and then ends the program.
 */
#include "app/first_paint_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace norel::app {

namespace {

long long steadyNow() {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
}

// The resident memory at this moment, in kB, where the system tells it.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

void markStartupStep(const char* step) {
    std::printf("mark %s %lld\n", step, steadyNow());
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        // After this paint has been flushed to the screen.
        markStartupStep("paint-event");
        QTimer::singleShot(0, [] {
            std::printf("first-paint-steady-ns %lld\n", steadyNow());
            std::printf("resident-kb %ld\n", residentKb());
            // Flushed before exiting, so the reader gets every line even when output is piped.
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace norel::app
