// What the whole window costs around a large panel: the sidebar, the header
// and the error panel follow every change too. Over the real root view and
// the real host services, on a temporary folder: a zone of 200 lights, the
// error panel open.
#include "one_letter_keystrokes.h"
#include "platform/qt_host_services.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/frame/root_view.h"
#include "ui/panels/device_list_panel.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace norel;

// A light with a name and every join set but its intensity: each one has a
// warning, so that the error panel holds a long list.
std::string light(int i) {
    return R"({"name": "Light )" + std::to_string(i) +
           R"(", "is_rgb": false, "commands": {"digital": {"power_on": )" + std::to_string(2 * i + 1) +
           R"(, "power_off": )" + std::to_string(2 * i + 2) + R"(}, "ushort": {"intensity": null}}})";
}

struct Window {
    explicit Window(int lights) {
        std::string list;
        for (int i = 0; i < lights; ++i)
            list += (i ? "," : "") + light(i);
        dir.write("zone1.json",
                  R"({"zone_id": 1, "room_name": "R", "ws_url": "ws://x", "devices": {"lights": [)" + list +
                      "]}}");
        dir.write("zones.config.json",
                  R"({"zones": [{"id": 1, "name": "Zone 1", "filename": "zone1", "icon": "house"}]})");
        host = std::make_unique<platform::QtHostServices>(
            [this](const QString&) -> std::optional<QString> { return QString::fromStdString(dir.path()); });
        root = std::make_unique<ui::RootView>(*host, scheduler, reporter);
        root->resize(1200, 800);
        root->show();
        (void)QTest::qWaitForWindowExposed(root.get());
        workspace().openProject();
        waitFor([this] { return !workspace().isBusy() && workspace().state().loadedZones.find(ZoneId{1}); });
        workspace().toggleZone(ZoneId{1});
        workspace().setShowErrorPanel(true);
        settle();
    }

    Workspace& workspace() { return root->workspace(); }

    template <typename Condition> static void waitFor(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QWidget* card(int index) const { return root->findChild<QWidget*>(QStringLiteral("card%1").arg(index)); }
    ui::DeviceListPanel* panel() const {
        return root->findChild<ui::DeviceListPanel*>(QStringLiteral("lightsPanel"));
    }
    QScrollBar* bar() const {
        auto* area = root->findChild<QScrollArea*>(QStringLiteral("mainContent"));
        return area ? area->verticalScrollBar() : nullptr;
    }
    void selectLights() { workspace().selectItem(Selection{SelectionType::lights, ZoneId{1}}); }
    // Until the cards near the view are made (in turns while the window is idle).
    void waitForCardsNearView() {
        waitFor([this] { return panel() && panel()->cardsSettled(); });
        QCoreApplication::processEvents();
    }

    norel::test::TempDir dir;
    norel::test::ManualScheduler scheduler;
    norel::test::RecordingReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<ui::RootView> root;
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Erase a one-letter name and type it again: each keystroke adds or removes
// an issue, so the card, the tree's badges, the header and the error panel
// all change; timed to the end of the painting it sets off.
void BM_WindowIssueKeystroke(benchmark::State& state) {
    const int count = int(state.range(0));
    Window window(count);
    window.selectLights();
    window.waitForCardsNearView();
    // Scrolled to the middle of the list, as a person goes to a light there.
    window.bar()->setValue(window.bar()->maximum() / 2);
    window.waitForCardsNearView();
    QWidget* card = nullptr;
    for (int k = 0; k <= count / 2 && !card; ++k)
        for (int index : {count / 2 + k, count / 2 - k})
            if (!card)
                card = window.card(index);
    oneLetterKeystrokes(state, card ? card->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr);
}

// Notes the moment the watched widget is first painted.
struct FirstPaint : QObject {
    QElapsedTimer* clock = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0)
            at = clock->nsecsElapsed();
        return false;
    }
};

enum class Until {
    firstCardPainted, // card 0 painted
    listWhole,        // every light has its card or its place, as tall as its card, and card 0 is painted
    nearCardsMade,    // every card near the view made, the last ones while the window was idle
    endPainted,       // then the view jumped to the end: the last card painted
};

// Selecting the lights from the zone's panel, timed until `until`.
void openLights(benchmark::State& state, Until until) {
    const int count = int(state.range(0));
    Window window(count);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.selectLights();
        FirstPaint painted;
        painted.clock = &clock;
        QWidget* first = window.card(0);
        if (first)
            first->installEventFilter(&painted);
        Window::waitFor([&painted] { return painted.at >= 0; });
        switch (until) {
        case Until::firstCardPainted:
            state.SetIterationTime(double(painted.at) / 1e9);
            break;
        case Until::listWhole:
            Window::waitFor([&window, count] { return window.panel()->slotCount() == std::size_t(count); });
            // Checked once card 0 is painted: a figure no lower than either moment.
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            break;
        case Until::nearCardsMade:
            window.waitForCardsNearView();
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            break;
        case Until::endPainted: {
            FirstPaint last;
            QElapsedTimer jump;
            jump.start();
            last.clock = &jump;
            window.bar()->setValue(window.bar()->maximum());
            QWidget* end = window.card(count - 1);
            if (end)
                end->installEventFilter(&last);
            Window::waitFor([&last] { return last.at >= 0; });
            state.SetIterationTime(double(last.at) / 1e9);
            if (end)
                end->removeEventFilter(&last);
            break;
        }
        }
        if (first)
            first->removeEventFilter(&painted);
        window.waitForCardsNearView();
        window.workspace().selectItem(Selection{SelectionType::zone, ZoneId{1}});
        Window::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
void BM_WindowOpenLightsFirstCards(benchmark::State& state) {
    openLights(state, Until::firstCardPainted);
}
// The list whole: any card scrolled to is made before it is painted.
void BM_WindowOpenLightsAllCards(benchmark::State& state) {
    openLights(state, Until::listWhole);
}
void BM_WindowOpenLightsNearCardsMade(benchmark::State& state) {
    openLights(state, Until::nearCardsMade);
}
// Opened, then at once to the list's end: the wait for its last card.
void BM_WindowOpenLightsJumpToTheEnd(benchmark::State& state) {
    openLights(state, Until::endPainted);
}

// A window left alone with unsaved changes (the pulsing indicator) and the
// large panel open: the share of one core it uses, over two seconds.
void BM_WindowIdleWithUnsavedChanges(benchmark::State& state) {
    const int count = int(state.range(0));
    Window window(count);
    window.selectLights();
    window.waitForCardsNearView();
    auto* field = window.card(0)->findChild<QLineEdit*>(QStringLiteral("name"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_X);
    field->clearFocus();
    // What the edit set off (views retired and deleted) is over before the count starts.
    QTest::qWait(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Window::settle();
    double share = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (cpuSeconds() - before) / (double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["core_share_percent"] = share * 100;
}

BENCHMARK(BM_WindowIssueKeystroke)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenLightsFirstCards)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenLightsAllCards)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenLightsNearCardsMade)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenLightsJumpToTheEnd)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowIdleWithUnsavedChanges)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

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
