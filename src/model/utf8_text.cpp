#include "model/utf8_text.h"

#include <cstring>

namespace norel {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when it is ill-formed. `consumed` receives
// the length of its maximal well-formed prefix, so that one U+FFFD replaces exactly that prefix (the
// Unicode "maximal subpart" practice, also what browsers and Rust do).
std::size_t sequenceLength(std::string_view bytes, std::size_t pos, std::size_t& consumed) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    consumed = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // overlong forms
        } else if (lead == 0xED) {
            high = 0x9F; // UTF-16 surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90; // overlong forms
        } else if (lead == 0xF4) {
            high = 0x8F; // beyond U+10FFFF
        }
    } else {
        return 0; // continuation byte, C0, C1 or F5..FF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= bytes.size()) {
            return 0;
        }
        const unsigned char next = byte(pos + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) {
            return 0;
        }
        consumed = i + 1;
    }
    return length;
}

// End of the run of ASCII bytes that starts at `pos`, eight bytes at a time: nearly all of a
// project file is ASCII.
std::size_t asciiRunEnd(std::string_view bytes, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (bytes.size() - pos >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, 8);
        if ((word & kHighBits) != 0) {
            break;
        }
        pos += 8;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

} // namespace

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t pos) {
    std::size_t consumed = 0;
    return sequenceLength(bytes, pos, consumed);
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t consumed = 0;
    for (std::size_t pos = asciiRunEnd(bytes, 0); pos < bytes.size(); pos = asciiRunEnd(bytes, pos)) {
        const std::size_t length = sequenceLength(bytes, pos, consumed);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string replaceInvalidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t consumed = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Copy the longest valid stretch at once, then replace the ill-formed part after it.
        const std::size_t start = pos;
        for (pos = asciiRunEnd(bytes, pos); pos < bytes.size(); pos = asciiRunEnd(bytes, pos)) {
            const std::size_t length = sequenceLength(bytes, pos, consumed);
            if (length == 0) {
                break;
            }
            pos += length;
        }
        out.append(bytes.data() + start, pos - start);
        if (pos < bytes.size()) {
            out += kReplacement;
            pos += consumed;
        }
    }
    return out;
}

std::string decodeUtf8Text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return replaceInvalidUtf8(bytes);
}

std::string decodeUtf8Text(std::string&& bytes) {
    std::string_view text(bytes);
    const bool mark = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (mark) {
        text.remove_prefix(3);
    }
    if (!isValidUtf8(text)) {
        return replaceInvalidUtf8(text);
    }
    if (mark) {
        bytes.erase(0, 3);
    }
    return std::move(bytes);
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace norel
