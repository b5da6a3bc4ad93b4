#include "validation/value_tests.h"

#include <cstdint>

namespace norel::values {

namespace {

bool isZeroNumber(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() == 0;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() == 0;
    case Json::value_t::number_float:
        return value.get<double>() == 0.0; // -0.0 too
    default:
        return false;
    }
}

// Byte length of the white-space character that starts at `at`, or 0.
std::size_t whiteSpaceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t offset) -> unsigned {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0x100u;
    };
    const unsigned first = byte(0);
    switch (first) {
    case 0x09: // tab
    case 0x0A: // line feed
    case 0x0B: // vertical tab
    case 0x0C: // form feed
    case 0x0D: // carriage return
    case 0x20: // blank
        return 1;
    case 0xC2: // U+00A0 no-break space
        return byte(1) == 0xA0 ? 2 : 0;
    case 0xE1: // U+1680 ogham space mark
        return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;
    case 0xE2: {
        const unsigned second = byte(1);
        const unsigned third = byte(2);
        if (second == 0x80) {
            // U+2000..U+200A spaces, U+2028 line and U+2029 paragraph separators,
            // U+202F narrow no-break space
            if ((third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF)
                return 3;
            return 0;
        }
        return second == 0x81 && third == 0x9F ? 3 : 0; // U+205F medium mathematical space
    }
    case 0xE3: // U+3000 ideographic space
        return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;
    case 0xEF: // U+FEFF zero width no-break space
        return byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

} // namespace

bool isFalsy(const Json* value) {
    if (value == nullptr || value->is_null())
        return true;
    if (value->is_boolean())
        return !value->get<bool>();
    if (value->is_string())
        return value->get_ref<const std::string&>().empty();
    return isZeroNumber(*value);
}

bool isBlank(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = whiteSpaceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

TextVerdict textTest(const Json* value) {
    if (isFalsy(value))
        return TextVerdict::Missing;
    if (!value->is_string())
        return TextVerdict::Unreadable;
    return isBlank(value->get_ref<const std::string&>()) ? TextVerdict::Missing : TextVerdict::Present;
}

bool joinMissing(const Json* value) {
    if (value == nullptr || value->is_null())
        return true;
    if (value->is_boolean())
        return !value->get<bool>();
    if (value->is_string())
        return value->get_ref<const std::string&>().empty();
    return false;
}

} // namespace norel::values
