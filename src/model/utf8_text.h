#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 as the project files hold it: decoding file bytes, telling valid text
// from invalid, and encoding a code point.
namespace norel {

// Decodes file bytes as UTF-8: a leading byte-order mark is dropped and every
// invalid sequence becomes U+FFFD.
std::string decodeUtf8Text(std::string_view bytes);
// The same, taking the bytes: valid text (the common case) is returned
// without being copied.
std::string decodeUtf8Text(std::string&& bytes);
inline std::string decodeUtf8Text(const char* bytes) {
    return decodeUtf8Text(std::string_view(bytes));
}

// Length of the well-formed sequence at `pos` (pos < bytes.size()), or 0 when
// it is ill-formed: overlong forms, surrogates, code points beyond U+10FFFF and
// sequences cut short are all ill-formed.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t pos);

bool isValidUtf8(std::string_view bytes);

// The text with one U+FFFD for each maximal ill-formed part, as decodeUtf8Text
// gives it, without looking for a byte-order mark.
std::string replaceInvalidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void appendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace norel
