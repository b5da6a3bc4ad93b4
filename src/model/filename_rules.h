#pragma once

#include <string>
#include <string_view>

namespace norel {

// The zone file base name derived from a zone name: accents dropped, only
// ASCII letters and digits kept, "zone" when nothing remains.
std::string filenameFromName(std::string_view name);

// The same for a typed filename, which also keeps "_" and "-".
std::string sanitizeFilename(std::string_view typed);

} // namespace norel
