/*
 * Tests RunLoop and DirectHostServices without a Qt event loop. The first test checks that run
 * executes tasks by due time, breaks ties by posting order (tasks posted from inside a task
 * included), and returns after quit even though a later task is still queued. The second grants a
 * temporary folder to DirectHostServices. It checks that answers arrive only once the loop runs,
 * in the order they were requested, and that a path outside the granted folder is refused.
 */
#include "platform/direct_host_services.h"
#include "platform/run_loop.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace norel::platform {
namespace {

using namespace std::chrono_literals;

TEST(RunLoop, RunsTasksByDueTimeThenPostingOrderUntilQuit) {
    RunLoop loop;
    std::vector<int> ran;
    loop.runAfter(30ms, [&] { ran.push_back(4); });
    loop.runAfter(0ms, [&] {
        ran.push_back(1);
        // Posted while running: due now, after the tasks already due.
        loop.runAfter(0ms, [&] { ran.push_back(3); });
    });
    // A delay below zero counts as none, as for the app's scheduler.
    loop.runAfter(-5ms, [&] { ran.push_back(2); });
    loop.runAfter(40ms, [&] {
        ran.push_back(5);
        // Stops the loop before task 6, due at 50 ms, so 6 never appears in the result.
        loop.quit();
    });
    loop.runAfter(50ms, [&] { ran.push_back(6); });
    EXPECT_TRUE(ran.empty());
    loop.run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(DirectHostServices, AnswersThroughTheLoopWithinTheGrantedFolderOnly) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("norel-direct-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "zones.config.json") << R"({"zones": []})";

    RunLoop loop;
    DirectHostServices host(folder.string(), loop);
    std::vector<std::string> answers;
    host.chooseFolder("title", [&](Result<std::optional<std::string>> chosen) {
        answers.push_back(chosen.ok() && chosen.value() ? *chosen.value() : "none");
    });
    runFiles(
        host, [&](FileSystem& files) { return files.readText((folder / "zones.config.json").string()); },
        [&](Result<std::string> text) { answers.push_back(text.ok() ? text.value() : text.error()); });
    runFiles(
        host,
        [&](FileSystem& files) { return files.exists((folder.parent_path() / "elsewhere.json").string()); },
        [&](Result<bool> exists) { answers.push_back(exists.ok() ? "answered" : exists.error()); });
    EXPECT_TRUE(answers.empty()); // never before the request returns
    loop.run();
    // Removed before the check, so the folder is gone whatever the outcome of the comparison.
    std::filesystem::remove_all(folder);

    // The chooser answers with the granted folder. The exists call outside that folder comes back
    // as an error naming the path, not as false.
    EXPECT_EQ(answers, (std::vector<std::string>{folder.string(), R"({"zones": []})",
                                                 "forbidden path: " +
                                                     (folder.parent_path() / "elsewhere.json").string()}));
}

} // namespace
} // namespace norel::platform
