/*
 * Reads document values the way panel fields show and edit them. It covers a join number nested
 * under a record's commands, whether a flag counts as set, the integer typed at the start of a
 * field, and number text. readLeadingIntegerChecked is the one integer parser: readLeadingInteger,
 * joinValueFromText and fieldShowsNumber all go through it, so a number too large for 64 bits
 * reads as no number everywhere. Registry reads are passed on to the workspace registry functions.
 */
#include "ui/widgets/panel_data.h"

#include "model/members.h"
#include "ui/text/utf8.h"
#include "workspace/registry.h"

#include <limits>

namespace norel::ui {

const Json& joinOf(const Json& record, const char* group, const char* key) {
    // Each step yields null when its parent is absent or not an object, so a record without
    // commands or without the group gives a null reference instead of failing.
    return memberOrNull(memberOrNull(memberOrNull(record, "commands"), group), key);
}

bool isSet(const Json& value) {
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    // Arrays and objects count as set even when empty.
    return true;
}

std::optional<std::int64_t> readLeadingInteger(std::string_view text) {
    const LeadingInteger read = readLeadingIntegerChecked(text);
    // A number that does not fit is folded into "no number", the same as text without digits.
    return read.outOfRange ? std::nullopt : read.value;
}

LeadingInteger readLeadingIntegerChecked(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        pos = 1;
    // "", "-", "-x" and "abc" land here: no value, and outOfRange stays false.
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return {};
    // Accumulate towards the sign so that the most negative value fits too.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        // The bound checks before multiplying. For "-9223372036854775808" the value before the
        // last digit is -922337203685477580 and (min + 8) / 10 is equal to it, so 8 fits and gives
        // min. A last 9 gives (min + 9) / 10 = -922337203685477579, the value is below it, and the
        // text is out of range.
        if (negative ? value < (min + digit) / 10 : value > (max - digit) / 10)
            return {std::nullopt, true};
        // The loop stops at the first non-digit, so "12a" gives 12 and "1.9" gives 1.
        value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return {value, false};
}

Json joinValueFromText(std::string_view text) {
    const auto value = readLeadingInteger(text);
    return value ? Json(*value) : Json();
}

QString stringText(const Json& value) {
    return value.is_string() ? toQString(value.get<std::string>()) : QString();
}

QString numberText(const Json& value) {
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Seventeen significant digits bring a double back to the same value when read again, so
        // 0.1 shows as "0.10000000000000001".
        return QString::number(d, 'g', 17);
    }
    return {};
}

bool fieldShowsNumber(const QString& text, const Json& value) {
    if (text == numberText(value))
        return true;
    const auto typed = readLeadingInteger(text.toStdString());
    if (value.is_null())
        return !typed;
    if (!typed)
        return false;
    if (value.is_number_unsigned())
        return *typed >= 0 && std::uint64_t(*typed) == value.get<std::uint64_t>();
    if (value.is_number_integer())
        return *typed == value.get<std::int64_t>();
    // A float matches only through its exact text above, never through a typed integer.
    return false;
}

std::optional<ZoneId> entryId(const Json& entry) {
    // The workspace's reading, so that a view never takes an entry for
    // another one the workspace would not.
    return registry::entryId(entry);
}

const Json& registryEntries(const WorkspaceState& state) {
    static const Json empty = Json::array();
    // The static empty array lets a reference be returned when there is no registry.
    return state.zonesConfig ? registry::registryZones(*state.zonesConfig) : empty;
}

} // namespace norel::ui
