/*
 * Checks parseDocument, the strict reader. The tests cover member order and repeated names,
 * refusal of any text outside strict JSON, the exact depth limit kMaxDocumentDepth, and agreement
 * with the Json library's strict parser on thousands of randomly edited samples. Every case that
 * loads is also written with writeDocument and read back to the same tree. The nested helper
 * builds deep inputs, and sameValues compares trees while tolerating tiny gaps in numbers at or
 * above 2^63.
 */
#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/record_makers.h"
#include "model/utf8_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <string>

namespace norel {
namespace {

TEST(DocumentReader, MembersKeepFileOrderAndARepeatedNameKeepsItsFirstPlace) {
    const std::optional<Json> document = parseDocument(R"({"z":1,"a":2,"z":3,"m":4})");
    ASSERT_TRUE(document.has_value());
    // The name z comes twice. The dump holds the later value 3 in the slot where z first appeared,
    // so a repeat replaces the value but not the position.
    EXPECT_EQ(document->dump(), R"({"z":3,"a":2,"m":4})");
}

TEST(DocumentReader, AHugeObjectLoadsWithRepeatedNamesInTheirFirstPlace) {
    constexpr int count = 100000;
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    text += R"("k5":-1,"k99999":-2})";
    const std::optional<Json> document = parseDocument(text);
    ASSERT_TRUE(document.has_value());
    // The two repeats add no member, so the size stays at 100000.
    ASSERT_EQ(document->size(), static_cast<std::size_t>(count));
    const auto fifth = std::next(document->begin(), 5);
    // k5 keeps index 5 but reads -1 from its repeat, and k99999 stays last with -2.
    EXPECT_EQ(fifth.key(), "k5");
    EXPECT_EQ(fifth.value(), -1);
    EXPECT_EQ(std::prev(document->end()).key(), "k99999");
    EXPECT_EQ(std::prev(document->end()).value(), -2);
}

// Wraps the digit 1 in depth copies of open and close, so nested(2, "[", "]") gives [[1]] and
// nested(1, "{\"a\":", "}") gives {"a":1}. The reserve counts each pair plus that one digit.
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

// The depth cases pin the limit exactly: kMaxDocumentDepth levels load and one more does not.
// 1e999 overflows and is refused, while 1e-999 underflows to zero and loads. A NUL byte is refused
// anywhere in raw text but loads when escaped. Any JSON value, not only an object, is accepted as
// a whole document.
TEST(DocumentReader, BadInputGivesNoDocumentAndNeverCrashes) {
    const struct {
        const char* label;
        std::string text;
        bool parses;
    } cases[] = {
        {"garbage", std::string("\x89PNG\r\n\x1a\n\xFF\x00\x13", 11), false},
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
    // Only b, the library's value, decides whether the loose rule applies, and the gap it then
    // allows is 1e-12 of b's size.
    if (a.is_number() && b.is_number() && std::fabs(b.get<double>()) >= 9223372036854775808.0)
        return std::fabs(a.get<double>() - b.get<double>()) <= std::fabs(b.get<double>()) * 1e-12;
    // Checking type and size first lets the loops below walk both trees together without running
    // past the end of b.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Objects must match member by member in order, so the same members in another order count
        // as different.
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

TEST(DocumentReader, ReaderAgreesWithTheLibraryOnEditedDocuments) {
    const std::string samples[] = {
        writeDocument(makeZoneDocument(3, "Salon")),
        R"({"a":[1,-2,3.5e+2,-0,0.25E-1,18446744073709551615,-9223372036854775808,1e400],"b":"x\"\\\/\u00e9\ud83d\ude00\n","c":{"t":true,"f":false,"n":null},"a":{}})",
        "[\"é😀\", 12.0, 123456789012345678901234, {\"k\" : [ ] }]",
    };
    // Edits draw from JSON punctuation, digits, the letters of true, false and null, a tab,
    // control bytes and a few high bytes, so most results stay close to valid text.
    const std::string alphabet = "{}[]\",:\\ -+.eE0123456789tfnula\tu\x01\x7f\xc3\xa9\xed\xa0\xff";
    // A fixed seed makes every run apply the same edits, so a failing text printed by the
    // assertion can be reproduced.
    std::mt19937 random(20240615);
    int parsed = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string text = samples[random() % std::size(samples)];
        const int edits = 1 + static_cast<int>(random() % 3);
        // The empty check guards the modulo on the next line, which would divide by zero once
        // deletions had used up the text.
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
        // With no callback and exceptions turned off, the library returns a discarded value for
        // text it refuses instead of throwing.
        const Json reference = Json::parse(text, nullptr, false);
        // Both readers must accept or refuse the same text, and the assertion stops at the first
        // disagreement.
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

TEST(DocumentReader, EscapedTextReadsAsPlainCharacters) {
    const std::optional<Json> document =
        parseDocument(R"(["a\u0000b", "\u00c9t\u00e9", "\/", "\ud83d\ude00"])");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(*document, Json::array({std::string("a\0b", 3), "Été", "/", "😀"}));
}

} // namespace
} // namespace norel
