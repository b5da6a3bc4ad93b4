/*
 * Tests the join numbering checks: free number ranges, JoinNumber ordering and parsing, and the
 * JoinIndex kept over a project's zones. freeJoinRanges turns the numbers in use into gaps counted
 * from 1, usually ending in an open-ended range, and joinRangesText renders them. JoinIndex is fed
 * the whole zone list on each update(). It groups uses by controller address and by digital or
 * ushort group, and answers usesOf, othersUsing, usedNumbers and spaceReport. A seeded random run
 * compares the kept index, after every edit, with a report built afresh by collectJoins and
 * renderJoinsCsv, and a last test checks that revision() only moves when the zones really change.
 */
#include "validation/join_index.h"
#include "validation/joins.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace norel {
namespace {

// The largest value an unsigned 64-bit join can hold; nothing can follow it, so no open range can
// start above it.
constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();

// Short form of a signed join number, for readable cases.
JoinNumber number(std::int64_t value) {
    return JoinNumber::of(value);
}

TEST(FreeJoinRanges, RunsFromOneUpAroundTheNumbersTaken) {
    struct Case {
        std::vector<JoinNumber> used;
        std::vector<JoinRange> free;
        const char* text;
    };
    std::vector<JoinNumber> middle;
    for (int n = 41; n <= 56; ++n)
        middle.push_back(number(n));
    // A range with no upper bound is written "N–…". For example, when 41 to 56 are taken, the gaps
    // are 1–40 and then 57 onward.
    const Case cases[] = {
        {{}, {{1, std::nullopt}}, "1–…"},
        {{number(3), number(1), number(2)}, {{4, std::nullopt}}, "4–…"},
        {middle, {{1, 40}, {57, std::nullopt}}, "1–40, 57–…"},
        // Numbers below 1 take nothing; a number used twice is one number.
        {{number(0), number(-5), number(2), number(2)}, {{1, 1}, {3, std::nullopt}}, "1, 3–…"},
        {{JoinNumber{true, kTop}}, {{1, kTop - 1}}, "1–18446744073709551614"},
        {{number(1), JoinNumber{true, kTop}}, {{2, kTop - 1}}, "2–18446744073709551614"},
    };
    for (const Case& c : cases) {
        const std::vector<JoinRange> free = freeJoinRanges(c.used);
        // The ranges and their text are checked together, so a case whose values match but whose
        // text is wrong still fails.
        EXPECT_EQ(free, c.free) << c.text;
        EXPECT_EQ(joinRangesText(free), c.text);
    }
}

TEST(JoinNumber, OrdersEveryIntegerADocumentHoldsByValue) {
    // Signed and unsigned values are mixed: 1 << 63 is above every signed value, so the order must
    // come from the value and not from the bit pattern or the signedness.
    const std::vector<JoinNumber> ascending = {JoinNumber::of(std::numeric_limits<std::int64_t>::min()),
                                               number(-2),
                                               number(-1),
                                               number(0),
                                               number(7),
                                               JoinNumber{true, 1ULL << 63},
                                               JoinNumber{true, kTop}};
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
        EXPECT_LT(ascending[i], ascending[i + 1]) << ascending[i].text() << " " << ascending[i + 1].text();
    EXPECT_EQ(JoinNumber::from(Json::parse("5")), number(5)); // read unsigned, written signed: one number
    EXPECT_EQ(JoinNumber::from(Json(-3))->text(), "-3");
    // The largest unsigned value reads and prints in full, without wrapping to a negative number.
    EXPECT_EQ(JoinNumber::from(Json::parse("18446744073709551615"))->text(), "18446744073709551615");
    // Null, fractional, string, boolean and array values are not join numbers.
    for (const char* notAJoin : {"null", "4.5", "\"4\"", "true", "[1]"})
        EXPECT_FALSE(JoinNumber::from(Json::parse(notAJoin)).has_value()) << notAJoin;
}

// A zone document with one light and one preset, on the given address.
Json zone(const Json& url, const Json& powerOn, const Json& presetJoin, const Json& intensity = nullptr) {
    // power_on and the preset's join_id are digital joins, intensity is a ushort join, and
    // power_off is always null, so each case only varies the address and three numbers.
    return Json{{"zone_id", 1},
                {"room_name", "R"},
                {"ws_url", url},
                {"devices",
                 {{"lights",
                   {{{"name", "Spot"},
                     {"commands",
                      {{"digital", {{"power_on", powerOn}, {"power_off", nullptr}}},
                       {"ushort", {{"intensity", intensity}}}}}}}},
                  {"light_presets", {{{"name", "Soir"}, {"join_id", presetJoin}}}}}}};
}

// Ids run from 1 and names follow them, but the uses found by the index name their zone by its
// position in this list, counted from 0.
std::vector<JoinIndex::Zone> indexZones(const std::vector<Json>& documents) {
    std::vector<JoinIndex::Zone> zones;
    for (std::size_t i = 0; i < documents.size(); ++i)
        zones.push_back(
            {Json(i + 1), "Zone " + std::to_string(i + 1), std::make_shared<const Json>(documents[i])});
    return zones;
}

// "zone kind command" of each use, for readable expectations.
std::vector<std::string> named(const std::vector<const JoinUse*>& uses) {
    // Sorting makes the comparison ignore the order in which the index returns uses.
    std::vector<std::string> out;
    out.reserve(uses.size());
    for (const JoinUse* use : uses)
        out.push_back(std::to_string(use->zone) + " " + use->kind + " " + use->command);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(JoinIndex, OtherUsesAreThoseOfTheSameGroupAndNumberInTheSpace) {
    struct Case {
        const char* what;
        std::vector<Json> zones;
        std::vector<std::string> othersOfFirstLight; // of zone 0's light power_on
    };
    // Zones share a space only when both addresses are the same non-empty text. An empty address
    // or one that is not text leaves each zone on its own, and a digital 5 never meets a ushort 5.
    const Case cases[] = {
        {"alone", {zone("ws://a", 5, 6)}, {}},
        {"a preset is digital", {zone("ws://a", 5, 5)}, {"0 light_presets join_id"}},
        {"digital and analog numbers do not meet", {zone("ws://a", 5, nullptr, 5)}, {}},
        {"one controller", {zone("ws://a", 5, 6), zone("ws://a", 5, 7)}, {"1 lights power_on"}},
        {"two controllers", {zone("ws://a", 5, 6), zone("ws://b", 5, 7)}, {}},
        {"zones without an address are each alone", {zone("", 5, 6), zone("", 5, 7)}, {}},
        {"an address that is not text is none", {zone(3, 5, 6), zone(3, 5, 7)}, {}},
        {"three uses",
         {zone("ws://a", 5, 5), zone("ws://a", 5, 1)},
         {"0 light_presets join_id", "1 lights power_on"}},
    };
    for (const Case& c : cases) {
        JoinIndex index;
        index.update(indexZones(c.zones));
        // Every digital use of 5 in zone 0's space; the light's power_on use is then picked out as
        // the reference use.
        const std::vector<const JoinUse*> own = index.usesOf(0, JoinGroup::Digital, number(5));
        const auto light = std::find_if(own.begin(), own.end(), [](const JoinUse* use) {
            return use->zone == 0 && std::string(use->kind) == "lights" && use->command == "power_on";
        });
        ASSERT_NE(light, own.end()) << c.what;
        // othersUsing leaves out the use it is given, so a number used once yields nothing.
        EXPECT_EQ(named(index.othersUsing(**light)), c.othersOfFirstLight) << c.what;
    }
}

// The report of one zone's space as the whole project's report gives it when
// only that space's zones are loaded.
std::string expectedSpaceCsv(const std::vector<JoinIndex::Zone>& zones, std::size_t zone) {
    // Without an address, only the zone itself is in its space.
    const std::optional<std::string> address =
        zones[zone].document ? joinSpaceAddress(*zones[zone].document) : std::nullopt;
    std::vector<JoinZone> only;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const bool inSpace =
            i == zone || (address && zones[i].document && joinSpaceAddress(*zones[i].document) == address);
        // Zones outside the space are still listed, but with no document, so they add no joins and
        // the fresh report keeps the full zone list.
        only.push_back({zones[i].id, zones[i].name, inSpace ? zones[i].document.get() : nullptr});
    }
    return renderJoinsCsv(collectJoins(only));
}

// An edit at a time, the kept index says what an index made afresh says.
TEST(JoinIndex, FollowsEditsAsAFreshReportWould) {
    // A fixed seed makes every run take the same 300 steps, so a failing step can be replayed.
    std::mt19937 random(20240527);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The numbers mix valid joins with null, negative, string, fractional and largest-unsigned
    // values, so the index must skip or keep each just as a fresh report does.
    const Json joins[] = {nullptr, 1, 2, 3, 5, -1, "4", 4.5, Json::parse("18446744073709551615")};
    const Json urls[] = {"ws://a", "ws://a", "ws://b", "", nullptr};
    const auto randomZone = [&] {
        return zone(urls[pick(5)], joins[pick(9)], joins[pick(9)], joins[pick(9)]);
    };
    std::vector<JoinIndex::Zone> zones = indexZones({randomZone(), randomZone(), randomZone(), randomZone()});
    JoinIndex index;
    for (int step = 0; step < 300; ++step) {
        // Choices 4 and 5 both fall to the default, so document edits come twice as often as the
        // other changes.
        switch (pick(6)) {
        case 0: // a zone comes
            zones.push_back({Json(100 + step), "New", std::make_shared<const Json>(randomZone())});
            break;
        case 1: // a zone goes
            // At least one zone is kept, so the picks over zones.size() below never take a
            // remainder by zero.
            if (zones.size() > 1)
                zones.erase(zones.begin() + pick(static_cast<int>(zones.size())));
            break;
        case 2: // a zone that did not load
            zones[pick(static_cast<int>(zones.size()))].document.reset();
            break;
        case 3: // a renamed entry
            zones[pick(static_cast<int>(zones.size()))].name = "Renamed " + std::to_string(step);
            break;
        default: // an edit
            zones[pick(static_cast<int>(zones.size()))].document = std::make_shared<const Json>(randomZone());
        }
        // The whole current list is handed over on each step; the index must work out what changed
        // itself.
        index.update(zones);
        ASSERT_EQ(index.zoneCount(), zones.size());
        for (std::size_t z = 0; z < zones.size(); ++z) {
            const JoinReport report = index.spaceReport(z);
            // Each zone's space report must render byte for byte like the report built from
            // scratch.
            ASSERT_EQ(renderJoinsCsv(report), expectedSpaceCsv(zones, z)) << "step " << step << " zone " << z;
            // The numbers the free runs come from: each number of the space once.
            for (const JoinGroup group : {JoinGroup::Digital, JoinGroup::Ushort}) {
                // usedNumbers must match the space's numbers of one group, sorted and each listed
                // once.
                std::vector<JoinNumber> expected;
                for (const JoinUse& use : report.joins)
                    if (use.group == group)
                        expected.push_back(use.join);
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                ASSERT_EQ(index.usedNumbers(z, group), expected) << "step " << step << " zone " << z;
            }
            for (const JoinUse& use : report.joins) {
                std::vector<std::string> expected;
                for (const JoinUse& other : report.joins)
                    if (other.group == use.group && other.join == use.join && !other.sameCommand(use))
                        expected.push_back(std::to_string(other.zone) + " " + other.kind + " " +
                                           other.command);
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(named(index.othersUsing(use)), expected) << "step " << step;
            }
        }
    }
}

TEST(JoinIndex, CountsAChangeOnlyWhenSomethingChanged) {
    std::vector<JoinIndex::Zone> zones = indexZones({zone("ws://a", 1, 2)});
    JoinIndex index;
    index.update(zones);
    const std::uint64_t first = index.revision();
    // An update with unchanged zones must leave the revision as it was.
    index.update(zones);
    EXPECT_EQ(index.revision(), first);
    zones[0].document = std::make_shared<const Json>(zone("ws://a", 1, 3));
    index.update(zones);
    // A new document with another preset number counts as a change.
    EXPECT_GT(index.revision(), first);
    // Index 7 is past the only zone, and asking about it gives an empty report.
    EXPECT_TRUE(index.spaceReport(7).joins.empty()); // no such place
}

} // namespace
} // namespace norel
