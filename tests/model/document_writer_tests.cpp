/*
 * Checks the text form writeDocument saves documents in. That form uses two-space indentation and
 * puts each member or element on its own line. Empty containers stay on one line, member order is
 * kept, and no newline follows the last brace. Several tests feed the output back through
 * parseDocument, so the reader and writer must agree with each other. Strings are escaped
 * minimally, and integral numbers lose their fraction. A deep tree is written on a small thread
 * stack.
 */
#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/record_makers.h"
#include "model/utf8_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>

namespace norel {
namespace {

// These are the bytes that replace text that is not valid UTF-8, as the last string case shows.
const std::string kFffd = "\xEF\xBF\xBD";

// The count is the brace, a newline, two spaces, the quoted name, a colon and a space, the empty
// array, a newline and the closing brace. That makes 17, so no trailing newline is added.
TEST(DocumentWriter, NewRegistryIsExactlySeventeenBytes) {
    const std::string text = writeDocument(makeZoneRegistry());
    EXPECT_EQ(text, "{\n  \"zones\": []\n}");
    EXPECT_EQ(text.size(), 17u);
}

TEST(DocumentWriter, NewZoneDocumentIsWrittenInTheFileForm) {
    EXPECT_EQ(writeDocument(makeZoneDocument(3, "Salon")), R"({
  "zone_id": 3,
  "room_name": "Salon",
  "ws_url": "",
  "devices": {
    "lights": [],
    "light_presets": [],
    "blinds": [],
    "audio_zones": [],
    "video_zones": [],
    "hvac": [],
    "global": {
      "commands": {
        "digital": {
          "power_on": null,
          "power_off": null
        }
      }
    }
  }
})");
}

TEST(DocumentWriter, ReadingAndWritingChangesOnlyTheForm) {
    // Members the editor does not know sit at the top, in devices, in a record and in a command
    // group; the file uses tabs, other spacing, \u escapes and a zero fraction.
    const std::string file = "\xEF\xBB\xBF{\"zone_id\":3,\"x_top\":{\"z\":1,\"a\":[true,false,null]},"
                             "\"room_name\":\"S\\u00e9jour \\ud83d\\ude00\",\"ws_url\":\"ws://h\\/x\",\n"
                             "\t\"devices\" : {\"x_devices\":[],\"lights\":[{\"name\":\"L\",\"x_record\":{},"
                             "\"is_rgb\":false,\"commands\":{\"digital\":{\"power_on\":12.0,\"x_group\":-7}},"
                             "\"red\":1,\"green\":2,\"blue\":3}]}}\r\n";
    // The bytes before the opening brace, the closing carriage return and newline, the tabs and
    // the odd spacing are all gone from the written text. Unknown x_ members keep their place.
    const std::optional<Json> document = parseDocument(decodeUtf8Text(file));
    ASSERT_TRUE(document.has_value());
    const std::string written = writeDocument(*document);
    EXPECT_EQ(written, R"({
  "zone_id": 3,
  "x_top": {
    "z": 1,
    "a": [
      true,
      false,
      null
    ]
  },
  "room_name": "Séjour 😀",
  "ws_url": "ws://h/x",
  "devices": {
    "x_devices": [],
    "lights": [
      {
        "name": "L",
        "x_record": {},
        "is_rgb": false,
        "commands": {
          "digital": {
            "power_on": 12,
            "x_group": -7
          }
        },
        "red": 1,
        "green": 2,
        "blue": 3
      }
    ]
  }
})");
    // The written form is stable.
    const std::optional<Json> again = parseDocument(written);
    ASSERT_TRUE(again.has_value());
    // Writing the written text again gives the same bytes, so saving an unchanged document twice
    // changes nothing.
    EXPECT_EQ(writeDocument(*again), written);
}

// A lone scalar or empty container is written bare. An empty container nested at any depth stays
// on one line.
TEST(DocumentWriter, ScalarsAndEmptyContainersAtAnyPlace) {
    const struct {
        Json value;
        std::string text;
    } cases[] = {
        {Json::object(), "{}"},
        {Json::array(), "[]"},
        {Json("text"), "\"text\""},
        {Json(nullptr), "null"},
        {Json::parse(R"([[],{},[[]],{"a":{}}])"),
         "[\n  [],\n  {},\n  [\n    []\n  ],\n  {\n    \"a\": {}\n  }\n]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeDocument(c.value), c.text);
    }
}

TEST(DocumentWriter, StringsEscapeOnlyQuotesBackslashesAndControlCharacters) {
    const struct {
        std::string value;
        std::string text;
    } cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir", R"("C:\\dir")"},
        {"ws://host/path", R"("ws://host/path")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000b\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"é ß 客厅 🏠 \xE2\x80\xA8", "\"é ß 客厅 🏠 \xE2\x80\xA8\""},
        // Text that is not UTF-8 never reaches a file as such.
        {"a\xFF"
         "b",
         "\"a" + kFffd + "b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeDocument(Json(c.value)), c.text);
        // Member names follow the same rules.
        Json object = Json::object();
        // A string used as a key must carry the same escaping, followed by a colon, a space and
        // the value.
        object[c.value] = 1;
        EXPECT_EQ(writeDocument(object), "{\n  " + c.text + ": 1\n}");
    }
}

// The value -0.0 loses its sign, and NaN becomes null. Integral doubles up to 1e300 are spelled
// out in full digits. The value 1.5e-7 keeps an exponent, while 0.000001 is written plainly.
TEST(DocumentWriter, NumbersWithAnIntegralValueAreWrittenAsIntegers) {
    const struct {
        Json value;
        std::string text;
    } cases[] = {
        {Json(12.0), "12"},
        {Json(-3.0), "-3"},
        {Json(-0.0), "0"},
        {Json(1e20), "100000000000000000000"},
        {Json(1e300), "1" + std::string(300, '0')},
        {Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Json(0.5), "0.5"},
        {Json(0.1), "0.1"},
        {Json(-123.456), "-123.456"},
        {Json(1.5e-7), "1.5e-7"},
        {Json(0.000001), "0.000001"},
        {Json(std::nan("")), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeDocument(c.value), c.text);
    }
}

TEST(DocumentWriter, FractionalNumbersReadBackExactly) {
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3 * 1e-10,
                             123456.789,
                             5e-324,
                             1.7976931348623157e308,
                             9007199254740993.5,
                             0.30000000000000004};
    for (const double value : values) {
        const std::optional<Json> back = parseDocument(writeDocument(Json(value)));
        ASSERT_TRUE(back.has_value()) << value;
        // On failure the message shows the written text. The list includes the smallest subnormal
        // and the largest finite double.
        EXPECT_EQ(back->get<double>(), value) << writeDocument(Json(value));
    }
}

// Runs the writer on a thread with a small stack: a writer that recursed once per level would
// overflow it long before the end of the tree.
void* writeOnSmallStack(void* tree) {
    // The string is allocated on the heap because only a pointer can pass through pthread_join.
    // The test takes ownership of it.
    return new std::string(writeDocument(*static_cast<const Json*>(tree)));
}

TEST(DocumentWriter, WritingADeepTreeUsesNoRecursion) {
    constexpr int depth = 4000;
    Json tree = Json::array();
    for (int i = 0; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(tree));
        tree = std::move(outer);
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // At 64 KiB for 4001 nesting levels, each level gets about 16 bytes of stack.
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &writeOnSmallStack, &tree), 0);
    pthread_attr_destroy(&attributes);
    void* result = nullptr;
    pthread_join(thread, &result);
    const std::unique_ptr<std::string> text(static_cast<std::string*>(result));

    // Each level opens and closes on its own line around the innermost "[]".
    EXPECT_EQ(text->size(), 2u * (depth + 1) * (depth + 1));
    // These nine bytes are the outer bracket, the second bracket indented by two spaces, and the
    // start of the third level's four-space indent.
    EXPECT_EQ(text->substr(0, 9), "[\n  [\n   ");
    EXPECT_EQ(text->substr(text->size() - 6), "\n  ]\n]");
}

} // namespace
} // namespace norel
