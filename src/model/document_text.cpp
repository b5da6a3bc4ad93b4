#include "model/document_text.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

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

bool isValidUtf8(std::string_view bytes) {
    std::size_t consumed = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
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
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, pos, consumed);
        if (length == 0) {
            out += kReplacement;
            pos += consumed;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

// Builds the tree from the parser's events. It refuses nesting beyond kMaxDocumentDepth, which
// stops the parser at once, so that a hostile file costs neither stack nor time.
class TreeBuilder {
  public:
    Json& root() { return m_root; }

    bool null() { return addValue(Json(nullptr)); }
    bool boolean(bool value) { return addValue(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return addValue(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return addValue(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return std::isfinite(value) && addValue(Json(value));
    }
    bool string(Json::string_t& value) { return addValue(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return openContainer(Json::object()); }
    bool key(Json::string_t& value) {
        m_key = std::move(value);
        return true;
    }
    bool end_object() { return closeContainer(); }
    bool start_array(std::size_t) { return openContainer(Json::array()); }
    bool end_array() { return closeContainer(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    // Returns where the value now lives. Parents never change while a child is open, so the
    // pointers held on the stack stay valid.
    Json* place(Json&& value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated member name keeps its first place and takes the last value, as browsers do.
        Json& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }

    bool addValue(Json&& value) {
        place(std::move(value));
        return true;
    }

    bool openContainer(Json&& empty) {
        if (m_stack.size() >= static_cast<std::size_t>(kMaxDocumentDepth)) {
            return false;
        }
        m_stack.push_back(place(std::move(empty)));
        return true;
    }

    bool closeContainer() {
        m_stack.pop_back();
        return true;
    }

    Json m_root;
    std::vector<Json*> m_stack;
    std::string m_key;
};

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
        out.append(static_cast<std::size_t>(point - size), '0');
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

std::string decodeUtf8Text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return replaceInvalidUtf8(bytes);
}

std::optional<Json> parseDocument(std::string_view text) {
    // JSON text never holds a raw NUL, and the library's reader would take one for the end of input.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    try {
        TreeBuilder builder;
        if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true,
                             false)) {
            return std::nullopt;
        }
        return std::move(builder.root());
    } catch (const std::exception&) {
        return std::nullopt; // out of memory on a huge file: it does not load, nothing else happens
    }
}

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
