// Starts the probe build of the app and an empty Qt window of the same size in
// turn and reports the time from starting each process to its first painted
// window, and their ratio. Both print the steady-clock moment of their first
// paint; the probe also prints the moments it reaches on its way there
// ("mark <name> <ns>"), shown as a start-up trace.
//
//   bench_startup [runs of each, default 10] [program, default the probe]
//
// Another program in place of the probe (an earlier build of it, say) is
// measured the same way; it must print its first paint as the probe does.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

struct Run {
    double totalMs = 0;
    long residentKb = -1;
    // Each mark's time since the process was started, in the order printed.
    std::vector<std::pair<QString, double>> marks;
};

long long steadyNs(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

bool startOnce(const QString& program, Run& run) {
    QProcess process;
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long startedNs = steadyNs(std::chrono::steady_clock::now());
    process.start();
    if (!process.waitForFinished(30000)) {
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        process.kill();
        process.waitForFinished();
        return false;
    }
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    bool painted = false;
    for (const QString& line : lines) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const auto sinceStart = [startedNs](const QString& ns) {
            return double(ns.toLongLong() - startedNs) / 1e6;
        };
        if (words.size() == 2 && words[0] == QLatin1String("first-paint-steady-ns")) {
            run.totalMs = sinceStart(words[1]);
            painted = true;
        } else if (words.size() == 2 && words[0] == QLatin1String("resident-kb")) {
            run.residentKb = words[1].toLong();
        } else if (words.size() == 3 && words[0] == QLatin1String("mark")) {
            run.marks.emplace_back(words[1], sinceStart(words[2]));
        }
    }
    if (!painted)
        std::fprintf(stderr, "%s reported no first paint; stderr:\n%s\n", qPrintable(program),
                     process.readAllStandardError().constData());
    return painted;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// A start-up trace: each step's median duration, from the previous mark.
void printTrace(const char* what, const std::vector<Run>& runs) {
    std::printf("\nstart-up trace of %s (median over %zu runs, ms):\n", what, runs.size());
    std::vector<QString> order;
    std::map<QString, std::vector<double>> steps;
    for (const Run& run : runs) {
        double previous = 0;
        for (const auto& [name, at] : run.marks) {
            if (!steps.count(name))
                order.push_back(name);
            steps[name].push_back(at - previous);
            previous = at;
        }
        if (!steps.count(QStringLiteral("first-paint")))
            order.push_back(QStringLiteral("first-paint"));
        steps[QStringLiteral("first-paint")].push_back(run.totalMs - previous);
    }
    for (const QString& name : order)
        std::printf("  %-28s %6.1f\n", qPrintable(name), median(steps[name]));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString probe =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString::fromUtf8(NOREL_STARTUP_PROBE_PATH);
    const QString bare = QString::fromUtf8(NOREL_BARE_WINDOW_PATH);

    // One start of each first, not counted: it brings the libraries and fonts
    // into the file cache for both alike.
    Run warm;
    if (!startOnce(bare, warm) || !startOnce(probe, warm))
        return 1;

    const double loadBefore = loadAverage();
    std::vector<double> appTimes;
    std::vector<double> bareTimes;
    std::vector<Run> appRuns;
    std::vector<Run> bareRuns;
    std::vector<double> appResident;
    std::vector<double> bareResident;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that a change of machine load touches both alike.
        Run a;
        Run b;
        if (!startOnce(probe, a) || !startOnce(bare, b))
            return 1;
        appTimes.push_back(a.totalMs);
        bareTimes.push_back(b.totalMs);
        appRuns.push_back(a);
        bareRuns.push_back(b);
        appResident.push_back(a.residentKb / 1024.0);
        bareResident.push_back(b.residentKb / 1024.0);
        std::printf("run %2d: app %6.1f ms, empty window %6.1f ms\n", i + 1, a.totalMs, b.totalMs);
    }
    const double loadAfter = loadAverage();

    printTrace("the app", appRuns);
    printTrace("the empty window", bareRuns);

    const double app_ = median(appTimes);
    const double bare_ = median(bareTimes);
    std::printf("\nprocess start to first paint, median of %d alternating runs each:\n", runs);
    std::printf("  app %.1f ms (min %.1f), empty 1200 x 800 window %.1f ms (min %.1f)\n", app_,
                *std::min_element(appTimes.begin(), appTimes.end()), bare_,
                *std::min_element(bareTimes.begin(), bareTimes.end()));
    std::printf("  resident at first paint: app %.1f MB, empty window %.1f MB\n", median(appResident),
                median(bareResident));
    std::printf("  ratio %.2f (budget 1.50); load average %.2f before, %.2f after\n", app_ / bare_,
                loadBefore, loadAfter);
    return 0;
}
