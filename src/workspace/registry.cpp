/*
 * Reads registry entries (id, filename, name) out of the registry JSON, checks zone filenames, and
 * builds the per-zone records that loading and editing keep. Lookups match filenames in ASCII
 * letter case only, so "Zone.json" and "zone.json" count as one file. A zone's record is never
 * changed in place: revising a zone copies the zone set and puts a new record, with a new document
 * and issue list, in the zone's slot.
 */
#include "workspace/registry.h"

#include "model/keys.h"
#include "model/members.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace norel::registry {

// Created once and handed out to every zone without issues, so those zones all share one empty
// list.
const std::shared_ptr<const IssueList>& emptyIssues() {
    static const auto empty = std::make_shared<const IssueList>();
    return empty;
}

// Takes an id from an unsigned, a signed or a whole float, within the bounds of a signed 64-bit
// value: 7 and 7.0 give 7, while 7.5, an unsigned above ZoneId's maximum and a non-number give
// nothing.
std::optional<ZoneId> zoneIdOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<ZoneId>::max()))
            return std::nullopt;
        return static_cast<ZoneId>(u);
    }
    if (value.is_number_integer())
        return value.get<ZoneId>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<ZoneId>(d);
    }
    return std::nullopt;
}

std::optional<ZoneId> entryId(const Json& entry) {
    const Json* id = findMember(entry, key::id);
    return id ? zoneIdOf(*id) : std::nullopt;
}

const std::string* entryFilename(const Json& entry) {
    return memberString(entry, key::filename);
}

std::string entryName(const Json& entry) {
    const std::string* name = memberString(entry, key::name);
    return name ? *name : std::string();
}

// The three-character string is needed so the NUL byte is searched for too. Empty names and names
// with a slash, backslash or NUL are refused.
bool isUsableFilename(const std::string& filename) {
    if (filename.empty() || filename.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    // The registry's own file is never a zone's, whatever the letter case.
    return foldCase(filename + key::jsonExtension) != foldCase(key::registryFile);
}

// Lowers only A to Z, so "Zone" and "ZONE" compare equal while other bytes, multibyte letters
// included, stay as they are.
std::string foldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A registry without a zones array reads as an empty one, so callers can loop without checking;
// isUsableRegistry below tells the two cases apart.
const Json& registryZones(const Json& registry) {
    static const Json empty = Json::array();
    const Json* zones = findMember(registry, key::zones);
    return zones && zones->is_array() ? *zones : empty;
}

bool isUsableRegistry(const Json& registry) {
    const Json* zones = findMember(registry, key::zones);
    return zones && zones->is_array();
}

// Gives the first entry whose id matches. An entry whose id is missing or unreadable never
// matches.
std::optional<std::size_t> findEntryIndex(const Json& registry, ZoneId id) {
    const Json& zones = registryZones(registry);
    for (std::size_t i = 0; i < zones.size(); ++i)
        if (entryId(zones[i]) == id)
            return i;
    return std::nullopt;
}

// `except` leaves out one index, such as the entry being renamed, so its own filename does not
// count against it.
bool filenameInUse(const Json& registry, const std::string& filename, std::optional<std::size_t> except) {
    const std::string folded = foldCase(filename);
    const Json& zones = registryZones(registry);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (except && *except == i)
            continue;
        const std::string* other = entryFilename(zones[i]);
        if (other && foldCase(*other) == folded)
            return true;
    }
    return false;
}

// The zone has no document and isLoaded keeps its default; loadError tells why.
LoadedZonePtr makeUnloadedZone(const Json& entry, EntryKey key, std::string why) {
    auto zone = std::make_shared<LoadedZone>();
    zone->config = entry;
    zone->entryKey = key;
    zone->errors = emptyIssues();
    zone->loadError = std::move(why);
    return zone;
}

LoadedZonePtr makeLoadedZone(const Json& entry, EntryKey key, Json document, IssueList issues) {
    return makeLoadedZone(entry, key, std::make_shared<const Json>(std::move(document)), std::move(issues));
}

LoadedZonePtr makeLoadedZone(const Json& entry, EntryKey key, std::shared_ptr<const Json> document,
                             IssueList issues) {
    auto zone = std::make_shared<LoadedZone>();
    zone->config = entry;
    zone->entryKey = key;
    zone->data = std::move(document);
    zone->errors = issues.empty() ? emptyIssues() : std::make_shared<const IssueList>(std::move(issues));
    zone->isLoaded = true;
    return zone;
}

LoadedZones reviseZone(const LoadedZones& zones, ZoneId zoneId,
                       const std::function<std::optional<Json>(const Json& document)>& change) {
    // A copy of the zone set is returned unchanged when the zone, its document, the change or
    // validation gives nothing.
    LoadedZones result = zones;
    LoadedZones::Entry* target = findLoaded(result, zoneId);
    if (!target || !target->second || !target->second->data)
        return result;
    const LoadedZone& zone = *target->second;
    std::optional<Json> revised = change(*zone.data);
    if (!revised)
        return result;
    const std::string* filename = entryFilename(zone.config);
    auto issues = validateZone(entryName(zone.config), filename ? *filename : std::string(), *revised);
    // A document that validation could not walk would be written as a file
    // that does not load again: the zone stays as it was.
    if (!issues)
        return result;
    auto changed = std::make_shared<LoadedZone>(zone);
    changed->data = std::make_shared<const Json>(std::move(*revised));
    changed->errors = issues->empty() ? emptyIssues() : std::make_shared<const IssueList>(std::move(*issues));
    target->second = std::move(changed);
    return result;
}

LoadedZones::Entry* findLoaded(LoadedZones& zones, ZoneId id) {
    return zones.findEntry(id);
}

// Searches the entries in order by entry key, skipping empty records, and returns null when none
// matches.
LoadedZones::Entry* findLoadedEntry(LoadedZones& zones, EntryKey key) {
    for (auto& entry : zones.entries())
        if (entry.second && entry.second->entryKey == key)
            return &entry;
    return nullptr;
}

} // namespace norel::registry
