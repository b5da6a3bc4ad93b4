// Opening and creating a project, and loading the zones of a registry.

#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/keys.h"
#include "model/record_makers.h"
#include "validation/validation.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace norel {

using namespace registry;

namespace {

// What the first file job of opening found of the registry.
struct RegistryRead {
    Result<bool> found = Result<bool>::success(false);
    std::optional<FileStamp> stamp;
    Result<std::string> text = Result<std::string>::failure({});
    std::shared_ptr<const Json> registry; // parsed and usable
    std::uint64_t hash = 0;
};

RegistryRead readRegistryFile(FileSystem& files, const std::string& path) {
    RegistryRead read;
    read.found = files.exists(path);
    if (!read.found.ok() || !read.found.value())
        return read;
    // The stamp comes first, so that a change while reading shows later.
    const auto stamps = files.stamps({path});
    if (!stamps.empty())
        read.stamp = stamps.front();
    read.text = files.readText(path);
    if (!read.text.ok())
        return read;
    read.hash = textHash(read.text.value());
    // The host's text is already decoded (a leading byte-order mark dropped, once).
    auto parsed = parseDocument(read.text.value());
    if (parsed && isUsableRegistry(*parsed))
        read.registry = std::make_shared<const Json>(std::move(*parsed));
    return read;
}

// One zone file to read for a load.
struct ZoneFileRequest {
    Json entry;
    EntryKey key = 0;
    std::string filename;
    std::string path;
};

// Parses and validates a zone file's text; the text's hash and stamp are
// the caller's.
ZoneRead checkZoneText(const Json& entry, const std::string& filename, const Result<std::string>& text) {
    ZoneRead read;
    if (!text.ok()) {
        read.readFailed = true;
        read.error = messages::kReadFailed + text.error();
        return read;
    }
    read.textRead = true;
    auto document = parseDocument(text.value());
    if (!document) {
        read.error = messages::invalidJson(filename);
        return read;
    }
    auto issues = validateZone(entryName(entry), filename, *document);
    if (!issues) {
        read.error = messages::invalidJson(filename);
        return read;
    }
    read.document = std::make_shared<const Json>(std::move(*document));
    read.issues = std::move(*issues);
    return read;
}

// A zone file read for a report: its document goes to `look` and is let
// go; the read keeps the issues or the load error.
ZoneRead reportZoneText(const ZoneFileRequest& request, const Result<std::string>& text,
                        const Workspace::DocumentLook& look) {
    ZoneRead read = checkZoneText(request.entry, request.filename, text);
    if (read.document) {
        look(request.key, *read.document);
        read.document.reset();
    }
    return read;
}

// Reads one zone file; for a report when `look` is set.
ZoneRead readZoneFile(FileSystem& files, const ZoneFileRequest& request, std::optional<FileStamp> stamp,
                      const Workspace::DocumentLook& look) {
    const Result<std::string> text = files.readText(request.path);
    return look ? reportZoneText(request, text, look)
                : readZoneText(request.entry, request.filename, text, stamp);
}

// The stamps of the zone files, one per request, taken before they are read
// so that a change while reading shows later; none for a report, which
// remembers nothing of the files.
std::vector<std::optional<FileStamp>>
stampsBeforeReading(FileSystem& files, const std::vector<ZoneFileRequest>& requests, bool report) {
    std::vector<std::optional<FileStamp>> stamps;
    if (!report) {
        std::vector<std::string> paths;
        paths.reserve(requests.size());
        for (const ZoneFileRequest& request : requests)
            paths.push_back(request.path);
        stamps = files.stamps(paths);
    }
    if (stamps.size() != requests.size())
        stamps.assign(requests.size(), std::nullopt);
    return stamps;
}

// The zone a read for a report gives, the read's issues taken.
LoadedZonePtr reportedZone(const Json& entry, EntryKey key, ZoneRead& read) {
    if (read.error)
        return makeUnloadedZone(entry, key, *read.error);
    return makeLoadedZone(entry, key, std::shared_ptr<const Json>(), std::move(read.issues));
}

// Reads the zone files one after the other, as one job. A file is loaded
// for one zone only: two entries whose names reach one file (another letter
// case on a disk that ignores case, a link) would write over each other's
// document, so a file that the registry is, that a zone kept as it is holds,
// or that an earlier entry took, is refused. Names that differ only in case
// are two files on a disk that keeps case, and both load. `count` follows
// the files read, for the progress shown while a long open reads them. With
// `look` set, each document goes to it as it is read (see reportZoneText),
// and neither stamps nor hashes are taken: nothing is remembered of the files.
std::vector<ZoneRead> readZoneFiles(FileSystem& files, const std::string& registryPath,
                                    const std::vector<std::string>& keptPaths,
                                    const std::vector<ZoneFileRequest>& requests, ZoneLoadCount& count,
                                    const Workspace::DocumentLook& look) {
    const std::vector<std::optional<FileStamp>> stamps =
        stampsBeforeReading(files, requests, static_cast<bool>(look));
    // Files already held or read, by device and inode.
    std::set<std::pair<std::uint64_t, std::uint64_t>> claimed;
    const auto claim = [&claimed](const FileIdentity& id) { claimed.emplace(id.device, id.inode); };
    std::vector<std::string> held{registryPath};
    held.insert(held.end(), keptPaths.begin(), keptPaths.end());
    std::optional<FileIdentity> registry;
    const std::vector<std::optional<FileStamp>> heldStamps = files.stamps(held);
    for (std::size_t i = 0; i < heldStamps.size(); ++i)
        if (heldStamps[i]) {
            claim(heldStamps[i]->identity);
            if (i == 0)
                registry = heldStamps[i]->identity;
        }
    std::vector<ZoneRead> reads;
    reads.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i, count.done.fetch_add(1, std::memory_order_relaxed)) {
        const ZoneFileRequest& request = requests[i];
        ZoneRead read;
        const Result<bool> found = files.exists(request.path);
        if (!found.ok()) {
            read.error = messages::kReadFailed + found.error();
            reads.push_back(std::move(read));
            continue;
        }
        const Result<std::optional<FileIdentity>> identity =
            found.value() ? files.identity(request.path) : Result<std::optional<FileIdentity>>::success({});
        if (!identity.ok())
            read.error = messages::kReadFailed + identity.error();
        else if (!identity.value())
            read.error = messages::missingFile(request.filename);
        else if (registry && *identity.value() == *registry)
            read.error = messages::kInvalidEntry; // the registry itself, reached by a link
        else if (claimed.count({identity.value()->device, identity.value()->inode}) > 0)
            read.error = messages::sharedFile(request.filename);
        if (read.error) {
            reads.push_back(std::move(read));
            continue;
        }
        claim(*identity.value());
        reads.push_back(readZoneFile(files, request, stamps[i], look));
    }
    return reads;
}

} // namespace

ZoneRead readZoneText(const Json& entry, const std::string& filename, const Result<std::string>& text,
                      std::optional<FileStamp> stamp) {
    ZoneRead read = checkZoneText(entry, filename, text);
    read.stamp = stamp;
    if (read.textRead)
        read.hash = textHash(text.value());
    return read;
}

LoadedZonePtr Workspace::Impl::takeZone(const Json& entry, EntryKey key, const std::string& path,
                                        const ZoneRead& read) {
    if (read.readFailed)
        files.forget(path);
    if (read.textRead)
        files.rememberRead(path, read.hash, read.stamp);
    if (read.error)
        return makeUnloadedZone(entry, key, *read.error);
    files.rememberDocument(path, read.document);
    return makeLoadedZone(entry, key, read.document, read.issues);
}

void Workspace::Impl::loadFreedDuplicates(const Finish& finish) {
    if (!projectOpen())
        return finish();
    const auto freed = [this](ZoneId id, const LoadedZonePtr& zone) {
        return zone && zone->duplicateId && state.loadedZones.get(id) == zone;
    };
    std::map<EntryKey, LoadedZonePtr> kept;
    bool any = false;
    for (const auto& [id, zone] : state.loadedZones) {
        if (freed(id, zone))
            any = true;
        else if (zone)
            kept[zone->entryKey] = zone;
    }
    if (!any)
        return finish();
    const std::uint64_t gen = generation;
    loadZones(*state.projectPath, planLoad(*state.projectPath, *state.zonesConfig, state.entryKeys, kept),
              false, [this, finish, gen, freed](std::optional<LoadedZones> read) {
                  if (!read || gen != generation)
                      return finish();
                  // Only the entries still left out take what was read:
                  // whatever changed meanwhile stays.
                  LoadedZones zones = state.loadedZones;
                  bool changed = false;
                  for (auto& [id, zone] : zones.entries()) {
                      if (!freed(id, zone))
                          continue;
                      for (const auto& [readId, readZone] : *read)
                          if (readId == id && readZone && readZone->entryKey == zone->entryKey &&
                              readZone != zone) {
                              auto taken = std::make_shared<LoadedZone>(*readZone);
                              taken->config = zone->config;
                              zone = std::move(taken);
                              changed = true;
                          }
                  }
                  if (changed) {
                      replaceZones(std::move(zones));
                      notify();
                  }
                  finish();
              });
}

// --- opening and creating ------------------------------------------------------

void Workspace::Impl::runOpen(const Finish& finish, const DocumentLook& look) {
    host.chooseFolder(
        messages::kOpenTitle,
        queue.deliver<Result<std::optional<std::string>>>([this, finish,
                                                           look](Result<std::optional<std::string>> chosen) {
            if (!chosen.ok()) {
                setError(messages::kOpenFailed + chosen.error());
                return finish();
            }
            if (!chosen.value())
                return finish();
            const std::string folder = *chosen.value();
            withFiles([path = registryPath(folder)](FileSystem& fs) { return readRegistryFile(fs, path); },
                      [this, folder, finish, look](RegistryRead read) {
                          if (!read.found.ok()) {
                              setError(messages::kOpenFailed + read.found.error());
                              return finish();
                          }
                          if (!read.found.value()) {
                              setError(messages::kNoRegistry);
                              return finish();
                          }
                          if (!read.text.ok()) {
                              setError(messages::kOpenFailed + read.text.error());
                              return finish();
                          }
                          if (!read.registry) {
                              setError(messages::kInvalidRegistry);
                              return finish();
                          }
                          showRegistry(folder, read.registry, read.hash, read.stamp, finish, look);
                      });
        }));
}

void Workspace::Impl::showRegistry(const std::string& folder, const std::shared_ptr<const Json>& registry,
                                   std::uint64_t hash, std::optional<FileStamp> stamp, const Finish& finish,
                                   const DocumentLook& look) {
    showProject(folder, registry);
    const std::string path = registryPath(folder);
    files.rememberRead(path, hash, stamp);
    files.rememberDocument(path, registry);
    notify();
    const std::uint64_t gen = generation;
    // What interrupted saves left in the folder goes first; the zones load next.
    loadZones(
        folder, planLoad(folder, *registry, state.entryKeys, {}), true,
        [this, finish, gen](std::optional<LoadedZones> zones) {
            if (!zones || gen != generation)
                return finish(); // the project was closed meanwhile
            replaceZones(std::move(*zones));
            notify();
            report(messages::kEventProjectOpened);
            finish();
        },
        look);
}

std::vector<EntryPlan> Workspace::Impl::planLoad(const std::string& folder, const Json& registry,
                                                 const std::vector<EntryKey>& keys,
                                                 const std::map<EntryKey, LoadedZonePtr>& kept) const {
    std::vector<EntryPlan> plans;
    std::unordered_set<ZoneId> seenIds;
    const Json& zones = registryZones(registry);
    plans.reserve(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const Json& entry = zones[i];
        EntryPlan plan;
        plan.key = i < keys.size() ? keys[i] : 0;
        const auto id = entryId(entry);
        if (!id) {
            // Without a usable id the entry has no key to be found by: it
            // stays in the registry as it is, without a loaded zone.
            plans.push_back(std::move(plan));
            continue;
        }
        plan.id = *id;
        plan.entry = entry;
        const bool duplicate = !seenIds.insert(*id).second;
        const std::string* filename = entryFilename(entry);
        if (duplicate) {
            // Only the first entry of an id is found by the workspace; a
            // later one is never loaded, so it is never written either.
            plan.kind = EntryPlan::Kind::Unloaded;
            plan.why = messages::duplicateId(*id);
            plan.duplicate = true;
        } else if (!filename || !isUsableFilename(*filename)) {
            plan.kind = EntryPlan::Kind::Unloaded;
            plan.why = messages::kInvalidEntry;
        } else if (const auto it = kept.find(plan.key); it != kept.end()) {
            plan.kind = EntryPlan::Kind::Kept;
            plan.kept = it->second;
        } else {
            plan.kind = EntryPlan::Kind::Load;
            plan.filename = *filename;
            plan.path = pathOf(folder, *filename);
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

void Workspace::Impl::loadZones(const std::string& folder, std::vector<EntryPlan> plans, bool cleanFolder,
                                std::function<void(std::optional<LoadedZones>)> then, DocumentLook look) {
    std::vector<ZoneFileRequest> requests;
    std::vector<std::string> keptPaths;
    for (const EntryPlan& plan : plans) {
        if (plan.kind == EntryPlan::Kind::Load)
            requests.push_back({plan.entry, plan.key, plan.filename, plan.path});
        if (plan.kind == EntryPlan::Kind::Kept)
            if (const std::string* filename = entryFilename(plan.entry))
                keptPaths.push_back(pathOf(folder, *filename));
    }
    const std::uint64_t gen = generation;
    auto count = std::make_shared<ZoneLoadCount>();
    count->total = requests.size();
    count->generation = gen;
    loading = count;
    const bool reported = static_cast<bool>(look);
    withFiles(
        [folder, cleanFolder, count, keptPaths = std::move(keptPaths), requests = std::move(requests),
         look = std::move(look)](FileSystem& fs) {
            if (cleanFolder)
                fs.removeSaveLeftovers(folder);
            return readZoneFiles(fs, registryPath(folder), keptPaths, requests, *count, look);
        },
        [this, gen, count, reported, plans = std::move(plans),
         then = std::move(then)](std::vector<ZoneRead> reads) {
            if (loading == count)
                loading.reset();
            if (gen != generation)
                return then(std::nullopt);
            LoadedZones zones;
            std::size_t next = 0;
            for (const EntryPlan& plan : plans) {
                switch (plan.kind) {
                case EntryPlan::Kind::Skip:
                    break;
                case EntryPlan::Kind::Unloaded: {
                    auto zone =
                        std::make_shared<LoadedZone>(*makeUnloadedZone(plan.entry, plan.key, plan.why));
                    zone->duplicateId = plan.duplicate;
                    zones.entries().emplace_back(plan.id, std::move(zone));
                    break;
                }
                case EntryPlan::Kind::Kept: {
                    auto zone = std::make_shared<LoadedZone>(*plan.kept);
                    zone->config = plan.entry;
                    zones.entries().emplace_back(plan.id, std::move(zone));
                    break;
                }
                case EntryPlan::Kind::Load: {
                    ZoneRead& read = reads.at(next++);
                    zones.entries().emplace_back(plan.id,
                                                 reported ? reportedZone(plan.entry, plan.key, read)
                                                          : takeZone(plan.entry, plan.key, plan.path, read));
                    break;
                }
                }
            }
            then(std::move(zones));
        });
}

void Workspace::Impl::runCreate(const Finish& finish) {
    host.chooseFolder(messages::kCreateTitle,
                      queue.deliver<Result<std::optional<std::string>>>(
                          [this, finish](Result<std::optional<std::string>> chosen) {
                              if (!chosen.ok()) {
                                  setError(messages::kCreateFailed + chosen.error());
                                  return finish();
                              }
                              if (!chosen.value())
                                  return finish();
                              const std::string folder = *chosen.value();
                              auto registry = std::make_shared<const Json>(makeZoneRegistry());
                              std::string text = writeDocument(*registry);
                              const std::uint64_t hash = textHash(text);
                              struct Created {
                                  Result<bool> found = Result<bool>::success(false);
                                  Result<Unit> written = Result<Unit>::failure({});
                              };
                              withFiles(
                                  [path = registryPath(folder), text = std::move(text)](FileSystem& fs) {
                                      Created created;
                                      created.found = fs.exists(path);
                                      if (created.found.ok() && !created.found.value())
                                          created.written = fs.writeText(path, text);
                                      return created;
                                  },
                                  [this, folder, registry, hash, finish](Created created) {
                                      if (!created.found.ok()) {
                                          setError(messages::kCreateFailed + created.found.error());
                                          return finish();
                                      }
                                      if (created.found.value()) {
                                          setError(messages::kProjectExists);
                                          return finish();
                                      }
                                      if (!created.written.ok()) {
                                          setError(messages::kCreateFailed + created.written.error());
                                          return finish();
                                      }
                                      showProject(folder, registry);
                                      files.rememberWritten(registryPath(folder), hash, registry);
                                      notify();
                                      report(messages::kEventProjectCreated);
                                      finish();
                                  });
                          }));
}

} // namespace norel
