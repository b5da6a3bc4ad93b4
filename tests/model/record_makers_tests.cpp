/*
 * Checks each record maker against the compact dump of the record it returns. The comparison fixes
 * both member order and default values, since the Json type keeps insertion order. Each made
 * record must also survive writeDocument followed by parseDocument unchanged. This ties the makers
 * to the saved-file form checked elsewhere.
 */
#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/record_makers.h"

#include <gtest/gtest.h>
#include <string>

namespace norel {
namespace {

// One maker result with a label for failure messages.
struct MakerCase {
    const char* label;
    Json made;
    // Compact text: it shows member order as well as values.
    std::string expected;
};

// These are the 22 digital commands of a video zone, all null: four arrows, enter, seven menu and
// transport keys, and key_0 to key_9. Unlike the other makers, the video zone lists ushort before
// digital.
const std::string kVideoDigital =
    R"("arrow_up":null,"arrow_down":null,"arrow_left":null,"arrow_right":null,"enter":null,)"
    R"("menu":null,"exit":null,"play":null,"pause":null,"stop":null,"next":null,"prev":null,)"
    R"("key_0":null,"key_1":null,"key_2":null,"key_3":null,"key_4":null,"key_5":null,"key_6":null,)"
    R"("key_7":null,"key_8":null,"key_9":null)";

TEST(RecordMakers, EveryMakerGivesItsMembersInOrderWithTheirDefaults) {
    const MakerCase cases[] = {
        {"registry", makeZoneRegistry(), R"({"zones":[]})"},
        {"zone entry", makeZoneEntry(7, "Salon", "Salon", "sofa.fill"),
         R"({"id":7,"name":"Salon","filename":"Salon","icon":"sofa.fill"})"},
        {"zone document", makeZoneDocument(3, "Salon"),
         R"({"zone_id":3,"room_name":"Salon","ws_url":"","devices":{"lights":[],"light_presets":[],)"
         R"("blinds":[],"audio_zones":[],"video_zones":[],"hvac":[],)"
         R"("global":{"commands":{"digital":{"power_on":null,"power_off":null}}}}})"},
        {"light", makeLight(),
         R"({"name":"Nouvelle lumière","is_rgb":false,"commands":{"digital":{"power_on":null,)"
         R"("power_off":null},"ushort":{"intensity":null}}})"},
        {"RGB light", makeRgbLight(),
         R"({"name":"Lumière RGB","is_rgb":true,"commands":{"digital":{"power_on":null,"power_off":null},)"
         R"("ushort":{"intensity":null,"red":null,"green":null,"blue":null}}})"},
        {"blind", makeBlind(),
         R"({"name":"Nouveau store","commands":{"digital":{"up":null,"stop":null,"down":null}}})"},
        {"audio zone", makeAudioZone(),
         R"({"name":"Nouvelle zone audio","commands":{"digital":{"mute_toggle":null},)"
         R"("ushort":{"volume":null}}})"},
        {"video zone", makeVideoZone(),
         R"({"name":"Nouvelle zone vidéo","commands":{"ushort":{"source_select":null},"digital":{)" +
             kVideoDigital + R"(}},"sources":[]})"},
        {"HVAC unit", makeHVAC(),
         R"({"name":"Climatisation","commands":{"ushort":{"setpoint_temperature":null,)"
         R"("current_temperature":null}}})"},
        {"light preset", makeLightPreset(),
         R"({"name":"Nouveau preset","join_id":null,"icon":"lightbulb.fill"})"},
        {"video source", makeVideoSource(4),
         R"({"id":4,"name":"Nouvelle source","icon":"tv.fill","show_keypad":false})"},
        // A given name replaces only the default name.
        {"named light", makeLight("Plafond"),
         R"({"name":"Plafond","is_rgb":false,"commands":{"digital":{"power_on":null,"power_off":null},)"
         R"("ushort":{"intensity":null}}})"},
        {"named video source", makeVideoSource(2, "Apple TV"),
         R"({"id":2,"name":"Apple TV","icon":"tv.fill","show_keypad":false})"},
    };
    for (const MakerCase& c : cases) {
        // dump() without indentation gives one line, so any change in member order or a default
        // makes the text differ.
        EXPECT_EQ(c.made.dump(), c.expected) << c.label;
        // What is made is written and read back unchanged.
        EXPECT_EQ(parseDocument(writeDocument(c.made)), c.made) << c.label;
    }
}

} // namespace
} // namespace norel
