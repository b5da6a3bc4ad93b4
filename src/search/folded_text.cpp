/*
 * Folds UTF-8 text for matching that ignores letter case and accents, one character at a time
 * through utf8proc. For each folded byte it records the offset of the character it came from, so a
 * match in the folded text maps back to whole characters of the original. Text of ASCII only takes
 * a shortcut that lowers A–Z and keeps no offsets. foldForSearch folds the same way without
 * offsets, so a query and the texts it is matched against come out alike.
 */
#include "search/folded_text.h"

#include <algorithm>
#include <array>
#include <utf8proc.h>

namespace norel {

namespace {

// IGNORE drops default-ignorable characters, so a character can fold to nothing and leave neither
// a byte nor an offset behind.
constexpr auto kFoldOptions = static_cast<utf8proc_option_t>(
    UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_IGNORE);

// Appends the folded form of the character at `pos` and returns its length.
template <typename Emit> std::size_t foldCharacter(std::string_view text, std::size_t pos, Emit&& emit) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // ASCII lowers only A–Z, the same as foldText's shortcut, so texts folded by either path and
    // the query agree.
    if (byte < 0x80) {
        emit(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte));
        return 1;
    }
    utf8proc_int32_t codePoint = 0xFFFD;
    const utf8proc_ssize_t read =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                         static_cast<utf8proc_ssize_t>(text.size() - pos), &codePoint);
    // An undecodable byte counts as one byte of U+FFFD, so the scan always moves forward.
    const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 1;
    if (read <= 0)
        codePoint = 0xFFFD;
    std::array<utf8proc_int32_t, 32> folded{};
    int boundary = 0;
    utf8proc_ssize_t count =
        utf8proc_decompose_char(codePoint, folded.data(), folded.size(), kFoldOptions, &boundary);
    // A negative count is an error; one above the buffer is the size utf8proc would have needed.
    // Either way the character is kept unchanged.
    if (count < 0 || count > static_cast<utf8proc_ssize_t>(folded.size())) {
        folded[0] = codePoint;
        count = 1;
    }
    for (utf8proc_ssize_t i = 0; i < count; ++i) {
        std::array<utf8proc_uint8_t, 4> bytes{};
        const utf8proc_ssize_t written = utf8proc_encode_char(folded[std::size_t(i)], bytes.data());
        for (utf8proc_ssize_t b = 0; b < written; ++b)
            emit(static_cast<char>(bytes[std::size_t(b)]));
    }
    return length;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::pair<std::size_t, std::size_t> FoldedText::originalRange(std::size_t from, std::size_t to) const {
    if (origin.empty())
        return {from, to};
    // Example: "ß" is two bytes folded to "ss" with origin [0, 0, 2]; the range (1, 2) gives begin
    // 0, the scan meets 2 at index 2, so [0, 2) is returned. The closing entry always differs from
    // origin[to - 1], so the scan stops there at the latest.
    const std::size_t begin = origin[from];
    // The end of the character the last byte comes from: the origin of the
    // next byte that comes from another character.
    std::size_t end = origin.back();
    for (std::size_t i = to; i < origin.size(); ++i)
        if (origin[i] != origin[to - 1]) {
            end = origin[i];
            break;
        }
    return {begin, end};
}

FoldedText foldText(std::string_view text) {
    FoldedText out;
    if (isAscii(text)) {
        out.folded.assign(text);
        for (char& c : out.folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    out.folded.reserve(text.size());
    out.origin.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto from = static_cast<std::uint32_t>(pos);
        pos += foldCharacter(text, pos, [&out, from](char c) {
            out.folded.push_back(c);
            out.origin.push_back(from);
        });
    }
    out.origin.push_back(static_cast<std::uint32_t>(text.size()));
    return out;
}

std::string foldForSearch(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        pos += foldCharacter(text, pos, [&out](char c) { out.push_back(c); });
    return out;
}

} // namespace norel
