#pragma once

#include "model/json.h"
#include "validation/validation.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Reading the registry's entries, which are outside input, and making the
// loaded zones that stand for them.
namespace norel::registry {

// A zone id read from JSON: an integer, or a number with an integral value,
// within range. Anything else is no id.
std::optional<ZoneId> zoneIdOf(const Json& value);

// An entry's id, filename and name, each as stored; absent or of another type
// gives no id, no filename, an empty name.
std::optional<ZoneId> entryId(const Json& entry);
const std::string* entryFilename(const Json& entry);
std::string entryName(const Json& entry);

// A stored filename is used to form a path only when it names a file directly
// inside the project folder and is not the registry's own file (in any letter
// case): the registry is outside input.
bool isUsableFilename(const std::string& filename);

// Filenames that differ only in ASCII letter case name the same file on a
// disk that ignores case, so every in-use test compares them folded.
std::string foldCase(std::string text);

// The registry's `zones`; an empty list when there is none.
const Json& registryZones(const Json& registry);
// An object whose `zones` is a list.
bool isUsableRegistry(const Json& registry);
std::optional<std::size_t> findEntryIndex(const Json& registry, ZoneId id);
// Another entry than `except` names the same file as `filename`.
bool filenameInUse(const Json& registry, const std::string& filename, std::optional<std::size_t> except);

// The one empty issue list that zones without issues share.
const std::shared_ptr<const IssueList>& emptyIssues();
// A zone that is not loaded, and why.
LoadedZonePtr makeUnloadedZone(const Json& entry, EntryKey key, std::string why);
LoadedZonePtr makeLoadedZone(const Json& entry, EntryKey key, Json document, IssueList issues);
LoadedZonePtr makeLoadedZone(const Json& entry, EntryKey key, std::shared_ptr<const Json> document,
                             IssueList issues);
// The one way a zone's document is revised: a copy of `zones` in which the
// zone of that id holds what change(its document) gives, revalidated. A zone
// that is absent or has no document stays as it is; so does one for which
// `change` gives nothing, or whose new document validation cannot walk.
LoadedZones reviseZone(const LoadedZones& zones, ZoneId zoneId,
                       const std::function<std::optional<Json>(const Json& document)>& change);
// The entry of that id in `zones`, to be replaced; null when there is none.
LoadedZones::Entry* findLoaded(LoadedZones& zones, ZoneId id);
// The loaded zone of the entry of that key; null when it has none.
LoadedZones::Entry* findLoadedEntry(LoadedZones& zones, EntryKey key);

} // namespace norel::registry
