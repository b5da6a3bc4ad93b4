#pragma once

#include "model/json.h"

#include <string_view>

// The tests validation makes of a member it read (findMember, model/members.h):
// the three tests for "missing" and the blank test.
namespace norel::values {

// Absent (nullptr), null, false, the number 0 or empty text.
bool isFalsy(const Json* value);

// True when the UTF-8 text is empty or holds only white space: tab, vertical
// tab, form feed, line feed, carriage return, U+2028, U+2029, U+FEFF and every
// space separator (Zs). Invalid byte sequences count as non-blank.
bool isBlank(std::string_view text);

enum class TextVerdict { Present, Missing, Unreadable };

// Names, the room name, the address and icons: falsy or blank text is missing;
// a non-text value that is not falsy cannot be read as text at all.
TextVerdict textTest(const Json* value);

// Join numbers: absent, null, false and empty text are missing; anything else,
// 0 included, is present.
bool joinMissing(const Json* value);

// Ids: only absent and null are missing.
inline bool presenceMissing(const Json* value) {
    return value == nullptr || value->is_null();
}

} // namespace norel::values
