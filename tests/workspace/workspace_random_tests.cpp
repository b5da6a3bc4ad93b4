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

} // namespace
} // namespace norel::test
