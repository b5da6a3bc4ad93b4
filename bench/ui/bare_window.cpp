// The yardstick of the start-up figure: an empty Qt Widgets window of the
// app's size, which prints the steady-clock moment of its first paint the
// way the start-up probe does and ends.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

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

long long steadyNow() {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
}

// The moment a step ends, as the probe prints its own.
void mark(const char* step) {
    std::printf("mark %s %lld\n", step, steadyNow());
}

class FirstPaintProbe : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            mark("paint-event");
            QTimer::singleShot(0, [] {
                std::printf("first-paint-steady-ns %lld\n", steadyNow());
                std::printf("resident-kb %ld\n", residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    mark("main");
    QApplication app(argc, argv);
    mark("qapplication");
    QWidget window;
    window.resize(1200, 800);
    window.installEventFilter(new FirstPaintProbe(&window));
    window.show();
    mark("show");
    return app.exec();
}
