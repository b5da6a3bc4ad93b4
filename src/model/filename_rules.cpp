#include "model/filename_rules.h"

#include "model/utf8_text.h"

#include <cstdlib>
#include <utf8proc.h>

namespace norel {

namespace {

// Canonical decomposition, after any invalid UTF-8 has been turned into U+FFFD (which the filter
// below drops), so that no input can make the decomposition fail.
std::string decomposed(std::string_view text) {
    std::string valid = decodeUtf8Text(text);
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), static_cast<utf8proc_ssize_t>(valid.size()),
        &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE));
    if (length < 0) {
        return valid; // out of memory: filtering without decomposition still yields a safe name
    }
    std::string result(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
    std::free(mapped);
    return result;
}

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// After decomposition, dropping the combining marks and then every other non-kept character leaves
// exactly the kept ASCII bytes: every byte of a multi-byte character is 0x80 or above.
std::string keepOnly(std::string_view text, bool keepSeparators) {
    std::string result;
    for (const char c : decomposed(text)) {
        if (isAsciiAlnum(c) || (keepSeparators && (c == '_' || c == '-'))) {
            result += c;
        }
    }
    return result.empty() ? std::string("zone") : result;
}

} // namespace

std::string filenameFromName(std::string_view name) {
    return keepOnly(name, false);
}

std::string sanitizeFilename(std::string_view typed) {
    return keepOnly(typed, true);
}

} // namespace norel
