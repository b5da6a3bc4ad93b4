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
    ZoneEntry,    // the zone's registry entry: name, filename, icon
    ZoneDocument, // the zone file itself: room name, WebSocket address
    Device,       // a device of a list (its kind is the target's panel): name, joins; a preset's icon
    VideoSource,  // a source of a video zone: name, icon, id
    GlobalCommands,
};

// What owns fields: a zone's entry or document, a device, a video source.
struct IndexedRecord {
    SearchPlace place = SearchPlace::ZoneEntry;
    SelectionType panel = SelectionType::zonesConfig; // the panel that shows its fields
    std::optional<std::size_t> device;                // its position in its kind's list
    std::optional<std::size_t> source;                // a source's position in its video zone
    // A device's or source's name as the paths of issues give it (its name,
    // else its kind's word and position); empty for a zone's own fields.
    std::string owner;
};

// A text field's value, and the same folded for matching.
struct IndexedText {
    std::string value;
    FoldedText folded;
};

// One field. Its member and group names lie in storage that lives as long
// as the program (the member names of the file formats).
struct IndexedItem {
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::uint32_t record = 0;
    std::uint32_t text = kNone; // a text field's index in `texts`; none for a number
    std::int64_t number = 0;    // a join number or a source id, matched whole
    const char* member = "";
    const char* group = ""; // a join's command group ("digital", "ushort"); empty otherwise
};

// The fields of a registry entry or of a zone document, in file order:
// compact, since a project holds tens of thousands of them.
struct IndexedFields {
    ZoneId zoneId = 0;     // the zone a document's fields name
    EntryKey entryKey = 0; // the entry a registry entry's fields name
    std::vector<IndexedRecord> records;
    std::vector<IndexedItem> items;
    std::vector<IndexedText> texts;
};

// A field found, with the parts of its value that match (byte ranges of
// value(), in order, not overlapping). Valid as long as its group.
struct SearchHit {
    const IndexedFields* fields = nullptr;
    std::uint32_t item = 0;
    std::vector<std::pair<std::size_t, std::size_t>> emphasis;

    const IndexedItem& field() const { return fields->items[item]; }
    const IndexedRecord& record() const { return fields->records[field().record]; }
    bool isNumber() const { return field().text == IndexedItem::kNone; }
    SearchPlace place() const { return record().place; }
    const std::string& owner() const { return record().owner; }
    std::string_view member() const { return field().member; }
    std::string_view group() const { return field().group; }
    // A text field's text, or the number's digits.
    std::string value() const;
    // Where the field is, for the editor to go there.
    FieldTarget target() const;
};

// The hits of one zone, under its registry entry.
struct SearchGroup {
    EntryKey entryKey = 0;
    std::optional<ZoneId> zoneId;
    std::string zoneName; // the registry entry's name
    std::vector<SearchHit> hits;
    // The fields the hits point into, kept whatever the index does after.
    std::vector<std::shared_ptr<const IndexedFields>> kept;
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
    // How many zone documents the index holds.
    std::size_t indexedDocuments() const;

    // The hits of `query`, grouped by zone in registry order, each zone's in
    // file order. An empty or blank query finds nothing.
    SearchResults search(std::string_view query) const;

  private:
    struct Zone {
        EntryKey key = 0;
        std::optional<ZoneId> id;
        std::string name;
        std::shared_ptr<const Json> entry; // as indexed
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
