#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text as a search compares it: letter case and accents put aside.
namespace norel {

// A text folded for matching, and where each of its bytes came from.
struct FoldedText {
    // The text in lower case and without marks, in compatibility form
    // ("Éclairage" gives "eclairage", "ß" gives "ss", "ﬁ" gives "fi").
    std::string folded;
    // For each byte of `folded`, the offset in the original text of the
    // character it comes from; one more entry, the original's length. Empty
    // for a text of ASCII only, whose folded bytes keep their places.
    std::vector<std::uint32_t> origin;

    // The original bytes [begin, end) that the folded bytes [from, to) come
    // from, whole characters.
    std::pair<std::size_t, std::size_t> originalRange(std::size_t from, std::size_t to) const;
};

// Folds a UTF-8 text; a byte that is no UTF-8 counts as U+FFFD.
FoldedText foldText(std::string_view text);
// The folded text alone, as a query is folded.
std::string foldForSearch(std::string_view text);

} // namespace norel
