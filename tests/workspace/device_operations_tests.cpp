/*
 * Tests for the device edits a workspace makes on zone documents, driven through the WorkspaceTest
 * fixture with zone 1 as the usual target. One table-driven suite runs the same add, patch, join
 * and delete checks over every device kind, and the tests after it cover lights with colour,
 * command groups, global commands, video sources, unexpected document shapes and revalidation.
 * Across these tests, existing members keep their places and new lists, groups and records are
 * appended at the end. The last test calls applyDeviceChange directly to show that only the
 * changed zone gets a new entry.
 */
#include "model/record_makers.h"
#include "workspace_fixture.h"

#include <functional>
#include <gmock/gmock.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;

// Collects member names in the order the object iterates them; the tests rely on that order to
// check where an edit placed a member.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class DeviceOperationsTest : public WorkspaceTest {
  protected:
    // The subscription comes after open(), so the counter sees only the operations a test
    // performs, not the loading of the project.
    void SetUp() override {
        writeThreeZones();
        open();
        reporter.clear();
        workspace.subscribe([this] { ++notifications; });
    }
    // Replaces zone 1's document on disk and opens the project again.
    void reopenWithZoneOne(const Json& document) {
        // The reporter and counter are reset after reopening so later counts cover only the edits
        // that follow.
        writeZone("Salon", document);
        open();
        reporter.clear();
        notifications = 0;
    }
    // Incremented once per workspace notification; the main test expects exactly one per
    // operation.
    int notifications = 0;
};

// One row per device kind: its list, its operations and what it reports.
struct Kind {
    // Name of the device list under "devices", and the test-name suffix for this kind.
    const char* list;
    // Expected value of the single device_type parameter on the device_added event.
    const char* deviceType;
    // The default record that an add is expected to append.
    std::function<Json()> make;
    std::function<void(DeviceOperations&, std::size_t)> add; // argument: ignored except for lights
    std::function<void(DeviceOperations&, std::size_t, const Json&)> update;
    std::function<void(DeviceOperations&, std::size_t, const Json&)> setJoin; // null for presets
    // The command group and member that setJoin is expected to write; both are empty for presets,
    // which have no join to set.
    const char* group;
    const char* member;
    std::function<void(DeviceOperations&, std::size_t)> remove;
};

// Built once and kept for the whole run. Its order fixes the parameter indexes, so a new row also
// needs the Range(0, 6) bound below raised.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"lights", "light", [] { return makeLight(); },
         [](DeviceOperations& o, std::size_t) { o.addLight(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateLight(1, i, p); },
         [](DeviceOperations& o, std::size_t i, const Json& v) {
             o.updateLightCommand(1, i, "ushort", "intensity", v);
         },
         "ushort", "intensity", [](DeviceOperations& o, std::size_t i) { o.deleteLight(1, i); }},
        {"blinds", "blind", [] { return makeBlind(); },
         [](DeviceOperations& o, std::size_t) { o.addBlind(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateBlind(1, i, p); },
         [](DeviceOperations& o, std::size_t i, const Json& v) { o.updateBlindCommand(1, i, "stop", v); },
         "digital", "stop", [](DeviceOperations& o, std::size_t i) { o.deleteBlind(1, i); }},
        {"audio_zones", "audio", [] { return makeAudioZone(); },
         [](DeviceOperations& o, std::size_t) { o.addAudioZone(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateAudioZone(1, i, p); },
         [](DeviceOperations& o, std::size_t i, const Json& v) {
             o.updateAudioCommand(1, i, "ushort", "volume", v);
         },
         "ushort", "volume", [](DeviceOperations& o, std::size_t i) { o.deleteAudioZone(1, i); }},
        {"video_zones", "video", [] { return makeVideoZone(); },
         [](DeviceOperations& o, std::size_t) { o.addVideoZone(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateVideoZone(1, i, p); },
         [](DeviceOperations& o, std::size_t i, const Json& v) {
             o.updateVideoCommand(1, i, "digital", "key_7", v);
         },
         "digital", "key_7", [](DeviceOperations& o, std::size_t i) { o.deleteVideoZone(1, i); }},
        {"hvac", "hvac", [] { return makeHVAC(); }, [](DeviceOperations& o, std::size_t) { o.addHVAC(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateHVAC(1, i, p); },
         [](DeviceOperations& o, std::size_t i, const Json& v) {
             // updateHVACCommand and updateBlindCommand take no group argument; the table's group
             // names where the join is expected to land.
             o.updateHVACCommand(1, i, "current_temperature", v);
         },
         "ushort", "current_temperature", [](DeviceOperations& o, std::size_t i) { o.deleteHVAC(1, i); }},
        {"light_presets", "light_preset", [] { return makeLightPreset(); },
         [](DeviceOperations& o, std::size_t) { o.addLightPreset(1); },
         [](DeviceOperations& o, std::size_t i, const Json& p) { o.updateLightPreset(1, i, p); }, nullptr, "",
         "", [](DeviceOperations& o, std::size_t i) { o.deleteLightPreset(1, i); }},
    };
    return all;
}

class EveryKindTest : public DeviceOperationsTest, public ::testing::WithParamInterface<std::size_t> {
  protected:
    const Kind& kind() const { return kinds()[GetParam()]; }
    // Looked up again on each call, so every assertion sees the document as it stands after the
    // latest operation.
    const Json& list() const { return devices(1)[kind().list]; }
};

TEST_P(EveryKindTest, AddUpdateSetJoinAndDelete) {
    const Kind& k = kind();
    for (int i = 0; i < 3; ++i)
        k.add(operations, 0);
    ASSERT_EQ(list().size(), 3u);
    EXPECT_EQ(list()[2], k.make());
    EXPECT_EQ(reporter.count("device_added"), 3);
    // Only the first event is checked in full; it must carry device_type and nothing else.
    EXPECT_EQ(reporter.events[0].params, (EventParams{{"device_type", std::string(k.deviceType)}}));
    EXPECT_EQ(notifications, 3); // one whole change per operation

    // "note" is a new member: the patch must leave "name" where it was and append "note" last.
    k.update(operations, 1, {{"name", "Second"}, {"note", "kept"}});
    EXPECT_EQ(list()[1]["name"], "Second");
    EXPECT_EQ(keysOf(list()[1]).front(), "name");
    EXPECT_EQ(keysOf(list()[1]).back(), "note");
    EXPECT_EQ(list()[0], k.make());
    EXPECT_EQ(list()[2], k.make());

    if (k.setJoin) {
        // Setting a join must change a value without reordering the group's members.
        const std::vector<std::string> before = keysOf(list()[1]["commands"][k.group]);
        k.setJoin(operations, 1, 42);
        EXPECT_EQ(list()[1]["commands"][k.group][k.member], 42);
        EXPECT_EQ(keysOf(list()[1]["commands"][k.group]), before);
        k.setJoin(operations, 1, nullptr); // an emptied field keeps the member, as null
        EXPECT_TRUE(list()[1]["commands"][k.group].contains(k.member));
        EXPECT_TRUE(list()[1]["commands"][k.group][k.member].is_null());
    }

    // Removing index 0 shifts the patched record to the front.
    k.remove(operations, 0);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[0]["name"], "Second");
    EXPECT_TRUE(state().hasUnsavedChanges);
    // Zone 2's devices must still equal what its file was written with.
    EXPECT_EQ(zone(2).data->at("devices"), zoneDocument(2, "Cuisine")["devices"]);
}

TEST_P(EveryKindTest, AnIndexOutOfRangeChangesNothingButSetsTheFlag) {
    const Kind& k = kind();
    k.add(operations, 0);
    save();
    // The single record sits at index 0, so index 1 is one past the end. Saving first makes the
    // flag's return after the failed calls observable.
    const Json before = *zone(1).data;
    k.update(operations, 1, {{"name", "x"}});
    if (k.setJoin)
        k.setJoin(operations, 5, 1);
    k.remove(operations, 1);
    EXPECT_EQ(*zone(1).data, before);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_P(EveryKindTest, AnAbsentListIsCreatedAtTheEndOfDevices) {
    const Kind& k = kind();
    // "devices" holds only an unknown member, and another member follows "devices" in the
    // document.
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "devices": {"custom": 1}, "after": true})"));
    // The index is out of range of the new empty list, so the update changes nothing, yet the list
    // is still created after "custom".
    k.update(operations, 0, {{"name", "x"}});
    EXPECT_THAT(keysOf(devices(1)), ElementsAre("custom", k.list));
    EXPECT_EQ(devices(1)[k.list], Json::array());
    k.add(operations, 0);
    EXPECT_EQ(devices(1)[k.list].size(), 1u);
    // The document's members keep their places.
    EXPECT_THAT(keysOf(*zone(1).data), ElementsAre("zone_id", "devices", "after"));
}

// Yields indexes 0 to 5, one per row, and names each instance after its list, for example
// Kinds/EveryKindTest.AddUpdateSetJoinAndDelete/lights.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, ::testing::Range<std::size_t>(0, 6),
                         [](const auto& info) { return std::string(kinds()[info.param].list); });

TEST_F(DeviceOperationsTest, AddLightWithOrWithoutColour) {
    operations.addLight(1, true);
    operations.addLight(1, false);
    // With no colour argument the light is plain, like an explicit false.
    operations.addLight(1);
    const Json& lights = devices(1)["lights"];
    EXPECT_EQ(lights[0], makeRgbLight());
    EXPECT_EQ(lights[0]["is_rgb"], true);
    EXPECT_THAT(keysOf(lights[0]["commands"]["ushort"]), ElementsAre("intensity", "red", "green", "blue"));
    EXPECT_EQ(lights[1], makeLight());
    std::vector<std::string> types;
    for (const auto& event : reporter.events)
        types.push_back(std::get<std::string>(event.params.at(0).second));
    EXPECT_THAT(types, ElementsAre("light_rgb", "light", "light"));
}

TEST_F(DeviceOperationsTest, SwitchingColourOnLeavesTheColourJoinsToBeSet) {
    operations.addLight(1);
    operations.updateLightCommand(1, 0, "digital", "power_on", 1);
    operations.updateLightCommand(1, 0, "digital", "power_off", 2);
    operations.updateLightCommand(1, 0, "ushort", "intensity", 3);
    // With both power joins and intensity set, the plain light raises no issue.
    EXPECT_TRUE(zone(1).errors->empty());

    // Turning colour on adds no colour members; validation instead reports one issue for each of
    // red, green and blue.
    operations.updateLight(1, 0, {{"is_rgb", true}});
    EXPECT_THAT(keysOf(devices(1)["lights"][0]["commands"]["ushort"]), ElementsAre("intensity"));
    std::vector<std::string> fields;
    for (const auto& issue : *zone(1).errors)
        fields.push_back(issue.field);
    EXPECT_THAT(fields, ElementsAre("red", "green", "blue"));

    // Setting one colour join appends that member after intensity and leaves two issues.
    operations.updateLightCommand(1, 0, "ushort", "red", 0);
    EXPECT_THAT(keysOf(devices(1)["lights"][0]["commands"]["ushort"]), ElementsAre("intensity", "red"));
    EXPECT_EQ(zone(1).errors->size(), 2u);

    // Turning colour off keeps the red join that was set and clears every issue.
    operations.updateLight(1, 0, {{"is_rgb", false}});
    EXPECT_EQ(devices(1)["lights"][0]["commands"]["ushort"]["red"], 0);
    EXPECT_TRUE(zone(1).errors->empty());
}

TEST_F(DeviceOperationsTest, APatchIsShallow) {
    operations.addVideoZone(1);
    // The patch replaces "commands" as a whole, so the record's other command groups are dropped
    // rather than merged.
    operations.updateVideoZone(1, 0, {{"commands", {{"ushort", {{"source_select", 4}}}}}});
    EXPECT_EQ(devices(1)["video_zones"][0]["commands"], Json({{"ushort", {{"source_select", 4}}}}));
    EXPECT_THAT(keysOf(devices(1)["video_zones"][0]), ElementsAre("name", "commands", "sources"));
}

TEST_F(DeviceOperationsTest, CommandGroupsAreCreatedAtTheEndWhenAbsent) {
    // The first blind has no "commands" at all; the second has one with only an unknown group.
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "devices": {"blinds": [{"name": "B", "x": 1},
                                      {"commands": {"other": {}}}]}})"));
    operations.updateBlindCommand(1, 0, "up", 5);
    operations.updateBlindCommand(1, 1, "down", 6);
    EXPECT_EQ(devices(1)["blinds"][0],
              Json::parse(R"({"name": "B", "x": 1, "commands": {"digital": {"up": 5}}})"));
    EXPECT_THAT(keysOf(devices(1)["blinds"][1]["commands"]), ElementsAre("other", "digital"));
}

TEST_F(DeviceOperationsTest, GlobalCommandsAreCreatedAtTheEndWhenAbsent) {
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "devices": {"lights": []}})"));
    operations.updateGlobalCommand(1, "power_off", 9);
    EXPECT_THAT(keysOf(devices(1)), ElementsAre("lights", "global"));
    EXPECT_EQ(devices(1)["global"], Json::parse(R"({"commands": {"digital": {"power_off": 9}}})"));
    operations.updateGlobalCommand(1, "power_on", 8);
    EXPECT_THAT(keysOf(devices(1)["global"]["commands"]["digital"]), ElementsAre("power_off", "power_on"));
    // The zone id is present while the room name and address are missing, which gives the two
    // issues expected here.
    EXPECT_EQ(zone(1).errors->size(), 2u); // the room name and address are missing, zone id present
}

TEST_F(DeviceOperationsTest, DevicesAreCreatedAtTheEndOfADocumentWithout) {
    // The document has no "devices", so the first add creates it after the last member.
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x"})"));
    operations.addHVAC(1);
    EXPECT_THAT(keysOf(*zone(1).data), ElementsAre("zone_id", "room_name", "ws_url", "devices"));
    EXPECT_EQ(devices(1), Json({{"hvac", Json::array({makeHVAC()})}}));
}

TEST_F(DeviceOperationsTest, SourceIdsFollowTheLargest) {
    // A new source takes the largest numeric id in its own zone plus one. Zone A has 1, 2 and 5,
    // so it gets 6. Zone B's only numeric id is 0, so it gets 1. Zone C has no list and gets one
    // holding id 1. Zone D is not touched.
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "devices": {"video_zones": [
        {"name": "A", "sources": [{"id": 1}, {"id": 2}, {"id": 5}]},
        {"name": "B", "sources": [{"name": "no id"}, {"id": null}, {"id": 0}]},
        {"name": "C"},
        {"name": "D", "sources": [{"id": 3}]}
    ]}})"));
    operations.addVideoSource(1, 0);
    operations.addVideoSource(1, 1);
    operations.addVideoSource(1, 2);
    const Json zones = devices(1)["video_zones"];
    EXPECT_EQ(zones[0]["sources"].back(), makeVideoSource(6));
    EXPECT_EQ(zones[1]["sources"].back()["id"], 1);
    EXPECT_THAT(keysOf(zones[2]), ElementsAre("name", "sources"));
    EXPECT_EQ(zones[2]["sources"], Json::array({makeVideoSource(1)}));
    EXPECT_EQ(zones[3]["sources"].size(), 1u);
    // Source operations report no events, unlike device adds.
    EXPECT_TRUE(reporter.events.empty());

    // Deleting the source with id 6 makes 6 the next id again; others keep theirs.
    operations.deleteVideoSource(1, 0, 3);
    // Index 3 is deleted before index 0 so that the first deletion does not shift the second. That
    // leaves ids 2 and 5, and the next add gets 6 again.
    operations.deleteVideoSource(1, 0, 0);
    EXPECT_EQ(devices(1)["video_zones"][0]["sources"], Json::parse(R"([{"id": 2}, {"id": 5}])"));
    operations.addVideoSource(1, 0);
    EXPECT_EQ(devices(1)["video_zones"][0]["sources"].back()["id"], 6);

    // The patch can set the id itself, here to 0, alongside new members.
    operations.updateVideoSource(1, 0, 0, {{"id", 0}, {"name", "Apple TV"}, {"show_keypad", true}});
    EXPECT_EQ(devices(1)["video_zones"][0]["sources"][0],
              Json::parse(R"({"id": 0, "name": "Apple TV", "show_keypad": true})"));
    EXPECT_EQ(devices(1)["video_zones"][3]["sources"], Json::parse(R"([{"id": 3}])"));
}

TEST_F(DeviceOperationsTest, SourceOperationsOnAVideoZoneWithoutSourcesCreateTheList) {
    reopenWithZoneOne(
        Json::parse(R"({"zone_id": 1, "devices": {"video_zones": [{"name": "A"}, {"name": "B"}]}})"));
    // Index 0 is out of range, but the call still gives zone B an empty sources list; zone A is
    // not touched.
    operations.updateVideoSource(1, 1, 0, {{"name", "x"}});
    EXPECT_EQ(devices(1)["video_zones"][1], Json::parse(R"({"name": "B", "sources": []})"));
    EXPECT_EQ(devices(1)["video_zones"][0], Json::parse(R"({"name": "A"})"));
    operations.addVideoSource(1, 7); // no such video zone
    EXPECT_EQ(devices(1)["video_zones"].size(), 2u);
}

TEST_F(DeviceOperationsTest, UnknownMembersStayInTheirPlaces) {
    // Members prefixed "x_" are unknown to the editor and sit at every depth: the document,
    // devices, a record, a command group, a join and global.
    const Json document = Json::parse(R"({
        "x_first": 0, "zone_id": 1, "room_name": "Salon", "ws_url": "ws://a",
        "devices": {"x_dev": [1], "lights": [{"x_rec": "r", "name": "L", "is_rgb": false,
            "commands": {"digital": {"x_join": 3, "power_on": 1, "power_off": 2}, "x_group": {},
                         "ushort": {"intensity": 3, "red": 1, "green": 2, "blue": 3}}}],
            "global": {"x_glob": true, "commands": {"digital": {"power_on": 1, "power_off": 2}}}},
        "x_last": {"deep": [null]}})");
    reopenWithZoneOne(document);
    operations.updateLightCommand(1, 0, "digital", "power_on", 10);
    operations.updateLight(1, 0, {{"name", "Lampe"}});
    operations.updateGlobalCommand(1, "power_off", 20);
    operations.addBlind(1);
    Json expected = document;
    expected["devices"]["lights"][0]["commands"]["digital"]["power_on"] = 10;
    expected["devices"]["lights"][0]["name"] = "Lampe";
    expected["devices"]["global"]["commands"]["digital"]["power_off"] = 20;
    expected["devices"]["blinds"] = Json::array({makeBlind()});
    // The written texts are compared rather than the Json values, so member order is checked as
    // well as content.
    EXPECT_EQ(writeDocument(*zone(1).data), writeDocument(expected));
}

TEST_F(DeviceOperationsTest, AnEditRevalidatesOnlyItsZoneAndRebuildsTheProjectList) {
    operations.addLight(2);
    operations.addBlind(3);
    const auto salonIssues = zone(1).errors;
    const auto chambreIssues = zone(3).errors;
    operations.updateLight(2, 0, {{"name", ""}});
    // These compare pointers: an edit to zone 2 must keep zones 1 and 3's issue lists as the very
    // same objects.
    EXPECT_EQ(zone(1).errors, salonIssues);
    EXPECT_EQ(zone(3).errors, chambreIssues);
    // The project list keeps one part per zone, in zone order, rebuilt with zone 2's new list.
    ASSERT_EQ(state().allErrors.parts.size(), 3u);
    EXPECT_EQ(state().allErrors.parts[1], zone(2).errors);
    EXPECT_EQ(state().allErrors.parts[2], chambreIssues);
    EXPECT_EQ(state().allErrors.flatten().front().id, "Cuisine-light-0-name");
    // Light: name warning, two power errors, intensity warning; blind: three errors.
    EXPECT_EQ(state().totalErrors, (IssueCounts{5, 2}));
    // Zone 2 counts the light's two power errors and its name and intensity warnings; the blind's
    // three errors belong to zone 3. Together they give {5, 2}.
    EXPECT_EQ(workspace.getZoneErrorCount(2), (IssueCounts{2, 2}));
}

TEST_F(DeviceOperationsTest, AnEqualPatchStillRevalidatesAndSetsTheFlag) {
    operations.addLight(1);
    save();
    const auto issues = zone(1).errors;
    // The patch sets the name the record already has.
    operations.updateLight(1, 0, {{"name", "Nouvelle lumière"}});
    // A fresh issue list is built even though its contents are unchanged.
    EXPECT_NE(zone(1).errors, issues);
    EXPECT_EQ(*zone(1).errors, *issues);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(DeviceOperationsTest, AZoneWithoutDocumentOnlySetsTheFlag) {
    // Without its file, zone 1 has no document to edit.
    dir.remove("Salon.json");
    open();
    reporter.clear();
    operations.addLight(1);
    operations.updateGlobalCommand(1, "power_on", 1);
    // Zone 42 does not exist; the call still sets the flag like the calls before it.
    operations.addLight(42);
    EXPECT_FALSE(zone(1).data);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(DeviceOperationsTest, ShapesThatAreNotRecordsAreLeftAlone) {
    // None of these members is a list of records, except the empty audio list.
    reopenWithZoneOne(Json::parse(R"({"zone_id": 1, "devices": {"lights": 0, "blinds": "", "hvac": [7, false],
                                      "audio_zones": []}})"));
    operations.addLight(1); // "nothing" in place of a list: a list takes its place
    operations.addBlind(1);
    operations.updateHVAC(1, 0, {{"name", "x"}});       // a number is no record
    operations.updateHVAC(1, 1, {{"name", "y"}});       // false reads as a record without members
    operations.updateAudioZone(1, 0, Json::array({1})); // not a patch
    EXPECT_EQ(devices(1)["lights"].size(), 1u);
    EXPECT_EQ(devices(1)["blinds"].size(), 1u);
    // The number 7 is left in place, and false becomes a record holding only the patched name.
    EXPECT_EQ(devices(1)["hvac"], Json::parse(R"([7, {"name": "y"}])"));
    // Replacing the non-list values keeps each member in its original place.
    EXPECT_THAT(keysOf(devices(1)), ElementsAre("lights", "blinds", "hvac", "audio_zones"));
}

TEST(ApplyDeviceChange, CopiesOnlyTheChangedZone) {
    LoadedZones zones;
    for (ZoneId id : {1, 2}) {
        auto zone = std::make_shared<LoadedZone>();
        // The filename in config is where zoneFilename on each issue comes from, as checked below.
        zone->config = {{"id", id}, {"name", "Z"}, {"filename", "Z" + std::to_string(id)}};
        zone->data = std::make_shared<const Json>(makeZoneDocument(id, "Z"));
        zone->errors = std::make_shared<const IssueList>();
        zone->isLoaded = true;
        zones.entries().emplace_back(id, zone);
    }
    // The change receives the devices object and returns its replacement.
    const LoadedZones result = applyDeviceChange(zones, 2, [](const Json& d) {
        Json changed = d;
        changed["lights"].push_back(makeLight());
        return changed;
    });
    // Entries compare as pointers: zone 1's entry is shared with the input, while zone 2 gets a
    // new one.
    EXPECT_EQ(result.entries()[0].second, zones.entries()[0].second);
    EXPECT_NE(result.entries()[1].second, zones.entries()[1].second);
    // The input zones are left as they were.
    EXPECT_EQ(zones.find(2)->data->at("devices")["lights"].size(), 0u);
    EXPECT_EQ(result.find(2)->data->at("devices")["lights"].size(), 1u);
    // The new document is validated again, and its issues carry the zone's filename.
    EXPECT_EQ(result.find(2)->errors->size(), 6u);
    EXPECT_EQ(result.find(2)->errors->front().zoneFilename, "Z2");
    // An absent zone gives an equal copy.
    const LoadedZones same = applyDeviceChange(zones, 9, [](const Json& d) { return d; });
    // Id 9 matches no zone, so every entry is the same as in the input.
    EXPECT_EQ(same.entries(), zones.entries());
}

} // namespace
} // namespace norel::test
