// norel-check as a whole process, against a bare program that only parses the
// same files (bench_bare_parse), on a project of 100 zones of 50 devices and
// on an empty one (start-up alone). BM_CheckOverBareParse runs both in turn
// and reports the ratio of their times.

#include "support/sample_project.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace norel::test;

// Runs the program on the folder with its output thrown away; its exit status.
int runProcess(const char* program, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string programText = program;
    std::string folderText = folder;
    char* argv[] = {programText.data(), folderText.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const TempDir& largeProject() {
    static const TempDir dir;
    static const bool written = (writeSampleProject(dir, 100, 50, 50), true);
    (void)written;
    return dir;
}

const TempDir& emptyProject() {
    static const TempDir dir;
    static const bool written = (dir.write("zones.config.json", R"({"zones": []})"), true);
    (void)written;
    return dir;
}

// norel-check exits 1 on the sample project (its zones have errors), 0 on an
// empty one; the bare parse exits 0 when it parsed zone files.
void runTimed(benchmark::State& state, const char* program, const TempDir& project, int expected) {
    for (auto _ : state) {
        if (runProcess(program, project.path()) != expected) {
            state.SkipWithError("unexpected exit status");
            break;
        }
    }
}

void BM_NorelCheck100x50(benchmark::State& state) {
    runTimed(state, NOREL_CHECK_PATH, largeProject(), 1);
}
BENCHMARK(BM_NorelCheck100x50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareParse100x50(benchmark::State& state) {
    runTimed(state, BARE_PARSE_PATH, largeProject(), 0);
}
BENCHMARK(BM_BareParse100x50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NorelCheckEmptyProject(benchmark::State& state) {
    runTimed(state, NOREL_CHECK_PATH, emptyProject(), 0);
}
BENCHMARK(BM_NorelCheckEmptyProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both programs in turn, so that the machine's load weighs on both alike.
void BM_CheckOverBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration check{};
    Clock::duration bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const int checkStatus = runProcess(NOREL_CHECK_PATH, largeProject().path());
        const auto middle = Clock::now();
        const int bareStatus = runProcess(BARE_PARSE_PATH, largeProject().path());
        const auto end = Clock::now();
        if (checkStatus != 1 || bareStatus != 0) {
            state.SkipWithError("unexpected exit status");
            break;
        }
        check += middle - start;
        bare += end - middle;
    }
    if (bare.count() > 0)
        state.counters["ratio"] = static_cast<double>(check.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_CheckOverBareParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
