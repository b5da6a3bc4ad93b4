/*
 * Builds the compact per-zone field lists that project search runs over, and runs the search over
 * them. FieldMaker appends records and the items they own to an IndexedFields, driven by
 * indexZoneEntry and indexZoneDocument. ProjectIndex::update builds a zone's lists again only when
 * its registry entry differs in content or its document is another object, and otherwise moves the
 * shared lists over. search folds the query into words, matches text items by every word and
 * number items by a whole-number query, and keeps alive the shared lists its hits point into.
 */
#include "search/project_index.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "model/record_makers.h"
#include "validation/validation.h"
#include "workspace/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace norel {

namespace {

// A video source's word in the paths of issues, before its position from 1.
constexpr std::string_view kSourceWord = "Source #";

// The command members a device of each kind shows in its panel, by group:
// those its record maker writes (an RGB light's for the lights). Node-based,
// so the names keep their place: the index points to them.
using KnownCommands = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;

// Collects every group and member name under the record's commands object; a commands value or
// group that is not an object adds nothing.
KnownCommands commandsOf(const Json& record) {
    KnownCommands known;
    const Json& commands = memberOrNull(record, key::commands);
    for (auto group = commands.begin(); commands.is_object() && group != commands.end(); ++group)
        for (auto member = group->begin(); group->is_object() && member != group->end(); ++member)
            known[group.key()].insert(member.key());
    return known;
}

const KnownCommands& knownCommands(SelectionType kind) {
    // Built once from freshly made records, so the command members indexed follow what the record
    // makers write; the global ones come from the devices' global object of a new zone document.
    static const std::map<SelectionType, KnownCommands> table = [] {
        std::map<SelectionType, KnownCommands> t;
        t[SelectionType::lights] = commandsOf(makeRgbLight());
        t[SelectionType::blinds] = commandsOf(makeBlind());
        t[SelectionType::audio] = commandsOf(makeAudioZone());
        t[SelectionType::video] = commandsOf(makeVideoZone());
        t[SelectionType::hvac] = commandsOf(makeHVAC());
        t[SelectionType::global] =
            commandsOf(memberOrNull(memberOrNull(makeZoneDocument(0, ""), key::devices), key::global));
        return t;
    }();
    // Kinds without an entry get this empty table, so none of their command joins are indexed.
    static const KnownCommands none;
    const auto found = table.find(kind);
    return found != table.end() ? found->second : none;
}

// A join or an id as a whole number: an integer within 64 bits, or a
// number with an integral value within them. Null, text and others are none.
std::optional<std::int64_t> wholeNumber(const Json& value) {
    // Example: 2^63 read as unsigned does not fit and gives none; 12.0 read as a float gives 12,
    // and 12.5 gives none.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::int64_t(n);
        return std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 2^63 in size: larger ones stand for digits kept as read.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return std::int64_t(d);
    }
    return std::nullopt;
}

// A query that is a whole number: an optional minus sign and digits, that fit.
std::optional<std::int64_t> queryNumber(std::string_view query) {
    // Only spaces and tabs are trimmed around the number; any other character rejects it.
    while (!query.empty() && (query.front() == ' ' || query.front() == '\t'))
        query.remove_prefix(1);
    while (!query.empty() && (query.back() == ' ' || query.back() == '\t'))
        query.remove_suffix(1);
    const bool negative = !query.empty() && query.front() == '-';
    if (negative)
        query.remove_prefix(1);
    // At most 18 digits keeps n below 10^18, so the sum cannot overflow 64 bits. Example: " -42 "
    // gives -42; "-" and "1e3" give none.
    if (query.empty() || query.size() > 18)
        return std::nullopt;
    std::int64_t n = 0;
    for (char c : query) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

class FieldMaker {
  public:
    explicit FieldMaker(IndexedFields& out) : m_out(out) {}

    // A record that owns the fields made next.
    void beginRecord(SearchPlace place, SelectionType panel, std::optional<std::size_t> device,
                     std::optional<std::size_t> source, std::string owner) {
        m_out.records.push_back({place, panel, device, source, std::move(owner)});
    }

    void text(const Json& record, const char* member) {
        const std::string* value = memberString(record, member);
        // A missing or empty value makes no item.
        if (!value || value->empty())
            return;
        IndexedItem& item = add(member, "");
        // The item keeps an index into texts rather than a pointer, so texts can grow afterwards.
        item.text = static_cast<std::uint32_t>(m_out.texts.size());
        m_out.texts.push_back({*value, foldText(*value)});
    }

    void number(const Json& value, const char* member, const char* group = "") {
        if (const std::optional<std::int64_t> n = wholeNumber(value))
            add(member, group).number = *n;
    }

    // The joins of a record's commands that its panel shows, in file order.
    void commands(const Json& record, SelectionType kind) {
        // Groups and members missing from the kind's table are skipped, and the member and group
        // pointers stored point into the static table, not into the Json.
        const KnownCommands& known = knownCommands(kind);
        const Json& commands = memberOrNull(record, key::commands);
        if (!commands.is_object())
            return;
        for (auto group = commands.begin(); group != commands.end(); ++group) {
            const auto shown = known.find(group.key());
            if (shown == known.end() || !group->is_object())
                continue;
            for (auto member = group->begin(); member != group->end(); ++member)
                if (const auto name = shown->second.find(member.key()); name != shown->second.end())
                    number(*member, name->c_str(), shown->first.c_str());
        }
    }

    // A device's name, its joins (a preset's join and icon) and a video
    // zone's sources.
    void device(const DeviceKind& kind, const Json& record, std::size_t index) {
        // A preset indexes only its name, join and icon: no commands and no sources.
        beginRecord(SearchPlace::Device, kind.selection, index, {},
                    displayName(record, kind.fallbackWord, index));
        text(record, key::name);
        if (kind.selection == SelectionType::lightPresets) {
            number(memberOrNull(record, key::joinId), key::joinId);
            text(record, key::icon);
            return;
        }
        commands(record, kind.selection);
        // The source loop runs only for video zones; a source that is not an object is skipped but
        // keeps its position s, so positions match the source array.
        const Json& sources = memberOrNull(record, key::sources);
        for (std::size_t s = 0;
             kind.selection == SelectionType::video && sources.is_array() && s < sources.size(); ++s) {
            const Json& source = sources[s];
            if (!source.is_object())
                continue;
            beginRecord(SearchPlace::VideoSource, kind.selection, index, s,
                        displayName(source, kSourceWord, s));
            number(memberOrNull(source, key::id), key::id);
            text(source, key::name);
            text(source, key::icon);
        }
    }

  private:
    IndexedItem& add(const char* member, const char* group) {
        IndexedItem& item = m_out.items.emplace_back();
        // Each item belongs to the last record begun, which is why beginRecord must come before a
        // record's fields.
        item.record = static_cast<std::uint32_t>(m_out.records.size() - 1);
        item.member = member;
        item.group = group;
        return item;
    }

    IndexedFields& m_out;
};

// The words of a folded query, between blanks.
std::vector<std::string_view> queryWords(std::string_view folded) {
    // find_first_of gives npos at the end, which min turns into the text's end. Example: "  red
    // lamp" gives "red" and "lamp".
    std::vector<std::string_view> words;
    constexpr std::string_view blanks = " \t\r\n";
    for (std::size_t pos = 0; pos < folded.size();) {
        const std::size_t start = folded.find_first_not_of(blanks, pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(folded.find_first_of(blanks, start), folded.size());
        words.push_back(folded.substr(start, end - start));
        pos = end;
    }
    return words;
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Where each word first lies in the text, as byte ranges of its original,
// in order and overlapping ones as one; nothing when a word is not there.
std::optional<Ranges> textMatch(const FoldedText& text, const std::vector<std::string_view>& words) {
    Ranges found;
    found.reserve(words.size());
    for (std::string_view word : words) {
        // Only the first occurrence of each word counts; words may repeat or overlap one another.
        const std::size_t at = text.folded.find(word);
        if (at == std::string::npos)
            return std::nullopt;
        found.push_back(text.originalRange(at, at + word.size()));
    }
    std::sort(found.begin(), found.end());
    Ranges merged;
    for (const auto& range : found) {
        // Ranges that touch or overlap become one: [0, 4) and [1, 3) give [0, 4), and [0, 2) with
        // [2, 5) give [0, 5).
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

// Adds the hits among `list`'s fields to the group, which keeps the list.
void matchFields(const std::shared_ptr<const IndexedFields>& list, const std::vector<std::string_view>& words,
                 std::optional<std::int64_t> number, SearchGroup& group) {
    if (!list)
        return;
    const std::size_t before = group.hits.size();
    for (std::uint32_t i = 0; i < list->items.size(); ++i) {
        const IndexedItem& item = list->items[i];
        // A number item matches only a whole-number query and a text item only through the words,
        // so "12" finds joins of 12 and texts containing "12". A number's emphasis covers all its
        // digits, a minus sign included.
        if (item.text == IndexedItem::kNone) {
            if (number && item.number == *number)
                group.hits.push_back({list.get(), i, {{0, std::to_string(item.number).size()}}});
        } else if (std::optional<Ranges> emphasis = textMatch(list->texts[item.text].folded, words)) {
            group.hits.push_back({list.get(), i, std::move(*emphasis)});
        }
    }
    // The list is kept only when it gave hits, so each hit's raw fields pointer stays valid after
    // the index replaces the list.
    if (group.hits.size() > before)
        group.kept.push_back(list);
}

} // namespace

std::string SearchHit::value() const {
    const IndexedItem& item = field();
    // A text hit gives the original value, which its emphasis ranges index.
    return item.text == IndexedItem::kNone ? std::to_string(item.number) : fields->texts[item.text].value;
}

FieldTarget SearchHit::target() const {
    const IndexedRecord& r = record();
    FieldTarget target;
    target.panel = r.panel;
    // An entry's fields set only entryKey and a document's only zoneId; the other stays 0 in the
    // target.
    target.zoneId = fields->zoneId;
    target.entryKey = fields->entryKey;
    target.device = r.device;
    target.source = r.source;
    target.field = std::string(field().member);
    return target;
}

IndexedFields indexZoneEntry(const Json& entry, EntryKey key) {
    IndexedFields fields;
    fields.entryKey = key;
    FieldMaker make(fields);
    make.beginRecord(SearchPlace::ZoneEntry, SelectionType::zonesConfig, {}, {}, {});
    for (const char* member : {key::name, key::filename, key::icon})
        make.text(entry, member);
    return fields;
}

IndexedFields indexZoneDocument(const Json& document, ZoneId zoneId) {
    IndexedFields fields;
    fields.zoneId = zoneId;
    FieldMaker make(fields);
    make.beginRecord(SearchPlace::ZoneDocument, SelectionType::zone, {}, {}, {});
    make.text(document, key::roomName);
    make.text(document, key::wsUrl);

    const Json& devices = memberOrNull(document, key::devices);
    // Counts the zone record and one per list element; sources are not counted, so the vectors can
    // still grow past these reservations.
    std::size_t records = 1;
    for (const DeviceKind& kind : deviceKinds())
        if (const Json& list = memberOrNull(devices, kind.listKey); list.is_array())
            records += list.size();
    fields.records.reserve(records + 1);
    // A device has a few joins, a video zone some twenty.
    fields.items.reserve(records * 8);
    fields.texts.reserve(records * 2);

    for (const DeviceKind& kind : deviceKinds()) {
        const Json& list = memberOrNull(devices, kind.listKey);
        // A kind that is not a list has the object holding its commands in place of a list,
        // indexed as one GlobalCommands record.
        if (!kind.isList) {
            make.beginRecord(SearchPlace::GlobalCommands, kind.selection, {}, {}, {});
            make.commands(list, kind.selection);
            continue;
        }
        // An element that is not an object is skipped but keeps its index i, so device positions
        // match the list.
        for (std::size_t i = 0; list.is_array() && i < list.size(); ++i)
            if (list[i].is_object())
                make.device(kind, list[i], i);
    }
    return fields;
}

void ProjectIndex::update(const WorkspaceState& state) {
    m_lastIndexed = 0;
    static const Json noEntries = Json::array();
    // Without a zones config there are no entries, and every zone is dropped.
    const Json& entries = state.zonesConfig ? registry::registryZones(*state.zonesConfig) : noEntries;

    // Each registry entry's loaded zone and the id the workspace holds it by.
    std::unordered_map<EntryKey, std::pair<ZoneId, const LoadedZone*>> loaded;
    // Keyed by entry key, so a zone's document is found through its registry entry.
    for (const auto& [id, zone] : state.loadedZones)
        loaded.emplace(zone->entryKey, std::make_pair(id, zone.get()));
    std::unordered_map<EntryKey, Zone*> before;
    // These pointers into the old m_zones stay valid until it is replaced at the end.
    for (Zone& zone : m_zones)
        before.emplace(zone.key, &zone);

    std::vector<Zone> zones;
    zones.reserve(entries.size());
    // Entries and entryKeys are read side by side; only positions present in both become zones.
    for (std::size_t i = 0; i < entries.size() && i < state.entryKeys.size(); ++i) {
        const Json& entry = entries[i];
        Zone& zone = zones.emplace_back();
        zone.key = state.entryKeys[i];
        zone.id = registry::entryId(entry);
        zone.name = registry::entryName(entry);
        const auto old = before.find(zone.key);
        Zone* was = old != before.end() ? old->second : nullptr;
        // The entry is compared by content; a null entry, left when an earlier position with the
        // same key already took it, is indexed anew.
        if (was && was->entry && *was->entry == entry) {
            zone.entry = std::move(was->entry);
            zone.entryFields = std::move(was->entryFields);
        } else {
            zone.entry = std::make_shared<const Json>(entry);
            zone.entryFields = std::make_shared<const IndexedFields>(indexZoneEntry(entry, zone.key));
        }
        const auto found = loaded.find(zone.key);
        // A zone with no loaded document, or with null data, keeps only its entry fields.
        if (found == loaded.end() || !found->second.second->data)
            continue;
        const auto [id, loadedZone] = found->second;
        zone.documentZone = id;
        // The document is reused only when it is the same object, not merely equal, under the same
        // id, since that id is written into every target.
        if (was && was->document == loadedZone->data && was->documentZone == id) {
            zone.document = std::move(was->document);
            zone.documentFields = std::move(was->documentFields);
            continue;
        }
        zone.document = loadedZone->data;
        zone.documentFields = std::make_shared<const IndexedFields>(indexZoneDocument(*zone.document, id));
        // Only rebuilt documents count toward zonesIndexedByLastUpdate.
        ++m_lastIndexed;
    }
    // Old lists still held by earlier results' kept pointers outlive this replacement.
    m_zones = std::move(zones);
}

std::size_t ProjectIndex::indexedDocuments() const {
    return std::size_t(std::count_if(m_zones.begin(), m_zones.end(),
                                     [](const Zone& zone) { return zone.document != nullptr; }));
}

SearchResults ProjectIndex::search(std::string_view query) const {
    SearchResults results;
    // The words come from the folded query, the number from the query as typed.
    const std::string folded = foldForSearch(query);
    const std::vector<std::string_view> words = queryWords(folded);
    if (words.empty())
        return results;
    const std::optional<std::int64_t> number = queryNumber(query);
    for (const Zone& zone : m_zones) {
        SearchGroup group;
        // Entry hits come before document hits within a group.
        matchFields(zone.entryFields, words, number, group);
        matchFields(zone.documentFields, words, number, group);
        if (group.hits.empty())
            continue;
        group.entryKey = zone.key;
        // The group's zoneId is the registry entry's id, not the id the loaded document is held
        // by.
        group.zoneId = zone.id;
        group.zoneName = zone.name;
        results.count += group.hits.size();
        results.groups.push_back(std::move(group));
    }
    return results;
}

} // namespace norel
