// libFuzzer entry: each input is one folder scenario (support/folder_scenario.h);
// a broken rule ends the run with the rule and the input saved by libFuzzer.
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/tests/fuzz/folder_fuzz -max_len=128 -runs=1000000
#include "support/folder_scenario.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto broken = norel::test::playFolderScenario(data, size)) {
        std::fprintf(stderr, "folder rule broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
