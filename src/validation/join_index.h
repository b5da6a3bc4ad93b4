#pragma once

#include "model/json.h"
#include "validation/joins.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace norel {

// The joins of an open project, kept from one edit to the next: a zone whose
// document is still the same shared value keeps its joins, so an edit costs
// the joins of the zone it changed, whatever the size of the project. For
// the views: the join fields' conflict look and the join map.
class JoinIndex {
  public:
    // NOLINTNEXTLINE(bugprone-exception-escape): a Json moves without throwing.
    struct Zone {
        Json id;                              // the registry entry's `id`, as stored
        std::string name;                     // the registry entry's `name` as text
        std::shared_ptr<const Json> document; // null when the zone is not loaded
    };

    JoinIndex();
    ~JoinIndex();
    JoinIndex(const JoinIndex&) = delete;
    JoinIndex& operator=(const JoinIndex&) = delete;

    // Brings the index to the project's zones, in registry order.
    void update(std::span<const Zone> zones);

    std::size_t zoneCount() const { return m_zones.size(); }
    // The zone at a place below zoneCount(), as last given.
    const Zone& zone(std::size_t place) const { return m_zones[place].zone; }

    // How many commands of the space of the zone at `zone` use one group and
    // number, the asker's own included: above 1 means a conflict. Cheap, for
    // every join field of a panel.
    std::size_t useCount(std::size_t zone, JoinGroup group, JoinNumber join) const;

    // Every use of one group and number in the join space of the zone at
    // `zone`, the zone's own included, in no set order; empty for a place
    // beyond the zones.
    std::vector<const JoinUse*> usesOf(std::size_t zone, JoinGroup group, JoinNumber join) const;

    // The uses that share `use`'s group and number in its space, but for
    // `use`'s own command.
    std::vector<const JoinUse*> othersUsing(const JoinUse& use) const;

    // The places of the zones in the join space of the zone at `zone`, in
    // registry order; empty for a place beyond the zones.
    std::vector<std::size_t> spaceZones(std::size_t zone) const;

    // The join report of that space alone: every zone of the project is in
    // `zones` (places stay those of the registry), only the space's joins
    // and conflicts are listed.
    JoinReport spaceReport(std::size_t zone) const;

    // The numbers of one group that the space of the zone at `zone` uses,
    // each once, in ascending order; empty for a place beyond the zones.
    // Sorted once, then kept as numbers come and go; valid until the next
    // update().
    const std::vector<JoinNumber>& usedNumbers(std::size_t zone, JoinGroup group) const;

    // How many times the index has changed: a view that drew from it knows
    // whether to draw again.
    std::uint64_t revision() const { return m_revision; }

  private:
    struct Key {
        JoinGroup group;
        JoinNumber join;
        bool operator==(const Key&) const = default;
    };
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const {
            return std::tie(a.group, a.join) < std::tie(b.group, b.join);
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return std::hash<std::uint64_t>()(key.join.bits) * 4 + (key.join.nonNegative ? 2 : 0) +
                   static_cast<std::size_t>(key.group);
        }
    };
    struct UseRef {
        std::uint32_t zone;
        std::uint32_t use;
    };
    struct Space {
        std::unordered_map<Key, std::vector<UseRef>, KeyHash> uses;
        std::set<Key, KeyLess> conflicted; // the keys of two uses or more
        std::size_t zoneCount = 0;
        // The keys' numbers by group, ascending, once asked for.
        mutable std::vector<JoinNumber> numbers[2];
        mutable bool numbersKnown = false;

        void keyAdded(const Key& key);
        void keyRemoved(const Key& key);
    };
    // NOLINTNEXTLINE(bugprone-exception-escape): a Json moves without throwing.
    struct ZoneEntry {
        Zone zone;
        std::optional<std::string> address; // its join space's; none for a space alone
        std::vector<JoinUse> uses;          // in file order
        std::vector<std::uint32_t> sorted;  // places in `uses` by group and number, file order among equals
        std::unique_ptr<Space> own;         // the space of a zone without an address
    };

    Space* spaceOf(std::size_t zone);
    const Space* spaceOf(std::size_t zone) const;
    void addZone(std::size_t place);
    void removeZone(std::size_t place);
    void rebuild(std::span<const Zone> zones);

    std::vector<ZoneEntry> m_zones;
    std::map<std::string, Space> m_shared; // by address
    std::uint64_t m_revision = 0;
};

} // namespace norel
