#include "model/document_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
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

// Numbers of 2^63 or more in size (integers beyond 64 bits among them) keep the text they were read
// with, so that opening and saving never change a value nobody edited: no double holds most of them
// exactly. The tree holds a double as for any number; this table gives each such text a double of its
// own (the nearest one, or the next free one when another text already took it) and remembers the
// text by that double's bits, which the writer then writes back. Nothing else makes doubles that
// large: every field of these files is far smaller. The table only grows by what files hold, and it
// is shared by every thread.
constexpr double kKeptMagnitude = 9223372036854775808.0; // 2^63

class ExactNumberTexts {
  public:
    double keep(double nearest, std::string_view token) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        double value = nearest;
        for (int attempt = 0; attempt < 64; ++attempt) {
            const auto [it, inserted] = m_texts.try_emplace(bitsOf(value), token);
            if (inserted || it->second == token) {
                m_used.store(true, std::memory_order_release);
                return value;
            }
            value = std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                                    : std::numeric_limits<double>::infinity());
            if (!std::isfinite(value)) {
                break;
            }
        }
        return nearest; // 64 different texts for one value: the last ones are written by value
    }

    bool appendTextOf(std::string& out, double value) const {
        if (!m_used.load(std::memory_order_acquire)) {
            return false;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_texts.find(bitsOf(value));
        if (it == m_texts.end()) {
            return false;
        }
        out += it->second;
        return true;
    }

  private:
    static std::uint64_t bitsOf(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    mutable std::mutex m_mutex;
    std::atomic<bool> m_used{false};
    std::unordered_map<std::uint64_t, std::string> m_texts;
};

ExactNumberTexts& exactNumberTexts() {
    static ExactNumberTexts texts;
    return texts;
}

// Strict JSON reader that builds the ordered tree directly. It keeps its own stack instead of
// recursing and refuses nesting beyond kMaxDocumentDepth at once, so that a hostile file costs
// neither stack nor time; it is several times faster than building through the library's events.
class DocumentParser {
  public:
    explicit DocumentParser(std::string_view text) : m_text(text) {}

    std::optional<Json> parse() {
        if (!parseText()) {
            return std::nullopt;
        }
        return std::move(m_root);
    }

  private:
    // An object or array being filled. A large object also gets an index of its member names, so
    // that a file with a huge object loads in linear time instead of freezing the window.
    struct Open {
        Json* value;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };
    static constexpr std::size_t kIndexFrom = 32;

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    void skipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                return;
            }
            ++m_pos;
        }
    }

    bool parseText() {
        skipBlanks();
        bool needValue = true;
        for (;;) {
            if (needValue) {
                if (atEnd()) {
                    return false;
                }
                const char c = peek();
                if (c != '{' && c != '[') {
                    if (!parseScalar()) {
                        return false;
                    }
                    needValue = false;
                    continue;
                }
                ++m_pos;
                if (m_stack.size() >= static_cast<std::size_t>(kMaxDocumentDepth)) {
                    return false;
                }
                const bool isObject = c == '{';
                Json* placed = place(isObject ? Json::object() : Json::array());
                m_stack.push_back({placed, nullptr});
                skipBlanks();
                if (atEnd()) {
                    return false;
                }
                if (peek() == (isObject ? '}' : ']')) {
                    ++m_pos;
                    m_stack.pop_back();
                    needValue = false;
                } else if (isObject && !parseKey()) {
                    return false;
                }
                continue;
            }
            // A value is complete: the text ends, or its container goes on or closes.
            skipBlanks();
            if (m_stack.empty()) {
                return atEnd();
            }
            if (atEnd()) {
                return false;
            }
            const char c = m_text[m_pos++];
            const bool isObject = m_stack.back().value->is_object();
            if (c == ',') {
                skipBlanks();
                if (isObject && !parseKey()) {
                    return false;
                }
                needValue = true;
            } else if (c == (isObject ? '}' : ']')) {
                m_stack.pop_back();
            } else {
                return false;
            }
        }
    }

    // A member name, its colon and the blanks up to its value.
    bool parseKey() {
        if (atEnd() || peek() != '"' || !parseString(m_key)) {
            return false;
        }
        skipBlanks();
        if (atEnd() || peek() != ':') {
            return false;
        }
        ++m_pos;
        skipBlanks();
        return true;
    }

    bool parseScalar() {
        switch (peek()) {
        case '"': {
            std::string text;
            if (!parseString(text)) {
                return false;
            }
            place(Json(std::move(text)));
            return true;
        }
        case 't':
            return parseLiteral("true", Json(true));
        case 'f':
            return parseLiteral("false", Json(false));
        case 'n':
            return parseLiteral("null", Json(nullptr));
        default:
            return parseNumber();
        }
    }

    bool parseLiteral(std::string_view word, Json&& value) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        place(std::move(value));
        return true;
    }

    bool isDigit() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

    bool skipDigits() {
        if (!isDigit()) {
            return false;
        }
        while (isDigit()) {
            ++m_pos;
        }
        return true;
    }

    // Integers become signed (negative) or unsigned (otherwise) as the library's own reader makes
    // them; anything else, including integers too large for 64 bits, becomes a double (the largest
    // keep their text for the writer).
    bool parseNumber() {
        const std::size_t start = m_pos;
        const bool negative = peek() == '-';
        if (negative) {
            ++m_pos;
        }
        if (isDigit() && peek() == '0') {
            ++m_pos;
        } else if (!skipDigits()) {
            return false;
        }
        bool integral = true;
        if (!atEnd() && peek() == '.') {
            ++m_pos;
            if (!skipDigits()) {
                return false;
            }
            integral = false;
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++m_pos;
            if (!atEnd() && (peek() == '+' || peek() == '-')) {
                ++m_pos;
            }
            if (!skipDigits()) {
                return false;
            }
            integral = false;
        }
        const std::string_view token = m_text.substr(start, m_pos - start);
        if (integral) {
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (const char digit : token.substr(negative ? 1 : 0)) {
                const auto d = static_cast<std::uint64_t>(digit - '0');
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + d;
            }
            constexpr auto kMinMagnitude =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
            if (fits && !negative) {
                place(Json(magnitude));
                return true;
            }
            if (fits && magnitude <= kMinMagnitude) {
                place(Json(magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude)));
                return true;
            }
        }
        // Rare in these files: the library converts the token without regard to the C locale.
        Json number = Json::parse(token, nullptr, false);
        if (!number.is_number() || (number.is_number_float() && !std::isfinite(number.get<double>()))) {
            return false; // out of range, such as 1e999
        }
        const double value = number.get<double>();
        place(Json(std::fabs(value) >= kKeptMagnitude ? exactNumberTexts().keep(value, token) : value));
        return true;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // Four hexadecimal digits after "\u".
    bool parseHex4(std::uint32_t& value) {
        if (m_text.size() - m_pos < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_text[m_pos++]);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // An escape after its backslash. A "\u" escape of a lone surrogate names no character: the
    // text is refused rather than silently changed.
    bool parseEscape(std::string& out) {
        if (atEnd()) {
            return false;
        }
        switch (m_text[m_pos++]) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            std::uint32_t cp = 0;
            if (!parseHex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) {
                return false;
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t low = 0;
                if (m_text.substr(m_pos, 2) != "\\u") {
                    return false;
                }
                m_pos += 2;
                if (!parseHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                    return false;
                }
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            return true;
        }
        default:
            return false;
        }
    }

    // A string from its opening quotation mark; raw control characters and text that is not UTF-8
    // are refused.
    bool parseString(std::string& out) {
        out.clear();
        ++m_pos;
        for (;;) {
            const std::size_t runStart = m_pos;
            while (m_pos < m_text.size()) {
                const auto b = static_cast<unsigned char>(m_text[m_pos]);
                if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) {
                    break;
                }
                ++m_pos;
            }
            out.append(m_text.data() + runStart, m_pos - runStart);
            if (atEnd()) {
                return false;
            }
            const auto b = static_cast<unsigned char>(peek());
            if (b == '"') {
                ++m_pos;
                return true;
            }
            if (b == '\\') {
                ++m_pos;
                if (!parseEscape(out)) {
                    return false;
                }
            } else if (b < 0x20) {
                return false;
            } else {
                std::size_t consumed = 0;
                const std::size_t length = sequenceLength(m_text, m_pos, consumed);
                if (length == 0) {
                    return false;
                }
                out.append(m_text.data() + m_pos, length);
                m_pos += length;
            }
        }
    }

    // Returns where the value now lives. Parents never change while a child is open, so the
    // pointers held on the stack stay valid.
    Json* place(Json&& value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Open& parent = m_stack.back();
        if (parent.value->is_array()) {
            parent.value->push_back(std::move(value));
            return &parent.value->back();
        }
        return placeMember(parent, std::move(value));
    }

    // A repeated member name keeps its first place and takes the last value, as browsers do.
    Json* placeMember(Open& parent, Json&& value) {
        auto& members = static_cast<Json::object_t::Container&>(parent.value->get_ref<Json::object_t&>());
        std::size_t found = members.size();
        if (parent.index) {
            const auto it = parent.index->find(m_key);
            if (it != parent.index->end()) {
                found = it->second;
            }
        } else {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == m_key) {
                    found = i;
                    break;
                }
            }
        }
        if (found < members.size()) {
            members[found].second = std::move(value);
            return &members[found].second;
        }
        members.emplace_back(m_key, std::move(value));
        if (parent.index) {
            parent.index->emplace(m_key, members.size() - 1);
        } else if (members.size() >= kIndexFrom) {
            parent.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i) {
                parent.index->emplace(members[i].first, i);
            }
        }
        return &members.back().second;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    Json m_root;
    std::vector<Open> m_stack;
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
    if (std::fabs(value) >= kKeptMagnitude && exactNumberTexts().appendTextOf(out, value)) {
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

std::string decodeUtf8Text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return replaceInvalidUtf8(bytes);
}

std::optional<Json> parseDocument(std::string_view text) {
    try {
        return DocumentParser(text).parse();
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
