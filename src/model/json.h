#pragma once

#include <nlohmann/json.hpp>

namespace norel {

// Every document is an ordered tree so that members keep their file order,
// known or not.
using Json = nlohmann::ordered_json;

} // namespace norel
