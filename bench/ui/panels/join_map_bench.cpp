// The join map and the join fields' conflict look in the real window, on
// 100 zones of 50 devices that share one controller address (one join space
// of about 21,000 joins; every zone's first light uses join 1, a conflict of
// 100 uses). Over the real root view and host services, on a temporary folder.
#include "model/document_writer.h"
#include "model/record_makers.h"
#include "platform/qt_host_services.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "ui/frame/editor_view.h"
#include "ui/frame/root_view.h"
#include "ui/joinmap/join_map.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#include "ui/widgets/project_joins.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace norel;

constexpr int kZones = 100;
constexpr int kDevices = 50;
constexpr ZoneId kEdited = 50;

void writeSharedProject(const test::TempDir& dir) {
    Json registry = makeZoneRegistry();
    for (int id = 1; id <= kZones; ++id) {
        const std::string filename = "Zone" + std::to_string(id);
        registry["zones"].push_back(makeZoneEntry(id, "Zone " + std::to_string(id), filename, "house.fill"));
        Json zone = test::makeSampleZone(id, kDevices);
        zone["ws_url"] = "ws://192.168.1.20:49200";
        zone["devices"]["lights"][0]["commands"]["digital"]["power_on"] = 1;
        dir.write(filename + ".json", writeDocument(zone));
    }
    dir.write("zones.config.json", writeDocument(registry));
}

struct Window {
    explicit Window(SelectionType shown) {
        writeSharedProject(dir);
        host = std::make_unique<platform::QtHostServices>(
            [this](const QString&) -> std::optional<QString> { return QString::fromStdString(dir.path()); });
        root = std::make_unique<ui::RootView>(*host, scheduler, reporter);
        root->resize(1200, 800);
        root->show();
        (void)QTest::qWaitForWindowExposed(root.get());
        root->activateWindow();
        workspace().openProject();
        waitFor([this] { return !workspace().isBusy() && workspace().state().loadedZones.size() == kZones; });
        workspace().toggleZone(kEdited);
        workspace().selectItem(Selection{shown, kEdited});
        settle();
    }
    Workspace& workspace() { return root->workspace(); }
    ui::JoinMap* map() const { return root->findChild<ui::JoinMap*>(QStringLiteral("joinMap")); }
    QLineEdit* powerOn(int card) const {
        QWidget* c = root->findChild<QWidget*>(QStringLiteral("card%1").arg(card));
        QWidget* input = c ? c->findChild<QWidget*>(QStringLiteral("power_on")) : nullptr;
        return input ? input->findChild<QLineEdit*>(QStringLiteral("field")) : nullptr;
    }
    template <typename Condition> static void waitFor(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // As the event loop would: the panels left behind are deleted too (no
    // loop runs here to do it), so that no leftover list makes its cards in
    // the background of what is measured.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    test::TempDir dir;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<ui::RootView> root;
};

// Notes the moment the watched widget is painted.
struct Painted : QObject {
    QElapsedTimer* clock = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0)
            at = clock->nsecsElapsed();
        return false;
    }
};

// Ctrl+J over zone 50's own panel (no join field there), until the table's
// rows are painted. The first opening also makes the project's join index:
// its time is the counter first_open_ms.
void BM_JoinMapOpen(benchmark::State& state) {
    Window window(SelectionType::zone);
    bool first = true;
    ui::JoinMap* map = window.map();
    if (!map) {
        state.SkipWithError("no join map");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Painted painted;
        painted.clock = &clock;
        map->table()->viewport()->installEventFilter(&painted);
        QTest::keyClick(window.root.get(), Qt::Key_J, Qt::ControlModifier);
        Window::waitFor([&painted] { return painted.at >= 0; });
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (first)
            state.counters["first_open_ms"] = double(clock.nsecsElapsed()) / 1e6;
        first = false;
        map->table()->viewport()->removeEventFilter(&painted);
        state.counters["rows"] = map->table()->model()->rowCount();
        map->close();
        Window::settle();
    }
}

// With the map open, a keystroke in a join field above it: the device
// operation, the panel, the field's conflict look and the map drawn again.
// The field goes from 1 (the number every zone uses) to 19 and back.
// The same keystroke with the map closed (argument 0) tells the map's share.
void BM_JoinMapFollowsAKeystroke(benchmark::State& state) {
    Window window(SelectionType::lights);
    QLineEdit* field = window.powerOn(0);
    if (!field || !window.map()) {
        state.SkipWithError("no field");
        return;
    }
    if (state.range(0) != 0)
        QTest::keyClick(window.root.get(), Qt::Key_J, Qt::ControlModifier);
    Window::settle();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_1);
    Window::settle();
    bool erase = false;
    for (auto _ : state) {
        QTest::keyClick(field, erase ? Qt::Key_Backspace : Qt::Key_9);
        erase = !erase;
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window.map()->table()->model()->rowCount();
}

// The conflict check behind a join field alone: after an edit of zone 50
// (not timed), the index brought to it and the conflicts of the edited
// light's fields, as the panel asks them.
void BM_JoinFieldConflictCheck(benchmark::State& state) {
    test::TempDir dir;
    writeSharedProject(dir);
    test::FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    host.setChooserAnswer(dir.path());
    Workspace workspace(host, scheduler, reporter);
    DeviceOperations devices(workspace, reporter);
    workspace.openProject();
    ui::ProjectJoins joins(workspace);
    joins.index();
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A number every zone uses, then one nobody does.
        devices.updateLightCommand(kEdited, 0, "digital", "power_on", ++value % 2 ? 1 : 777777);
        const Json& record = (*workspace.state().loadedZones.find(kEdited)->data)["devices"]["lights"][0];
        state.ResumeTiming();
        const std::optional<std::size_t> place = joins.placeOf(kEdited);
        const ui::JoinConflicts conflicts = joins.recordConflicts(*place, "lights", 0, record);
        benchmark::DoNotOptimize(conflicts);
    }
}

BENCHMARK(BM_JoinMapOpen)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinMapFollowsAKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinFieldConflictCheck)->Unit(benchmark::kMicrosecond);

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
