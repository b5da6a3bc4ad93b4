#pragma once

#include "search/folded_text.h"
#include "workspace/field_target.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norel {

// What holds a field that a search finds.
enum class SearchPlace : std::uint8_t {
    zoneEntry,    // the zone's registry entry: name, filename, icon
    zoneDocument, // the zone file itself: room name, WebSocket address
    device,       // a device of a list (its kind is the target's panel): name, joins; a preset's icon
    videoSource,  // a source of a video zone: name, icon, id
    globalCommands,
};

// One field of the project as the index holds it.
struct IndexedField {
    FieldTarget target; // where the field is; target.field is its member
    SearchPlace place = SearchPlace::zoneEntry;
    // The device's or source's name as the paths of issues give it (its
    // name, else its kind's word and position); empty for a zone's fields.
    std::string owner;
    // A join's command group ("digital" or "ushort"); empty for anything else.
    std::string group;
    // The field's value as text: a text field's text, a number's digits.
    std::string value;
    // A text field's folded value; empty for a number.
    FoldedText text;
    // A join number or a source id; matched whole, never as text.
    std::optional<std::int64_t> number;
};

using IndexedFields = std::vector<IndexedField>;

// A field found, with the parts of its value that match (byte ranges of
// `field->value`, in order, not overlapping). The field stays valid as long
// as the hit, whatever the index does after.
struct SearchHit {
    std::shared_ptr<const IndexedFields> list;
    const IndexedField* field = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> emphasis;
};

// The hits of one zone, under its registry entry.
struct SearchGroup {
    EntryKey entryKey = 0;
    std::optional<ZoneId> zoneId;
    std::string zoneName; // the registry entry's name
    std::vector<SearchHit> hits;
};

struct SearchResults {
    std::vector<SearchGroup> groups; // in registry order
    std::size_t count = 0;           // hits in all groups
};

// The searchable fields of the open project, kept in step with the
// workspace's state: each zone's fields are made again only when its
// registry entry or its document changed, so an edit costs its zone only.
//
// What a search finds: the zones' names, filenames and icons; their room
// names and WebSocket addresses; the names of every device of every kind,
// of video sources and light presets, and the presets' and sources' icons
// (text fields: every word of the query, letter case and accents put aside,
// must be in the field). A query that is a whole number also finds every
// command, preset join and source id of that number.
class ProjectIndex {
  public:
    // Brings the index up to date with the state.
    void update(const WorkspaceState& state);
    // How many zones' document fields the last update made again (the others were kept).
    std::size_t zonesIndexedByLastUpdate() const { return m_lastIndexed; }

    // The hits of `query`, grouped by zone in registry order, each zone's in
    // file order. An empty or blank query finds nothing.
    SearchResults search(std::string_view query) const;

  private:
    struct Zone {
        EntryKey key = 0;
        std::optional<ZoneId> id;
        std::string name;
        Json entry; // as indexed
        std::shared_ptr<const IndexedFields> entryFields;
        std::shared_ptr<const Json> document; // as indexed; null when the zone has none
        ZoneId documentZone = 0;              // the id its fields' targets name
        std::shared_ptr<const IndexedFields> documentFields;
    };
    std::vector<Zone> m_zones;
    std::size_t m_lastIndexed = 0;
};

// The fields of a registry entry and of a zone document, as the index makes them.
IndexedFields indexZoneEntry(const Json& entry, EntryKey key);
IndexedFields indexZoneDocument(const Json& document, ZoneId zoneId);

} // namespace norel
