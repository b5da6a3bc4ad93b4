#include "model/document_writer.h"

#include "model/exact_numbers.h"
#include "model/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

namespace norel {

namespace {

void appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string repaired;
    if (!isValidUtf8(text)) {
        // A file is always valid UTF-8, whatever a caller put into the tree.
        repaired = replaceInvalidUtf8(text);
        text = repaired;
    }
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Shortest decimal digits that read back as `value` (value > 0, finite), with the decimal exponent
// of the first digit. A stream with the classic locale stays correct whatever locale the process set.
void shortestDigits(double value, std::string& digits, int& exponent) {
    std::ostringstream writer;
    writer.imbue(std::locale::classic());
    writer << std::scientific;
    std::string text;
    for (int precision = 0; precision <= 17; ++precision) {
        writer.str({});
        writer.precision(precision);
        writer << value;
        text = writer.str();
        // The library's own reader: it is locale-independent and accepts subnormal values.
        const Json back = Json::parse(text, nullptr, false);
        if (back.is_number_float() && back.get<double>() == value) {
            break;
        }
    }
    const std::size_t e = text.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    exponent = std::stoi(text.substr(e + 1));
}

void appendFloat(std::string& out, double value) {
    if (appendExactNumberText(out, value)) {
        return;
    }
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no form for these; only a tree built in memory can hold them
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    std::string digits;
    int exponent = 0;
    shortestDigits(value, digits, exponent);
    const int size = static_cast<int>(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    if (std::trunc(value) == value) {
        // Integral values are plain integers at any size; the shortest digits followed by zeros
        // read back as the same double.
        out += digits;
        out.append(static_cast<std::size_t>(std::max(point - size, 0)), '0');
    } else if (point > 0 && point <= 21) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (point <= 0 && point > -6) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (size > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
}

void appendScalar(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        appendFloat(out, value.get<double>());
        break;
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        break;
    case Json::value_t::object:
        out += "{}";
        break;
    case Json::value_t::array:
        out += "[]";
        break;
    default:
        out += "null"; // binary and discarded values never come from a file
    }
}

void appendIndent(std::string& out, std::size_t level) {
    out.append(2 * level, ' ');
}

} // namespace

std::string writeDocument(const Json& document) {
    // An explicit stack instead of recursion: a tree built in memory may be of any depth.
    struct Frame {
        Json::const_iterator next;
        Json::const_iterator end;
        bool isObject;
        bool first;
    };
    std::string out;
    std::vector<Frame> stack;
    const auto open = [&](const Json& value) {
        if ((value.is_object() || value.is_array()) && !value.empty()) {
            out += value.is_object() ? '{' : '[';
            stack.push_back({value.cbegin(), value.cend(), value.is_object(), true});
        } else {
            appendScalar(out, value);
        }
    };

    open(document);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            const char close = frame.isObject ? '}' : ']';
            stack.pop_back();
            out += '\n';
            appendIndent(out, stack.size());
            out += close;
            continue;
        }
        if (!frame.first) {
            out += ',';
        }
        frame.first = false;
        out += '\n';
        appendIndent(out, stack.size());
        if (frame.isObject) {
            appendString(out, frame.next.key());
            out += ": ";
        }
        const Json& child = *frame.next;
        ++frame.next; // before open(), which may grow the stack and move this frame
        open(child);
    }
    return out;
}

} // namespace norel
