#pragma once

#include "model/json.h"

#include <string>
#include <string_view>

// Reading the members of documents that nothing has checked: a zone file or
// the registry may hold any value where an object is expected, so every
// reading here takes a value that is no object for an object without members.
namespace norel {

// The member `key` of `object`; nullptr when it has none.
const Json* findMember(const Json& object, std::string_view key);

// The same member, or a null value shared by every caller when there is none:
// for readings that take an absent member for null.
const Json& memberOrNull(const Json& object, std::string_view key);

// The member's text when it is a string; nullptr for anything else.
const std::string* memberString(const Json& object, std::string_view key);

// A value as the registry's views and the reports of norel-check show it: a
// string as it is, nothing for null or no value, anything else in the JSON
// library's compact form (so 2.0 reads "2.0", not as the writer puts it).
std::string valueText(const Json* value);

// valueText of the member `key` of `object`.
std::string memberText(const Json& object, std::string_view key);

} // namespace norel
