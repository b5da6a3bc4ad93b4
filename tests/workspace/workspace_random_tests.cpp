// Random sequences of folder operations, edits, saves, answers, outside
// changes and a kill, each followed by a new opening of the folder: the rules
// of support/folder_scenario.h hold after every step. The same scenarios run
// for millions of inputs under the fuzzer (tests/fuzz).
#include "support/folder_scenario.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace norel::test {
namespace {

TEST(FolderScenario, RandomOperationsNeverLoseOrMixUpAZoneFile) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        if (const char* only = std::getenv("NOREL_SCENARIO_SEED"); only && std::to_string(seed) != only)
            continue;
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(96);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        const auto broken = playFolderScenario(bytes.data(), bytes.size());
        ASSERT_FALSE(broken) << "seed " << seed << ": " << *broken;
    }
}

// Inputs the fuzzer found.
TEST(FolderScenario, FuzzFindingsStayMended) {
    const std::vector<std::uint8_t> outsideChangeWrittenOver = {
        0xa5, 0x2f, 0x74, 0x6d, 0x70, 0xcf, 0x0a, 0x98, 0x5d, 0x72, 0x65, 0x6c, 0x2d,
        0x06, 0xff, 0xff, 0xff, 0x74, 0x6c, 0x2d, 0x74, 0x72, 0x73, 0x3b, 0x2d, 0x79,
        0x56, 0x71, 0x79, 0x6c, 0x53, 0x4e, 0x61, 0x54, 0x00, 0x65, 0x6c, 0x6f};
    const auto broken = playFolderScenario(outsideChangeWrittenOver.data(), outsideChangeWrittenOver.size());
    EXPECT_FALSE(broken) << *broken;
}

} // namespace
} // namespace norel::test
