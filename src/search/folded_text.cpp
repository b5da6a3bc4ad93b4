#include "search/folded_text.h"

#include "model/utf8_text.h"

#include <array>
#include <utf8proc.h>

namespace norel {

namespace {

constexpr auto kFoldOptions = static_cast<utf8proc_option_t>(
    UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_IGNORE);

// Appends the folded form of the character at `pos` and returns its length.
template <typename Emit> std::size_t foldCharacter(std::string_view text, std::size_t pos, Emit&& emit) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        emit(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte));
        return 1;
    }
    utf8proc_int32_t codePoint = 0xFFFD;
    const utf8proc_ssize_t read =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                         static_cast<utf8proc_ssize_t>(text.size() - pos), &codePoint);
    const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 1;
    if (read <= 0)
        codePoint = 0xFFFD;
    std::array<utf8proc_int32_t, 32> folded{};
    int boundary = 0;
    const utf8proc_ssize_t count =
        utf8proc_decompose_char(codePoint, folded.data(), folded.size(), kFoldOptions, &boundary);
    std::string bytes;
    if (count < 0 || count > static_cast<utf8proc_ssize_t>(folded.size())) {
        appendUtf8(bytes, static_cast<std::uint32_t>(codePoint));
    } else {
        for (utf8proc_ssize_t i = 0; i < count; ++i)
            appendUtf8(bytes, static_cast<std::uint32_t>(folded[std::size_t(i)]));
    }
    for (char c : bytes)
        emit(c);
    return length;
}

} // namespace

std::pair<std::size_t, std::size_t> FoldedText::originalRange(std::size_t from, std::size_t to) const {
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
