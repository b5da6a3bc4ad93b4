/*
 * Tests text folding for search. foldText and foldForSearch must give the same folded form: case,
 * accents, ligatures and full-width letters become plain lower case, other characters stay as they
 * are, and invalid UTF-8 becomes U+FFFD. For non-ASCII input, foldText also records an offset into
 * the original for each folded byte. originalRange uses these offsets to map a match in the folded
 * text back onto whole characters of the original.
 */
#include "search/folded_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace norel {
namespace {

TEST(FoldedTextTest, CaseAndAccentsArePutAsideAndEachFoldedByteKnowsItsCharacter) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Éclairage", "eclairage"},
        {"SALON", "salon"},
        {"Pièce à vivre", "piece a vivre"},
        {"Straße", "strasse"},
        {"ﬁlm", "film"},               // a ligature
        {"ＴＶ", "tv"},                // full-width letters
        {"E\xCC\x81t\xC3\xA9", "ete"}, // a decomposed accent, a composed one
        {"💡 Spot", "💡 spot"},          // emoji stay as they are
        {"ws://10.0.4.20:8080", "ws://10.0.4.20:8080"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"}, // no UTF-8: U+FFFD
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FoldedText folded = foldText(c.text);
        EXPECT_EQ(folded.folded, c.folded);
        EXPECT_EQ(foldForSearch(c.text), c.folded);
        // Only a text beyond ASCII keeps where each folded byte comes from.
        const std::string text = c.text;
        // For pure ASCII input the origin table is expected to stay empty.
        if (std::all_of(text.begin(), text.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
            EXPECT_TRUE(folded.origin.empty());
            continue;
        }
        // One offset for each folded byte, plus a final one equal to the original length that
        // marks the end.
        ASSERT_EQ(folded.origin.size(), folded.folded.size() + 1);
        EXPECT_EQ(folded.origin.back(), text.size());
    }
}

TEST(FoldedTextTest, AMatchInTheFoldedTextCoversWholeCharactersOfTheOriginal) {
    const struct {
        const char* text;
        const char* query; // folded
        const char* covered;
    } cases[] = {
        {"Éclairage terrasse", "eclairage", "Éclairage"},
        {"Grand Straße", "ss", "ß"},
        {"Grand Straße", "as", "aß"},
        {"Ete\xCC\x81", "te", "te\xCC\x81"}, // the accent after the letter goes with it
        {"Salon", "salon", "Salon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FoldedText folded = foldText(c.text);
        // The query is already folded, so a plain find locates it.
        const std::size_t at = folded.folded.find(c.query);
        ASSERT_NE(at, std::string::npos);
        // A match that ends partway through the folded bytes of one character is widened to that
        // whole character. For example, "as" in "Straße" covers a and the first s of the "ss" that
        // ß became, so it maps back to "aß".
        const auto [begin, end] = folded.originalRange(at, at + std::string(c.query).size());
        EXPECT_EQ(std::string(c.text).substr(begin, end - begin), c.covered);
    }
}

} // namespace
} // namespace norel
