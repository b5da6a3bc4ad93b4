/*
 * Tests for the zone checker, which turns a zone document into an ordered list of issues. Each
 * issue carries an id, a display path, a field, a message and a severity. The validate and
 * validateText helpers run the checker with zone name and filename "Salon" unless others are
 * given, and idsOf reduces either a result or a document text to its ids. Issues come out in a
 * fixed order: room_name, ws_url and zone_id first, then each device kind in its own order.
 * countIssues tallies errors first, then warnings.
 */
#include "model/record_makers.h"
#include "validation_test_support.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace norel {
namespace {

using norel::testing::idsOf;
using norel::testing::parse;
using norel::testing::validate;
using norel::testing::validateText;
using norel::testing::zoneWithDevices;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds an expected issue by brace initialisation, so the arguments must follow the member order
// of ValidationIssue. The default filename "Salon" matches the helpers' default zone.
ValidationIssue issue(std::string id, std::string path, std::string field, std::string message,
                      std::string severity, std::string zoneFilename = "Salon") {
    return {std::move(id),      std::move(path),     std::move(field),
            std::move(message), std::move(severity), std::move(zoneFilename)};
}

// Here power_on 0 and intensity 12 count as present, while power_off null is missing. The absent
// name is reported as a warning under the fallback path "Lumière #1". That warning comes before
// the power_off error because a light's checks run name, power_on, power_off, intensity.
TEST(ValidateZone, SalonExampleGivesANameWarningThenAPowerOffError) {
    const IssueList issues = validateText(R"({
      "room_name": "Salon", "ws_url": "wss://192.168.1.10:8080", "zone_id": 1,
      "devices": {"lights": [{"commands": {"digital": {"power_on": 0, "power_off": null},
                                           "ushort": {"intensity": 12}}}]}
    })");
    EXPECT_THAT(issues, ElementsAre(issue("Salon-light-0-name", "Salon > Lights > Lumière #1", "name",
                                          "Nom manquant", "warning"),
                                    issue("Salon-light-0-power_off", "Salon > Lights > Lumière #1",
                                          "power_off", "ID Crestron 'power_off' manquant", "error")));
    // IssueCounts holds errors, then warnings, so {1, 1} is the power_off error plus the name
    // warning.
    EXPECT_EQ(countIssues(issues), (IssueCounts{1, 1}));
}

// Every rule fires once: the whole list, in order, with every field of every issue.
TEST(ValidateZone, EveryRuleInItsOrderWithExactTexts) {
    // Every zone field is empty or null, and each device list holds one empty entry. is_rgb makes
    // the light also need its three colour joins, and an empty global object still triggers both
    // global checks.
    const Json document = parse(R"({
      "zone_id": null, "room_name": "", "ws_url": "",
      "devices": {
        "lights": [{"is_rgb": true}],
        "light_presets": [{}],
        "blinds": [{}],
        "audio_zones": [{}],
        "video_zones": [{"sources": [{}]}],
        "hvac": [{}],
        "global": {}
      }
    })");
    // The zone name "Cuisine" starts every path, while the filename "cuisine2" prefixes every id
    // and fills zoneFilename.
    const IssueList issues = validate(document, "Cuisine", "cuisine2");

    const std::string light = "Cuisine > Lights > Lumière #1";
    const std::string video = "Cuisine > Video > Video #1";
    // Expected issues here prefix their ids with the filename and carry it as zoneFilename, unlike
    // the default "Salon" of issue().
    const auto at = [](const std::string& id, std::string path, std::string field, std::string message,
                       std::string severity) {
        return issue("cuisine2" + id, std::move(path), std::move(field), std::move(message),
                     std::move(severity), "cuisine2");
    };
    // Presets come after HVAC and global comes last, even though light_presets is listed second in
    // the document. The HVAC id ends in "setpoint" while its field is the full
    // "setpoint_temperature".
    const IssueList expected = {
        at("-room_name", "Cuisine", "room_name", "Nom de la pièce manquant", "error"),
        at("-ws_url", "Cuisine", "ws_url", "URL WebSocket manquante", "error"),
        at("-zone_id", "Cuisine", "zone_id", "ID de zone manquant", "error"),
        at("-light-0-name", light, "name", "Nom manquant", "warning"),
        at("-light-0-power_on", light, "power_on", "ID Crestron 'power_on' manquant", "error"),
        at("-light-0-power_off", light, "power_off", "ID Crestron 'power_off' manquant", "error"),
        at("-light-0-intensity", light, "intensity", "ID Crestron 'intensity' manquant", "warning"),
        at("-light-0-red", light, "red", "Lumière RGB : ID 'red' manquant", "error"),
        at("-light-0-green", light, "green", "Lumière RGB : ID 'green' manquant", "error"),
        at("-light-0-blue", light, "blue", "Lumière RGB : ID 'blue' manquant", "error"),
        at("-blind-0-name", "Cuisine > Blinds > Store #1", "name", "Nom manquant", "warning"),
        at("-blind-0-up", "Cuisine > Blinds > Store #1", "up", "ID Crestron 'up' manquant", "error"),
        at("-blind-0-stop", "Cuisine > Blinds > Store #1", "stop", "ID Crestron 'stop' manquant", "error"),
        at("-blind-0-down", "Cuisine > Blinds > Store #1", "down", "ID Crestron 'down' manquant", "error"),
        at("-audio-0-name", "Cuisine > Audio > Audio #1", "name", "Nom manquant", "warning"),
        at("-audio-0-volume", "Cuisine > Audio > Audio #1", "volume", "ID Crestron 'volume' manquant",
           "error"),
        at("-video-0-name", video, "name", "Nom manquant", "warning"),
        at("-video-0-source_select", video, "source_select", "ID Crestron 'source_select' manquant", "error"),
        at("-video-0-source-0-id", video + " > Source #1", "id", "ID de source manquant", "error"),
        at("-video-0-source-0-name", video + " > Source #1", "name", "Nom de source manquant", "warning"),
        at("-hvac-0-name", "Cuisine > HVAC > HVAC #1", "name", "Nom manquant", "warning"),
        at("-hvac-0-setpoint", "Cuisine > HVAC > HVAC #1", "setpoint_temperature",
           "ID Crestron 'setpoint_temperature' manquant", "error"),
        at("-preset-0-name", "Cuisine > Presets > Preset #1", "name", "Nom du preset manquant", "warning"),
        at("-preset-0-join_id", "Cuisine > Presets > Preset #1", "join_id", "ID Crestron 'join_id' manquant",
           "error"),
        at("-preset-0-icon", "Cuisine > Presets > Preset #1", "icon", "Icône SF Symbol manquante", "warning"),
        at("-global-power_on", "Cuisine > Global", "power_on", "ID Crestron 'power_on' global manquant",
           "warning"),
        at("-global-power_off", "Cuisine > Global", "power_off", "ID Crestron 'power_off' global manquant",
           "warning"),
    };
    EXPECT_EQ(issues, expected);
    // Worked tally of the list above. Errors are the 3 zone fields, 5 light joins, 3 blind joins,
    // volume, source_select, source id, setpoint and join_id, giving 16. Warnings are 7 names,
    // intensity, icon and the 2 global joins, giving 11.
    EXPECT_EQ(countIssues(issues), (IssueCounts{16, 11}));
}

// Empty device lists raise nothing. An empty ws_url is the missing error rather than the
// invalid-prefix warning, and null global power joins give two warnings.
TEST(ValidateZone, NewZoneDocumentGivesTheMissingAddressAndTheTwoGlobalWarnings) {
    // The document a new zone receives, as written to its file.
    const IssueList issues = validate(parse(R"({
      "zone_id": 3,
      "room_name": "Salon",
      "ws_url": "",
      "devices": {
        "lights": [], "light_presets": [], "blinds": [], "audio_zones": [], "video_zones": [], "hvac": [],
        "global": {"commands": {"digital": {"power_on": null, "power_off": null}}}
      }
    })"),
                                      "Salon", "Salon");
    EXPECT_THAT(idsOf(issues),
                ElementsAre("Salon-ws_url", "Salon-global-power_on", "Salon-global-power_off"));
    EXPECT_EQ(issues[0].message, "URL WebSocket manquante");
    // One error for ws_url and two warnings for the global joins.
    EXPECT_EQ(countIssues(issues), (IssueCounts{1, 2}));
}

TEST(ValidateZone, MadeZoneDocumentAndRecordsGiveOnlyTheirMissingJoins) {
    // The made document raises the same three ids as the written new-zone document above.
    Json document = makeZoneDocument(3, "Salon");
    EXPECT_THAT(idsOf(validate(document)),
                ElementsAre("Salon-ws_url", "Salon-global-power_on", "Salon-global-power_off"));

    // Every made record is walkable and named: only its joins are missing.
    document["ws_url"] = "ws://hub";
    Json& devices = document["devices"];
    // The second light comes from makeRgbLight, so index 1 also lacks red, green and blue.
    devices["lights"] = Json::array({makeLight(), makeRgbLight()});
    devices["blinds"] = Json::array({makeBlind()});
    devices["audio_zones"] = Json::array({makeAudioZone()});
    Json video = makeVideoZone();
    // makeVideoSource(1) raises no source issues, so it carries both an id and a name.
    video["sources"] = Json::array({makeVideoSource(1)});
    devices["video_zones"] = Json::array({video});
    devices["hvac"] = Json::array({makeHVAC()});
    devices["light_presets"] = Json::array({makeLightPreset()});
    // Eighteen ids in kind order. The two lights come first at four and seven issues, and the
    // global pair closes the list.
    EXPECT_THAT(idsOf(validate(document)),
                ElementsAre("Salon-light-0-power_on", "Salon-light-0-power_off", "Salon-light-0-intensity",
                            "Salon-light-1-power_on", "Salon-light-1-power_off", "Salon-light-1-intensity",
                            "Salon-light-1-red", "Salon-light-1-green", "Salon-light-1-blue",
                            "Salon-blind-0-up", "Salon-blind-0-stop", "Salon-blind-0-down",
                            "Salon-audio-0-volume", "Salon-video-0-source_select", "Salon-hvac-0-setpoint",
                            "Salon-preset-0-join_id", "Salon-global-power_on", "Salon-global-power_off"));
}

// The document's own room_name is ignored for paths. "Pièce à vivre" comes from the zone-name
// argument, and the "Pieceavivre" id prefix comes from the filename argument.
TEST(ValidateZone, ZoneNameAndFilenameComeFromTheArgumentsNotTheDocument) {
    const IssueList issues = validate(parse(R"({"zone_id": 7, "room_name": "Séjour", "ws_url": "ws://a",
                          "devices": {"blinds": [{"name": "Baie", "commands": {"digital": {"up": 1, "stop": 2}}}]}})"),
                                      "Pièce à vivre", "Pieceavivre");
    // Asserted rather than expected so that issues[0] is never read from an empty list.
    ASSERT_EQ(issues.size(), 1u);
    // The blind's name "Baie" replaces the "Store #1" fallback in the path. With up and stop
    // present, only down is reported.
    EXPECT_EQ(issues[0], issue("Pieceavivre-blind-0-down", "Pièce à vivre > Blinds > Baie", "down",
                               "ID Crestron 'down' manquant", "error", "Pieceavivre"));
}

// Kinds run lights, blinds, audio, video (each followed by its sources), HVAC,
// presets, global, whatever their order in the file.
TEST(ValidateZone, KindsRunInTheirFixedOrderAndSourcesFollowTheirVideoZone) {
    // The kinds are listed in reverse here, and the "unknown" list with a null name is not a
    // checked kind, so it raises nothing.
    const IssueList issues = validateText(R"({
      "zone_id": 1, "room_name": "Salon", "ws_url": "wss://hub",
      "devices": {
        "global": {"commands": {"digital": {"power_on": 1}}},
        "light_presets": [{"name": "Soirée", "icon": "moon"}],
        "hvac": [{"name": "Clim"}],
        "video_zones": [
          {"name": "TV", "commands": {"ushort": {"source_select": 4}}, "sources": [{"id": 1}]},
          {"name": "Projo"}
        ],
        "audio_zones": [{"name": "Enceintes"}],
        "blinds": [{"name": "Store", "commands": {"digital": {"up": 1, "stop": 2}}}],
        "lights": [{"name": "Plafond", "commands": {"digital": {"power_on": 1, "power_off": 2}}}],
        "unknown": [{"name": null}]
      }
    })");
    // Video zone 0 is complete, so its source's missing name comes right after the audio issue and
    // before video zone 1. Global has power_on, so only power_off remains.
    EXPECT_THAT(idsOf(issues),
                ElementsAre("Salon-light-0-intensity", "Salon-blind-0-down", "Salon-audio-0-volume",
                            "Salon-video-0-source-0-name", "Salon-video-1-source_select",
                            "Salon-hvac-0-setpoint", "Salon-preset-0-join_id", "Salon-global-power_off"));
}

// Source 0 has id 0, which counts as present. Source 1 has only icon and show_keypad, which
// satisfy neither the id nor the name check.
TEST(ValidateZone, VideoZoneSecondSourceWithoutIdOrNameComesAfterTheZoneOwnIssues) {
    const IssueList issues = validateText(zoneWithDevices(R"({"video_zones": [{
        "name": "Salon TV",
        "sources": [{"id": 0, "name": "Apple TV"}, {"icon": "tv.fill", "show_keypad": false}]
      }]})"));
    EXPECT_THAT(idsOf(issues), ElementsAre("Salon-video-0-source_select", "Salon-video-0-source-1-id",
                                           "Salon-video-0-source-1-name"));
    EXPECT_EQ(issues[1].message, "ID de source manquant");
    EXPECT_EQ(issues[2].message, "Nom de source manquant");
    // The source path nests under the zone's own name, and index 1 is shown as "#2".
    EXPECT_EQ(issues[1].path, "Salon > Video > Salon TV > Source #2");
    EXPECT_EQ(issues[2].path, "Salon > Video > Salon TV > Source #2");
}

// Fallback names are the kind word plus the index plus one. An empty-text name counts as missing
// and also takes the fallback.
TEST(ValidateZone, UnnamedDevicesAreNamedByKindWordAndPositionFromOne) {
    const IssueList issues = validateText(zoneWithDevices(R"({
      "lights": [{"name": "Plafond", "commands": {"digital": {"power_on": 1, "power_off": 1},
                                                "ushort": {"intensity": 1}}},
                 {"commands": {"digital": {"power_on": 1, "power_off": 1}, "ushort": {"intensity": 1}}}],
      "video_zones": [{"commands": {"ushort": {"source_select": 1}}},
                      {"name": "", "commands": {"ushort": {"source_select": 1}}, "sources": [{"id": 1}]}]
    })"));
    // The second video zone's name "" falls back to "Video #2", which then prefixes its source
    // path as well.
    ASSERT_THAT(idsOf(issues), ElementsAre("Salon-light-1-name", "Salon-video-0-name", "Salon-video-1-name",
                                           "Salon-video-1-source-0-name"));
    EXPECT_EQ(issues[0].path, "Salon > Lights > Lumière #2");
    EXPECT_EQ(issues[1].path, "Salon > Video > Video #1");
    EXPECT_EQ(issues[3].path, "Salon > Video > Video #2 > Source #1");
}

// Three spaces count as a missing name, yet the path keeps them as written.
TEST(ValidateZone, BlankNameIsMissingButShownAsItIs) {
    const IssueList issues = validateText(zoneWithDevices(
        R"({"hvac": [{"name": "   ", "commands": {"ushort": {"setpoint_temperature": 20}}}]})"));
    ASSERT_EQ(issues.size(), 1u);
    // The path is "Salon > HVAC > " followed by the three-space name, hence the run of four
    // spaces.
    EXPECT_EQ(issues[0], issue("Salon-hvac-0-name", "Salon > HVAC >    ", "name", "Nom manquant", "warning"));
}

// Twelve lights all named "L" share one path but keep distinct ids through their index. Each one
// lacks only intensity, which gives 12 issues.
TEST(ValidateZone, PositionsAboveNineAreWrittenInDecimal) {
    Json lights = Json::array();
    for (int i = 0; i < 12; ++i)
        lights.push_back({{"name", "L"}, {"commands", {{"digital", {{"power_on", 1}, {"power_off", 1}}}}}});
    // zoneWithDevices("{}") gives a complete zone with no devices, so only the lights added below
    // can raise issues.
    Json document = parse(zoneWithDevices("{}"));
    document["devices"]["lights"] = lights;
    const IssueList issues = validate(document);
    ASSERT_EQ(issues.size(), 12u);
    // Index 11 appears as "11" in the id, not as a single digit.
    EXPECT_EQ(issues[11].id, "Salon-light-11-intensity");
    EXPECT_EQ(issues[11].path, "Salon > Lights > L");
}

// One case holds a light in JSON text and the exact ids it should raise.
struct RgbCase {
    const char* light;
    std::vector<std::string> ids;
};

// is_rgb is treated as true for 1, "oui" and [], and as false for false, 0, "", null and absence.
// While it is false, even a null red join raises nothing.
TEST(ValidateZone, ColourJoinsAreCheckedOnlyWhileIsRgbIsSet) {
    const RgbCase cases[] = {
        {R"({"is_rgb": false})", {}},
        {R"({"is_rgb": false, "commands": {"ushort": {"intensity": 1, "red": null}}})", {}},
        {R"({"is_rgb": true, "commands": {"ushort": {"intensity": 1, "red": 0}}})",
         {"Salon-light-0-green", "Salon-light-0-blue"}},
        {R"({"is_rgb": 0})", {}},
        {R"({"is_rgb": ""})", {}},
        {R"({"is_rgb": null})", {}},
        {R"({"is_rgb": 1})", {"Salon-light-0-red", "Salon-light-0-green", "Salon-light-0-blue"}},
        {R"({"is_rgb": "oui"})", {"Salon-light-0-red", "Salon-light-0-green", "Salon-light-0-blue"}},
        {R"({"is_rgb": []})", {"Salon-light-0-red", "Salon-light-0-green", "Salon-light-0-blue"}},
    };
    // Each case is completed with a name, both power joins and intensity, so only the colour
    // checks can vary.
    for (const RgbCase& c : cases) {
        Json light = parse(c.light);
        light["name"] = "L";
        light["commands"]["digital"] = {{"power_on", 1}, {"power_off", 1}};
        // A case that brings its own ushort group keeps it, so its red value and intensity are not
        // overwritten.
        if (!light["commands"].contains("ushort"))
            light["commands"]["ushort"] = {{"intensity", 1}};
        Json document = parse(zoneWithDevices("{}"));
        document["devices"]["lights"] = Json::array({light});
        // Streams the case text so a failing iteration names its light.
        EXPECT_EQ(idsOf(validate(document)), c.ids) << c.light;
    }
}

TEST(ValidateZone, WebSocketAddressGivesAtMostOneOfItsTwoIssues) {
    const struct {
        // Held as Json so that null, false and 0 can be set as the address alongside text.
        Json url;
        std::vector<std::string> ids;
    } cases[] = {
        {"wss://192.168.1.10:8080", {}},
        {"ws://", {}},
        {"wss://", {}},
        {"", {"Salon-ws_url"}},
        {"   ", {"Salon-ws_url"}},
        {"\t\n", {"Salon-ws_url"}},
        {nullptr, {"Salon-ws_url"}},
        {false, {"Salon-ws_url"}},
        {0, {"Salon-ws_url"}},
        {" ws://hub", {"Salon-ws_url-invalid"}},
        {"WS://hub", {"Salon-ws_url-invalid"}},
        {"Wss://hub", {"Salon-ws_url-invalid"}},
        {"http://hub", {"Salon-ws_url-invalid"}},
        {"ws:/hub", {"Salon-ws_url-invalid"}},
        {"wss:", {"Salon-ws_url-invalid"}},
    };
    for (const auto& c : cases) {
        Json document = parse(R"({"room_name": "Salon", "zone_id": 1})");
        document["ws_url"] = c.url;
        const IssueList issues = validate(document);
        EXPECT_EQ(idsOf(issues), c.ids) << c.url.dump();
        // Only the invalid case has its severity and message checked; the other outcomes are
        // covered by their ids.
        if (c.ids == std::vector<std::string>{"Salon-ws_url-invalid"}) {
            EXPECT_EQ(issues[0].severity, "warning");
            EXPECT_EQ(issues[0].message, "URL WebSocket invalide (doit commencer par ws:// ou wss://)");
        }
    }
    // An absent ws_url member behaves like a blank one.
    Json withoutAddress = parse(R"({"room_name": "Salon", "zone_id": 1})");
    EXPECT_THAT(idsOf(validate(withoutAddress)), ElementsAre("Salon-ws_url"));
}

TEST(IsWebSocketUrl, ComparesThePrefixAsStored) {
    EXPECT_TRUE(isWebSocketUrl("ws://"));
    EXPECT_TRUE(isWebSocketUrl("wss://host:1"));
    EXPECT_FALSE(isWebSocketUrl(""));
    EXPECT_FALSE(isWebSocketUrl("ws:"));
    EXPECT_FALSE(isWebSocketUrl(" ws://host"));
    EXPECT_FALSE(isWebSocketUrl("WSS://host"));
    EXPECT_FALSE(isWebSocketUrl("wsss://host"));
}

TEST(ValidateZone, DocumentWithoutDevicesGivesZoneIssuesOnly) {
    // idsOf on text validates it under "Salon". Without devices, only the three zone fields can
    // raise issues.
    EXPECT_THAT(idsOf(R"({})"), ElementsAre("Salon-room_name", "Salon-ws_url", "Salon-zone_id"));
    EXPECT_THAT(idsOf(R"({"room_name": "S", "ws_url": "http://x", "zone_id": null})"),
                ElementsAre("Salon-ws_url-invalid", "Salon-zone_id"));
    // A zone_id of 0 counts as present.
    EXPECT_THAT(idsOf(R"({"room_name": "S", "ws_url": "ws://x", "zone_id": 0})"), IsEmpty());
}

TEST(ValidateZone, GlobalCommandsAreWarningsAndOnlyWhenGlobalIsPresent) {
    // A name member on global is not checked; only its two power joins are, and both are warnings.
    const IssueList issues = validateText(zoneWithDevices(R"({"global": {"name": "ignored"}})"));
    ASSERT_THAT(idsOf(issues), ElementsAre("Salon-global-power_on", "Salon-global-power_off"));
    EXPECT_EQ(issues[0].path, "Salon > Global");
    EXPECT_EQ(countIssues(issues), (IssueCounts{0, 2}));

    // Without a global record there are no global warnings.
    EXPECT_THAT(idsOf(zoneWithDevices(R"({"lights": []})")), IsEmpty());
    EXPECT_THAT(
        idsOf(zoneWithDevices(R"({"global": {"commands": {"digital": {"power_on": 0, "power_off": 9}}}})")),
        IsEmpty());
}

// Preset join_id and source id are missing only when absent or null, so 0, "" and false all count
// as present. For command joins, false and empty text count as missing.
TEST(ValidateZone, PresetJoinIdAndSourceIdOnlyMissWhenAbsentOrNull) {
    const struct {
        const char* value;
        bool missing;
    } cases[] = {{"0", false}, {R"("")", false}, {"false", false}, {"12", false}, {"null", true}};
    for (const auto& c : cases) {
        const std::string preset =
            std::string(R"({"light_presets": [{"name": "P", "icon": "i", "join_id": )") + c.value + "}]}";
        const std::string source =
            std::string(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                             "sources": [{"name": "S", "id": )") +
            c.value + "}]}]}";
        EXPECT_EQ(idsOf(zoneWithDevices(preset)),
                  c.missing ? std::vector<std::string>{"Salon-preset-0-join_id"} : std::vector<std::string>{})
            << c.value;
        EXPECT_EQ(idsOf(zoneWithDevices(source)), c.missing
                                                      ? std::vector<std::string>{"Salon-video-0-source-0-id"}
                                                      : std::vector<std::string>{})
            << c.value;
    }
    EXPECT_THAT(idsOf(zoneWithDevices(R"({"light_presets": [{"name": "P", "icon": "i"}]})")),
                ElementsAre("Salon-preset-0-join_id"));
}

// zone_id counts 0, false, "", [] and 3 as present. Only null or absence raises its error.
TEST(ValidateZone, ZoneIdOnlyMissesWhenAbsentOrNull) {
    for (const char* value : {"0", "false", R"("")", "[]", "3"}) {
        const std::string text =
            std::string(R"({"room_name": "S", "ws_url": "ws://x", "zone_id": )") + value + "}";
        EXPECT_THAT(idsOf(text), IsEmpty()) << value;
    }
    const IssueList issues = validateText(R"({"room_name": "S", "ws_url": "ws://x", "zone_id": null})");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0], issue("Salon-zone_id", "Salon", "zone_id", "ID de zone manquant", "error"));
}

// Joins outside each kind's checked set, extra members and an unknown "scenes" list raise nothing,
// even when null.
TEST(ValidateZone, ForeignMembersAndUncheckedJoinsRaiseNothing) {
    EXPECT_THAT(idsOf(zoneWithDevices(R"({
      "audio_zones": [{"name": "A", "commands": {"ushort": {"volume": 3}, "digital": {"mute_toggle": null}}}],
      "hvac": [{"name": "H", "extra": null,
                "commands": {"ushort": {"setpoint_temperature": 1, "current_temperature": null}}}],
      "video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}, "digital": {"arrow_up": null}}}],
      "scenes": [null, 5]
    })")),
                IsEmpty());
}

// Non-object entries such as 1 read as unnamed devices with every join missing, and global 1 reads
// as an empty record. That gives every check a chance to fire more than once across the list.
TEST(ValidateZone, IssueIdsAreUniqueWithinAZone) {
    const IssueList issues = validateText(zoneWithDevices(R"({
      "lights": [1, 2, {"is_rgb": true}], "blinds": [1, 2], "audio_zones": [1], "hvac": [1, 2],
      "video_zones": [{"sources": [1, 2]}, {"sources": [1]}], "light_presets": [1, 2], "global": 1
    })"));
    std::vector<std::string> ids = idsOf(issues);
    // After sorting, any duplicate id sits next to its twin, so adjacent_find returning end proves
    // all ids are distinct.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // lights 4 each + 3 colours, blinds 4 each, audio 2, HVAC 2 each, video 2 each + 2 per source,
    // presets 3 each, global 2
    EXPECT_EQ(issues.size(), (4u * 3 + 3) + 4 * 2 + 2 + 2 * 2 + (2 * 2 + 2 * 3) + 3 * 2 + 2);
}

TEST(CountIssues, CountsExactSeveritiesOnly) {
    // Six issues are created with every member empty, so only severity matters to the count.
    IssueList issues(6);
    issues[0].severity = "error";
    issues[1].severity = "warning";
    issues[2].severity = "error";
    issues[3].severity = "Error";
    issues[4].severity = "";
    issues[5].severity = "warning ";
    // Only the exact texts "error" and "warning" are counted. "Error", "" and "warning " with a
    // trailing space fall into neither tally.
    EXPECT_EQ(countIssues(issues), (IssueCounts{2, 1}));
    EXPECT_EQ(countIssues({}), (IssueCounts{0, 0}));
}

} // namespace
} // namespace norel
