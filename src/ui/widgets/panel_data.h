#pragma once

#include "model/json.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Reading the zone document the way the panels show it: a member that is
// absent, or whose parent is not an object, reads as null.
namespace norel::ui {

// The member `key` of `object`, or a null value when it has none.
const Json& memberOf(const Json& object, const char* key);

// The join number at commands > group > key of a device record.
const Json& joinOf(const Json& record, const char* group, const char* key);

// A flag counts as set unless it is absent, null, false, 0 or empty text
// (the same reading validation uses, so the RGB fields show exactly while
// their joins are asked for).
bool isSet(const Json& value);

// The integer written at the start of the text in base 10: an optional minus
// sign and the digits after it, up to the first other character ("1.9" gives
// 1). Nothing when no digit can be read. Values beyond 64 bits saturate.
std::optional<std::int64_t> readLeadingInteger(std::string_view text);

// The join value a join-number field holds for its text: the leading integer,
// or null.
Json joinValueFromText(std::string_view text);

} // namespace norel::ui
