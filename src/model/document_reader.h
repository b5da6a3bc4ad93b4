#pragma once

#include "model/json.h"

#include <optional>
#include <string_view>

namespace norel {

// Deepest nesting accepted when reading; deeper text counts as invalid JSON.
inline constexpr int kMaxDocumentDepth = 256;

// Parses strict JSON into an ordered tree; nullopt on any parse failure. The
// text is what decodeUtf8Text gave: a byte-order mark has been dropped there,
// once, and one still at the start is not JSON.
std::optional<Json> parseDocument(std::string_view text);

} // namespace norel
