// What one keystroke costs in a device panel of a large zone: the device
// operation (new document, revalidation, project issues), the panel's
// re-sync in place, and the layout and paint that follow.
#include "one_letter_keystrokes.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/panels/device_list_panel.h"
#include "ui/panels/zone_panel_factory.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace norel;

// A light with a name and every join set but its intensity.
std::string light(int i, bool rgb) {
    std::string text = R"({"name": "Light )" + std::to_string(i) + R"(", "is_rgb": )" +
                       (rgb ? "true" : "false") + R"(, "commands": {"digital": {"power_on": )" +
                       std::to_string(2 * i) + R"(, "power_off": )" + std::to_string(2 * i + 1) +
                       R"(}, "ushort": {"intensity": null)";
    if (rgb)
        text += R"(, "red": 1, "green": 2, "blue": null)";
    return text + "}}}";
}

std::string videoZone(int i) {
    return R"({"name": "TV )" + std::to_string(i) +
           R"(", "commands": {"ushort": {"source_select": 1}, "digital": {}}, "sources": [
             {"id": 1, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false},
             {"id": 2, "name": "", "icon": "tv.fill", "show_keypad": true}]})";
}

// A project of `zones` zones; zone 1 holds the devices under test, the
// others 50 lights each (the reference project of the budgets).
struct Bench {
    Bench(SelectionType type, const std::string& listKey, int count, int zones) {
        std::string registry = R"({"zones": [)";
        for (int z = 1; z <= zones; ++z) {
            registry += std::string(z > 1 ? "," : "") + R"({"id": )" + std::to_string(z) +
                        R"(, "name": "Zone )" + std::to_string(z) + R"(", "filename": "zone)" +
                        std::to_string(z) + R"(", "icon": "house"})";
            std::string list;
            const bool first = z == 1;
            const int n = first ? count : 50;
            for (int i = 0; i < n; ++i) {
                list += i ? "," : "";
                list += first && listKey == "video_zones" ? videoZone(i) : light(i, i % 4 == 0);
            }
            const std::string key = first ? listKey : "lights";
            dir.write("zone" + std::to_string(z) + ".json",
                      R"({"zone_id": )" + std::to_string(z) +
                          R"(, "room_name": "R", "ws_url": "ws://x", "devices": {")" + key + R"(": [)" +
                          list + "]}}");
        }
        dir.write("zones.config.json", registry + "]}");
        host.setChooserAnswer(dir.path());
        workspace = std::make_unique<Workspace>(host, scheduler, reporter);
        devices = std::make_unique<DeviceOperations>(*workspace, reporter);
        workspace->openProject();

        window = std::make_unique<QScrollArea>();
        window->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        window->setWidget(content);
        ui::setRoles(window.get(), {QStringLiteral("main-content")});
        panel = ui::createZonePanel(type, ui::PanelContext{*workspace, *devices, host, 1}, content);
        layout->addWidget(panel);
        workspace->subscribe([this] { panel->sync(); });
        window->resize(920, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        waitForCards(panel);
    }

    // A long list's cards near the view are made over a few turns of the
    // event loop; the others when the view comes to them.
    static void waitForCards(QWidget* panel) {
        const auto* list = dynamic_cast<const ui::DeviceListPanel*>(panel);
        while (list && !list->cardsSettled())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The name field of the made card nearest to `card`, the view scrolled
    // there first as a person scrolls to it.
    QLineEdit* nameFieldNear(int card, int count) const {
        QScrollBar* bar = window->verticalScrollBar();
        bar->setValue(count > 0 ? int(qint64(bar->maximum()) * card / count) : 0);
        waitForCards(panel);
        for (int k = 0; k <= count; ++k)
            for (int index : {card + k, card - k})
                if (QWidget* c = panel->findChild<QWidget*>(QStringLiteral("card%1").arg(index)))
                    return c->findChild<QLineEdit*>(QStringLiteral("name"));
        return nullptr;
    }

    test::TempDir dir;
    test::FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DeviceOperations> devices;
    std::unique_ptr<QScrollArea> window;
    ui::ContentPanel* panel = nullptr;
};

// Type a letter, then erase it, in a name field in the middle of the list;
// each iteration is one keystroke with everything it sets off.
void keystroke(benchmark::State& state, SelectionType type, const char* listKey, int zones) {
    Bench bench(type, listKey, int(state.range(0)), zones);
    QLineEdit* field = bench.nameFieldNear(int(state.range(0)) / 2, int(state.range(0)));
    if (!field) {
        state.SkipWithError("no name field");
        return;
    }
    field->setFocus();
    field->end(false);
    bool type_ = true;
    for (auto _ : state) {
        if (type_)
            QTest::keyClick(field, Qt::Key_A);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        type_ = !type_;
        QCoreApplication::processEvents();
    }
}

// A keystroke that adds or removes an issue, in a card in the middle of the list.
void issueKeystroke(benchmark::State& state, SelectionType type, const char* listKey) {
    Bench bench(type, listKey, int(state.range(0)), 1);
    oneLetterKeystrokes(state, bench.nameFieldNear(int(state.range(0)) / 2, int(state.range(0))));
}

// The re-sync alone, after a change in another zone: nothing to set, every
// card compared.
void resyncOnly(benchmark::State& state, SelectionType type, const char* listKey) {
    Bench bench(type, listKey, int(state.range(0)), 1);
    for (auto _ : state)
        bench.panel->sync();
}

// Opening the panel when its node is selected: the first cards shown and
// laid out (`whole` false), or every card near the view (`whole` true); the
// window answers between the turns that make them.
void panelBuild(benchmark::State& state, SelectionType type, const char* listKey, bool whole) {
    Bench bench(type, listKey, int(state.range(0)), 1);
    QWidget* content = bench.window->widget();
    for (auto _ : state) {
        ui::ContentPanel* panel = ui::createZonePanel(
            type, ui::PanelContext{*bench.workspace, *bench.devices, bench.host, 1}, content);
        content->layout()->addWidget(panel);
        QCoreApplication::processEvents();
        if (whole)
            Bench::waitForCards(panel);
        state.PauseTiming();
        delete panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_LightsPanelOpen(benchmark::State& state) {
    panelBuild(state, SelectionType::lights, "lights", false);
}
void BM_LightsPanelWhole(benchmark::State& state) {
    panelBuild(state, SelectionType::lights, "lights", true);
}
void BM_LightsKeystroke_OneZone(benchmark::State& state) {
    keystroke(state, SelectionType::lights, "lights", 1);
}
void BM_LightsKeystroke_100Zones(benchmark::State& state) {
    keystroke(state, SelectionType::lights, "lights", 100);
}
void BM_LightsIssueKeystroke(benchmark::State& state) {
    issueKeystroke(state, SelectionType::lights, "lights");
}
void BM_LightsResync(benchmark::State& state) {
    resyncOnly(state, SelectionType::lights, "lights");
}
void BM_VideoKeystroke_OneZone(benchmark::State& state) {
    keystroke(state, SelectionType::video, "video_zones", 1);
}
void BM_VideoResync(benchmark::State& state) {
    resyncOnly(state, SelectionType::video, "video_zones");
}

BENCHMARK(BM_LightsPanelOpen)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightsPanelWhole)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightsKeystroke_OneZone)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightsKeystroke_100Zones)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightsIssueKeystroke)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightsResync)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoKeystroke_OneZone)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoResync)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    norel::ui::initResources();
    // NOREL_BENCH_NO_THEME=1 measures the widgets alone, without the style sheet.
    if (!qEnvironmentVariableIsSet("NOREL_BENCH_NO_THEME"))
        norel::ui::installTheme(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
