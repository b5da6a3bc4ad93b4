#include "model/device_kinds.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace norel {
namespace {

// A row copied from another and not fully edited would send two kinds to one
// list, one tree row, one panel or one issue path.
TEST(DeviceKinds, EveryKindHasItsOwnListNameAndIssueWordsAndIsFoundBySelection) {
    std::set<std::string> listKeys, names, idParts, pathSegments, labelKeys;
    for (const DeviceKind& kind : deviceKinds()) {
        EXPECT_TRUE(listKeys.insert(kind.listKey).second) << kind.listKey;
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_TRUE(idParts.insert(kind.issueIdPart).second) << kind.issueIdPart;
        EXPECT_TRUE(pathSegments.insert(kind.pathSegment).second) << kind.pathSegment;
        EXPECT_TRUE(labelKeys.insert(kind.labelKey).second) << kind.labelKey;
        EXPECT_EQ(findDeviceKind(kind.selection), &kind) << kind.name;
        EXPECT_STREQ(selectionName(kind.selection), kind.name);
    }
    for (SelectionType type : {SelectionType::zonesConfig, SelectionType::zone}) {
        EXPECT_EQ(findDeviceKind(type), nullptr);
        EXPECT_FALSE(names.count(selectionName(type))) << selectionName(type);
    }
}

} // namespace
} // namespace norel
