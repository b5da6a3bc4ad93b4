// One device edit in a large project, and opening and saving a project from
// disk, through a host that answers at once over a temporary folder.

#include "model/record_makers.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace norel;
using namespace norel::test;

// Members are built in declaration order, and Workspace and DeviceOperations hold the earlier
// members, so the folder, host, scheduler and reporter must stay declared above them.
struct Project {
    Project(int zones, int devices, int firstZoneDevices) {
        // The third number is zone 1's device count: 200 in the edit benchmarks, 50 elsewhere.
        writeSampleProject(dir, zones, devices, firstZoneDevices);
        host.setChooserAnswer(dir.path());
        workspace.openProject();
    }
    TempDir dir;
    FakeHost host;
    ManualScheduler scheduler;
    RecordingReporter reporter;
    Workspace workspace{host, scheduler, reporter};
    DeviceOperations operations{workspace, reporter};
};

// A keystroke in a join field: new document, revalidation of the zone, project issues rebuilt.
void BM_EditJoinIn100Zones(benchmark::State& state) {
    Project project(100, 50, 200);
    // When this is called before the loop, Google Benchmark does not enter the loop at all.
    if (project.workspace.state().loadedZones.size() != 100)
        state.SkipWithError("project did not open");
    int value = 0;
    // A new value each time (1, 2, 3…) makes sure every call really changes the document.
    for (auto _ : state)
        project.operations.updateLightCommand(1, 37, "digital", "power_on", ++value);
    benchmark::DoNotOptimize(project.workspace.state().totalErrors);
}
BENCHMARK(BM_EditJoinIn100Zones)->Unit(benchmark::kMicrosecond);

// A keystroke in a device name.
void BM_EditNameIn100Zones(benchmark::State& state) {
    Project project(100, 50, 200);
    int value = 0;
    // The name changes on every call ("Lampe 1", "Lampe 2"…), so no update is a no-op.
    for (auto _ : state)
        project.operations.updateLight(1, 12, {{"name", "Lampe " + std::to_string(++value)}});
    benchmark::DoNotOptimize(project.workspace.state().totalErrors);
}
BENCHMARK(BM_EditNameIn100Zones)->Unit(benchmark::kMicrosecond);

void BM_OpenProject100x50(benchmark::State& state) {
    TempDir dir;
    writeSampleProject(dir, 100, 50, 50);
    FakeHost host;
    host.setChooserAnswer(dir.path());
    ManualScheduler scheduler;
    RecordingReporter reporter;
    for (auto _ : state) {
        // A fresh workspace each time makes every iteration read the whole project from disk. The
        // shared host and reporter have their records cleared outside the timing.
        Workspace workspace(host, scheduler, reporter);
        workspace.openProject();
        // Zone 100 being loaded shows that the last zone was read too, not just listed.
        if (workspace.state().loadedZones.size() != 100 || !workspace.state().loadedZones.find(100)->isLoaded)
            state.SkipWithError("project did not open");
        state.PauseTiming();
        host.clearCalls();
        reporter.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProject100x50)->Unit(benchmark::kMillisecond);

void BM_SaveProject100x50(benchmark::State& state) {
    Project project(100, 50, 50);
    for (auto _ : state) {
        project.workspace.saveProject();
        if (!project.workspace.state().toast)
            state.SkipWithError("save failed");
        state.PauseTiming();
        // Moving the manual clock 3 s ahead, untimed, lets whatever the save scheduled in that
        // span run before the next save starts.
        project.scheduler.advance(std::chrono::milliseconds(3000));
        project.host.clearCalls();
        project.reporter.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveProject100x50)->Unit(benchmark::kMillisecond);

} // namespace
