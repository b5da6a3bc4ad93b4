#pragma once

#include "model/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace norel {

// Deepest nesting accepted when reading; deeper text counts as invalid JSON.
inline constexpr int kMaxDocumentDepth = 256;

// Decodes file bytes as UTF-8: a leading byte-order mark is dropped and every
// invalid sequence becomes U+FFFD.
std::string decodeUtf8Text(std::string_view bytes);

// Parses strict JSON into an ordered tree; nullopt on any parse failure. The
// text is what decodeUtf8Text gave: a byte-order mark has been dropped there,
// once, and one still at the start is not JSON.
std::optional<Json> parseDocument(std::string_view text);

// The exact file text of a document: two blanks per level, ": ", the minimal
// escapes, integral numbers as integers, no final line feed.
std::string writeDocument(const Json& document);

} // namespace norel
