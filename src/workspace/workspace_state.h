#pragma once

#include "model/device_kinds.h"
#include "model/json.h"
#include "validation/validation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norel {

using ZoneId = std::int64_t;
// Names one registry entry while the project is open, whatever its id or its
// place in the list: two entries of one id are still two entries.
using EntryKey = std::uint64_t;

// One zone as the workspace holds it. Documents and issue lists are shared,
// immutable values: an edit copies only the zone that changes.
// NOLINTNEXTLINE(bugprone-exception-escape): a Json moves without throwing.
struct LoadedZone {
    Json config;                             // the zone's registry entry
    EntryKey entryKey = 0;                   // the key of that entry
    std::shared_ptr<const Json> data;        // the zone document; null when not loaded, or opened to report
    std::shared_ptr<const IssueList> errors; // never null; empty when not loaded
    bool isLoaded = false;
    std::optional<std::string> loadError; // set only when the zone is not loaded
    bool duplicateId = false;             // not loaded as a later entry of its id
};

using LoadedZonePtr = std::shared_ptr<const LoadedZone>;

// Ordered map from zone id to loaded zone, in registry order. Looking an id
// up finds the first entry of that id; past a few entries it goes through an
// index of the ids, made at the first look after the entries changed and
// shared by the copies made since (an edit copies the map to replace one
// zone, which keeps every id in its place).
class LoadedZones {
  public:
    using Entry = std::pair<ZoneId, LoadedZonePtr>;

    const LoadedZone* find(ZoneId id) const {
        const Entry* entry = entryOf(id);
        return entry ? entry->second.get() : nullptr;
    }
    // The zone shared, or null.
    LoadedZonePtr get(ZoneId id) const {
        const Entry* entry = entryOf(id);
        return entry ? entry->second : nullptr;
    }
    bool contains(ZoneId id) const { return entryOf(id) != nullptr; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // The entries to change in any way: the index is made again at the next look.
    std::vector<Entry>& entries() {
        m_index.reset();
        return m_entries;
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    // The first entry of an id, to give it another zone; its id and place stay.
    Entry* findEntry(ZoneId id) { return const_cast<Entry*>(entryOf(id)); }

  private:
    using Index = std::unordered_map<ZoneId, std::size_t>;
    static constexpr std::size_t kLinearLookups = 16;

    const Entry* entryOf(ZoneId id) const {
        if (m_entries.size() <= kLinearLookups) {
            for (const Entry& entry : m_entries)
                if (entry.first == id)
                    return &entry;
            return nullptr;
        }
        if (!m_index) {
            auto index = std::make_shared<Index>();
            index->reserve(m_entries.size());
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                index->try_emplace(m_entries[i].first, i);
            m_index = std::move(index);
        }
        const auto found = m_index->find(id);
        return found != m_index->end() ? &m_entries[found->second] : nullptr;
    }

    std::vector<Entry> m_entries;
    mutable std::shared_ptr<const Index> m_index;
};

// The project's issues: the zones' own lists in map order, shared rather than
// copied, so rebuilding it costs one pointer per zone.
class IssueCollection {
  public:
    std::vector<std::shared_ptr<const IssueList>> parts;

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& p : parts)
            n += p->size();
        return n;
    }
    bool empty() const { return size() == 0; }
    template <typename F> void forEach(F&& f) const {
        for (const auto& p : parts)
            for (const auto& issue : *p)
                f(issue);
    }
    IssueList flatten() const {
        IssueList all;
        forEach([&](const ValidationIssue& i) { all.push_back(i); });
        return all;
    }
};

struct Selection {
    SelectionType type = SelectionType::zonesConfig;
    std::optional<ZoneId> zoneId; // absent for the registry
    bool operator==(const Selection&) const = default;
};

// A project file that changed on disk while the editor holds unsaved edits
// of what it holds: shown until the user reloads it, keeps the editor's
// version, or saves.
struct DiskChange {
    std::string path;
    std::string filename; // as shown: "Salon.json", "zones.config.json"
    bool removed = false; // the file is no longer there
    bool operator==(const DiskChange&) const = default;
};

// The answers to the question a save asks when files changed on disk.
enum class SaveAnswer {
    Overwrite, // write the editor's version over them
    Reload,    // read them again, dropping the editor's edits to them
    Cancel     // write nothing
};

struct WorkspaceState {
    std::string currentView = "welcome"; // "welcome" or "editor"
    std::optional<std::string> projectPath;
    std::shared_ptr<const Json> zonesConfig; // null when no project is open
    std::vector<EntryKey> entryKeys;         // one per registry entry, in the same order
    LoadedZones loadedZones;
    IssueCollection allErrors;
    std::set<ZoneId> expandedZones;
    std::optional<Selection> selectedItem;
    std::optional<std::string> error;
    std::optional<std::string> toast;
    bool showErrorPanel = false;
    bool hasUnsavedChanges = false;
    IssueCounts totalErrors;
    // The files that changed on disk under unsaved edits, in registry order.
    std::vector<DiskChange> diskChanges;
    // Set while a save waits for the answer to its question: the names of
    // the files that changed on disk since the workspace last read or wrote
    // them. Nothing has been written yet.
    std::optional<std::vector<std::string>> saveQuestion;
};

} // namespace norel
