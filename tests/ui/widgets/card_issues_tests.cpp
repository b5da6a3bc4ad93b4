// Which issues each card takes, straight from issue lists.
#include "ui/widgets/card_issues.h"

#include <gtest/gtest.h>

namespace norel::ui {
namespace {

// Only the id, the path and the third member vary between cases; the last three members are fixed,
// so no match can depend on them. The field defaults to "name".
ValidationIssue issue(std::string id, std::string path, std::string field = "name") {
    return {std::move(id), std::move(path), std::move(field), "m", "error", "Salon"};
}

// Flattens a card to its issue ids in the card's own order, so each expectation is a plain vector
// compare. The card yields pointers, so it refers to issues in the list rather than holding
// copies.
std::vector<std::string> ids(const CardIssues& card) {
    std::vector<std::string> result;
    for (const ValidationIssue* i : card)
        result.push_back(i->id);
    return result;
}

using Ids = std::vector<std::string>;

// Matching is by whole trailing segments after the kind: "Spot 2" and "Big Spot" never reach the
// "Spot" card, another kind ("d") or a zone-only path ("e") reaches none, and the zone segment is
// ignored, so "g" still matches.
TEST(CardIssues, DeviceCardsMatchWholeTrailingSegments) {
    const IssueList list{
        issue("a", "Salon > Lights > Spot"),
        issue("b", "Salon > Lights > Spot 2"),
        issue("c", "Salon > Lights > Spot", "power_on"),
        issue("d", "Salon > Blinds > Spot"),      // another kind
        issue("e", "Salon"),                      // the zone's own
        issue("f", "Salon > Lights > Big Spot"),  // a name that ends like another
        issue("g", "Other name > Lights > Spot"), // the zone was renamed since
    };
    // One card comes back per name, in name order. A name with no issue ("Lumière #3") still gets
    // its card, left empty.
    const auto cards = matchDeviceIssues(list, "Lights", {"Spot", "Spot 2", "Lumière #3"});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(ids(cards[0]), (Ids{"a", "c", "g"}));
    EXPECT_EQ(ids(cards[1]), (Ids{"b"}));
    EXPECT_TRUE(cards[2].empty());
}

TEST(CardIssues, DevicesSharingANameShareTheirIssues) {
    const IssueList list{issue("a", "Salon > Lights > Dup"), issue("b", "Salon > Lights > Dup", "power_on")};
    // Matching goes by name alone, so both same-named cards receive both issues.
    const auto cards = matchDeviceIssues(list, "Lights", {"Dup", "Dup"});
    EXPECT_EQ(ids(cards[0]), (Ids{"a", "b"}));
    EXPECT_EQ(ids(cards[1]), (Ids{"a", "b"}));
}

TEST(CardIssues, NamesHoldingTheSeparatorStillMatch) {
    const IssueList list{issue("a", "Salon > Lights > A > B"), issue("b", "Salon > Lights > B")};
    // The name "A > B" holds the separator and still takes only "a". Although "a" ends in "> B",
    // it goes to the "A > B" card and not to "B", because the segment before the name must be the
    // kind.
    const auto cards = matchDeviceIssues(list, "Lights", {"A > B", "B"});
    EXPECT_EQ(ids(cards[0]), (Ids{"a"}));
    EXPECT_EQ(ids(cards[1]), (Ids{"b"}));
}

TEST(CardIssues, GlobalCardTakesOnlyTwoSegmentPathsEndingInGlobal) {
    const IssueList list{
        issue("a", "Salon > Global", "power_on"),
        issue("b", "Salon > Lights > Global Spot", "power_on"),
        issue("c", "Salon > Lights > Global", "power_on"),
        issue("d", "Salon"),
        issue("e", "Renamed > Global", "power_off"),
    };
    // Only "Zone > Global" paths count: "b" and "c" have three segments and "d" has one. "e"
    // counts although its zone was renamed.
    EXPECT_EQ(ids(matchGlobalIssues(list)), (Ids{"a", "e"}));
}

TEST(CardIssues, VideoCardsTakeTheirSourcesIssues) {
    const IssueList list{
        issue("v0", "Salon > Video > Video #1"), issue("s0", "Salon > Video > Video #1 > Source #2", "id"),
        issue("v1", "Salon > Video > TV"),       issue("v2", "Salon > Video > TV 2 > Source #1"),
        issue("x", "Salon > Lights > Video #1"),
    };
    // A source's issue ("Video #1 > Source #2") goes to the card above it. "TV 2 > Source #1"
    // reaches "TV 2" but not "TV", and "x", filed under Lights, reaches no video card.
    const auto cards = matchVideoIssues(list, {"Video #1", "TV", "TV 2"});
    EXPECT_EQ(ids(cards[0]), (Ids{"v0", "s0"}));
    EXPECT_EQ(ids(cards[1]), (Ids{"v1"}));
    EXPECT_EQ(ids(cards[2]), (Ids{"v2"}));
}

TEST(CardIssues, PresetCardsMatchTheirIndexInTheId) {
    const IssueList list{
        issue("Salon-preset-1-name", "Salon > Presets > Preset #2"),
        issue("Salon-preset-10-join_id", "Salon > Presets > Preset #11"),
        issue("Salon-preset-11-icon", "Salon > Presets > Preset #12"),
        issue("Salon-light-1-name", "Salon > Lights > Lumière #2"),
        issue("Salon-preset-01-name", "Salon > Presets > x"),
    };
    // The card is picked by the number in the id, not by the "Preset #N" path. "preset-1" lands on
    // cards[1], and 10 and 11 are not confused with 1. The padded "01", the light's id and card 0
    // take nothing.
    const auto cards = matchPresetIssues(list, 12);
    EXPECT_EQ(ids(cards[1]), (Ids{"Salon-preset-1-name"}));
    EXPECT_EQ(ids(cards[10]), (Ids{"Salon-preset-10-join_id"}));
    EXPECT_EQ(ids(cards[11]), (Ids{"Salon-preset-11-icon"}));
    EXPECT_TRUE(cards[0].empty());
}

} // namespace
} // namespace norel::ui
