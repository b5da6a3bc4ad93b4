// The project's search over 100 zones of 50 devices: what a keystroke
// costs, indexing the project when the search first opens, and indexing it
// again after an edit. A sample zone names its devices "Device <n>", its
// sources "Source <n>" and numbers every join.
#include "search/project_index.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace norel;
using namespace norel::test;

struct Project {
    Project() {
        writeSampleProject(dir, 100, 50, 50);
        host.setChooserAnswer(dir.path());
        workspace.openProject();
    }
    bool opened() const { return workspace.state().loadedZones.size() == 100; }
    TempDir dir;
    FakeHost host;
    ManualScheduler scheduler;
    RecordingReporter reporter;
    Workspace workspace{host, scheduler, reporter};
    DeviceOperations operations{workspace, reporter};
};

// One search per iteration, for the text typed so far; the index is kept
// up to date first, as the search field does at each keystroke.
void keystroke(benchmark::State& state, const std::string& query) {
    Project project;
    if (!project.opened())
        state.SkipWithError("project did not open");
    ProjectIndex index;
    index.update(project.workspace.state());
    std::size_t hits = 0;
    for (auto _ : state) {
        index.update(project.workspace.state());
        const SearchResults results = index.search(query);
        hits = results.count;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
// The first letter: nearly every name holds it.
void BM_SearchKeystrokeOneLetter(benchmark::State& state) {
    keystroke(state, "e");
}
// A word and a number, in any order, accents and case aside.
void BM_SearchKeystrokeTwoWords(benchmark::State& state) {
    keystroke(state, "DÉVICE 37");
}
// A join number: every command of that number across the project (zone
// 37 numbers its joins from 370001).
void BM_SearchKeystrokeJoinNumber(benchmark::State& state) {
    keystroke(state, "370100");
}
void BM_SearchKeystrokeNothingFound(benchmark::State& state) {
    keystroke(state, "terrasse");
}
BENCHMARK(BM_SearchKeystrokeOneLetter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystrokeTwoWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystrokeJoinNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystrokeNothingFound)->Unit(benchmark::kMicrosecond);

// The search's first opening in a project: every zone indexed.
void BM_IndexWholeProject(benchmark::State& state) {
    Project project;
    if (!project.opened())
        state.SkipWithError("project did not open");
    for (auto _ : state) {
        ProjectIndex index;
        index.update(project.workspace.state());
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_IndexWholeProject)->Unit(benchmark::kMillisecond);

// An edit (a device's name), then the index brought up to date: one zone
// indexed again, the 99 others kept.
void BM_IndexAgainAfterAnEdit(benchmark::State& state) {
    Project project;
    if (!project.opened())
        state.SkipWithError("project did not open");
    ProjectIndex index;
    index.update(project.workspace.state());
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.operations.updateLight(37, 2, {{"name", "Lampe " + std::to_string(++value)}});
        state.ResumeTiming();
        index.update(project.workspace.state());
    }
    if (index.zonesIndexedByLastUpdate() != 1)
        state.SkipWithError("more than the edited zone was indexed");
}
BENCHMARK(BM_IndexAgainAfterAnEdit)->Unit(benchmark::kMicrosecond);

// Nothing changed since the last keystroke: what keeping up costs.
void BM_IndexUpToDate(benchmark::State& state) {
    Project project;
    ProjectIndex index;
    index.update(project.workspace.state());
    for (auto _ : state)
        index.update(project.workspace.state());
}
BENCHMARK(BM_IndexUpToDate)->Unit(benchmark::kMicrosecond);

} // namespace
