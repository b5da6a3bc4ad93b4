/*
 * Checks the UTF-8 helpers on hand-picked byte strings. Decoding removes one leading byte-order
 * mark and turns each invalid sequence into kFffd. Validity checking and replacement must agree
 * with each other, also around long plain-ASCII runs. Encoding must give each length class its
 * shortest form.
 */
#include "model/utf8_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace norel {
namespace {

// The bytes each invalid sequence becomes in the expected texts.
const std::string kFffd = "\xEF\xBF\xBD";

// A truncated but well-started sequence becomes one replacement ("\xE2\x82" gives a single kFffd).
// Bytes that can never begin or continue a valid sequence each become their own replacement, as in
// the overlong and surrogate cases. A NUL byte in the middle is kept as text.
TEST(Utf8Text, DecodingDropsABomAndReplacesEachInvalidSequence) {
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
    // Both overloads are run on each case, the borrowed view and the moved-in string, and must
    // give the same text.
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8Text(std::string_view(c.bytes)), c.text);
        // Given away, the bytes decode the same.
        std::string owned = c.bytes;
        EXPECT_EQ(decodeUtf8Text(std::move(owned)), c.text);
    }
}

// The run lengths place the bad byte right after 17 ASCII bytes, as the eighth byte of the first
// 8-byte word, or as a cut-short sequence after 24 bytes. This reaches the bytes on either side of
// an ASCII block.
TEST(Utf8Text, ValidityLooksAtEveryByteBeforeAndAfterLongAsciiRuns) {
    const struct {
        const char* label;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"a byte-order mark is text", "\xEF\xBB\xBF", true},
        {"every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"NUL", std::string("a\0b", 3), true},
        {"invalid after a long run", std::string(17, 'a') + "\xFF", false},
        {"invalid at the end of a word", std::string(7, 'a') + "\x80" + std::string(8, 'b'), false},
        {"valid between long runs", std::string(16, 'a') + "\xC3\xA9" + std::string(9, 'b'), true},
        {"cut short after a long run", std::string(24, 'a') + "\xF0\x9F\x98", false},
        {"overlong", "\xC0\x80", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    // The byte-order-mark case counts as valid here, so replaceInvalidUtf8 keeps a leading mark,
    // unlike decodeUtf8Text.
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.label;
        // Valid text is never changed; invalid text always is.
        EXPECT_EQ(replaceInvalidUtf8(c.bytes) == c.bytes, c.valid) << c.label;
    }
}

// The code points are the first and last of each encoded length, plus the two neighbours of the
// surrogate range, 0xD7FF and 0xE000.
TEST(Utf8Text, EachCodePointIsEncodedInItsShortestForm) {
    const struct {
        std::uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    // Encoding after an existing "x" shows that appendUtf8 appends rather than replaces. Reading
    // the length at offset 1 checks that utf8SequenceLength agrees with what was written.
    for (const auto& c : cases) {
        std::string out = "x";
        appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.bytes) << c.codePoint;
        EXPECT_EQ(utf8SequenceLength(out, 1), c.bytes.size()) << c.codePoint;
    }
}

} // namespace
} // namespace norel
