#pragma once

#include "model/json.h"
#include "workspace/workspace_state.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// Reading the documents the way the views show them. A view reads a member with
// memberOrNull (model/members.h): absent, or in a parent that is no object, it
// reads as null.
namespace norel::ui {

// The join number at commands > group > key of a device record.
const Json& joinOf(const Json& record, const char* group, const char* key);

// A flag counts as set unless it is absent, null, false, 0 or empty text
// (the same reading validation uses, so the RGB fields show exactly while
// their joins are asked for).
bool isSet(const Json& value);

// The integer written at the start of the text in base 10: an optional minus
// sign and the digits after it, up to the first other character ("1.9" gives
// 1). Nothing when no digit can be read, or when the number lies outside
// the signed 64-bit range that documents hold (see readLeadingIntegerChecked).
std::optional<std::int64_t> readLeadingInteger(std::string_view text);

// The same reading, telling a number that does not fit apart from no number:
// digits that stand for less than -9223372036854775808 or more than
// 9223372036854775807 give no value and `outOfRange`. Such a number is
// refused, never replaced by the nearest one that fits.
struct LeadingInteger {
    std::optional<std::int64_t> value;
    bool outOfRange = false;
};
LeadingInteger readLeadingIntegerChecked(std::string_view text);

// The join value a join-number field holds for its text: the leading integer,
// or null.
Json joinValueFromText(std::string_view text);

// What a text field shows for a document member: a string as it is, nothing
// for anything else.
QString stringText(const Json& value);

// Shows the number a document member holds (integers in decimal), or
// nothing for null and anything that is not a number.
QString numberText(const Json& value);
// True when a number field's text already stands for the value: it shows it,
// or the integer typed at its start is that value ("1.9" for 1, "-" or "abc"
// for null). Such a field is left as the user typed it.
bool fieldShowsNumber(const QString& text, const Json& value);

// The registry. A registry read from disk is not checked, so every reading
// copes with any value; a member shows as memberText (model/members.h) gives it.

// A registry entry's id as the workspace reads it: a whole number that fits;
// none otherwise.
std::optional<ZoneId> entryId(const Json& entry);

// The registry's entries; empty when there is no registry or no array.
const Json& registryEntries(const WorkspaceState& state);

} // namespace norel::ui
