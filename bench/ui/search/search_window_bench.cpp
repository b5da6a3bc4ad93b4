// The search in the real window over a project of 100 zones of 50 devices
// (the sample project of the tests): opening it with Ctrl+F, and a
// keystroke in its field, each timed until the events it sets off, paints
// included, are handled.
#include "platform/qt_host_services.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "ui/frame/root_view.h"
#include "ui/panels/device_list_panel.h"
#include "ui/search/search_overlay.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <optional>

namespace {

using namespace norel;

struct Window {
    Window() {
        test::writeSampleProject(dir, 100, 50, 50);
        host = std::make_unique<platform::QtHostServices>(
            [this](const QString&) -> std::optional<QString> { return QString::fromStdString(dir.path()); });
        root = std::make_unique<ui::RootView>(*host, scheduler, reporter);
        root->resize(1200, 800);
        root->show();
        (void)QTest::qWaitForWindowExposed(root.get());
        root->workspace().openProject();
        QElapsedTimer timer;
        timer.start();
        while ((root->workspace().isBusy() || root->workspace().state().loadedZones.size() != 100) &&
               timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The tree with a zone open, its lights shown, every card made.
        root->workspace().toggleZone(ZoneId{1});
        root->workspace().selectItem(Selection{SelectionType::lights, ZoneId{1}});
        timer.restart();
        const auto* panel = root->findChild<ui::DeviceListPanel*>(QStringLiteral("lightsPanel"));
        while (panel && !panel->cardsSettled() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    ui::SearchOverlay* overlay() const {
        return root->findChild<ui::SearchOverlay*>(QStringLiteral("searchOverlay"));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, modifiers);
    }

    test::TempDir dir;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<ui::RootView> root;
};

// Ctrl+F to the painted overlay with the last search's results, the index
// already made (each later opening in a session).
void BM_WindowSearchOpen(benchmark::State& state) {
    Window window;
    Window::press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(window.overlay()->field(), QStringLiteral("Device 3"));
    Window::press(Qt::Key_Escape);
    Window::settle();
    for (auto _ : state) {
        Window::press(Qt::Key_F, Qt::ControlModifier);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!window.overlay()->isVisible())
            state.SkipWithError("the search did not open");
        // Out of the way again, keeping its text.
        window.root->findChild<QWidget*>(QStringLiteral("treeRootRow"))->setFocus();
        Window::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowSearchOpen)->Unit(benchmark::kMillisecond);

// The first Ctrl+F after the project opened: the whole project indexed too.
void BM_WindowSearchFirstOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        Window::press(Qt::Key_F, Qt::ControlModifier);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!window->overlay()->isVisible())
            state.SkipWithError("the search did not open");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowSearchFirstOpen)->Iterations(5)->Unit(benchmark::kMillisecond);

// A letter typed, then erased, in turn: the search, the results' model and
// the list painted again.
void keystrokes(benchmark::State& state, const char* typed, Qt::Key key) {
    Window window;
    Window::press(Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = window.overlay()->field();
    QTest::keyClicks(field, QString::fromLatin1(typed));
    Window::settle();
    bool erase = false;
    // The thread's time in the keystroke (the search and the results'
    // model) and in the events it sets off (layout and painting), apart.
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double typing = 0;
    double events = 0;
    int n = 0;
    for (auto _ : state) {
        const double a = cpu();
        QTest::keyClick(field, erase ? Qt::Key_Backspace : key);
        const double b = cpu();
        erase = !erase;
        QCoreApplication::processEvents();
        const double c = cpu();
        typing += b - a;
        events += c - b;
        ++n;
    }
    state.counters["keystroke_cpu_ms"] = typing / std::max(n, 1);
    state.counters["events_cpu_ms"] = events / std::max(n, 1);
}
// "Devic" and "Device": about 5,000 results each.
void BM_WindowSearchKeystrokeThousandsOfResults(benchmark::State& state) {
    keystrokes(state, "Devic", Qt::Key_E);
}
// "Device 3" and "Device 37": a hundred results.
void BM_WindowSearchKeystrokeAHundredResults(benchmark::State& state) {
    keystrokes(state, "Device 3", Qt::Key_7);
}
BENCHMARK(BM_WindowSearchKeystrokeThousandsOfResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearchKeystrokeAHundredResults)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    norel::ui::initResources();
    norel::ui::installTheme(app);
    norel::ui::TextCatalogue::instance().setLanguage(norel::ui::Language::French);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
