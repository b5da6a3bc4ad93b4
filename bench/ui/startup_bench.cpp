// Starts the probe build of the app repeatedly and reports the time from
// starting the process to its first painted window.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString probe = QString::fromUtf8(NOREL_STARTUP_PROBE_PATH);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProgram(probe);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        const auto started = std::chrono::steady_clock::now();
        process.start();
        if (!process.waitForFinished(30000)) {
            std::fprintf(stderr, "run %d: the probe did not finish\n", i + 1);
            process.kill();
            return 1;
        }
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        const qsizetype at = output.indexOf(QStringLiteral("first-paint-steady-ns "));
        if (at < 0) {
            std::fprintf(stderr, "run %d: no first paint reported; stderr:\n%s\n", i + 1,
                         process.readAllStandardError().constData());
            return 1;
        }
        const long long paintedNs = output.mid(at + 22).section(u'\n', 0, 0).trimmed().toLongLong();
        const long long startedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
        const double ms = double(paintedNs - startedNs) / 1e6;
        times.push_back(ms);
        std::printf("run %2d: %.1f ms\n", i + 1, ms);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("process start to first paint over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                sorted[sorted.size() / 2], sorted.front(), sorted.back());
    return 0;
}
