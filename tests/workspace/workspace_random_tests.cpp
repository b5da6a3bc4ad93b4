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
    // An entry whose file is missing renamed to the name of a leftover copy.
    const std::vector<std::uint8_t> strayFileAdopted = {
        0x00, 0x00, 0x00, 0x00, 0x2f, 0x74, 0x6f, 0x70, 0x73, 0x43, 0x61, 0x76, 0x65,
        0x2e, 0x6a, 0x73, 0x6f, 0x6e, 0x53, 0x6f, 0x6e, 0x2e, 0x6a, 0x73, 0x6f, 0x92,
        0x37, 0x00, 0x0a, 0xb5, 0xb5, 0xb5, 0xb5, 0xb5, 0xd3, 0xf5, 0xd6, 0x06};
    for (const auto& bytes : {outsideChangeWrittenOver, strayFileAdopted}) {
        const auto broken = playFolderScenario(bytes.data(), bytes.size());
        EXPECT_FALSE(broken) << *broken;
    }
}

} // namespace
} // namespace norel::test
