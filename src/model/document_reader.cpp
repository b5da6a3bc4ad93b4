#include "model/document_reader.h"

#include "model/exact_numbers.h"
#include "model/utf8_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace norel {

namespace {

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

    // The grammar of a text, kept whole to be read as one.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity)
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
    // The grammar of a number, kept whole to be read as one.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity)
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
        // Only an integer written in plain digits keeps its digits; any other
        // form (a fraction or an exponent) is written back as its value.
        place(Json(integral ? keepExactNumber(value, token) : value));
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
                const std::size_t length = utf8SequenceLength(m_text, m_pos);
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
        // A member list that grows copies its earlier members (their names
        // are constant): measured, the documents it leaves are faster to go
        // through than those of a list grown by moving the values.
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

} // namespace

std::optional<Json> parseDocument(std::string_view text) {
    try {
        return DocumentParser(text).parse();
    } catch (const std::exception&) {
        return std::nullopt; // out of memory on a huge file: it does not load, nothing else happens
    }
}

} // namespace norel
