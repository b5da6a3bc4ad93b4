// One device edit in a large project, and opening and saving a project from
// disk, through a host that answers at once over a temporary folder.

#include "model/device_operations.h"
#include "model/document_text.h"
#include "model/record_makers.h"
#include "model/workspace.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace norel;
using namespace norel::test;

// Joins are numbered; every seventh one is left unassigned so that the zone
// has issues to report.
Json join(int& next) {
    ++next;
    return next % 7 == 0 ? Json(nullptr) : Json(next);
}

Json fillJoins(Json record, int& next) {
    for (auto group = record["commands"].begin(); group != record["commands"].end(); ++group)
        for (auto member = group->begin(); member != group->end(); ++member)
            *member = join(next);
    return record;
}

// A zone document with `devices` devices in the usual mix of kinds.
Json makeZone(int id, int devices) {
    Json document = makeZoneDocument(id, "Zone " + std::to_string(id));
    document["ws_url"] = "ws://192.168.1." + std::to_string(id % 250) + ":8080";
    Json& d = document["devices"];
    int next = id * 10000;
    for (int i = 0; i < devices; ++i) {
        const std::string name = "Device " + std::to_string(i);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            d["lights"].push_back(fillJoins(i % 4 == 3 ? makeRgbLight(name) : makeLight(name), next));
            break;
        case 4: {
            Json preset = makeLightPreset(name);
            preset["join_id"] = join(next);
            d["light_presets"].push_back(preset);
            break;
        }
        case 5:
        case 6:
            d["blinds"].push_back(fillJoins(makeBlind(name), next));
            break;
        case 7:
            d["audio_zones"].push_back(fillJoins(makeAudioZone(name), next));
            break;
        case 8: {
            Json video = fillJoins(makeVideoZone(name), next);
            for (int s = 1; s <= 3; ++s)
                video["sources"].push_back(makeVideoSource(s, "Source " + std::to_string(s)));
            d["video_zones"].push_back(video);
            break;
        }
        default:
            d["hvac"].push_back(fillJoins(makeHVAC(name), next));
        }
    }
    d["global"] = fillJoins(d["global"], next);
    return document;
}

// A project folder of `zones` zones of `devices` devices, zone 1 holding `firstZoneDevices`.
void writeProject(const TempDir& dir, int zones, int devices, int firstZoneDevices) {
    Json registry = makeZoneRegistry();
    for (int id = 1; id <= zones; ++id) {
        const std::string filename = "Zone" + std::to_string(id);
        registry["zones"].push_back(makeZoneEntry(id, "Zone " + std::to_string(id), filename, "house.fill"));
        dir.write(filename + ".json", writeDocument(makeZone(id, id == 1 ? firstZoneDevices : devices)));
    }
    dir.write("zones.config.json", writeDocument(registry));
}

struct Project {
    Project(int zones, int devices, int firstZoneDevices) {
        writeProject(dir, zones, devices, firstZoneDevices);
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
    if (project.workspace.state().loadedZones.size() != 100)
        state.SkipWithError("project did not open");
    int value = 0;
    for (auto _ : state)
        project.operations.updateLightCommand(1, 37, "digital", "power_on", ++value);
    benchmark::DoNotOptimize(project.workspace.state().totalErrors);
}
BENCHMARK(BM_EditJoinIn100Zones)->Unit(benchmark::kMicrosecond);

// A keystroke in a device name.
void BM_EditNameIn100Zones(benchmark::State& state) {
    Project project(100, 50, 200);
    int value = 0;
    for (auto _ : state)
        project.operations.updateLight(1, 12, {{"name", "Lampe " + std::to_string(++value)}});
    benchmark::DoNotOptimize(project.workspace.state().totalErrors);
}
BENCHMARK(BM_EditNameIn100Zones)->Unit(benchmark::kMicrosecond);

void BM_OpenProject100x50(benchmark::State& state) {
    TempDir dir;
    writeProject(dir, 100, 50, 50);
    FakeHost host;
    host.setChooserAnswer(dir.path());
    ManualScheduler scheduler;
    RecordingReporter reporter;
    for (auto _ : state) {
        Workspace workspace(host, scheduler, reporter);
        workspace.openProject();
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
        project.scheduler.advance(std::chrono::milliseconds(3000));
        project.host.clearCalls();
        project.reporter.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveProject100x50)->Unit(benchmark::kMillisecond);

} // namespace
