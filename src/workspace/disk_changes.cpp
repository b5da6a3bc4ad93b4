// Changes made on disk by others while a project is open: watching the
// files, looking at them, reading again what has no unsaved edits, listing
// the rest for the user (reload or keep mine).

#include "model/document_reader.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>

namespace norel {

using namespace registry;

namespace {

FileLook lookOf(const FileCheck& change) {
    if (change.what == OnDisk::Removed)
        return FileLook{change.path, std::nullopt, std::nullopt};
    return FileLook{change.path, change.stamp, change.text};
}

} // namespace

void Workspace::Impl::checkFiles(std::vector<std::string> paths, bool readAll,
                                 std::function<void(DiskLook)> then) {
    std::vector<std::optional<FileStamp>> known = files.knownStamps(paths);
    struct Looked {
        std::vector<FileLook> looks;
        std::map<std::string, FileStamp> stamps;
    };
    const std::uint64_t gen = generation;
    withFiles(
        [paths = std::move(paths), known = std::move(known), readAll,
         others = projectOpen() ? projectFiles() : std::vector<std::string>()](FileSystem& fs) {
            Looked looked{lookAtFiles(fs, paths, known, readAll), {}};
            for (const FileLook& look : looked.looks)
                if (look.stamp)
                    looked.stamps[look.path] = *look.stamp;
            std::vector<std::string> rest;
            for (const std::string& path : others)
                if (std::find(paths.begin(), paths.end(), path) == paths.end())
                    rest.push_back(path);
            const std::vector<std::optional<FileStamp>> stamps = fs.stamps(rest);
            for (std::size_t i = 0; i < stamps.size() && i < rest.size(); ++i)
                if (stamps[i])
                    looked.stamps[rest[i]] = *stamps[i];
            return looked;
        },
        [this, gen, readAll, then = std::move(then)](Looked looked) {
            // What was seen of another project is not judged against this one.
            if (gen != generation)
                return then(DiskLook());
            then(DiskLook{files.judge(std::move(looked.looks), readAll), std::move(looked.stamps)});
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

void Workspace::Impl::runRefresh(const Finish& finish) {
    if (!projectOpen())
        return finish();
    const std::uint64_t gen = generation;
    checkFiles(projectFiles(), false, [this, gen, finish](DiskLook look) {
        if (gen != generation)
            return finish();
        applyDiskChanges(std::move(look), false, [finish](bool) { finish(); });
    });
}

// Takes in what changed on disk: a file without unsaved edits (or every
// file, with `force`) is read again in place; the others are listed in
// state.diskChanges. A registry read again loads the zones that it names
// anew, then the files are looked at once more. `done` tells whether every
// file that was to be read again was (a registry that cannot be read or is
// gone was not). A look at the disk never clears the unsaved flag: only a
// save does. A file is loaded for one zone only, as at opening: not when it
// is the registry, nor when another zone holds it (by a link, or a second
// entry naming it), whichever way it came to change.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one pass over the changes, each kind of file in
// turn
void Workspace::Impl::applyDiskChanges(DiskLook look, bool force, const std::function<void(bool)>& done) {
    bool ok = true;
    const std::string registry = registryPath(*state.projectPath);
    std::vector<DiskChange> listed;
    std::optional<FileCheck> newRegistry;
    LoadedZones zones = state.loadedZones;
    bool zonesChanged = false;
    const auto identityOf = [&look](const std::string& path) -> std::optional<FileIdentity> {
        const auto it = look.stamps.find(path);
        return it == look.stamps.end() ? std::nullopt : std::optional<FileIdentity>(it->second.identity);
    };
    const auto changed = [&look](const std::string& path) {
        return std::any_of(look.changes.begin(), look.changes.end(),
                           [&](const FileCheck& change) { return change.path == path; });
    };
    // The files that zones hold and keep: no changed file may load as one of them.
    std::vector<FileIdentity> claimed;
    for (const auto& [id, zone] : zones) {
        const std::string* filename = zone && zone->isLoaded ? entryFilename(zone->config) : nullptr;
        if (!filename)
            continue;
        const std::string path = pathOf(*state.projectPath, *filename);
        if (const auto identity = identityOf(path); identity && !changed(path))
            claimed.push_back(*identity);
    }
    const std::optional<FileIdentity> registryFile = identityOf(registry);
    for (FileCheck& change : look.changes) {
        const bool removed = change.what == OnDisk::Removed;
        if (change.path == registry) {
            if (!removed && (force || !registryHasEdits()))
                newRegistry = std::move(change);
            else if (!force) {
                listedLooks[change.path] = lookOf(change);
                listed.push_back({change.path, shownName(change.path), removed});
            } else {
                setError(messages::kNoRegistry); // nothing to read again
                ok = false;
            }
            continue;
        }
        const std::optional<FileIdentity> file =
            removed ? std::nullopt
                    : (change.stamp ? std::optional(change.stamp->identity) : identityOf(change.path));
        bool conflict = false;
        for (auto& [id, zone] : zones.entries()) {
            const std::string* filename = zone ? entryFilename(zone->config) : nullptr;
            if (!filename || pathOf(*state.projectPath, *filename) != change.path || !canReload(*zone))
                continue;
            if (!force && zoneHasEdits(*zone)) {
                conflict = true;
                if (file)
                    claimed.push_back(*file);
                continue;
            }
            if (removed) {
                zone = makeUnloadedZone(zone->config, zone->entryKey, messages::missingFile(*filename));
            } else if (file && registryFile && *file == *registryFile) {
                zone = makeUnloadedZone(zone->config, zone->entryKey, messages::kInvalidEntry);
            } else if (file && std::find(claimed.begin(), claimed.end(), *file) != claimed.end()) {
                zone = makeUnloadedZone(zone->config, zone->entryKey, messages::sharedFile(*filename));
            } else {
                zone = takeZone(zone->config, zone->entryKey, change.path,
                                readZoneText(zone->config, *filename, change.text, change.stamp));
                if (file && zone->isLoaded)
                    claimed.push_back(*file);
            }
            zonesChanged = true;
        }
        if (removed && !conflict)
            files.forget(change.path);
        if (conflict) {
            listedLooks[change.path] = lookOf(change);
            listed.push_back({change.path, shownName(change.path), removed});
        }
    }
    if (zonesChanged)
        replaceZones(std::move(zones));
    if (!force) {
        state.diskChanges = std::move(listed);
    } else {
        for (const FileCheck& change : look.changes)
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
// NOLINTNEXTLINE(readability-function-cognitive-complexity): matching old and new entries, then one load
void Workspace::Impl::reloadRegistry(FileCheck change, bool force, const std::function<void(bool)>& done) {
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
            listedLooks[path] = lookOf(change);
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
void Workspace::Impl::reloadFiles(const std::vector<std::string>& paths,
                                  const std::function<void(bool)>& then) {
    const std::uint64_t gen = generation;
    checkFiles(paths, true, [this, gen, then](DiskLook now) {
        if (!projectOpen() || gen != generation)
            return then(false);
        applyDiskChanges(std::move(now), true, then);
    });
}

void Workspace::Impl::runReloadFromDisk(const std::string& path, const Finish& finish) {
    if (!projectOpen())
        return finish();
    reloadFiles({path}, [finish](bool) { finish(); });
}

// "Keep mine": the file as it is now on disk is taken as seen, so the next
// save writes over it without asking; the edits stay.
void Workspace::Impl::runKeepMine(const std::string& path, const Finish& finish) {
    if (!projectOpen())
        return finish();
    const std::uint64_t gen = generation;
    // The file as it was when it was listed, which the user chose to keep
    // over; a change since then is listed anew by the next look.
    if (const auto it = listedLooks.find(path); it != listedLooks.end()) {
        files.acceptAsSeen(it->second);
        listedLooks.erase(it);
        forgetDiskChange(path);
        notify();
        return finish();
    }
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
