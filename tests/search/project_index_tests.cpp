/*
 * Tests ProjectIndex, the search over an open project. The fixture writes a registry and two zone
 * files into a temporary folder and opens the folder through a Workspace whose FakeHost answers
 * are released by hand. It then indexes the resulting state; zone 3's file is absent and one
 * registry entry has no id. find renders each hit as zone, location and value with the emphasised
 * ranges in brackets, so expectations read as plain strings. The tests cover the matching rules,
 * the target and owner of each hit, and which zones an update indexes again after edits, an id
 * change and closing the project.
 */
#include "model/device_kinds.h"
#include "search/project_index.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norel::test {
namespace {

// Zone 1 holds devices of each kind and some odd records (as far as a zone
// that validation walks may hold them); zone 2 a
// light with a negative join; zone 3's file is missing.
const char kSalon[] = R"({
  "zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.4.20:8080",
  "devices": {
    "lights": [
      {"name": "Éclairage terrasse", "is_rgb": false,
       "commands": {"digital": {"power_on": 412, "power_off": 413}, "ushort": {"intensity": 414}}},
      {"name": "Spot terrasse", "commands": {"digital": {"power_on": 412}}},
      5,
      {"commands": {"digital": {"power_on": 12.0, "power_off": "412"}}},
      {"name": "", "commands": {"digital": 412, "ushort": {"intensity": null}}}
    ],
    "light_presets": [{"name": "Soirée", "join_id": 412, "icon": "moon.stars.fill"}],
    "blinds": [{"name": "STORE SALON", "commands": {"digital": {"up": 1, "stop": 2, "down": 3}},
                "extra": {"name": "Caché"}}],
    "video_zones": [{"name": "TV Salon",
                     "commands": {"ushort": {"source_select": 900}, "digital": {"play": 412, "custom": 412}},
                     "sources": [{"id": 412, "name": "Apple TV", "icon": "tv.fill"},
                                 {"id": 3, "name": "Straße"}]}],
    "hvac": "",
    "global": {"commands": {"digital": {"power_on": 412, "power_off": null}}}
  }
})";

// Its URL shares the 10.0.4. prefix with zone 1's, so address queries hit both zones.
const char kCuisine[] = R"({
  "zone_id": 2, "room_name": "Cuisine", "ws_url": "wss://10.0.4.21/server",
  "devices": {"lights": [{"name": "Plafonnier", "commands": {"digital": {"power_on": -5}}}]}
})";

class ProjectIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("zones.config.json", R"({"zones": [
          {"id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill"},
          {"id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife"},
          {"id": 3, "name": "Garage", "filename": "garage", "icon": "car.fill"},
          "not an entry",
          {"name": "Sans numéro", "filename": "sansnumero"}]})");
        dir.write("Salon.json", kSalon);
        dir.write("Cuisine.json", kCuisine);
        // The chooser answers with the temporary folder, and releaseAll delivers the pending host
        // answers so the project is fully open before indexing.
        host.setChooserAnswer(dir.path());
        workspace.openProject();
        host.releaseAll();
        ASSERT_EQ(workspace.state().loadedZones.size(), 3u);
        // Indexed once here; a test that changes the state must call update again itself.
        index.update(workspace.state());
    }

    // Each hit as "zone: where value", the emphasised parts in brackets.
    std::vector<std::string> find(const std::string& query) const {
        std::vector<std::string> out;
        const SearchResults results = index.search(query);
        // Hits are counted here so that results.count can be checked against what the groups
        // actually hold.
        std::size_t count = 0;
        for (const SearchGroup& group : results.groups)
            for (const SearchHit& hit : group.hits) {
                ++count;
                out.push_back(group.zoneName + ": " + where(hit) + " " + marked(hit));
            }
        EXPECT_EQ(results.count, count);
        return out;
    }
    static std::string where(const SearchHit& hit) {
        const FieldTarget t = hit.target();
        std::string at;
        // The prefix tells where the hit lives: a registry entry, the zone document, a device by
        // panel name and index, a video source, or the global commands.
        switch (hit.place()) {
        case SearchPlace::ZoneEntry:
            at = "entry.";
            break;
        case SearchPlace::ZoneDocument:
            at = "zone.";
            break;
        case SearchPlace::Device:
            at = std::string(selectionName(t.panel)) + "[" + std::to_string(*t.device) + "].";
            break;
        case SearchPlace::VideoSource:
            at = "video[" + std::to_string(*t.device) + "].sources[" + std::to_string(*t.source) + "].";
            break;
        case SearchPlace::GlobalCommands:
            at = "global.";
            break;
        }
        // A command field gets its group after a slash, e.g. power_on/digital.
        return at + t.field + (hit.group().empty() ? "" : "/" + std::string(hit.group()));
    }
    static std::string marked(const SearchHit& hit) {
        const std::string value = hit.value();
        std::string out;
        std::size_t pos = 0;
        // Emphasis ranges are byte offsets into value, in order and not overlapping, as the
        // advancing pos requires. For example, "Spot terrasse" with ranges [0,4) and [5,13) gives
        // "[Spot] [terrasse]".
        for (const auto& [begin, end] : hit.emphasis) {
            out += value.substr(pos, begin - pos) + "[" + value.substr(begin, end - begin) + "]";
            pos = end;
        }
        return out + value.substr(pos);
    }

    TempDir dir;
    FakeHost host;
    ManualScheduler scheduler;
    RecordingReporter reporter;
    // Members are built in declaration order, so host, scheduler and reporter exist before
    // workspace takes them, and workspace exists before operations.
    Workspace workspace{host, scheduler, reporter};
    DeviceOperations operations{workspace, reporter};
    ProjectIndex index;
};

using Hits = std::vector<std::string>;

// Text fields match by substring after folding case and accents on both sides, and every query
// word must appear. A whole-number query matches a join, preset join or source id only when it is
// equal to it.
TEST_F(ProjectIndexTest, TextMatchesIgnoreCaseAndAccentsAndNumbersMatchJoinsWhole) {
    const struct {
        const char* query;
        Hits hits;
    } cases[] = {
        {"eclairage", {"Salon: lights[0].name [Éclairage] terrasse"}},
        {"SALON",
         {"Salon: entry.name [Salon]", "Salon: entry.filename [Salon]", "Salon: zone.room_name [Salon]",
          "Salon: blinds[0].name STORE [SALON]", "Salon: video[0].name TV [Salon]"}},
        // Every word, anywhere in the field, in any order.
        {"terrasse spot", {"Salon: lights[1].name [Spot] [terrasse]"}},
        {"  Soiree ", {"Salon: light-presets[0].name [Soirée]"}},
        {"strasse", {"Salon: video[0].sources[1].name [Straße]"}},
        {"ws://10.0.4", {"Salon: zone.ws_url [ws://10.0.4].20:8080"}},
        {"10.0.4.2",
         {"Salon: zone.ws_url ws://[10.0.4.2]0:8080", "Cuisine: zone.ws_url wss://[10.0.4.2]1/server"}},
        {"tv",
         {"Salon: video[0].name [TV] Salon", "Salon: video[0].sources[0].name Apple [TV]",
          "Salon: video[0].sources[0].icon [tv].fill"}},
        // A zone whose file did not load is found by its registry entry.
        {"car", {"Garage: entry.icon [car].fill"}},
        {"numero", {"Sans numéro: entry.name Sans [numéro]", "Sans numéro: entry.filename sans[numero]"}},
        // A whole number: every join, preset join and source id of that
        // number, and the texts that hold its digits.
        {"412",
         {"Salon: lights[0].power_on/digital [412]", "Salon: lights[1].power_on/digital [412]",
          "Salon: light-presets[0].join_id [412]", "Salon: video[0].play/digital [412]",
          "Salon: video[0].sources[0].id [412]", "Salon: global.power_on/digital [412]"}},
        {"414", {"Salon: lights[0].intensity/ushort [414]"}},
        {"900", {"Salon: video[0].source_select/ushort [900]"}},
        {"12", {"Salon: lights[3].power_on/digital [12]"}},
        {"-5", {"Cuisine: lights[0].power_on/digital [-5]"}},
        // No join 4: a join never matches a part of its digits (413, 414).
        {"4", {"Salon: zone.ws_url ws://10.0.[4].20:8080", "Cuisine: zone.ws_url wss://10.0.[4].21/server"}},
        {"0.4",
         {"Salon: zone.ws_url ws://10.[0.4].20:8080", "Cuisine: zone.ws_url wss://10.[0.4].21/server"}},
        // What no panel shows is not found: members the files may hold but
        // the views do not, a join that is text.
        {"cache", {}},
        {"custom", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(find(c.query), c.hits);
    }
}

TEST_F(ProjectIndexTest, EveryHitNamesItsOwnerAndTheFieldToGoTo) {
    // Only the video source "Apple TV" holds "apple", so exactly one hit is expected.
    const SearchResults results = index.search("apple");
    ASSERT_EQ(results.count, 1u);
    const SearchGroup& group = results.groups.front();
    EXPECT_EQ(group.zoneId, 1);
    EXPECT_EQ(group.entryKey, workspace.state().entryKeys.front());
    const SearchHit& hit = group.hits.front();
    EXPECT_EQ(hit.owner(), "Apple TV");
    // Zone 1, video zone 0, source 0, its name field.
    EXPECT_EQ(hit.target(), FieldTarget::sourceField(1, 0, 0, "name"));

    const struct {
        const char* query;
        FieldTarget target;
        const char* owner;
    } cases[] = {
        {"sofa", FieldTarget::registryField(workspace.state().entryKeys.front(), "icon"), ""},
        {"ws://", FieldTarget::zoneField(1, "ws_url"), ""},
        {"413", FieldTarget::deviceField(1, SelectionType::lights, 0, "power_off"), "Éclairage terrasse"},
        {"12", FieldTarget::deviceField(1, SelectionType::lights, 3, "power_on"), "Lumière #4"},
        {"3", FieldTarget::sourceField(1, 0, 1, "id"), "Straße"},
        {"moon", FieldTarget::deviceField(1, SelectionType::lightPresets, 0, "icon"), "Soirée"},
    };
    // Each case checks the last hit of the first group. An unnamed device is expected to be owned
    // by a label from its 1-based position, as "Lumière #4" for lights[3].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const SearchResults found = index.search(c.query);
        ASSERT_FALSE(found.groups.empty());
        const SearchHit& hit = found.groups.front().hits.back();
        EXPECT_EQ(hit.target(), c.target);
        EXPECT_EQ(hit.owner(), c.owner);
    }
}

TEST_F(ProjectIndexTest, AnEditIndexesItsZoneAgainAndNothingElse) {
    // An update with unchanged state indexes no zone again.
    index.update(workspace.state());
    EXPECT_EQ(index.zonesIndexedByLastUpdate(), 0u) << "nothing changed";

    const SearchResults before = index.search("plafonnier");
    ASSERT_EQ(before.count, 1u);

    // Renames light 0 of zone 2, so only zone 2 is indexed again.
    operations.updateLight(2, 0, {{"name", "Plafonnier cuisine"}});
    index.update(workspace.state());
    EXPECT_EQ(index.zonesIndexedByLastUpdate(), 1u);
    EXPECT_EQ(find("cuisine plafonnier"), Hits{"Cuisine: lights[0].name [Plafonnier] [cuisine]"});
    // A hit taken before stays whole.
    EXPECT_EQ(before.groups.front().hits.front().value(), "Plafonnier");

    operations.updateLightCommand(1, 1, "digital", "power_on", 77);
    index.update(workspace.state());
    EXPECT_EQ(index.zonesIndexedByLastUpdate(), 1u);
    EXPECT_EQ(find("77"), Hits{"Salon: lights[1].power_on/digital [77]"});
    // lights[1].power_on was one of the six 412 joins and is now 77, which leaves five.
    EXPECT_EQ(find("412").size(), 5u);

    // A new id for a zone: its fields now name the zone by it.
    bool done = false;
    // The callback is expected to run only once releaseAll delivers the host's pending answers.
    workspace.updateZoneConfig(2, "id", 20, [&done] { done = true; });
    host.releaseAll();
    ASSERT_TRUE(done);
    index.update(workspace.state());
    const SearchResults moved = index.search("plafonnier");
    ASSERT_EQ(moved.count, 1u);
    // Both the group and the hit's target carry the new id 20, not the old 2.
    EXPECT_EQ(moved.groups.front().zoneId, 20);
    EXPECT_EQ(moved.groups.front().hits.front().target().zoneId, 20);

    // The project closed: nothing left to find.
    workspace.goToWelcome();
    // goToWelcome closes the project, and after an update the index finds nothing.
    index.update(workspace.state());
    EXPECT_EQ(index.search("salon").count, 0u);
}

} // namespace
} // namespace norel::test
