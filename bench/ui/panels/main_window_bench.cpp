// The whole main window as a person drives it, on generated projects of 10,
// 100 and 1,000 zones of 50 devices, and on zones of 200 and 2,000 lights:
// opening from the welcome screen, the tree, the registry panel and
// keystrokes. Each action is timed until the window is idle, and what it set
// off is counted: the events the application delivered, the layouts (layout
// requests) and the paints, the main thread's busy time and the process's
// CPU time (the file worker's included).
//
//   shown_ms   the first paint after the action's result is there (the editor
//              after opening, the registry panel, the first card)
//   idle_ms    the end of the last piece of work the action set off
//   busy_ms    the main thread's time in that work
//   rss_mb     resident memory once idle
//
// The unsaved indicator's pulse and the text cursor's blinking are not the
// action's work: they are left out of the counts and of the idle test.
#include "app/main_window.h"
#include "platform/qt_host_services.h"
#include "platform/qt_scheduler.h"
#include "ports/analytics_client.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "ui/frame/root_view.h"
#include "ui/panels/device_list_panel.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#include "ui/widgets/pulsing_label.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace norel;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the application delivered since start(), and when. The end of the
// last piece of work is followed at all times, so that waitIdle also waits
// outside a measure.
struct Meter {
    QElapsedTimer clock; // started with the application
    bool on = false;     // counting
    int depth = 0;
    long events = 0;
    long layouts = 0;
    long paints = 0;
    long nestedWork = 0; // in the event at depth 0
    qint64 origin = 0;
    qint64 busyNs = 0;
    qint64 lastWorkEnd = 0;
    qint64 shownAt = -1;
    std::function<bool()> shownWhen; // the result is there: the next paint shows it
    QObject* tick = nullptr;         // the bench's own timer

    void start(std::function<bool()> resultThere = {}) {
        events = layouts = paints = nestedWork = busyNs = 0;
        shownAt = -1;
        shownWhen = std::move(resultThere);
        origin = clock.nsecsElapsed();
        lastWorkEnd = origin;
        on = true;
    }
    bool background(QObject* receiver, QEvent* event) const {
        if (receiver == tick)
            return true;
        return qobject_cast<ui::PulsingLabel*>(receiver) != nullptr &&
               (event->type() == QEvent::Timer || event->type() == QEvent::Paint);
    }
};

Meter meter;

QByteArray eventName(QEvent::Type type) {
    switch (type) {
    case QEvent::LayoutRequest:
        return "LayoutRequest";
    case QEvent::UpdateRequest:
        return "UpdateRequest";
    case QEvent::Timer:
        return "Timer";
    case QEvent::MetaCall:
        return "MetaCall";
    case QEvent::KeyPress:
        return "KeyPress";
    case QEvent::DeferredDelete:
        return "DeferredDelete";
    default:
        return QByteArray::number(int(type));
    }
}

// NOREL_BENCH_TRACE prints every event of a measure that took longer than 0.2 ms.
const bool trace = qEnvironmentVariableIsSet("NOREL_BENCH_TRACE");

class MeteredApplication : public QApplication {
  public:
    MeteredApplication(int& argc, char** argv) : QApplication(argc, argv) { meter.clock.start(); }

    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool background = meter.background(receiver, event);
        const qint64 begin = meter.clock.nsecsElapsed();
        const bool top = meter.depth == 0;
        if (top)
            meter.nestedWork = 0;
        bool paintedWork = false;
        if (!background) {
            if (!top)
                ++meter.nestedWork;
            if (type != QEvent::UpdateRequest)
                ++meter.events;
            if (type == QEvent::LayoutRequest)
                ++meter.layouts;
            if (type == QEvent::Paint) {
                ++meter.paints;
                paintedWork = true;
            }
        }
        // The receiver may delete itself in the event: its names are read first.
        QByteArray receiverName;
        if (top && trace && meter.on)
            receiverName =
                QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        ++meter.depth;
        const bool result = QApplication::notify(receiver, event);
        --meter.depth;
        if (top && trace && meter.on) {
            const qint64 took = meter.clock.nsecsElapsed() - begin;
            if (took > 200000)
                std::fprintf(stderr, "  %8.2f ms  %-20s %s\n", double(took) / 1e6,
                             eventName(type).constData(), receiverName.constData());
        }
        if (top) {
            // A repaint that only drew the pulse is no work of the action.
            const bool work = !background && (type != QEvent::UpdateRequest || meter.nestedWork > 0);
            if (work) {
                if (type == QEvent::UpdateRequest)
                    ++meter.events;
                const qint64 end = meter.clock.nsecsElapsed();
                meter.busyNs += end - begin;
                meter.lastWorkEnd = end;
                if (meter.on && meter.shownAt < 0 && (type == QEvent::UpdateRequest || paintedWork) &&
                    (!meter.shownWhen || meter.shownWhen()))
                    meter.shownAt = end;
            }
        }
        return result;
    }
};

class SilentReporter final : public EventReporter {
  public:
    void report(const std::string&, const EventParams&) override {}
};

// Runs the event loop until nothing but the background has happened for
// `quietMs`; false after `limitMs`.
bool waitIdle(int quietMs = 250, int limitMs = 900000) {
    QTimer tick;
    meter.tick = &tick;
    tick.setInterval(10);
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer since;
    since.start();
    tick.start();
    qint64 lastSeen = -1;
    QElapsedTimer quiet;
    quiet.start();
    while (since.elapsed() < limitMs) {
        loop.exec();
        if (meter.lastWorkEnd != lastSeen) {
            lastSeen = meter.lastWorkEnd;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

struct Figures {
    double shownMs = 0;
    double idleMs = 0;
    double busyMs = 0;
    double cpuMs = 0;
    long events = 0;
    long layouts = 0;
    long paints = 0;
};

// With NOREL_PERF_CONTROL naming perf record's control pipe
// (--control=fifo:PATH -D -1), only the measured actions are profiled; with
// NOREL_PROFILE_ONLY=N as well, only the Nth measured action (from 1).
void profile(bool on) {
    static FILE* control = [] {
        const QByteArray path = qgetenv("NOREL_PERF_CONTROL");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
    }();
    static const int only = qEnvironmentVariableIntValue("NOREL_PROFILE_ONLY");
    static int actions = 0;
    if (on && only > 0 && ++actions != only)
        return;
    static bool cg = false;
    if (control) {
        std::fputs(on ? "enable\n" : "disable\n", control);
        std::fflush(control);
    }
}

// Does `action`, waits until the window is idle, and returns what it cost.
Figures measure(const std::function<void()>& action, std::function<bool()> resultThere = {},
                bool profiled = true) {
    const double cpu = cpuSeconds();
    profile(profiled);
    meter.start(std::move(resultThere));
    action();
    waitIdle();
    meter.on = false;
    profile(false);
    Figures figures;
    figures.cpuMs = (cpuSeconds() - cpu) * 1e3;
    figures.idleMs = double(meter.lastWorkEnd - meter.origin) / 1e6;
    figures.shownMs = meter.shownAt >= 0 ? double(meter.shownAt - meter.origin) / 1e6 : figures.idleMs;
    figures.busyMs = double(meter.busyNs) / 1e6;
    figures.events = meter.events;
    figures.layouts = meter.layouts;
    figures.paints = meter.paints;
    if (trace)
        std::fprintf(stderr, "  == shown %.2f ms, busy %.2f ms, idle %.2f ms\n", figures.shownMs,
                     figures.busyMs, figures.idleMs);
    return figures;
}

// The figures of every iteration, averaged into the benchmark's counters.
struct Sums {
    Figures total;
    int count = 0;
    void add(const Figures& f) {
        total.shownMs += f.shownMs;
        total.idleMs += f.idleMs;
        total.busyMs += f.busyMs;
        total.cpuMs += f.cpuMs;
        total.events += f.events;
        total.layouts += f.layouts;
        total.paints += f.paints;
        ++count;
    }
    void report(benchmark::State& state, const std::string& prefix = {}) const {
        if (count == 0)
            return;
        const double n = count;
        state.counters[prefix + "shown_ms"] = total.shownMs / n;
        state.counters[prefix + "idle_ms"] = total.idleMs / n;
        state.counters[prefix + "busy_ms"] = total.busyMs / n;
        state.counters[prefix + "cpu_ms"] = total.cpuMs / n;
        state.counters[prefix + "events"] = double(total.events) / n;
        state.counters[prefix + "layouts"] = double(total.layouts) / n;
        state.counters[prefix + "paints"] = double(total.paints) / n;
    }
};

// The main window over a generated project in a temporary folder, the
// folder chooser answering it; shown, on the welcome screen.
struct App {
    App(int zones, int devices, int firstZoneLights) : zones(zones) {
        test::writeLargeProject(
            [this](const std::string& name, const std::string& text) { dir.write(name, text); }, zones,
            devices, firstZoneLights);
        const QString folder = QString::fromStdString(dir.path());
        host = std::make_unique<platform::QtHostServices>(
            [folder](const QString&) { return std::optional<QString>(folder); });
        window = std::make_unique<app::MainWindow>(*host, scheduler, reporter);
        window->resize(1200, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        waitIdle();
    }

    Workspace& workspace() const { return window->rootView().workspace(); }
    template <typename T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    bool loaded() const {
        const WorkspaceState& state = workspace().state();
        return !workspace().isBusy() && state.loadedZones.size() == std::size_t(zones) &&
               state.currentView == "editor";
    }
    void click(const QString& name) const {
        if (QWidget* widget = find(name))
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }
    Figures open(bool profiled = true) {
        return measure([this] { click(QStringLiteral("openProjectButton")); }, [this] { return loaded(); },
                       profiled);
    }
    // Scrolls the tree, as a person drags its scroll bar, until the zone's row shows.
    void showZoneRow(int id) const {
        auto* area = find<QScrollArea>(QStringLiteral("sidebarContent"));
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->maximum() * (id - 1) / std::max(1, zones - 1));
        waitIdle();
        if (QWidget* row = find(QStringLiteral("treeZoneRow_%1").arg(id))) {
            area->ensureWidgetVisible(row);
            waitIdle();
        }
    }
    ui::DeviceListPanel* lights() const { return find<ui::DeviceListPanel>(QStringLiteral("lightsPanel")); }

    int zones;
    test::TempDir dir;
    platform::QtScheduler scheduler;
    SilentReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<app::MainWindow> window;
};

// One opened window per project, kept for the benchmarks that follow.
std::unique_ptr<App> opened;
std::pair<int, int> openedProject{0, 0};

App& openedApp(int zones, int firstZoneLights) {
    if (!opened || openedProject != std::pair{zones, firstZoneLights}) {
        opened.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened = std::make_unique<App>(zones, 50, firstZoneLights);
        opened->open(false);
        openedProject = {zones, firstZoneLights};
    }
    return *opened;
}

QString zoneRow(int id) {
    return QStringLiteral("treeZoneRow_%1").arg(id);
}

// From the welcome screen's open button to the editor with every zone loaded.
void BM_Open(benchmark::State& state, int zones) {
    Sums sums;
    double rss = 0;
    for (auto _ : state) {
        App app(zones, 50, 0);
        const Figures figures = app.open();
        if (!app.loaded())
            state.SkipWithError("the project did not open");
        rss = residentMegabytes();
        state.SetIterationTime(figures.shownMs / 1e3);
        sums.add(figures);
    }
    sums.report(state);
    state.counters["rss_mb"] = rss;
}

// A click on a zone of the tree opens it and shows its panel; a second click closes it.
void BM_TreeExpandCollapse(benchmark::State& state, int zones) {
    App& app = openedApp(zones, 0);
    app.showZoneRow(zones / 2);
    const QString row = zoneRow(zones / 2);
    Sums expand;
    Sums collapse;
    for (auto _ : state) {
        const Figures opened = measure([&] { app.click(row); });
        const Figures closed = measure([&] { app.click(row); });
        state.SetIterationTime((opened.idleMs + closed.idleMs) / 2e3);
        expand.add(opened);
        collapse.add(closed);
    }
    expand.report(state, "expand_");
    collapse.report(state, "collapse_");
}

// A click on another zone than the one shown: it opens in the tree and its
// panel takes the place of the last one's, as when a person goes from room
// to room. The zone left is closed again between the clicks, unmeasured.
void BM_TreeExpandOther(benchmark::State& state, int zones) {
    App& app = openedApp(zones, 0);
    int zone = zones / 2;
    app.showZoneRow(zone);
    Sums sums;
    for (auto _ : state) {
        const QString row = zoneRow(zone);
        const Figures figures = measure([&] { app.click(row); });
        state.SetIterationTime(figures.idleMs / 1e3);
        sums.add(figures);
        app.click(row);
        waitIdle();
        zone = zone % zones + 1;
    }
    sums.report(state);
}

// A device row of an open zone: the zone's lights panel.
void BM_TreeSelectDevice(benchmark::State& state, int zones) {
    App& app = openedApp(zones, 0);
    const int zone = zones / 2;
    app.showZoneRow(zone);
    app.click(zoneRow(zone));
    waitIdle();
    Sums sums;
    for (auto _ : state) {
        const Figures figures = measure([&] { app.click(QStringLiteral("treeDevice_%1_lights").arg(zone)); });
        state.SetIterationTime(figures.idleMs / 1e3);
        sums.add(figures);
        app.click(zoneRow(zone)); // closes the zone, its panel shown
        waitIdle();
        app.click(zoneRow(zone));
        waitIdle();
    }
    sums.report(state);
    app.click(zoneRow(zone));
    waitIdle();
}

// The registry's root row, from a zone's panel.
void BM_RegistryShow(benchmark::State& state, int zones) {
    App& app = openedApp(zones, 0);
    Sums sums;
    for (auto _ : state) {
        app.click(zoneRow(1));
        app.click(zoneRow(1)); // closed again, its panel shown
        waitIdle();
        const Figures figures =
            measure([&] { app.click(QStringLiteral("treeRootRow")); },
                    [&] { return app.find(QStringLiteral("zoneRegistryPanel")) != nullptr; });
        state.SetIterationTime(figures.shownMs / 1e3);
        sums.add(figures);
    }
    sums.report(state);
    state.counters["rss_mb"] = residentMegabytes();
}

// Erases a one-letter text or types it again, each keystroke timed until idle.
void keystrokes(benchmark::State& state, QLineEdit* field) {
    if (!field) {
        state.SkipWithError("no field");
        return;
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_L);
    waitIdle();
    bool erase = true;
    Sums sums;
    for (auto _ : state) {
        const Figures figures =
            measure([&] { QTest::keyClick(field, erase ? Qt::Key_Backspace : Qt::Key_L); });
        erase = !erase;
        state.SetIterationTime(figures.idleMs / 1e3);
        sums.add(figures);
    }
    sums.report(state);
}

// The name of the first zone in the registry panel.
void BM_RegistryKeystroke(benchmark::State& state, int zones) {
    App& app = openedApp(zones, 0);
    if (!app.find(QStringLiteral("zoneRegistryPanel"))) {
        app.click(QStringLiteral("treeRootRow"));
        waitIdle();
    }
    QWidget* card = app.find(QStringLiteral("zoneCard_0"));
    keystrokes(state, card ? card->findChild<QLineEdit*>(QStringLiteral("zoneNameField")) : nullptr);
}

// The name of a light of a zone of `lights` lights, the first zone of a project of `zones`.
void BM_LightsOpen(benchmark::State& state, int zones, int lights) {
    App& app = openedApp(zones, lights);
    Sums sums;
    for (auto _ : state) {
        app.click(zoneRow(1));
        waitIdle();
        const Figures figures = measure([&] { app.click(QStringLiteral("treeDevice_1_lights")); },
                                        [&] { return app.lights() && app.lights()->cardCount() > 0; });
        state.SetIterationTime(figures.shownMs / 1e3);
        sums.add(figures);
        if (!app.lights() || !app.lights()->cardsSettled())
            state.SkipWithError("the cards near the view were not made");
        state.counters["rss_mb"] = residentMegabytes();
        app.click(zoneRow(1)); // closed, its panel shown
        waitIdle();
    }
    sums.report(state);
}

void BM_LightsKeystroke(benchmark::State& state, int zones, int lights) {
    App& app = openedApp(zones, lights);
    if (!app.lights()) {
        app.click(zoneRow(1));
        waitIdle();
        app.click(QStringLiteral("treeDevice_1_lights"));
        waitIdle();
    }
    // Scrolled to the middle of the list, as a person goes to a light there.
    if (auto* area = app.find<QScrollArea>(QStringLiteral("mainContent"))) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        waitIdle();
    }
    QWidget* card = nullptr;
    for (int k = 0; k < lights / 2 && !card; ++k)
        for (int index : {lights / 2 + k, lights / 2 - k})
            if (!card)
                card = app.find(QStringLiteral("card%1").arg(index));
    keystrokes(state, card ? card->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr);
}

// Resident memory: the welcome screen, the project open, and a panel of
// 200 lights open. Each is best run in a process of its own.
void BM_Memory(benchmark::State& state, int zones, int lights) {
    double rss = 0;
    for (auto _ : state) {
        if (zones == 0) {
            App app(1, 1, 0);
            rss = residentMegabytes();
            continue;
        }
        App& app = openedApp(zones, lights);
        if (lights > 0) {
            app.click(zoneRow(1));
            waitIdle();
            app.click(QStringLiteral("treeDevice_1_lights"));
            waitIdle();
        }
        rss = residentMegabytes();
    }
    state.counters["rss_mb"] = rss;
}

void registerAll() {
    // NOREL_BENCH_REPEAT multiplies the iterations (for a profile of one action).
    const int repeat = std::max(1, qEnvironmentVariableIntValue("NOREL_BENCH_REPEAT"));
    const auto add = [repeat](const std::string& name, auto function, int iterations, auto... args) {
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { function(state, args...); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations * repeat);
    };
    add("Memory/empty", BM_Memory, 1, 0, 0);
    for (int zones : {10, 100, 1000}) {
        const std::string n = std::to_string(zones);
        const bool large = zones >= 1000;
        add("Open/" + n, BM_Open, large ? 1 : 3, zones);
        add("TreeExpandCollapse/" + n, BM_TreeExpandCollapse, large ? 2 : 5, zones);
        add("TreeExpandOther/" + n, BM_TreeExpandOther, large ? 3 : 5, zones);
        add("TreeSelectDevice/" + n, BM_TreeSelectDevice, large ? 2 : 5, zones);
        add("RegistryShow/" + n, BM_RegistryShow, large ? 1 : 3, zones);
        add("RegistryKeystroke/" + n, BM_RegistryKeystroke, large ? 6 : 20, zones);
        add("Memory/open/" + n, BM_Memory, 1, zones, 0);
    }
    add("LightsOpen/200/100", BM_LightsOpen, 3, 100, 200);
    add("LightsKeystroke/200/100", BM_LightsKeystroke, 20, 100, 200);
    add("Memory/lights/200/100", BM_Memory, 1, 100, 200);
    add("LightsOpen/2000/10", BM_LightsOpen, 1, 10, 2000);
    add("LightsKeystroke/2000/10", BM_LightsKeystroke, 10, 10, 2000);
    add("Memory/lights/2000/10", BM_Memory, 1, 10, 2000);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MeteredApplication app(argc, argv);
    // The cursor's blinking would keep the window from ever being idle.
    QApplication::setCursorFlashTime(0);
    norel::ui::initResources();
    norel::ui::installTheme(app);
    norel::ui::TextCatalogue::instance().setLanguage(norel::ui::Language::French);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    opened.reset();
    benchmark::Shutdown();
    return 0;
}
