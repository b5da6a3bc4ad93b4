// The registry's folder operations: adding and deleting a zone, changing an
// entry's id or icon. Renaming a zone's file is in zone_file_rename.cpp.

#include "model/document_writer.h"
#include "model/filename_rules.h"
#include "model/keys.h"
#include "model/record_makers.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <limits>

namespace norel {

using namespace registry;

namespace {

struct Added {
    Result<bool> found = Result<bool>::success(false);
    RegistryWrite registry;
    Result<Unit> written = Result<Unit>::failure({});
};

// A new zone on disk: its registry entry, then its file; nothing when the
// file is there already, and the entry taken back when the file fails.
Added addZoneFile(FileSystem& fs, const std::string& path, const std::string& text,
                  const RegistryChange& change) {
    Added added;
    added.found = fs.exists(path);
    if (!added.found.ok() || added.found.value())
        return added;
    added.registry = writeRegistryChange(fs, change);
    if (!added.registry.written.ok())
        return added;
    added.written = fs.writeText(path, text);
    if (!added.written.ok())
        undoRegistryChange(fs, change, added.registry);
    return added;
}

// The failure of an added zone, or none.
std::optional<std::string> addFailure(const Added& added, const std::string& filename) {
    if (!added.found.ok())
        return messages::kAddFailed + added.found.error();
    if (added.found.value())
        return messages::strayFile(filename);
    if (!added.registry.written.ok())
        return messages::kAddFailed + added.registry.written.error();
    if (!added.written.ok())
        return messages::kAddFailed + added.written.error();
    return std::nullopt;
}

struct Removed {
    Result<bool> found = Result<bool>::success(false);
    Result<Unit> removed = Result<Unit>::success({});
    RegistryWrite registry;
};

// A zone off the disk: its file (when `path` is not empty), then its
// registry entry.
Removed removeZoneFile(FileSystem& fs, const std::string& path, const RegistryChange& change) {
    Removed removed;
    if (!path.empty()) {
        removed.found = fs.exists(path);
        if (!removed.found.ok())
            return removed;
        if (removed.found.value())
            removed.removed = fs.remove(path);
        if (!removed.removed.ok())
            return removed;
    }
    removed.registry = writeRegistryChange(fs, change);
    return removed;
}

// Whether another entry than the one at `index` names the same file (in any
// letter case): that file stays on disk when the entry goes.
bool fileSharedWithAnother(const Json& zones, std::size_t index) {
    const std::string* filename = entryFilename(zones[index]);
    if (!filename)
        return false;
    const std::string folded = foldCase(*filename);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const std::string* otherName = entryFilename(zones[i]);
        if (i != index && otherName && foldCase(*otherName) == folded)
            return true;
    }
    return false;
}

} // namespace

void Workspace::Impl::runAddZone(const std::string& name, const std::string& icon, const Finish& finish) {
    if (!projectOpen())
        return finish();
    const Json& zones = registryZones(*state.zonesConfig);
    ZoneId largest = 0;
    bool any = false;
    for (const Json& entry : zones) {
        if (const auto id = entryId(entry); id && (!any || *id > largest)) {
            largest = *id;
            any = true;
        }
    }
    if (any && largest == std::numeric_limits<ZoneId>::max()) {
        setError(messages::kAddFailed + std::string(messages::kNoFreeId));
        return finish();
    }
    const ZoneId id = any ? largest + 1 : 1;
    const std::string filename = filenameFromName(name);
    if (filenameInUse(*state.zonesConfig, filename, std::nullopt)) {
        setError(messages::zoneFileInUse(filename));
        return finish();
    }
    auto document = std::make_shared<const Json>(makeZoneDocument(id, name));
    std::string text = writeDocument(*document);
    const std::uint64_t hash = textHash(text);
    const std::uint64_t gen = generation;
    Json entry = makeZoneEntry(id, name, filename, icon);
    // The registry names the new file before it exists: an interruption
    // leaves a zone whose file is missing, never a file that nothing names.
    withFiles([path = pathOf(*state.projectPath, filename), text = std::move(text),
               change = registryChange([entry](Json& registry) {
                   registry[key::zones].push_back(entry);
                   return true;
               })](FileSystem& fs) { return addZoneFile(fs, path, text, change); },
              [this, finish, gen, id, name, entry, filename, document, hash](const Added& added) {
                  if (added.found.ok() && !added.found.value() && gen != generation)
                      return finish();
                  if (const std::optional<std::string> failure = addFailure(added, filename)) {
                      setError(*failure);
                      return finish();
                  }
                  tookRegistryWrite(added.registry);
                  auto registry = std::make_shared<Json>(*state.zonesConfig);
                  (*registry)[key::zones].push_back(entry);
                  state.zonesConfig = std::move(registry);
                  const EntryKey entryKey = nextKey++;
                  state.entryKeys.push_back(entryKey);
                  // A new zone is not validated: it shows no issue until its first change.
                  auto zone = makeLoadedZone(entry, entryKey, document, {});
                  files.rememberWritten(pathOf(*state.projectPath, filename), hash, zone->data);
                  LoadedZones zones = state.loadedZones;
                  zones.entries().emplace_back(id, std::move(zone));
                  replaceZones(std::move(zones));
                  markChanged();
                  state.error.reset();
                  notify();
                  report(messages::kEventZoneCreated, {{messages::kParamZoneName, name}});
                  finish();
              });
}

void Workspace::Impl::runDeleteZone(EntryKey entryKey, const Finish& finish) {
    if (!projectOpen())
        return finish();
    const auto index = indexOfKey(entryKey);
    if (!index)
        return finish();
    const Json& zones = registryZones(*state.zonesConfig);
    const Json entry = zones[*index];
    const std::uint64_t gen = generation;
    const std::string* filename = entryFilename(entry);
    const bool sharedFile = fileSharedWithAnother(zones, *index);
    const bool removesFile = filename && isUsableFilename(*filename) && !sharedFile;
    const std::string path = removesFile ? pathOf(*state.projectPath, *filename) : std::string();
    // The entry as the registry file holds it goes too, found by its
    // filename (the id the file last had picks between entries naming it).
    const std::optional<std::string> savedFilename = filename ? std::optional(*filename) : std::nullopt;
    const std::optional<ZoneId> savedId = entryId(entry);
    // The file goes first: an interruption leaves an entry whose file is
    // missing, never a file that nothing names.
    withFiles([path, change = registryChange([savedFilename, savedId](Json& registry) {
                         const auto at =
                             entryOnDisk(registry, savedFilename ? &*savedFilename : nullptr, savedId);
                         if (!at)
                             return false;
                         Json& list = registry[key::zones];
                         list.erase(list.begin() + static_cast<std::ptrdiff_t>(*at));
                         return true;
                     })](FileSystem& fs) { return removeZoneFile(fs, path, change); },
              [this, finish, entryKey, entry, path, gen](const Removed& removed) {
                  if (gen != generation)
                      return finish();
                  if (!removed.found.ok()) {
                      setError(messages::kDeleteFailed + removed.found.error());
                      return finish();
                  }
                  if (!removed.removed.ok()) {
                      setError(messages::kDeleteFailed + removed.removed.error());
                      return finish();
                  }
                  if (removed.found.value()) {
                      files.forget(path);
                      forgetDiskChange(path);
                  }
                  tookRegistryWrite(removed.registry);
                  // The zone is gone with its file; a registry that could not say
                  // so is written at the next save.
                  if (!removed.registry.written.ok())
                      setError(messages::kDeleteFailed + removed.registry.written.error());
                  dropEntry(entryKey, entryName(entry), finish);
              });
}

void Workspace::Impl::dropEntry(EntryKey entryKey, const std::string& name, const Finish& finish) {
    // Only this entry goes, also when another one has the same id.
    const auto at = indexOfKey(entryKey);
    if (!at)
        return finish();
    auto registry = std::make_shared<Json>(*state.zonesConfig);
    Json& list = (*registry)[key::zones];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*at));
    state.zonesConfig = std::move(registry);
    state.entryKeys.erase(state.entryKeys.begin() + static_cast<std::ptrdiff_t>(*at));
    LoadedZones remaining;
    for (const auto& loaded : state.loadedZones)
        if (!loaded.second || loaded.second->entryKey != entryKey)
            remaining.entries().push_back(loaded);
    replaceZones(std::move(remaining));
    markChanged();
    notify();
    report(messages::kEventZoneDeleted, {{messages::kParamZoneName, name}});
    // A second entry of the deleted one's id is now the first.
    loadFreedDuplicates(finish);
}

void Workspace::Impl::applyEntryChange(std::size_t index, EntryKey entryKey,
                                       const std::function<void(Json&)>& change,
                                       std::optional<ZoneId> newId) {
    auto registry = std::make_shared<Json>(*state.zonesConfig);
    change((*registry)[key::zones][index]);
    state.zonesConfig = std::move(registry);
    LoadedZones zones = state.loadedZones;
    if (auto* loaded = findLoadedEntry(zones, entryKey)) {
        auto zone = std::make_shared<LoadedZone>(*loaded->second);
        change(zone->config);
        loaded->second = std::move(zone);
        if (newId)
            loaded->first = *newId;
    }
    state.loadedZones = std::move(zones);
    markChanged();
    state.error.reset();
    notify();
}

void Workspace::Impl::runUpdateZoneEntry(EntryKey entryKey, const std::string& field, const Json& value,
                                         const Finish& finish) {
    if (!projectOpen())
        return finish();
    const auto index = indexOfKey(entryKey);
    if (!index)
        return finish();
    if (field == key::id)
        return changeZoneId(*index, entryKey, value, finish);
    if (field == key::icon) {
        applyEntryChange(*index, entryKey, [&](Json& entry) { entry[key::icon] = value; });
        return finish();
    }
    if ((field != key::name && field != key::filename) || !value.is_string())
        return finish();
    renameZoneFile(*index, entryKey, field == key::name, value.get<std::string>(), finish);
}

void Workspace::Impl::changeZoneId(std::size_t index, EntryKey entryKey, const Json& value,
                                   const Finish& finish) {
    const auto newId = zoneIdOf(value);
    if (!newId)
        return finish(); // ids are integers; nothing else is stored
    if (!isZoneIdUnique(newId, entryId(registryZones(*state.zonesConfig)[index]))) {
        setError(messages::idInUse(*newId));
        return finish();
    }
    applyEntryChange(
        index, entryKey, [&](Json& entry) { entry[key::id] = *newId; }, newId);
    // A second entry of the old id is now the first; this one, if it was a
    // second, is the first of its new id.
    loadFreedDuplicates(finish);
}

} // namespace norel
