// Opening and saving a 100-zone project of 50 devices per zone from disk
// through the desktop app's host services: every file request crosses to the
// file worker and its answer comes back through the event loop, and every
// write is atomic (temporary file, fsync, rename, folder fsync). The clock
// runs from the request until the operation's `done` has run.

#include "model/document_writer.h"
#include "model/record_makers.h"
#include "platform/qt_host_services.h"
#include "platform/qt_scheduler.h"
#include "ports/analytics_client.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace norel;
using norel::test::makeSampleZone;
using norel::test::TempDir;
using norel::test::writeSampleProject;

constexpr int kZones = 100;
constexpr int kDevicesPerZone = 50;

class SilentReporter final : public EventReporter {
  public:
    void report(const std::string&, const EventParams&) override {}
};

void writeProject(const TempDir& dir) {
    writeSampleProject(dir, kZones, kDevicesPerZone, kDevicesPerZone);
}

std::vector<std::string> projectFiles(const TempDir& dir) {
    std::vector<std::string> files{dir.file("zones.config.json")};
    for (int id = 1; id <= kZones; ++id)
        files.push_back(dir.file("Zone" + std::to_string(id) + ".json"));
    return files;
}

// Puts the project's files on disk and drops them from the page cache, so
// that the next open reads them from the disk, as after a restart. Only these
// files are dropped; the rest of the machine's cache is left alone.
bool evictFromCache(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!dropped)
            return false;
    }
    return true;
}

// The app's host, its chooser answering the project folder.
platform::QtHostServices makeHost(const TempDir& dir) {
    const QString folder = QString::fromStdString(dir.path());
    return platform::QtHostServices([folder](const QString&) { return std::optional<QString>(folder); });
}

// Starts an operation that reports its end through a `done` callback, spins
// the event loop until that callback has run and returns the wall time taken.
double secondsUntilDone(const std::function<void(std::function<void()>)>& start) {
    QEventLoop loop;
    bool finished = false;
    const auto begin = std::chrono::steady_clock::now();
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count();
}

bool fullyLoaded(const Workspace& workspace) {
    const WorkspaceState& state = workspace.state();
    if (state.error || state.loadedZones.size() != kZones)
        return false;
    for (const auto& [id, zone] : state.loadedZones)
        if (!zone || !zone->isLoaded)
            return false;
    return true;
}

void BM_OpenProject100x50(benchmark::State& state) {
    TempDir dir;
    writeProject(dir);
    platform::QtHostServices host = makeHost(dir);
    platform::QtScheduler scheduler;
    SilentReporter reporter;
    for (auto _ : state) {
        Workspace workspace(host, scheduler, reporter);
        state.SetIterationTime(
            secondsUntilDone([&](std::function<void()> done) { workspace.openProject(std::move(done)); }));
        if (!fullyLoaded(workspace))
            state.SkipWithError("the project did not open whole");
    }
}
BENCHMARK(BM_OpenProject100x50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the project's files read from the disk rather than from the
// page cache (a virtual disk may still be cached by its host).
void BM_OpenProject100x50Uncached(benchmark::State& state) {
    TempDir dir;
    writeProject(dir);
    const std::vector<std::string> files = projectFiles(dir);
    platform::QtHostServices host = makeHost(dir);
    platform::QtScheduler scheduler;
    SilentReporter reporter;
    for (auto _ : state) {
        if (!evictFromCache(files)) {
            state.SkipWithError("cannot drop the project from the page cache");
            break;
        }
        Workspace workspace(host, scheduler, reporter);
        state.SetIterationTime(
            secondsUntilDone([&](std::function<void()> done) { workspace.openProject(std::move(done)); }));
        if (!fullyLoaded(workspace))
            state.SkipWithError("the project did not open whole");
    }
}
BENCHMARK(BM_OpenProject100x50Uncached)->UseManualTime()->Unit(benchmark::kMillisecond);

// One edit (outside the clock) sets the unsaved flag; the save writes the
// registry and every loaded zone. With `pauseMs`, the window's event loop runs
// that long after each save (outside the clock), as it does while a person
// edits between two saves: the look that follows the save's own file events
// comes then. Without, the saves follow one another at once, and each one
// reads again every file the one before wrote.
void saveProject100x50(benchmark::State& state, int pauseMs) {
    TempDir dir;
    writeProject(dir);
    platform::QtHostServices host = makeHost(dir);
    platform::QtScheduler scheduler;
    SilentReporter reporter;
    Workspace workspace(host, scheduler, reporter);
    secondsUntilDone([&](std::function<void()> done) { workspace.openProject(std::move(done)); });
    if (!fullyLoaded(workspace)) {
        state.SkipWithError("the project did not open whole");
        return;
    }
    int edit = 0;
    for (auto _ : state) {
        workspace.updateZoneData(1, "ws_url", "ws://10.0.0." + std::to_string(++edit % 250) + ":8080");
        state.SetIterationTime(
            secondsUntilDone([&](std::function<void()> done) { workspace.saveProject(std::move(done)); }));
        if (workspace.state().error || workspace.state().hasUnsavedChanges)
            state.SkipWithError("the save failed");
        if (pauseMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(pauseMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
}

void BM_SaveProject100x50(benchmark::State& state) {
    saveProject100x50(state, 500);
}
BENCHMARK(BM_SaveProject100x50)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveProject100x50BackToBack(benchmark::State& state) {
    saveProject100x50(state, 0);
}
BENCHMARK(BM_SaveProject100x50BackToBack)->UseManualTime()->Unit(benchmark::kMillisecond);

// What one request costs the workspace beyond the file work itself: to the
// worker and back through the event loop.
void BM_HostRoundTrip(benchmark::State& state) {
    TempDir dir;
    dir.write("zones.config.json", "{}");
    platform::QtHostServices host = makeHost(dir);
    secondsUntilDone([&](std::function<void()> done) {
        host.chooseFolder("", [done](Result<std::optional<std::string>>) { done(); });
    });
    const std::string path = dir.file("zones.config.json");
    for (auto _ : state) {
        state.SetIterationTime(secondsUntilDone([&](std::function<void()> done) {
            runFiles(
                host, [path](FileSystem& files) { return files.exists(path); },
                [done](Result<bool>) { done(); });
        }));
    }
}
BENCHMARK(BM_HostRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The CPU share of a save: turning every document into its file text.
void BM_WriteDocuments100x50(benchmark::State& state) {
    std::vector<Json> zones;
    for (int id = 1; id <= kZones; ++id)
        zones.push_back(makeSampleZone(id, kDevicesPerZone));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const Json& zone : zones)
            bytes += writeDocument(zone).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteDocuments100x50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
