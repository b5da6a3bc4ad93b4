/*
 * Pins the exact text writeDocument produces and checks how parseDocument and decodeUtf8Text feed
 * it. The written form uses two-space indentation with one member or element per line, keeps empty
 * containers as {} and [], writes integral numbers without a fraction, and escapes strings only
 * where JSON requires. Reading then writing must change only layout, keeping unknown members,
 * member order and the digits of numbers too large for 64 bits. Decoding drops a leading byte
 * order mark and replaces invalid UTF-8. A thread with a small stack shows the writer copes with a
 * tree thousands of levels deep.
 */
#include "model/document_text.h"
#include "model/record_makers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <pthread.h>
#include <random>
#include <string>

namespace norel {
namespace {

// The replacement text that decoding and writing put where bytes are not valid UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(DocumentText, NewRegistryIsExactlySeventeenBytes) {
    const std::string text = writeDocument(makeZoneRegistry());
    // Counting the bytes: brace and newline make 2, two spaces 4, "zones" 11, colon and space 13,
    // [] 15, newline 16 and the closing brace 17. No newline follows that brace.
    EXPECT_EQ(text, "{\n  \"zones\": []\n}");
    EXPECT_EQ(text.size(), 17u);
}

TEST(DocumentText, NewZoneDocumentIsWrittenInTheFileForm) {
    // Members come in the order the record maker sets them, empty arrays stay on one line, and
    // both power commands are written as null.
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

TEST(DocumentText, ReadingAndWritingChangesOnlyTheForm) {
    // Members the editor does not know sit at the top, in devices, in a record and in a command
    // group; the file uses tabs, other spacing, \u escapes and a zero fraction.
    const std::string file = "\xEF\xBB\xBF{\"zone_id\":3,\"x_top\":{\"z\":1,\"a\":[true,false,null]},"
                             "\"room_name\":\"S\\u00e9jour \\ud83d\\ude00\",\"ws_url\":\"ws://h\\/x\",\n"
                             "\t\"devices\" : {\"x_devices\":[],\"lights\":[{\"name\":\"L\",\"x_record\":{},"
                             "\"is_rgb\":false,\"commands\":{\"digital\":{\"power_on\":12.0,\"x_group\":-7}},"
                             "\"red\":1,\"green\":2,\"blue\":3}]}}\r\n";
    // decodeUtf8Text runs first and drops the leading mark before parsing. The trailing carriage
    // return and newline are plain whitespace after the document.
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
    // Writing what was written gives the same bytes, so the form is a fixed point after one save.
    EXPECT_EQ(writeDocument(*again), written);
}

TEST(DocumentText, ScalarsAndEmptyContainersAtAnyPlace) {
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
        // Empty containers are closed on one line at any depth, while non-empty ones open a line
        // for each element.
        EXPECT_EQ(writeDocument(c.value), c.text);
    }
}

TEST(DocumentText, StringsEscapeOnlyQuotesBackslashesAndControlCharacters) {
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
        // Using each value as a key checks that member names go through the same escaping.
        object[c.value] = 1;
        EXPECT_EQ(writeDocument(object), "{\n  " + c.text + ": 1\n}");
    }
}

// Integral doubles are written with all their digits and no exponent, so 1e300 becomes 1 followed
// by 300 zeros and -0.0 loses its sign. Fractional values get a short form that reads back, with
// an exponent for 1.5e-7 but not for 0.000001. NaN, which JSON cannot hold, is written as null.
TEST(DocumentText, NumbersWithAnIntegralValueAreWrittenAsIntegers) {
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

TEST(DocumentText, FractionalNumbersReadBackExactly) {
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3 * 1e-10,
                             123456.789,
                             5e-324,
                             1.7976931348623157e308,
                             9007199254740993.5,
                             0.30000000000000004};
    // 5e-324 and 1.7976931348623157e308 are the smallest subnormal and the largest finite double,
    // and 0.30000000000000004 needs seventeen digits. 9007199254740993.5 lies above 2^53, where
    // every double is an integer, so it takes the integral path of the previous test.
    for (const double value : values) {
        const std::optional<Json> back = parseDocument(writeDocument(Json(value)));
        ASSERT_TRUE(back.has_value()) << value;
        EXPECT_EQ(back->get<double>(), value) << writeDocument(Json(value));
    }
}

TEST(DocumentText, MembersKeepFileOrderAndARepeatedNameKeepsItsFirstPlace) {
    const std::optional<Json> document = parseDocument(R"({"z":1,"a":2,"z":3,"m":4})");
    ASSERT_TRUE(document.has_value());
    // The dump shows z holding its later value 3 but keeping the place it first took.
    EXPECT_EQ(document->dump(), R"({"z":3,"a":2,"m":4})");
}

TEST(DocumentText, AHugeObjectLoadsWithRepeatedNamesInTheirFirstPlace) {
    constexpr int count = 100000;
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    text += R"("k5":-1,"k99999":-2})";
    const std::optional<Json> document = parseDocument(text);
    ASSERT_TRUE(document.has_value());
    // Neither repeat adds a member: the size stays 100000, k5 stays at index 5 with -1, and k99999
    // stays last with -2.
    ASSERT_EQ(document->size(), static_cast<std::size_t>(count));
    const auto fifth = std::next(document->begin(), 5);
    EXPECT_EQ(fifth.key(), "k5");
    EXPECT_EQ(fifth.value(), -1);
    EXPECT_EQ(std::prev(document->end()).key(), "k99999");
    EXPECT_EQ(std::prev(document->end()).value(), -2);
}

// x_big and x_next differ only in a digit beyond what a double holds, yet each keeps its own text.
// 12.0, an ordinary number, is still rewritten as 12.
TEST(DocumentText, NumbersBeyondSixtyFourBitsKeepTheirDigitsThroughOpenAndSave) {
    // Two texts that the same double would hold, and ones it holds exactly, side by side.
    const std::string file = R"({
  "x_big": 99999999999999999999,
  "x_next": 99999999999999999998,
  "x_exact": 100000000000000000000,
  "x_negative": -99999999999999999999,
  "x_exponent": 1.5e300,
  "x_small": 12.0,
  "zone_id": 18446744073709551615
})";
    const std::optional<Json> document = parseDocument(file);
    ASSERT_TRUE(document.has_value());
    // Still numbers of about that size for whoever reads them.
    EXPECT_TRUE((*document)["x_big"].is_number());
    // Read as a double, x_big comes out within 1e6 of 1e20, so code that reads numbers still sees
    // about the right size.
    EXPECT_NEAR((*document)["x_big"].get<double>(), 1e20, 1e6);
    EXPECT_LT((*document)["x_negative"].get<double>(), -9e19);

    // A copy, as an edit of another member makes, writes the same digits.
    Json edited = *document;
    edited["zone_id"] = 4;
    EXPECT_EQ(writeDocument(edited), R"({
  "x_big": 99999999999999999999,
  "x_next": 99999999999999999998,
  "x_exact": 100000000000000000000,
  "x_negative": -99999999999999999999,
  "x_exponent": 1.5e300,
  "x_small": 12,
  "zone_id": 4
})");
    // Reading the written text again changes nothing.
    EXPECT_EQ(writeDocument(*parseDocument(writeDocument(edited))), writeDocument(edited));
}

// Each invalid byte of an overlong form, a surrogate or a value beyond U+10FFFF gives its own
// replacement, so three bytes give three. A valid start cut short gives one replacement for the
// whole prefix, and the byte after it is read afresh, as the A shows. A NUL byte is valid UTF-8
// and passes through.
TEST(DocumentText, DecodingDropsABomAndReplacesEachInvalidSequence) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF{}", "{}"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"}, // only the first one is a mark
        {"é😀\xF4\x8F\xBF\xBF", "é😀\xF4\x8F\xBF\xBF"},
        {"a\xFF\xFE"
         "b",
         "a" + kFffd + kFffd + "b"},
        {"\xC0\x80", kFffd + kFffd},                         // overlong NUL
        {"\xE0\x80\x80", kFffd + kFffd + kFffd},             // overlong three-byte form
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},             // a surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // beyond U+10FFFF
        {"\xE2\x82", kFffd},                                 // cut short at the end
        {"\xE2\x82"
         "A",
         kFffd + "A"},
        {"\x80\xBF", kFffd + kFffd},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8Text(c.bytes), c.text);
    }
}

// Builds depth opens, the digit 1, then depth closes, so nested(2, "[", "]") is [[1]].
std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + 1);
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Some inputs are decoded first so the mark cases show what the parser receives. A lone mark
// decodes to empty text. Of two marks only the first is dropped, which leaves text the parser
// refuses.
TEST(DocumentText, BadInputGivesNoDocumentAndNeverCrashes) {
    const struct {
        const char* label;
        std::string text;
        bool parses;
    } cases[] = {
        {"garbage", "\x89PNG\r\n\x1a\n\xFF\x00\x13", false},
        {"garbage decoded", decodeUtf8Text("\x89PNG\r\n\x1a\n\xFF"), false},
        {"only a mark", decodeUtf8Text("\xEF\xBB\xBF"), false},
        {"a second mark", decodeUtf8Text("\xEF\xBB\xBF\xEF\xBB\xBF{}"), false},
        {"empty", "", false},
        {"blanks", " \n\t ", false},
        {"deepest accepted", nested(kMaxDocumentDepth, "[", "]"), true},
        {"one level too deep", nested(kMaxDocumentDepth + 1, "[", "]"), false},
        {"deep arrays", nested(100000, "[", "]"), false},
        {"deep objects", nested(100000, "{\"a\":", "}"), false},
        {"unclosed deep", std::string(100000, '['), false},
        {"overflow", "1e999", false},
        {"negative overflow", "{\"a\": [-1e999]}", false},
        {"underflow reads as zero", "1e-999", true},
        {"huge integer reads as a number", "123456789012345678901234567890", true},
        {"lone high surrogate", R"("\ud800")", false},
        {"lone low surrogate", R"("\udc00")", false},
        {"high surrogate then letter", R"("\ud83dA")", false},
        {"surrogate pair", R"("\ud83d\ude00")", true},
        {"NUL after", std::string("{}\0", 3), false},
        {"NUL before", std::string("\0{}", 3), false},
        {"NUL as a value", std::string("{\"a\":\0}", 7), false},
        {"raw NUL in a string", std::string("\"a\0b\"", 5), false},
        {"escaped NUL in a string", R"("a\u0000b")", true},
        {"raw tab in a string", "\"a\tb\"", false},
        {"raw invalid UTF-8 in a string", "\"a\xFF\"", false},
        {"trailing comma in array", "[1,]", false},
        {"trailing comma in object", R"({"a":1,})", false},
        {"line comment", "// zone\n{}", false},
        {"block comment", "{/* zone */}", false},
        {"two documents", "{} {}", false},
        {"single quotes", "{'a':1}", false},
        {"bare name", "{a:1}", false},
        {"leading zero", "01", false},
        {"plus sign", "+1", false},
        {"NaN", "NaN", false},
        {"Infinity", "[Infinity]", false},
        {"cut short", R"({"zones": [)", false},
        {"zone file that is an array", "[]", true},
        {"zone file that is a string", "\"zone\"", true},
    };
    for (const auto& c : cases) {
        const std::optional<Json> document = parseDocument(c.text);
        EXPECT_EQ(document.has_value(), c.parses) << c.label;
        if (document) {
            // Whatever loads can be written and loads again.
            EXPECT_EQ(parseDocument(writeDocument(*document)), document) << c.label;
        }
    }
}

// The reader must agree with the JSON library's own strict reader, value for value, on
// near-valid text: seeded random edits of sample documents.
// Equal trees, except that numbers of 2^63 or more may sit a few units of the last place apart: the
// reader gives each text of such a number a double of its own.
bool sameValues(const Json& a, const Json& b) {
    // The bound is 2^63. Only b, the library's value, picks the loose rule, and the gap it then
    // allows is 1e-12 of b's size.
    if (a.is_number() && b.is_number() && std::fabs(b.get<double>()) >= 9223372036854775808.0)
        return std::fabs(a.get<double>() - b.get<double>()) <= std::fabs(b.get<double>()) * 1e-12;
    // Type and size are checked first so the paired walks below stay inside both trees.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Objects are compared member by member in order, so the same members in another order
        // count as different.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameValues(x.value(), y.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValues(a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}

TEST(DocumentText, ReaderAgreesWithTheLibraryOnEditedDocuments) {
    const std::string samples[] = {
        writeDocument(makeZoneDocument(3, "Salon")),
        R"({"a":[1,-2,3.5e+2,-0,0.25E-1,18446744073709551615,-9223372036854775808,1e400],"b":"x\"\\\/\u00e9\ud83d\ude00\n","c":{"t":true,"f":false,"n":null},"a":{}})",
        "[\"é😀\", 12.0, 123456789012345678901234, {\"k\" : [ ] }]",
    };
    const std::string alphabet = "{}[]\",:\\ -+.eE0123456789tfnula\tu\x01\x7f\xc3\xa9\xed\xa0\xff";
    // The fixed seed repeats the same edits on every run, so the printed failing text reproduces a
    // failure.
    std::mt19937 random(20240615);
    int parsed = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string text = samples[random() % std::size(samples)];
        const int edits = 1 + static_cast<int>(random() % 3);
        // The empty check keeps the modulo on the next line from dividing by zero after deletions.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                text.erase(at, 1);
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            default:
                text[at] = c;
            }
        }
        const std::optional<Json> mine = parseDocument(text);
        // With no callback and exceptions off, the library returns a discarded value for text it
        // refuses.
        const Json reference = Json::parse(text, nullptr, false);
        // Acceptance must agree before any values are compared, and the printed text is the input
        // that caused a disagreement.
        ASSERT_EQ(mine.has_value(), !reference.is_discarded()) << text;
        if (mine) {
            ASSERT_TRUE(sameValues(*mine, reference)) << text << "\n"
                                                      << mine->dump() << "\n"
                                                      << reference.dump();
            ++parsed;
        }
    }
    EXPECT_GT(parsed, 100); // the edits leave enough valid documents to compare values
}

TEST(DocumentText, EscapedTextReadsAsPlainCharacters) {
    const std::optional<Json> document =
        parseDocument(R"(["a\u0000b", "\u00c9t\u00e9", "\/", "\ud83d\ude00"])");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(*document, Json::array({std::string("a\0b", 3), "Été", "/", "😀"}));
}

// Runs the writer on a thread with a small stack: a writer that recursed once per level would
// overflow it long before the end of the tree.
void* writeOnSmallStack(void* tree) {
    // The string is made with new so it outlives the thread, and the test takes ownership of it
    // through the result of pthread_join.
    return new std::string(writeDocument(*static_cast<const Json*>(tree)));
}

TEST(DocumentText, WritingADeepTreeUsesNoRecursion) {
    constexpr int depth = 4000;
    Json tree = Json::array();
    // Each pass wraps the tree in a new array, moving rather than copying. The result is depth + 1
    // nested arrays with an empty one innermost.
    for (int i = 0; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(tree));
        tree = std::move(outer);
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The writer must fit in this 64 KiB stack while walking all 4000 levels.
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &writeOnSmallStack, &tree), 0);
    pthread_attr_destroy(&attributes);
    void* result = nullptr;
    pthread_join(thread, &result);
    // The unique_ptr frees the string made on the thread.
    const std::unique_ptr<std::string> text(static_cast<std::string*>(result));

    // Each level opens and closes on its own line around the innermost "[]".
    EXPECT_EQ(text->size(), 2u * (depth + 1) * (depth + 1));
    // The start shows the indent growing by two spaces per level, and the end shows it shrinking
    // back.
    EXPECT_EQ(text->substr(0, 9), "[\n  [\n   ");
    EXPECT_EQ(text->substr(text->size() - 6), "\n  ]\n]");
}

} // namespace
} // namespace norel
