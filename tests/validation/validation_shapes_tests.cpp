#include "validation_test_support.h"

#include <gmock/gmock.h>

namespace norel {
namespace {

using norel::testing::idsOf;
using norel::testing::parse;
using norel::testing::validate;
using norel::testing::zoneWithDevices;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> zoneIssues = {"Salon-room_name", "Salon-ws_url", "Salon-zone_id"};

// Shapes that validation cannot walk: the whole document fails, with no issues.
TEST(ValidateZone, UnwalkableShapesFailTheWholeDocument) {
    const std::string unwalkable[] = {
        "null",
        // A null entry in a device list or in the sources of a video zone.
        zoneWithDevices(R"({"lights": [null]})"),
        zoneWithDevices(R"({"blinds": [{}, null]})"),
        zoneWithDevices(R"({"audio_zones": [null]})"),
        zoneWithDevices(R"({"video_zones": [null]})"),
        zoneWithDevices(R"({"hvac": [null]})"),
        zoneWithDevices(R"({"light_presets": [null]})"),
        zoneWithDevices(R"({"video_zones": [{"name": "V", "sources": [{"id": 1, "name": "S"}, null]}]})"),
        // A device list that is neither a list nor a value that skips it.
        zoneWithDevices(R"({"lights": {}})"),
        zoneWithDevices(R"({"blinds": 1})"),
        zoneWithDevices(R"({"audio_zones": "x"})"),
        zoneWithDevices(R"({"video_zones": true})"),
        zoneWithDevices(R"({"hvac": {"name": "H"}})"),
        zoneWithDevices(R"({"light_presets": -1.5})"),
        zoneWithDevices(R"({"lights": " "})"),
        // A text field holding a value that is neither text nor counted as missing.
        R"({"room_name": 1, "ws_url": "ws://x", "zone_id": 1})",
        R"({"room_name": true, "ws_url": "ws://x", "zone_id": 1})",
        R"({"room_name": [], "ws_url": "ws://x", "zone_id": 1})",
        R"({"room_name": {}, "ws_url": "ws://x", "zone_id": 1})",
        R"({"room_name": [""], "ws_url": "ws://x", "zone_id": 1})",
        R"({"room_name": "S", "ws_url": 0.5, "zone_id": 1})",
        R"({"room_name": "S", "ws_url": -3, "zone_id": 1})",
        R"({"room_name": "S", "ws_url": ["ws://x"], "zone_id": 1})",
        zoneWithDevices(R"({"lights": [{"name": 7}]})"),
        zoneWithDevices(R"({"blinds": [{"name": true}]})"),
        zoneWithDevices(R"({"audio_zones": [{"name": {}}]})"),
        zoneWithDevices(R"({"video_zones": [{"name": []}]})"),
        zoneWithDevices(R"({"hvac": [{"name": 1e3}]})"),
        zoneWithDevices(R"({"light_presets": [{"name": 2}]})"),
        zoneWithDevices(R"({"light_presets": [{"name": "P", "join_id": 1, "icon": true}]})"),
        zoneWithDevices(R"({"video_zones": [{"sources": [{"id": 1, "name": 4}]}]})"),
        // Sources that are a text of one or more characters.
        zoneWithDevices(R"({"video_zones": [{"sources": "a"}]})"),
        zoneWithDevices(R"({"video_zones": [{"sources": " "}]})"),
        // A failure late in the walk discards the issues found before it.
        zoneWithDevices(R"({"lights": [{}, {}], "global": {}, "hvac": [{}, null]})"),
    };
    for (const std::string& text : unwalkable)
        EXPECT_EQ(validateZone("Salon", "Salon", parse(text)), std::nullopt) << text;
}

// Wrong shapes that are read leniently: a non-object where an object is
// expected reads as an object without members.
TEST(ValidateZone, OtherWrongShapesAreReadLeniently) {
    const struct {
        std::string document;
        std::vector<std::string> ids;
    } cases[] = {
        // The document itself.
        {"[]", zoneIssues},
        {R"([{"room_name": "S"}])", zoneIssues},
        {R"("Salon")", zoneIssues},
        {R"("")", zoneIssues},
        {"42", zoneIssues},
        {"0", zoneIssues},
        {"false", zoneIssues},
        {"true", zoneIssues},
        // `devices` skipped or read as empty.
        {zoneWithDevices("null"), {}},
        {zoneWithDevices("false"), {}},
        {zoneWithDevices("0"), {}},
        {zoneWithDevices(R"("")"), {}},
        {zoneWithDevices(R"("lights")"), {}},
        {zoneWithDevices("7"), {}},
        {zoneWithDevices("true"), {}},
        {zoneWithDevices(R"([{"lights": [{}]}])"), {}},
        // Device lists skipped.
        {zoneWithDevices(R"({"lights": null, "blinds": false, "audio_zones": 0, "video_zones": "",
                             "hvac": [], "light_presets": 0.0})"),
         {}},
        // Device entries that are not objects are unnamed devices with every join missing.
        {zoneWithDevices(R"({"lights": [5]})"),
         {"Salon-light-0-name", "Salon-light-0-power_on", "Salon-light-0-power_off",
          "Salon-light-0-intensity"}},
        {zoneWithDevices(R"({"blinds": [0, "x"]})"),
         {"Salon-blind-0-name", "Salon-blind-0-up", "Salon-blind-0-stop", "Salon-blind-0-down",
          "Salon-blind-1-name", "Salon-blind-1-up", "Salon-blind-1-stop", "Salon-blind-1-down"}},
        {zoneWithDevices(R"({"audio_zones": [[{"name": "A"}]]})"),
         {"Salon-audio-0-name", "Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"hvac": [true]})"), {"Salon-hvac-0-name", "Salon-hvac-0-setpoint"}},
        {zoneWithDevices(R"({"light_presets": [""]})"),
         {"Salon-preset-0-name", "Salon-preset-0-join_id", "Salon-preset-0-icon"}},
        {zoneWithDevices(R"({"video_zones": [false]})"),
         {"Salon-video-0-name", "Salon-video-0-source_select"}},
        // `commands` or a group that is not an object: the joins are missing.
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": [3]}]})"), {"Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": "volume"}]})"),
         {"Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": null}]})"), {"Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": {"ushort": 4}}]})"),
         {"Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": {"ushort": [4]}}]})"),
         {"Salon-audio-0-volume"}},
        {zoneWithDevices(R"({"audio_zones": [{"name": "A", "commands": {"digital": {"volume": 4}}}]})"),
         {"Salon-audio-0-volume"}},
        // The global record: skipped when falsy, read as empty otherwise.
        {zoneWithDevices(R"({"global": null})"), {}},
        {zoneWithDevices(R"({"global": false})"), {}},
        {zoneWithDevices(R"({"global": 0})"), {}},
        {zoneWithDevices(R"({"global": ""})"), {}},
        {zoneWithDevices(R"({"global": true})"), {"Salon-global-power_on", "Salon-global-power_off"}},
        {zoneWithDevices(R"({"global": "on"})"), {"Salon-global-power_on", "Salon-global-power_off"}},
        {zoneWithDevices(R"({"global": [{"commands": {}}]})"),
         {"Salon-global-power_on", "Salon-global-power_off"}},
        {zoneWithDevices(R"({"global": {"commands": {"digital": "x"}}})"),
         {"Salon-global-power_on", "Salon-global-power_off"}},
        // Sources that hold no list of entries are not walked.
        {zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                               "sources": {"0": {}}}]})"),
         {}},
        {zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                               "sources": 3}]})"),
         {}},
        {zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                               "sources": ""}]})"),
         {}},
        {zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                               "sources": []}]})"),
         {}},
        {zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                               "sources": [7]}]})"),
         {"Salon-video-0-source-0-id", "Salon-video-0-source-0-name"}},
    };
    for (const auto& c : cases) {
        const std::optional<IssueList> issues = validateZone("Salon", "Salon", parse(c.document));
        ASSERT_TRUE(issues.has_value()) << c.document;
        EXPECT_EQ(idsOf(*issues), c.ids) << c.document;
    }
}

// The text test on UTF-8 bytes: white space is the set named for the room
// name, device names and icons, nothing more.
TEST(ValidateZone, TextTestTrimsExactlyTheWhiteSpaceSet) {
    const struct {
        const char* bytes;
        bool missing;
    } cases[] = {
        {"", true},
        {" ", true},
        {"\t\n\v\f\r ", true},
        {"\xC2\xA0", true},                             // no-break space
        {"\xEF\xBB\xBF", true},                         // U+FEFF
        {"\xE1\x9A\x80", true},                         // ogham space mark (Zs)
        {"\xE2\x80\x80\xE2\x80\x85\xE2\x80\x8A", true}, // en quad .. hair space (Zs)
        {"\xE2\x80\xAF", true},                         // narrow no-break space (Zs)
        {"\xE2\x81\x9F", true},                         // medium mathematical space (Zs)
        {"\xE3\x80\x80", true},                         // ideographic space (Zs)
        {"\xE2\x80\xA8\xE2\x80\xA9", true},             // line and paragraph separators
        {" \xC2\xA0\t\xE3\x80\x80\n", true},
        {"a", false},
        {"  Salon  ", false},
        {"\xC2\x85", false},         // next line is not in the set
        {"\xE2\x80\x8B", false},     // zero width space is no space separator
        {"\xE1\xA0\x8E", false},     // Mongolian vowel separator is no longer Zs
        {"\xE2\x80\x8C", false},     // zero width non-joiner
        {"\x1C\x1D\x1E\x1F", false}, // information separators
        {"\xC2", false},             // truncated sequences are not white space
        {"\xE2\x80", false},
        {"\xEF\xBB", false},
        {" \xFF ", false},
        {"\xE2\x80\xA8x", false},
        {"0", false},
        {"\xC3\xA9", false}, // é
    };
    for (const auto& c : cases) {
        Json document = parse(R"({"ws_url": "ws://x", "zone_id": 1})");
        document["room_name"] = std::string(c.bytes);
        const IssueList issues = validate(document);
        EXPECT_EQ(idsOf(issues),
                  c.missing ? std::vector<std::string>{"Salon-room_name"} : std::vector<std::string>{})
            << ::testing::PrintToString(std::string(c.bytes));
    }
    // Falsy non-text values are missing text, not unreadable text.
    for (const char* value : {"null", "false", "0", "0.0", "-0.0"}) {
        const std::string text =
            std::string(R"({"ws_url": "ws://x", "zone_id": 1, "room_name": )") + value + "}";
        EXPECT_THAT(idsOf(text), ElementsAre("Salon-room_name")) << value;
    }
    // The same test names the preset icon and a source name.
    EXPECT_THAT(
        idsOf(zoneWithDevices(R"({"light_presets": [{"name": "P", "join_id": 1, "icon": "\u3000"}]})")),
        ElementsAre("Salon-preset-0-icon"));
    EXPECT_THAT(
        idsOf(zoneWithDevices(R"({"video_zones": [{"name": "V", "commands": {"ushort": {"source_select": 1}},
                                                          "sources": [{"id": 1, "name": "\ufeff"}]}]})")),
        ElementsAre("Salon-video-0-source-0-name"));
}

TEST(ValidateZone, JoinTestCountsZeroAndAnyNonEmptyValueAsPresent) {
    const struct {
        const char* value;
        bool missing;
    } cases[] = {
        {"null", true}, {"false", true}, {R"("")", true},   {"0", false},       {"0.0", false}, {"12", false},
        {"-1", false},  {"true", false}, {R"(" ")", false}, {R"("12")", false}, {"[]", false},  {"{}", false},
    };
    for (const auto& c : cases) {
        const std::string devices =
            std::string(
                R"({"blinds": [{"name": "B", "commands": {"digital": {"up": 1, "down": 1, "stop": )") +
            c.value + "}}}]}";
        EXPECT_EQ(idsOf(zoneWithDevices(devices)),
                  c.missing ? std::vector<std::string>{"Salon-blind-0-stop"} : std::vector<std::string>{})
            << c.value;
    }
    EXPECT_THAT(idsOf(zoneWithDevices(
                    R"({"blinds": [{"name": "B", "commands": {"digital": {"up": 1, "down": 1}}}]})")),
                ElementsAre("Salon-blind-0-stop"));
}

TEST(DisplayName, UsesANonEmptyTextNameElseTheFallbackAndPosition) {
    const struct {
        const char* record;
        const char* word;
        std::size_t index;
        const char* expected;
    } cases[] = {
        {R"({"name": "Plafond"})", "Lumière #", 0, "Plafond"},
        {R"({"name": "   "})", "Lumière #", 0, "   "},
        {R"({"name": "Store salon", "commands": {}})", "Store #", 4, "Store salon"},
        {R"({})", "Lumière #", 2, "Lumière #3"},
        {R"({"name": null})", "Store #", 0, "Store #1"},
        {R"({"name": false})", "Audio #", 1, "Audio #2"},
        {R"({"name": 0})", "Video #", 9, "Video #10"},
        {R"({"name": ""})", "HVAC #", 0, "HVAC #1"},
        {R"({"name": ""})", "Preset #", 99, "Preset #100"},
        {R"({"name": ""})", "Source #", 1, "Source #2"},
        {"5", "Lumière #", 0, "Lumière #1"},
        {"null", "Store #", 1, "Store #2"},
        {R"(["Plafond"])", "Lumière #", 0, "Lumière #1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayName(parse(c.record), c.word, c.index), c.expected) << c.record;
}

} // namespace
} // namespace norel
