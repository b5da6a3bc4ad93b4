/*
 * Keeps the joins of an open project indexed by join space, so that an update redoes only the
 * zones whose document pointer changed. Zones with a controller address share one Space, kept in a
 * map by that address, while a zone without one owns its Space alone. Each zone entry holds its
 * uses in file order and a permutation of them by group and number; a Space maps each (group,
 * number) to references of (zone place, use index) into those lists and keeps the set of keys used
 * twice or more. The queries read the spaces, and usedNumbers sorts a space's numbers once, after
 * which keyAdded and keyRemoved keep them in step.
 */
#include "validation/join_index.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace norel {

// Does nothing until usedNumbers has built the list. addZone calls it only for a key's first use,
// so each number stays in its group once, in ascending order.
void JoinIndex::Space::keyAdded(const Key& key) {
    if (!numbersKnown)
        return;
    std::vector<JoinNumber>& sorted = numbers[static_cast<std::size_t>(key.group)];
    sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), key.join), key.join);
}

// Removes the one matching number if it is there.
void JoinIndex::Space::keyRemoved(const Key& key) {
    if (!numbersKnown)
        return;
    std::vector<JoinNumber>& sorted = numbers[static_cast<std::size_t>(key.group)];
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), key.join);
    if (found != sorted.end() && *found == key.join)
        sorted.erase(found);
}

JoinIndex::JoinIndex() = default;
JoinIndex::~JoinIndex() = default;

// For a zone with an address, operator[] makes an empty shared Space the first time the address is
// seen; addZone relies on this.
JoinIndex::Space* JoinIndex::spaceOf(std::size_t zone) {
    ZoneEntry& entry = m_zones[zone];
    if (!entry.address)
        return entry.own.get();
    return &m_shared[*entry.address];
}

// Null when no Space has been made for the address.
const JoinIndex::Space* JoinIndex::spaceOf(std::size_t zone) const {
    const ZoneEntry& entry = m_zones[zone];
    if (!entry.address)
        return entry.own.get();
    const auto found = m_shared.find(*entry.address);
    return found == m_shared.end() ? nullptr : &found->second;
}

// Resets the entry, then reads its uses and address from the document. A zone without a document
// has no address, so it gets an empty Space of its own.
void JoinIndex::addZone(std::size_t place) {
    ZoneEntry& entry = m_zones[place];
    entry.uses.clear();
    entry.address.reset();
    entry.own.reset();
    if (entry.zone.document) {
        appendZoneJoins(*entry.zone.document, place, entry.uses);
        entry.address = joinSpaceAddress(*entry.zone.document);
    }
    if (!entry.address)
        entry.own = std::make_unique<Space>();
    const std::vector<JoinUse>& uses = entry.uses;
    entry.sorted.resize(uses.size());
    // The sort is stable, so equal keys keep file order: uses (D,5), (D,3), (D,5) give sorted [1,
    // 0, 2].
    std::iota(entry.sorted.begin(), entry.sorted.end(), 0u);
    std::stable_sort(entry.sorted.begin(), entry.sorted.end(), [&uses](std::uint32_t a, std::uint32_t b) {
        return std::tie(uses[a].group, uses[a].join) < std::tie(uses[b].group, uses[b].join);
    });
    Space* space = spaceOf(place);
    // Counts the zones attached to the Space, so removeZone can drop a shared Space when its last
    // zone leaves.
    ++space->zoneCount;
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const Key key{uses[i].group, uses[i].join};
        std::vector<UseRef>& refs = space->uses[key];
        refs.push_back({static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(i)});
        // The first use of a key adds its number and the second marks it conflicted; later uses
        // only add their reference.
        if (refs.size() == 1)
            space->keyAdded(key);
        else if (refs.size() == 2)
            space->conflicted.insert(key);
    }
}

// Must run before the entry's document changes and addZone refills `uses`, since it walks the old
// uses to find the references to remove. A zone alone just drops its Space.
void JoinIndex::removeZone(std::size_t place) {
    ZoneEntry& entry = m_zones[place];
    if (!entry.address) {
        entry.own.reset();
        return;
    }
    const auto found = m_shared.find(*entry.address);
    if (found == m_shared.end())
        return;
    Space& space = found->second;
    for (const JoinUse& use : entry.uses) {
        const auto refs = space.uses.find(Key{use.group, use.join});
        if (refs == space.uses.end())
            continue;
        // Removes every reference of this zone to the key at once; when the zone used the key
        // twice, the later pass finds the key gone and skips it.
        std::erase_if(refs->second, [place](const UseRef& ref) { return ref.zone == place; });
        if (refs->second.size() < 2)
            space.conflicted.erase(refs->first);
        if (refs->second.empty()) {
            space.keyRemoved(refs->first);
            space.uses.erase(refs);
        }
    }
    // The last zone to leave erases the shared Space, and with it any sorted numbers.
    if (--space.zoneCount == 0)
        m_shared.erase(found);
}

// Places are indices in `zones`, so every entry is built afresh and every Space is made again.
void JoinIndex::rebuild(std::span<const Zone> zones) {
    m_shared.clear();
    m_zones.clear();
    m_zones.resize(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        m_zones[i].zone = zones[i];
        addZone(i);
    }
}

// Documents are compared by pointer, not by content: a zone whose document is the same shared
// value keeps its joins. A new document is taken out of its old space and put into the one of its
// new address.
void JoinIndex::update(std::span<const Zone> zones) {
    if (zones.size() != m_zones.size()) {
        // Zones came or went: places moved. Rare enough to start again.
        rebuild(zones);
        ++m_revision;
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        ZoneEntry& entry = m_zones[i];
        const Zone& zone = zones[i];
        if (entry.zone.document != zone.document) {
            removeZone(i);
            entry.zone.document = zone.document;
            addZone(i);
            changed = true;
        }
        // A new name or id changes only the entry and the revision; the spaces do not hold them.
        if (entry.zone.name != zone.name || entry.zone.id != zone.id) {
            entry.zone.name = zone.name;
            entry.zone.id = zone.id;
            changed = true;
        }
    }
    if (changed)
        ++m_revision;
}

// 0 for a place beyond the zones or a zone whose Space is missing.
std::size_t JoinIndex::useCount(std::size_t zone, JoinGroup group, JoinNumber join) const {
    if (zone >= m_zones.size())
        return 0;
    const Space* space = spaceOf(zone);
    if (!space)
        return 0;
    const auto refs = space->uses.find(Key{group, join});
    return refs == space->uses.end() ? 0 : refs->second.size();
}

std::vector<const JoinUse*> JoinIndex::usesOf(std::size_t zone, JoinGroup group, JoinNumber join) const {
    std::vector<const JoinUse*> out;
    if (zone >= m_zones.size())
        return out;
    const Space* space = spaceOf(zone);
    if (!space)
        return out;
    const auto refs = space->uses.find(Key{group, join});
    if (refs == space->uses.end())
        return out;
    out.reserve(refs->second.size());
    for (const UseRef& ref : refs->second)
        out.push_back(&m_zones[ref.zone].uses[ref.use]);
    return out;
}

std::vector<const JoinUse*> JoinIndex::othersUsing(const JoinUse& use) const {
    // `use.zone` is taken as the place of the use's zone in this index.
    std::vector<const JoinUse*> out = usesOf(use.zone, use.group, use.join);
    std::erase_if(out, [&use](const JoinUse* other) { return other->sameCommand(use); });
    return out;
}

// A zone without an address is alone in its space; otherwise every zone with an equal address is
// listed in place order.
std::vector<std::size_t> JoinIndex::spaceZones(std::size_t zone) const {
    std::vector<std::size_t> places;
    if (zone >= m_zones.size())
        return places;
    const std::optional<std::string>& address = m_zones[zone].address;
    if (!address) {
        places.push_back(zone);
        return places;
    }
    for (std::size_t i = 0; i < m_zones.size(); ++i)
        if (m_zones[i].address == address)
            places.push_back(i);
    return places;
}

// Lists every zone but only the joins of the zones in the space, each zone's joins in its sorted
// order and zones in place order.
JoinReport JoinIndex::spaceReport(std::size_t zone) const {
    JoinReport report;
    report.zones.reserve(m_zones.size());
    for (const ZoneEntry& entry : m_zones)
        report.zones.push_back({entry.zone.id, entry.zone.name, entry.address});
    const std::vector<std::size_t> places = spaceZones(zone);
    if (places.empty())
        return report;

    // Each zone's joins sorted by group and number (file order among equals);
    // zones follow one another in registry order, as in the project's report.
    std::vector<std::vector<std::uint32_t>> placeOf(m_zones.size());
    std::size_t total = 0;
    for (const std::size_t z : places)
        total += m_zones[z].uses.size();
    report.joins.reserve(total);
    for (const std::size_t z : places) {
        const ZoneEntry& entry = m_zones[z];
        // Maps a use index of zone z to its row in `report.joins`: for sorted [1, 0], use 1 goes
        // to row r and use 0 to row r + 1.
        std::vector<std::uint32_t>& ranks = placeOf[z];
        ranks.resize(entry.uses.size());
        for (const std::uint32_t i : entry.sorted) {
            ranks[i] = static_cast<std::uint32_t>(report.joins.size());
            report.joins.push_back(entry.uses[i]);
        }
    }

    // Each conflicted key becomes a conflict whose rows are sorted; conflicts are then ordered by
    // their first row.
    if (const Space* space = spaceOf(zone)) {
        for (const Key& key : space->conflicted) {
            const std::vector<UseRef>& refs = space->uses.at(key);
            JoinConflict& conflict = report.conflicts.emplace_back();
            conflict.group = key.group;
            conflict.join = key.join;
            conflict.wsUrl = m_zones[zone].address;
            conflict.uses.reserve(refs.size());
            for (const UseRef& ref : refs)
                conflict.uses.push_back(placeOf[ref.zone][ref.use]);
            std::sort(conflict.uses.begin(), conflict.uses.end());
        }
    }
    std::sort(report.conflicts.begin(), report.conflicts.end(),
              [](const JoinConflict& a, const JoinConflict& b) { return a.uses.front() < b.uses.front(); });
    return report;
}

// A const query that fills the Space's mutable number lists the first time: each key is unique in
// `uses`, so each number lands once in its group. The reference points into the Space itself.
const std::vector<JoinNumber>& JoinIndex::usedNumbers(std::size_t zone, JoinGroup group) const {
    static const std::vector<JoinNumber> none;
    const Space* space = zone < m_zones.size() ? spaceOf(zone) : nullptr;
    if (!space)
        return none;
    if (!space->numbersKnown) {
        for (std::vector<JoinNumber>& sorted : space->numbers)
            sorted.clear();
        for (const auto& [key, refs] : space->uses)
            space->numbers[static_cast<std::size_t>(key.group)].push_back(key.join);
        for (std::vector<JoinNumber>& sorted : space->numbers)
            std::sort(sorted.begin(), sorted.end());
        space->numbersKnown = true;
    }
    return space->numbers[static_cast<std::size_t>(group)];
}

} // namespace norel
