#pragma once

#include "model/json.h"

#include <string>

namespace norel {

// The exact file text of a document: two blanks per level, ": ", the minimal
// escapes, integral numbers as integers, no final line feed.
std::string writeDocument(const Json& document);

} // namespace norel
