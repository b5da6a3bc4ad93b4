// Changes made on disk by others while a project is open: watching the
// files, looking at them, reading again what has no unsaved edits, listing
// the rest for the user (reload or keep mine).

#include "model/document_reader.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

namespace norel {

using namespace registry;

void Workspace::Impl::checkFiles(std::vector<std::string> paths, bool readAll,
                                 std::function<void(FileChecks)> then) {
    std::vector<std::optional<FileStamp>> known = files.knownStamps(paths);
    const std::uint64_t gen = generation;
    withFiles([paths = std::move(paths), known = std::move(known),
               readAll](FileSystem& fs) { return lookAtFiles(fs, paths, known, readAll); },
              [this, gen, readAll, then = std::move(then)](std::vector<FileLook> looks) {
                  // What was seen of another project is not judged against this one.
                  then(gen == generation ? files.judge(std::move(looks), readAll) : FileChecks());
              });
}

void Workspace::Impl::updateWatch() {
    std::string folder;
    std::vector<std::string> paths;
    if (projectOpen()) {
        folder = *state.projectPath;
        paths = projectFiles();
    }
    if (folder == watchedFolder && paths == watchedFiles)
        return;
    watchedFolder = folder;
    watchedFiles = paths;
    host.watchFiles(folder, paths, [this, weak = queue.lifetime()] {
        if (!weak.expired())
            scheduleRefresh();
    });
}

// One look at the files waits in the queue at a time; it sees every change
// made before it starts.
void Workspace::Impl::scheduleRefresh() {
    if (refreshQueued)
        return;
    refreshQueued = true;
    queue.enqueue(
        [this](Finish finish) {
            refreshQueued = false;
            runRefresh(std::move(finish));
        },
        {});
}

void Workspace::Impl::runRefresh(Finish finish) {
    if (!projectOpen())
        return finish();
    const std::uint64_t gen = generation;
    checkFiles(projectFiles(), false, [this, gen, finish](FileChecks changes) {
        if (gen != generation)
            return finish();
        applyDiskChanges(std::move(changes), false, [finish](bool) { finish(); });
    });
}

// Takes in what changed on disk: a file without unsaved edits (or every
// file, with `force`) is read again in place; the others are listed in
// state.diskChanges. A registry read again loads the zones that it names
// anew, then the files are looked at once more. `done` tells whether every
// file that was to be read again was (a registry that cannot be read or is
// gone was not). A look at the disk never clears the unsaved flag: only a
// save does.
void Workspace::Impl::applyDiskChanges(FileChecks changes, bool force, std::function<void(bool)> done) {
    bool ok = true;
    const std::string registry = registryPath(*state.projectPath);
    std::vector<DiskChange> listed;
    std::optional<FileCheck> newRegistry;
    LoadedZones zones = state.loadedZones;
    bool zonesChanged = false;
    for (FileCheck& change : changes) {
        const bool removed = change.what == OnDisk::Removed;
        if (change.path == registry) {
            if (!removed && (force || !registryHasEdits()))
                newRegistry = std::move(change);
            else if (!force)
                listed.push_back({change.path, shownName(change.path), removed});
            else {
                setError(messages::kNoRegistry); // nothing to read again
                ok = false;
            }
            continue;
        }
        bool conflict = false;
        for (auto& [id, zone] : zones.entries()) {
            const std::string* filename = zone ? entryFilename(zone->config) : nullptr;
            if (!filename || pathOf(*state.projectPath, *filename) != change.path || !canReload(*zone))
                continue;
            if (!force && zoneHasEdits(*zone)) {
                conflict = true;
                continue;
            }
            zone = removed ? makeUnloadedZone(zone->config, zone->entryKey, messages::missingFile(*filename))
                           : takeZone(zone->config, zone->entryKey, change.path,
                                      readZoneText(zone->config, *filename, change.text, change.stamp));
            zonesChanged = true;
        }
        if (removed && !conflict)
            files.forget(change.path);
        if (conflict)
            listed.push_back({change.path, shownName(change.path), removed});
    }
    if (zonesChanged)
        replaceZones(std::move(zones));
    if (!force) {
        state.diskChanges = std::move(listed);
    } else {
        for (const FileCheck& change : changes)
            forgetDiskChange(change.path);
    }
    notify();
    if (!newRegistry)
        return done(ok);
    reloadRegistry(std::move(*newRegistry), force, [done, ok](bool read) { done(ok && read); });
}

// A zone that did not load because of its file (missing, unreadable,
// invalid) loads when the file changes; one refused for its entry does not.
bool Workspace::Impl::canReload(const LoadedZone& zone) const {
    if (zone.isLoaded || !zone.loadError)
        return zone.isLoaded;
    const std::string* filename = entryFilename(zone.config);
    return filename && (*zone.loadError == messages::missingFile(*filename) ||
                        *zone.loadError == messages::invalidJson(*filename) ||
                        zone.loadError->rfind(messages::kReadFailed, 0) == 0);
}

// Reads the registry again from its new text. Entries keep their keys by id,
// and a zone whose entry still names the same file stays as it is; the
// others load from disk. Without `force`, a zone with unsaved edits that
// would go or change file lists the registry instead. `done` tells whether
// the registry was read.
void Workspace::Impl::reloadRegistry(FileCheck change, bool force, std::function<void(bool)> done) {
    const std::string path = change.path;
    auto parsed = change.text.ok() ? parseDocument(change.text.value()) : std::nullopt;
    if (!parsed || !isUsableRegistry(*parsed)) {
        setError(change.text.ok() ? std::string(messages::kInvalidRegistry)
                                  : messages::kReadFailed + change.text.error());
        return done(false);
    }
    auto registry = std::make_shared<const Json>(std::move(*parsed));
    const Json& oldEntries = registryZones(*state.zonesConfig);
    std::vector<bool> taken(oldEntries.size(), false);
    std::vector<EntryKey> keys;
    std::map<EntryKey, LoadedZonePtr> kept;
    for (const Json& entry : registryZones(*registry)) {
        const auto id = entryId(entry);
        std::optional<std::size_t> match;
        for (std::size_t i = 0; id && i < oldEntries.size() && !match; ++i)
            if (!taken[i] && entryId(oldEntries[i]) == id)
                match = i;
        if (!match) {
            keys.push_back(nextKey++); // an entry new on disk
            continue;
        }
        taken[*match] = true;
        const EntryKey key = state.entryKeys[*match];
        keys.push_back(key);
        const std::string* oldFile = entryFilename(oldEntries[*match]);
        const std::string* newFile = entryFilename(entry);
        if (!oldFile || !newFile || *oldFile != *newFile)
            continue;
        for (const auto& [zoneId, zone] : state.loadedZones)
            if (zone && zone->entryKey == key && zone->isLoaded)
                kept[key] = zone;
    }
    if (!force) {
        // Unsaved edits of a zone that goes or moves to another file are
        // not dropped unasked: the registry is listed instead.
        for (const auto& [id, zone] : state.loadedZones) {
            if (!zone || kept.count(zone->entryKey) || !zoneHasEdits(*zone))
                continue;
            state.diskChanges.push_back({path, shownName(path), false});
            notify();
            return done(true);
        }
    }
    const std::uint64_t gen = generation;
    const std::uint64_t rev = revision;
    const std::uint64_t hash = textHash(change.text.value());
    const std::optional<FileStamp> stamp = change.stamp;
    auto plans = planLoad(*state.projectPath, *registry, keys, kept);
    loadZones(*state.projectPath, std::move(plans), false,
              [this, done, gen, rev, registry, keys, hash, stamp, path, force,
               change](std::optional<LoadedZones> zones) {
                  if (!zones || gen != generation)
                      return done(false);
                  if (rev != revision) {
                      // An edit came meanwhile, which the zones read do not
                      // hold. Asked to read again, it reads again now;
                      // otherwise the files are looked at again later.
                      if (force)
                          return reloadRegistry(change, force, done);
                      scheduleRefresh();
                      return done(true);
                  }
                  state.zonesConfig = registry;
                  state.entryKeys = keys;
                  replaceZones(std::move(*zones));
                  files.rememberRead(path, hash, stamp);
                  files.rememberDocument(path, registry);
                  forgetDiskChange(path);
                  state.error.reset();
                  notify();
                  // The zones kept may have changed on disk too.
                  if (!force)
                      scheduleRefresh();
                  done(true);
              });
}

// Reads the files again whatever the edits (the answer "reload"), as they
// are now, which may be newer than what a question named. `then` tells
// whether every one of them was read.
void Workspace::Impl::reloadFiles(const std::vector<std::string>& paths, std::function<void(bool)> then) {
    const std::uint64_t gen = generation;
    checkFiles(paths, true, [this, gen, then](FileChecks now) {
        if (!projectOpen() || gen != generation)
            return then(false);
        applyDiskChanges(std::move(now), true, then);
    });
}

void Workspace::Impl::runReloadFromDisk(const std::string& path, Finish finish) {
    if (!projectOpen())
        return finish();
    reloadFiles({path}, [finish](bool) { finish(); });
}

// "Keep mine": the file as it is now on disk is taken as seen, so the next
// save writes over it without asking; the edits stay.
void Workspace::Impl::runKeepMine(const std::string& path, Finish finish) {
    if (!projectOpen())
        return finish();
    const std::uint64_t gen = generation;
    withFiles([path](FileSystem& fs) { return lookAtFiles(fs, {path}, {}, true); },
              [this, gen, path, finish](std::vector<FileLook> looks) {
                  if (gen != generation || looks.empty())
                      return finish();
                  files.acceptAsSeen(looks.front());
                  forgetDiskChange(path);
                  notify();
                  finish();
              });
}

} // namespace norel
