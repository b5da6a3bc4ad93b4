#include "workspace/workspace.h"

#include "model/document_text.h"
#include "model/filename_rules.h"
#include "model/keys.h"
#include "model/record_makers.h"
#include "validation/validation.h"
#include "workspace/registry.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norel {

using namespace registry;

namespace {

// The fixed French texts of the workspace.
constexpr char kOpenTitle[] = "Sélectionner un dossier de projet Norel";
constexpr char kCreateTitle[] = "Sélectionner un dossier pour le nouveau projet";
constexpr char kNoRegistry[] = "Ce dossier ne contient pas de fichier zones.config.json";
constexpr char kInvalidRegistry[] = "Le fichier zones.config.json contient du JSON invalide";
constexpr char kOpenFailed[] = "Erreur lors de l'ouverture : ";
constexpr char kProjectExists[] = "Ce dossier contient déjà un projet Norel (zones.config.json existe)";
constexpr char kCreateFailed[] = "Erreur lors de la création : ";
constexpr char kSaveFailed[] = "Erreur lors de la sauvegarde : ";
constexpr char kRenameFailed[] = "Erreur lors du renommage du fichier : ";
constexpr char kAddFailed[] = "Erreur lors de la création de la zone : ";
constexpr char kDeleteFailed[] = "Erreur lors de la suppression : ";
constexpr char kReadFailed[] = "Erreur de lecture: ";
constexpr char kSavedToast[] = "✅ Sauvegardé !";
constexpr char kEditorView[] = "editor";
constexpr char kWelcomeView[] = "welcome";
constexpr std::chrono::milliseconds kToastLifetime{3000};

std::string idInUseMessage(ZoneId id) {
    return "L'ID " + std::to_string(id) + " est déjà utilisé par une autre zone";
}
std::string zoneFileInUseMessage(const std::string& filename) {
    return "Une zone avec le fichier \"" + filename + ".json\" existe déjà";
}
// A file of that name lies in the folder although no entry names it: it is
// never replaced.
std::string strayFileMessage(const std::string& filename) {
    return "Un fichier \"" + filename + ".json\" existe déjà dans le dossier";
}
std::string missingFileMessage(const std::string& filename) {
    return "Fichier " + filename + ".json introuvable";
}
std::string invalidJsonMessage(const std::string& filename) {
    return "JSON invalide dans " + filename + ".json";
}
// Load errors of registry entries that cannot be loaded safely.
std::string duplicateIdMessage(ZoneId id) {
    return "ID " + std::to_string(id) + " en double : zone non chargée";
}
std::string sharedFileMessage(const std::string& filename) {
    return "Fichier " + filename + ".json déjà utilisé par une autre zone";
}
constexpr char kInvalidEntry[] = "Nom de fichier invalide dans zones.config.json";

constexpr char kEventProjectOpened[] = "project_opened";
constexpr char kEventProjectCreated[] = "project_created";
constexpr char kEventProjectSaved[] = "project_saved";
constexpr char kEventZoneCreated[] = "zone_created";
constexpr char kEventZoneDeleted[] = "zone_deleted";
constexpr char kParamZoneCount[] = "zone_count";
constexpr char kParamZoneName[] = "zone_name";

// A 64-bit FNV-1a hash of a file's text: what the workspace remembers of the
// content it read or wrote.
std::uint64_t textHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Only a settled stamp is worth keeping as a quick test.
std::optional<FileStamp> trusted(const std::optional<FileStamp>& stamp) {
    return stamp && stamp->settled ? stamp : std::nullopt;
}

bool sameDocument(const std::shared_ptr<const Json>& a, const std::shared_ptr<const Json>& b) {
    return a == b || (a && b && *a == *b);
}

} // namespace

struct Workspace::Impl {
    using Finish = std::function<void()>;
    using Operation = std::function<void(Finish)>;

    struct Queued {
        Operation run;
        std::function<void()> done;
    };

    // What loading the zones of a registry carries from one file to the next.
    struct LoadJob {
        std::string folder;
        std::shared_ptr<const Json> registry;
        std::vector<EntryKey> keys; // the registry entries' keys
        std::size_t index = 0;
        LoadedZones result;
        std::vector<ZoneId> seenIds;
        std::vector<FileIdentity> claimedFiles; // the files of the entries read so far
        // Stamps taken before the files were read, by path.
        std::map<std::string, std::optional<FileStamp>> stamps;
        // Zones kept as they are when the registry is read again, by entry key.
        std::map<EntryKey, LoadedZonePtr> kept;
        std::function<void(LoadedZones)> then;
    };

    // What the workspace last saw of one project file, read or written: the
    // hash of its text, its stamp when known (none after a write, so the next
    // look reads it), and the document the text holds.
    struct SeenFile {
        std::uint64_t hash = 0;
        std::optional<FileStamp> stamp;
        std::shared_ptr<const Json> document;
        // After a failed save, the text that may or may not have landed.
        std::optional<std::pair<std::uint64_t, std::shared_ptr<const Json>>> written;
        // Nothing was there before that text.
        bool absent = false;
    };

    enum class OnDisk { Changed, Removed };
    // A file that is not what the workspace last saw.
    struct FileCheck {
        std::string path;
        OnDisk what = OnDisk::Changed;
        std::optional<FileStamp> stamp;
        Result<std::string> text = Result<std::string>::failure({}); // Changed only
    };
    using FileChecks = std::vector<FileCheck>;

    struct CheckJob {
        std::vector<std::string> paths;
        std::vector<std::optional<FileStamp>> stamps;
        std::vector<std::optional<Result<std::string>>> texts; // those read, by path
        std::size_t pending = 0;                               // reads not answered yet
        FileChecks changes;
        bool readAll = false; // read every file there, even unchanged
        std::function<void(FileChecks)> then;
    };

    // What a save carries from one write to the next.
    struct SaveJob {
        std::string folder;
        std::uint64_t generation = 0;
        std::uint64_t revision = 0;
        std::vector<FileText> files;
        std::vector<std::shared_ptr<const Json>> documents; // one per file
        FileChecks changes;                                 // the files the question names
        Finish finish;
    };

    Impl(HostServices& h, Scheduler& s, EventReporter& r) : host(h), scheduler(s), reporter(r) {}

    HostServices& host;
    Scheduler& scheduler;
    EventReporter& reporter;
    WorkspaceState state;

    // Expires with the workspace, so that late host answers and timers find
    // nothing to act on.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    std::map<int, std::function<void()>> listeners;
    int nextHandle = 1;
    bool notifying = false;
    bool notifyPending = false;

    // Continuations run one after the other from this list, so that a host
    // that answers before returning never nests one step inside the previous.
    std::deque<std::function<void()>> posted;
    bool draining = false;

    std::deque<Queued> queue;
    bool running = false;

    // Changes with every project opened, created or closed: a folder operation
    // that finishes on another project than the one it started on drops its result.
    std::uint64_t generation = 0;
    // Counts the changes that set the unsaved flag, so that a save clears the
    // flag only when nothing changed while it wrote.
    std::uint64_t revision = 0;
    EntryKey nextKey = 1;

    // What was last read or written of each project file, by path.
    std::map<std::string, SeenFile> seen;
    // The save that waits for the answer to its question.
    std::shared_ptr<SaveJob> askingSave;
    // What the host watches now.
    std::string watchedFolder;
    std::vector<std::string> watchedFiles;
    bool refreshQueued = false;

    // Issue counts by zone list of the last totals, reused for the lists that
    // an edit did not replace.
    std::vector<std::pair<std::shared_ptr<const IssueList>, IssueCounts>> countCache;

    // --- notification -------------------------------------------------------

    void notify() {
        if (notifying) {
            notifyPending = true;
            return;
        }
        notifying = true;
        const std::weak_ptr<int> weak = alive;
        do {
            notifyPending = false;
            std::vector<int> handles;
            handles.reserve(listeners.size());
            for (const auto& [handle, listener] : listeners)
                handles.push_back(handle);
            for (int handle : handles) {
                const auto it = listeners.find(handle);
                if (it == listeners.end())
                    continue;
                auto listener = it->second; // may unsubscribe itself while it runs
                listener();
                if (weak.expired())
                    return;
            }
        } while (notifyPending);
        notifying = false;
    }

    void report(const std::string& name, const EventParams& params = {}) {
        try {
            reporter.report(name, params);
        } catch (...) {
            // Reporting never fails an operation.
        }
    }

    // --- sequencing ---------------------------------------------------------

    void post(std::function<void()> task) {
        posted.push_back(std::move(task));
        if (draining)
            return;
        draining = true;
        const std::weak_ptr<int> weak = alive;
        while (!posted.empty()) {
            auto next = std::move(posted.front());
            posted.pop_front();
            next();
            if (weak.expired())
                return;
        }
        draining = false;
    }

    template <typename T> std::function<void(Result<T>)> deliver(std::function<void(Result<T>)> then) {
        auto answered = std::make_shared<bool>(false);
        return [this, weak = std::weak_ptr<int>(alive), answered, then = std::move(then)](Result<T> result) {
            if (weak.expired() || *answered)
                return;
            *answered = true;
            post([then, result = std::move(result)]() mutable { then(std::move(result)); });
        };
    }

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> then) {
        host.chooseFolder(title, deliver(std::move(then)));
    }
    void exists(const std::string& path, std::function<void(Result<bool>)> then) {
        host.fileExists(path, deliver(std::move(then)));
    }
    void read(const std::string& path, std::function<void(Result<std::string>)> then) {
        host.readTextFile(path, deliver(std::move(then)));
    }
    void write(const std::string& path, const std::string& text, std::function<void(Result<Unit>)> then) {
        host.writeTextFile(path, text, deliver(std::move(then)));
    }
    void remove(const std::string& path, std::function<void(Result<Unit>)> then) {
        host.removeFile(path, deliver(std::move(then)));
    }
    void rename(const std::string& from, const std::string& to, std::function<void(Result<Unit>)> then) {
        host.renameFile(from, to, deliver(std::move(then)));
    }

    void enqueue(Operation run, std::function<void()> done) {
        queue.push_back({std::move(run), std::move(done)});
        post([this] { pump(); });
    }

    void pump() {
        if (running || queue.empty())
            return;
        Queued next = std::move(queue.front());
        queue.pop_front();
        running = true;
        auto finished = std::make_shared<bool>(false);
        next.run([this, weak = std::weak_ptr<int>(alive), finished, done = std::move(next.done)] {
            if (weak.expired() || *finished)
                return;
            *finished = true;
            post([this, weak, done] {
                running = false;
                updateWatch();
                if (done) {
                    done();
                    if (weak.expired())
                        return;
                }
                pump();
            });
        });
    }

    // --- state helpers ------------------------------------------------------

    bool projectOpen() const { return state.projectPath.has_value() && state.zonesConfig != nullptr; }

    std::string pathOf(const std::string& folder, const std::string& filename) const {
        return folder + "/" + filename + key::jsonExtension;
    }
    std::string registryPath(const std::string& folder) const { return folder + "/" + key::registryFile; }

    // The place in the registry of the entry of that key, if it is still there.
    std::optional<std::size_t> indexOfKey(EntryKey entryKey) const {
        const auto it = std::find(state.entryKeys.begin(), state.entryKeys.end(), entryKey);
        if (it == state.entryKeys.end())
            return std::nullopt;
        return static_cast<std::size_t>(it - state.entryKeys.begin());
    }
    // The first entry of that id, which is the one its zone is found by.
    std::optional<EntryKey> keyOfId(ZoneId id) const {
        if (!projectOpen())
            return std::nullopt;
        const auto index = findEntryIndex(*state.zonesConfig, id);
        if (!index || *index >= state.entryKeys.size())
            return std::nullopt;
        return state.entryKeys[*index];
    }
    const LoadedZone* loadedOf(EntryKey entryKey) const {
        for (const auto& [id, zone] : state.loadedZones)
            if (zone && zone->entryKey == entryKey)
                return zone.get();
        return nullptr;
    }

    void setError(std::string message) {
        state.error = std::move(message);
        notify();
    }

    void markChanged() {
        state.hasUnsavedChanges = true;
        ++revision;
    }

    IssueCollection collect(const LoadedZones& zones) const {
        IssueCollection issues;
        issues.parts.reserve(zones.size());
        for (const auto& [id, zone] : zones)
            issues.parts.push_back(zone && zone->errors ? zone->errors : emptyIssues());
        return issues;
    }

    void setIssues(IssueCollection issues) {
        state.allErrors = std::move(issues);
        std::unordered_map<const IssueList*, IssueCounts> known;
        known.reserve(countCache.size());
        for (const auto& [list, counts] : countCache)
            known.emplace(list.get(), counts);
        std::vector<std::pair<std::shared_ptr<const IssueList>, IssueCounts>> cache;
        cache.reserve(state.allErrors.parts.size());
        IssueCounts total;
        for (const auto& part : state.allErrors.parts) {
            if (!part)
                continue;
            const auto it = known.find(part.get());
            const IssueCounts counts = it != known.end() ? it->second : countIssues(*part);
            total.errors += counts.errors;
            total.warnings += counts.warnings;
            cache.emplace_back(part, counts);
        }
        countCache = std::move(cache);
        state.totalErrors = total;
    }

    void closeProject() {
        ++generation;
        seen.clear();
        state.diskChanges.clear();
        state.saveQuestion.reset();
        if (askingSave) {
            // The save that asked ends without writing.
            auto job = std::move(askingSave);
            post([job] { job->finish(); });
        }
        state.currentView = kWelcomeView;
        state.projectPath.reset();
        state.zonesConfig.reset();
        state.entryKeys.clear();
        state.selectedItem.reset();
        state.error.reset();
        state.loadedZones = LoadedZones();
        setIssues(IssueCollection());
        state.expandedZones.clear();
        state.showErrorPanel = false;
        state.hasUnsavedChanges = false;
    }

    void showProject(const std::string& folder, std::shared_ptr<const Json> registry) {
        ++generation;
        seen.clear();
        state.diskChanges.clear();
        state.projectPath = folder;
        state.entryKeys.clear();
        for (std::size_t i = 0; i < registryZones(*registry).size(); ++i)
            state.entryKeys.push_back(nextKey++);
        state.zonesConfig = std::move(registry);
        state.loadedZones = LoadedZones();
        setIssues(IssueCollection());
        state.error.reset();
        state.currentView = kEditorView;
        state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
    }

    // --- openProject and createProject -------------------------------------

    // What the first steps of opening and creating carry: a failure sets
    // `failedPrefix` + the error; a cancelled choice just finishes; `then`
    // gets the folder, the registry path and whether the registry exists.
    struct FolderRequest {
        std::string failedPrefix;
        Finish finish;
        std::function<void(const std::string& folder, const std::string& path, bool found)> then;
    };

    // Asks for a folder, then tests whether it holds a registry.
    void chooseProjectFolder(const std::string& title, FolderRequest request) {
        chooseFolder(title, [this, request](Result<std::optional<std::string>> chosen) {
            folderChosen(request, std::move(chosen));
        });
    }

    void folderChosen(const FolderRequest& request, Result<std::optional<std::string>> chosen) {
        if (!chosen.ok()) {
            setError(request.failedPrefix + chosen.error());
            return request.finish();
        }
        if (!chosen.value())
            return request.finish();
        const std::string folder = *chosen.value();
        const std::string path = registryPath(folder);
        exists(path, [this, request, folder, path](Result<bool> found) {
            registryTested(request, folder, path, std::move(found));
        });
    }

    void registryTested(const FolderRequest& request, const std::string& folder, const std::string& path,
                        Result<bool> found) {
        if (!found.ok()) {
            setError(request.failedPrefix + found.error());
            return request.finish();
        }
        request.then(folder, path, found.value());
    }

    // Opening: choose the folder, read its registry, show the project, then
    // load its zones one after the other.
    void runOpen(Finish finish) {
        chooseProjectFolder(kOpenTitle,
                            {kOpenFailed, finish,
                             [this, finish](const std::string& folder, const std::string& path, bool found) {
                                 readRegistry(folder, path, found, finish);
                             }});
    }

    void readRegistry(const std::string& folder, const std::string& path, bool found, Finish finish) {
        if (!found) {
            setError(kNoRegistry);
            return finish();
        }
        // The stamp comes first, so that a change while reading shows later.
        stampThenRead(path, [this, finish, folder](std::optional<FileStamp> stamp, Result<std::string> text) {
            showRegistry(folder, std::move(text), stamp, finish);
        });
    }

    void stampThenRead(const std::string& path,
                       std::function<void(std::optional<FileStamp>, Result<std::string>)> then) {
        host.fileStamps({path}, deliver<std::vector<std::optional<FileStamp>>>(
                                    [this, path, then](Result<std::vector<std::optional<FileStamp>>> stamps) {
                                        std::optional<FileStamp> stamp;
                                        if (stamps.ok() && !stamps.value().empty())
                                            stamp = stamps.value().front();
                                        read(path, [then, stamp](Result<std::string> text) {
                                            then(stamp, std::move(text));
                                        });
                                    }));
    }

    void showRegistry(const std::string& folder, Result<std::string> text, std::optional<FileStamp> stamp,
                      Finish finish) {
        if (!text.ok()) {
            setError(kOpenFailed + text.error());
            return finish();
        }
        // The host's text is already decoded (a leading byte-order mark dropped, once).
        auto registry = parseDocument(text.value());
        if (!registry || !isUsableRegistry(*registry)) {
            setError(kInvalidRegistry);
            return finish();
        }
        auto shared = std::make_shared<const Json>(std::move(*registry));
        showProject(folder, shared);
        seen[registryPath(folder)] = SeenFile{textHash(text.value()), trusted(stamp), shared, std::nullopt};
        const std::uint64_t gen = generation;
        notify();
        auto job = std::make_shared<LoadJob>();
        job->folder = folder;
        job->registry = shared;
        job->keys = state.entryKeys;
        job->then = [this, finish, gen](LoadedZones zones) { zonesLoaded(gen, std::move(zones), finish); };
        // What interrupted saves left in the folder goes first; whatever comes
        // of it, the zones load next.
        host.removeSaveLeftovers(folder, deliver<Unit>([this, job](Result<Unit>) { stampThenLoad(job); }));
    }

    // Takes the stamps of the entries' files, then loads them.
    void stampThenLoad(const std::shared_ptr<LoadJob>& job) {
        std::vector<std::string> paths;
        for (const Json& entry : registryZones(*job->registry))
            if (const std::string* filename = entryFilename(entry); filename && isUsableFilename(*filename))
                paths.push_back(pathOf(job->folder, *filename));
        host.fileStamps(paths, deliver<std::vector<std::optional<FileStamp>>>(
                                   [this, job, paths](Result<std::vector<std::optional<FileStamp>>> stamps) {
                                       if (stamps.ok() && stamps.value().size() == paths.size())
                                           for (std::size_t i = 0; i < paths.size(); ++i)
                                               job->stamps[paths[i]] = stamps.value()[i];
                                       loadNext(job);
                                   }));
    }

    void zonesLoaded(std::uint64_t gen, LoadedZones zones, Finish finish) {
        if (gen != generation)
            return finish(); // the project was closed meanwhile
        state.loadedZones = std::move(zones);
        setIssues(collect(state.loadedZones));
        notify();
        report(kEventProjectOpened);
        finish();
    }

    // Loads the registry's entries one after the other, from job->index on.
    void loadNext(const std::shared_ptr<LoadJob>& job) {
        const Json& zones = registryZones(*job->registry);
        while (job->index < zones.size()) {
            const Json& entry = zones[job->index];
            const auto id = entryId(entry);
            if (!id) {
                // Without a usable id the entry has no key to be found by: it
                // stays in the registry as it is, without a loaded zone.
                ++job->index;
                continue;
            }
            const bool seen = std::find(job->seenIds.begin(), job->seenIds.end(), *id) != job->seenIds.end();
            job->seenIds.push_back(*id);
            if (seen) {
                // Only the first entry of an id is found by the workspace; a
                // later one is never loaded, so it is never written either.
                job->result.entries().emplace_back(
                    *id, makeUnloadedZone(entry, job->keys[job->index], duplicateIdMessage(*id)));
                ++job->index;
                continue;
            }
            const std::string* filename = entryFilename(entry);
            if (!filename || !isUsableFilename(*filename)) {
                job->result.entries().emplace_back(
                    *id, makeUnloadedZone(entry, job->keys[job->index], kInvalidEntry));
                ++job->index;
                continue;
            }
            if (const auto kept = job->kept.find(job->keys[job->index]); kept != job->kept.end()) {
                auto zone = std::make_shared<LoadedZone>(*kept->second);
                zone->config = entry;
                job->result.entries().emplace_back(*id, std::move(zone));
                ++job->index;
                continue;
            }
            loadEntry(job, *id, entry, *filename);
            return; // resumes when the host has answered
        }
        auto then = std::move(job->then);
        then(std::move(job->result));
    }

    // One entry's file: tested, read, parsed and validated; any failure gives
    // a zone that is not loaded, and the next entry follows.
    void loadEntry(const std::shared_ptr<LoadJob>& job, ZoneId id, const Json& entry,
                   const std::string& filename) {
        const std::string path = pathOf(job->folder, filename);
        exists(path, [this, job, id, entry, filename, path](Result<bool> found) {
            entryFileTested(job, id, entry, filename, path, std::move(found));
        });
    }

    void entryFileTested(const std::shared_ptr<LoadJob>& job, ZoneId id, const Json& entry,
                         const std::string& filename, const std::string& path, Result<bool> found) {
        if (!found.ok())
            return entryLoaded(job, id,
                               makeUnloadedZone(entry, job->keys[job->index], kReadFailed + found.error()));
        if (!found.value())
            return entryLoaded(job, id,
                               makeUnloadedZone(entry, job->keys[job->index], missingFileMessage(filename)));
        host.fileIdentity(
            path, deliver<std::optional<FileIdentity>>(
                      [this, job, id, entry, filename, path](Result<std::optional<FileIdentity>> file) {
                          entryFileIdentified(job, id, entry, filename, path, std::move(file));
                      }));
    }

    // Two entries whose names reach one file (another letter case on a disk
    // that ignores case, a link) would write over each other's document: only
    // the first is loaded. Names that differ only in case are two files on a
    // disk that keeps case, and both load.
    void entryFileIdentified(const std::shared_ptr<LoadJob>& job, ZoneId id, const Json& entry,
                             const std::string& filename, const std::string& path,
                             Result<std::optional<FileIdentity>> file) {
        const EntryKey entryKey = job->keys[job->index];
        if (!file.ok())
            return entryLoaded(job, id, makeUnloadedZone(entry, entryKey, kReadFailed + file.error()));
        if (!file.value())
            return entryLoaded(job, id, makeUnloadedZone(entry, entryKey, missingFileMessage(filename)));
        const FileIdentity identity = *file.value();
        if (std::find(job->claimedFiles.begin(), job->claimedFiles.end(), identity) !=
            job->claimedFiles.end())
            return entryLoaded(job, id, makeUnloadedZone(entry, entryKey, sharedFileMessage(filename)));
        job->claimedFiles.push_back(identity);
        read(path, [this, job, id, entry, filename](Result<std::string> text) {
            entryFileRead(job, id, entry, filename, std::move(text));
        });
    }

    void entryFileRead(const std::shared_ptr<LoadJob>& job, ZoneId id, const Json& entry,
                       const std::string& filename, Result<std::string> text) {
        const std::string path = pathOf(job->folder, filename);
        const auto stamp = job->stamps.find(path);
        entryLoaded(job, id,
                    zoneFromText(entry, job->keys[job->index], filename, path, text,
                                 stamp != job->stamps.end() ? stamp->second : std::nullopt));
    }

    // The zone that a file's text gives; what was read is remembered.
    LoadedZonePtr zoneFromText(const Json& entry, EntryKey entryKey, const std::string& filename,
                               const std::string& path, const Result<std::string>& text,
                               std::optional<FileStamp> stamp) {
        if (!text.ok()) {
            seen.erase(path);
            return makeUnloadedZone(entry, entryKey, kReadFailed + text.error());
        }
        SeenFile& file = seen[path];
        file = SeenFile{textHash(text.value()), trusted(stamp), nullptr, std::nullopt};
        auto document = parseDocument(text.value());
        if (!document)
            return makeUnloadedZone(entry, entryKey, invalidJsonMessage(filename));
        auto issues = validateZone(entryName(entry), filename, *document);
        if (!issues)
            return makeUnloadedZone(entry, entryKey, invalidJsonMessage(filename));
        auto zone = makeLoadedZone(entry, entryKey, std::move(*document), std::move(*issues));
        file.document = zone->data;
        return zone;
    }

    void entryLoaded(const std::shared_ptr<LoadJob>& job, ZoneId id, LoadedZonePtr zone) {
        job->result.entries().emplace_back(id, std::move(zone));
        ++job->index;
        loadNext(job);
    }

    // Creating: choose a folder without a registry, write a new one there,
    // then show the project.
    void runCreate(Finish finish) {
        chooseProjectFolder(kCreateTitle,
                            {kCreateFailed, finish,
                             [this, finish](const std::string& folder, const std::string& path, bool found) {
                                 writeRegistry(folder, path, found, finish);
                             }});
    }

    void writeRegistry(const std::string& folder, const std::string& path, bool found, Finish finish) {
        if (found) {
            setError(kProjectExists);
            return finish();
        }
        auto registry = std::make_shared<const Json>(makeZoneRegistry());
        const std::string text = writeDocument(*registry);
        write(path, text, [this, finish, folder, registry, hash = textHash(text)](Result<Unit> written) {
            registryWritten(folder, registry, hash, written, finish);
        });
    }

    void registryWritten(const std::string& folder, const std::shared_ptr<const Json>& registry,
                         std::uint64_t hash, const Result<Unit>& written, Finish finish) {
        if (!written.ok()) {
            setError(kCreateFailed + written.error());
            return finish();
        }
        showProject(folder, registry);
        seen[registryPath(folder)] = SeenFile{hash, std::nullopt, registry, std::nullopt};
        notify();
        report(kEventProjectCreated);
        finish();
    }

    // --- saveProject --------------------------------------------------------

    void runSave(Finish finish) {
        if (!projectOpen())
            return finish();
        auto job = std::make_shared<SaveJob>();
        job->folder = *state.projectPath;
        job->generation = generation;
        job->revision = revision;
        job->finish = std::move(finish);
        // Every text is made and measured before anything is written: a file
        // the editor would refuse to open again fails the save, whole.
        makeSavedFiles(*job, {});
        for (const FileText& file : job->files)
            if (!fitsTextFileLimit(file.text))
                return saveFailed(job, tooLargeToWriteError(file.path));
        // Then each file on disk must still be what the workspace last saw:
        // if some are not, nothing is written before the user answers.
        std::vector<std::string> paths;
        for (const FileText& file : job->files)
            paths.push_back(file.path);
        checkFiles(paths, false, [this, job](FileChecks changes) {
            if (job->generation != generation)
                return job->finish();
            if (changes.empty())
                return writeSavedFiles(job);
            job->changes = std::move(changes);
            std::vector<std::string> names;
            for (const FileCheck& change : job->changes)
                names.push_back(shownName(change.path));
            askingSave = job;
            state.saveQuestion = std::move(names);
            notify();
        });
    }

    // The texts a save writes, registry first, except the paths left out.
    void makeSavedFiles(SaveJob& job, const std::vector<std::string>& leftOut) {
        job.files.clear();
        job.documents.clear();
        const auto add = [&](std::string path, const std::shared_ptr<const Json>& document) {
            if (std::find(leftOut.begin(), leftOut.end(), path) != leftOut.end())
                return;
            job.files.push_back({std::move(path), writeDocument(*document)});
            job.documents.push_back(document);
        };
        add(registryPath(job.folder), state.zonesConfig);
        for (const auto& [id, zone] : state.loadedZones)
            if (const std::string* filename = savedFilename(zone))
                add(pathOf(job.folder, *filename), zone->data);
    }

    // The file's name as the user knows it: the path within the folder.
    std::string shownName(const std::string& path) const {
        const std::string folder = state.projectPath ? *state.projectPath + "/" : std::string();
        return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
    }

    void answerSaveQuestion(SaveAnswer answer) {
        if (!askingSave)
            return;
        auto job = std::move(askingSave);
        state.saveQuestion.reset();
        notify();
        switch (answer) {
        case SaveAnswer::Cancel:
            return job->finish();
        case SaveAnswer::Overwrite:
            return writeSavedFiles(job);
        case SaveAnswer::Reload: {
            // The changed files are read again; the others are saved as they
            // stand then (the registry may have changed the zones). A
            // registry gone from disk cannot be read: it is written again.
            const std::string registry = registryPath(job->folder);
            std::erase_if(job->changes, [&](const FileCheck& change) {
                return change.path == registry && change.what == OnDisk::Removed;
            });
            std::vector<std::string> paths;
            for (const FileCheck& change : job->changes)
                paths.push_back(change.path);
            return reloadFiles(std::move(job->changes), [this, job, paths] {
                if (job->generation != generation)
                    return job->finish();
                makeSavedFiles(*job, paths);
                writeSavedFiles(job);
            });
        }
        }
    }

    void writeSavedFiles(const std::shared_ptr<SaveJob>& job) {
        if (job->files.empty())
            return saveDone(job);
        // One batch: every file on disk beside its target first, then the
        // renames in registry order and one sync of the folder.
        host.writeTextFiles(job->files, deliver<Unit>([this, job](Result<Unit> written) {
                                if (job->generation == generation)
                                    rememberWritten(*job, written.ok());
                                if (!written.ok())
                                    return saveFailed(job, written.error());
                                saveDone(job);
                            }));
    }

    // After a save, its texts are what the files hold; after a failed one,
    // each file holds either its old text or its new one.
    void rememberWritten(const SaveJob& job, bool allWritten) {
        for (std::size_t i = 0; i < job.files.size(); ++i) {
            const std::string& path = job.files[i].path;
            const std::uint64_t hash = textHash(job.files[i].text);
            if (allWritten) {
                seen[path] = SeenFile{hash, std::nullopt, job.documents[i], std::nullopt};
                std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == path; });
                continue;
            }
            const bool known = seen.count(path) != 0;
            SeenFile& file = seen[path];
            file.absent = !known || file.absent;
            file.stamp.reset();
            file.written = std::make_pair(hash, job.documents[i]);
        }
    }

    // The filename a save writes the zone under; null when it writes nothing for it.
    static const std::string* savedFilename(const LoadedZonePtr& zone) {
        if (!zone || !zone->data || !zone->isLoaded)
            return nullptr;
        const std::string* filename = entryFilename(zone->config);
        return filename && isUsableFilename(*filename) ? filename : nullptr;
    }

    void saveFailed(const std::shared_ptr<SaveJob>& job, const std::string& error) {
        if (job->generation == generation)
            setError(kSaveFailed + error);
        job->finish();
    }

    void saveDone(const std::shared_ptr<SaveJob>& job) {
        if (job->generation != generation)
            return job->finish(); // the project was closed meanwhile
        // Unsaved stays what the save did not write (a file whose reading
        // again was refused) and what changed meanwhile.
        if (job->revision == revision)
            state.hasUnsavedChanges = anyEdits();
        state.toast = kSavedToast;
        scheduler.runAfter(kToastLifetime, [this, weak = std::weak_ptr<int>(alive)] {
            if (weak.expired())
                return;
            // Clears whatever toast is shown, also one of a later save.
            state.toast.reset();
            notify();
        });
        const auto zoneCount = static_cast<std::int64_t>(registryZones(*state.zonesConfig).size());
        notify();
        report(kEventProjectSaved, {{kParamZoneCount, zoneCount}});
        job->finish();
    }

    // --- files changed on disk ----------------------------------------------

    // Looks at each file and gives those that are not what the workspace last
    // saw: a same stamp is taken as the same text; otherwise the text is read
    // and its hash compared. A file that the workspace saw but is gone is
    // Removed; one it never saw but is there is Changed. With `readAll`, every
    // file there is read and given as Changed.
    void checkFiles(std::vector<std::string> paths, bool readAll, std::function<void(FileChecks)> then) {
        auto job = std::make_shared<CheckJob>();
        job->paths = std::move(paths);
        job->readAll = readAll;
        job->then = std::move(then);
        host.fileStamps(job->paths, deliver<std::vector<std::optional<FileStamp>>>(
                                        [this, job](Result<std::vector<std::optional<FileStamp>>> stamps) {
                                            if (stamps.ok() && stamps.value().size() == job->paths.size())
                                                job->stamps = std::move(stamps.value());
                                            else
                                                job->stamps.assign(job->paths.size(), std::nullopt);
                                            checkNext(job);
                                        }));
    }

    // Asks for every text to read at once, rather than one after the other:
    // a hundred round trips to the worker cost more than the reading.
    void checkNext(const std::shared_ptr<CheckJob>& job) {
        job->texts.resize(job->paths.size());
        std::vector<std::size_t> toRead;
        for (std::size_t i = 0; i < job->paths.size(); ++i) {
            const std::string& path = job->paths[i];
            const std::optional<FileStamp>& stamp = job->stamps[i];
            const auto it = seen.find(path);
            if (!stamp)
                continue;
            if (!job->readAll && it != seen.end() && it->second.stamp && *it->second.stamp == *stamp)
                continue;
            toRead.push_back(i);
        }
        if (toRead.empty())
            return checksRead(job);
        job->pending = toRead.size();
        for (std::size_t i : toRead)
            read(job->paths[i], [this, job, i](Result<std::string> text) {
                job->texts[i] = std::move(text);
                if (--job->pending == 0)
                    checksRead(job);
            });
    }

    // Every text asked for has come: the changes, in the order of the paths.
    void checksRead(const std::shared_ptr<CheckJob>& job) {
        for (std::size_t i = 0; i < job->paths.size(); ++i) {
            const std::string& path = job->paths[i];
            const std::optional<FileStamp>& stamp = job->stamps[i];
            const auto it = seen.find(path);
            if (!stamp) {
                const bool wasThere = it != seen.end() && !it->second.absent;
                if (wasThere || job->readAll)
                    job->changes.push_back({path, OnDisk::Removed, std::nullopt});
                continue;
            }
            if (!job->texts[i])
                continue; // the same stamp as last seen
            Result<std::string> text = std::move(*job->texts[i]);
            if (text.ok() && it != seen.end() && !job->readAll) {
                SeenFile& file = it->second;
                const std::uint64_t hash = textHash(text.value());
                if (file.written && file.written->first == hash) {
                    // The text of a save that failed after writing this file.
                    file = SeenFile{hash, trusted(stamp), file.written->second, std::nullopt};
                    continue;
                }
                if (!file.absent && file.hash == hash) {
                    file.stamp = trusted(stamp); // the same text: only the stamp moved
                    continue;
                }
            }
            job->changes.push_back({path, OnDisk::Changed, stamp, std::move(text)});
        }
        auto then = std::move(job->then);
        then(std::move(job->changes));
    }

    // Whether the document differs from the file's text as last read or written.
    bool differsFromDisk(const std::string& path, const std::shared_ptr<const Json>& document) const {
        const auto it = seen.find(path);
        return it == seen.end() || it->second.absent || !sameDocument(it->second.document, document);
    }
    bool zoneHasEdits(const LoadedZone& zone) const {
        if (!zone.isLoaded || !zone.data)
            return false;
        const std::string* filename = entryFilename(zone.config);
        return !filename || differsFromDisk(pathOf(*state.projectPath, *filename), zone.data);
    }
    bool registryHasEdits() const {
        return differsFromDisk(registryPath(*state.projectPath), state.zonesConfig);
    }
    bool anyEdits() const {
        if (registryHasEdits())
            return true;
        for (const auto& [id, zone] : state.loadedZones)
            if (zone && savedFilename(zone) && zoneHasEdits(*zone))
                return true;
        return false;
    }
    // Clears the unsaved flag when nothing is left to save; never sets it.
    void settleUnsavedFlag() {
        if (state.hasUnsavedChanges && !anyEdits())
            state.hasUnsavedChanges = false;
    }

    // The project's files: the registry, then each usable filename once.
    std::vector<std::string> projectFiles() const {
        std::vector<std::string> paths{registryPath(*state.projectPath)};
        for (const Json& entry : registryZones(*state.zonesConfig))
            if (const std::string* filename = entryFilename(entry); filename && isUsableFilename(*filename)) {
                std::string path = pathOf(*state.projectPath, *filename);
                if (std::find(paths.begin(), paths.end(), path) == paths.end())
                    paths.push_back(std::move(path));
            }
        return paths;
    }

    // Keeps the host watching the open project's files, and nothing once it closes.
    void updateWatch() {
        std::string folder;
        std::vector<std::string> files;
        if (projectOpen()) {
            folder = *state.projectPath;
            files = projectFiles();
        }
        if (folder == watchedFolder && files == watchedFiles)
            return;
        watchedFolder = folder;
        watchedFiles = files;
        host.watchFiles(folder, files, [this, weak = std::weak_ptr<int>(alive)] {
            if (!weak.expired())
                scheduleRefresh();
        });
    }

    // One look at the files waits in the queue at a time; it sees every
    // change made before it starts.
    void scheduleRefresh() {
        if (refreshQueued)
            return;
        refreshQueued = true;
        enqueue(
            [this](Finish finish) {
                refreshQueued = false;
                runRefresh(std::move(finish));
            },
            {});
    }

    void runRefresh(Finish finish) {
        if (!projectOpen())
            return finish();
        const std::uint64_t gen = generation;
        checkFiles(projectFiles(), false, [this, gen, finish](FileChecks changes) {
            if (gen != generation)
                return finish();
            applyDiskChanges(std::move(changes), false, finish);
        });
    }

    // Takes in what changed on disk: a file without unsaved edits (or every
    // file, with `force`) is read again in place; the others are listed in
    // state.diskChanges. A registry read again loads the zones that it
    // names anew, then the files are looked at once more.
    void applyDiskChanges(FileChecks changes, bool force, Finish finish) {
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
                else
                    setError(kNoRegistry); // nothing to read again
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
                zone = removed ? makeUnloadedZone(zone->config, zone->entryKey, missingFileMessage(*filename))
                               : zoneFromText(zone->config, zone->entryKey, *filename, change.path,
                                              change.text, change.stamp);
                zonesChanged = true;
            }
            if (removed && !conflict)
                seen.erase(change.path);
            if (conflict)
                listed.push_back({change.path, shownName(change.path), removed});
        }
        if (zonesChanged) {
            state.loadedZones = std::move(zones);
            setIssues(collect(state.loadedZones));
            // A zone that no longer loads has no panels: the registry shows instead.
            if (state.selectedItem && state.selectedItem->zoneId) {
                const LoadedZone* selected = state.loadedZones.find(*state.selectedItem->zoneId);
                if (selected && !selected->isLoaded)
                    state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
            }
        }
        if (!force) {
            state.diskChanges = std::move(listed);
        } else {
            for (const FileCheck& change : changes)
                std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == change.path; });
        }
        settleUnsavedFlag();
        notify();
        if (!newRegistry)
            return finish();
        reloadRegistry(std::move(*newRegistry), force, finish);
    }

    // A zone that did not load because of its file (missing, unreadable,
    // invalid) loads when the file changes; one refused for its entry does not.
    bool canReload(const LoadedZone& zone) const {
        if (zone.isLoaded || !zone.loadError)
            return zone.isLoaded;
        const std::string* filename = entryFilename(zone.config);
        return filename && (*zone.loadError == missingFileMessage(*filename) ||
                            *zone.loadError == invalidJsonMessage(*filename) ||
                            zone.loadError->rfind(kReadFailed, 0) == 0);
    }

    // Reads the registry again from its new text. Entries keep their keys by
    // id, and a zone whose entry still names the same file stays as it is;
    // the others load from disk. Without `force`, a zone with unsaved edits
    // that would go or change file lists the registry instead.
    void reloadRegistry(FileCheck change, bool force, Finish finish) {
        const std::string path = change.path;
        auto parsed = change.text.ok() ? parseDocument(change.text.value()) : std::nullopt;
        if (!parsed || !isUsableRegistry(*parsed)) {
            setError(change.text.ok() ? std::string(kInvalidRegistry) : kReadFailed + change.text.error());
            return finish();
        }
        auto registry = std::make_shared<const Json>(std::move(*parsed));
        const Json& oldEntries = registryZones(*state.zonesConfig);
        std::vector<bool> taken(oldEntries.size(), false);
        auto job = std::make_shared<LoadJob>();
        job->folder = *state.projectPath;
        job->registry = registry;
        for (const Json& entry : registryZones(*registry)) {
            const auto id = entryId(entry);
            std::optional<std::size_t> match;
            for (std::size_t i = 0; id && i < oldEntries.size() && !match; ++i)
                if (!taken[i] && entryId(oldEntries[i]) == id)
                    match = i;
            if (!match) {
                job->keys.push_back(nextKey++); // an entry new on disk
                continue;
            }
            taken[*match] = true;
            const EntryKey key = state.entryKeys[*match];
            job->keys.push_back(key);
            const std::string* oldFile = entryFilename(oldEntries[*match]);
            const std::string* newFile = entryFilename(entry);
            if (!oldFile || !newFile || *oldFile != *newFile)
                continue;
            for (const auto& [zoneId, zone] : state.loadedZones)
                if (zone && zone->entryKey == key && zone->isLoaded)
                    job->kept[key] = zone;
        }
        if (!force) {
            // Unsaved edits of a zone that goes or moves to another file are
            // not dropped unasked: the registry is listed instead.
            for (const auto& [id, zone] : state.loadedZones) {
                if (!zone || job->kept.count(zone->entryKey) || !zoneHasEdits(*zone))
                    continue;
                state.diskChanges.push_back({path, shownName(path), false});
                notify();
                return finish();
            }
        }
        const std::uint64_t gen = generation;
        const std::uint64_t rev = revision;
        const std::uint64_t hash = textHash(change.text.value());
        const std::optional<FileStamp> stamp = change.stamp;
        job->then = [this, finish, gen, rev, job, hash, stamp, path, force](LoadedZones zones) {
            if (gen != generation)
                return finish();
            if (rev != revision) {
                // An edit came meanwhile: the files are looked at again.
                scheduleRefresh();
                return finish();
            }
            state.zonesConfig = job->registry;
            state.entryKeys = job->keys;
            state.loadedZones = std::move(zones);
            seen[path] = SeenFile{hash, trusted(stamp), job->registry, std::nullopt};
            setIssues(collect(state.loadedZones));
            if (state.selectedItem && state.selectedItem->zoneId &&
                !state.loadedZones.contains(*state.selectedItem->zoneId))
                state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
            std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == path; });
            settleUnsavedFlag();
            state.error.reset();
            notify();
            // The zones kept may have changed on disk too.
            if (!force)
                scheduleRefresh();
            finish();
        };
        stampThenLoad(job);
    }

    // Reads the files again whatever the edits (the answer "reload").
    void reloadFiles(FileChecks changes, std::function<void()> then) {
        std::vector<std::string> paths;
        for (const FileCheck& change : changes)
            paths.push_back(change.path);
        // The files are read as they are now, which may be newer than what
        // the question named.
        checkFiles(paths, true, [this, then](FileChecks now) {
            if (!projectOpen())
                return then();
            applyDiskChanges(std::move(now), true, then);
        });
    }

    void runReloadFromDisk(const std::string& path, Finish finish) {
        if (!projectOpen())
            return finish();
        reloadFiles({FileCheck{path, OnDisk::Changed, std::nullopt}}, finish);
    }

    // "Keep mine": the file as it is now on disk is taken as seen, so the
    // next save writes over it without asking; the edits stay.
    void runKeepMine(const std::string& path, Finish finish) {
        if (!projectOpen())
            return finish();
        checkFiles({path}, true, [this, path, finish](FileChecks now) {
            if (!projectOpen())
                return finish();
            SeenFile& file = seen[path];
            if (now.empty() || now.front().what == OnDisk::Removed || !now.front().text.ok()) {
                file.absent = true;
                file.stamp.reset();
            } else {
                file.absent = false;
                file.hash = textHash(now.front().text.value());
                file.stamp = trusted(now.front().stamp);
            }
            file.written.reset();
            std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == path; });
            notify();
            finish();
        });
    }

    // --- addZone ------------------------------------------------------------

    void runAddZone(const std::string& name, const std::string& icon, Finish finish) {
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
            setError(kAddFailed + std::string("aucun ID libre"));
            return finish();
        }
        const ZoneId id = any ? largest + 1 : 1;
        const std::string filename = filenameFromName(name);
        if (filenameInUse(*state.zonesConfig, filename, std::nullopt)) {
            setError(zoneFileInUseMessage(filename));
            return finish();
        }
        const std::string folder = *state.projectPath;
        const std::string path = pathOf(folder, filename);
        const std::uint64_t gen = generation;
        exists(path, [this, finish, gen, id, name, icon, filename, path](Result<bool> found) {
            if (!found.ok()) {
                setError(kAddFailed + found.error());
                return finish();
            }
            if (found.value()) {
                setError(strayFileMessage(filename));
                return finish();
            }
            auto document = makeZoneDocument(id, name);
            const std::string text = writeDocument(document);
            write(path, text,
                  [this, finish, gen, id, name, icon, filename,
                   document = std::move(document)](Result<Unit> written) {
                      if (gen != generation)
                          return finish();
                      if (!written.ok()) {
                          setError(kAddFailed + written.error());
                          return finish();
                      }
                      Json entry = makeZoneEntry(id, name, filename, icon);
                      auto registry = std::make_shared<Json>(*state.zonesConfig);
                      (*registry)[key::zones].push_back(entry);
                      state.zonesConfig = std::move(registry);
                      const EntryKey entryKey = nextKey++;
                      state.entryKeys.push_back(entryKey);
                      // A new zone is not validated: it shows no issue until its first change.
                      LoadedZones zones = state.loadedZones;
                      auto zone = makeLoadedZone(entry, entryKey, document, {});
                      seen[pathOf(*state.projectPath, filename)] =
                          SeenFile{textHash(writeDocument(document)), std::nullopt, zone->data, std::nullopt};
                      zones.entries().emplace_back(id, std::move(zone));
                      state.loadedZones = std::move(zones);
                      markChanged();
                      state.error.reset();
                      notify();
                      report(kEventZoneCreated, {{kParamZoneName, name}});
                      finish();
                  });
        });
    }

    // --- deleteZone ---------------------------------------------------------

    void runDeleteZone(EntryKey entryKey, Finish finish) {
        if (!projectOpen())
            return finish();
        const auto index = indexOfKey(entryKey);
        if (!index)
            return finish();
        const Json& zones = registryZones(*state.zonesConfig);
        const Json entry = zones[*index];
        const auto id = entryId(entry);
        const std::uint64_t gen = generation;
        // Only this entry goes, also when another one has the same id.
        auto apply = [this, finish, gen, entryKey, id, entry] {
            const auto at = indexOfKey(entryKey);
            if (gen != generation || !at)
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
            state.loadedZones = std::move(remaining);
            setIssues(collect(state.loadedZones));
            markChanged();
            if (id && state.selectedItem && state.selectedItem->zoneId == id &&
                !state.loadedZones.contains(*id))
                state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
            notify();
            report(kEventZoneDeleted, {{kParamZoneName, entryName(entry)}});
            finish();
        };
        const std::string* filename = entryFilename(entry);
        bool sharedFile = false;
        if (filename) {
            // A file that a remaining entry also names stays on disk.
            const std::string folded = foldCase(*filename);
            for (std::size_t i = 0; i < zones.size(); ++i) {
                const std::string* otherName = entryFilename(zones[i]);
                if (i != *index && otherName && foldCase(*otherName) == folded)
                    sharedFile = true;
            }
        }
        if (!filename || !isUsableFilename(*filename) || sharedFile)
            return apply();
        const std::string path = pathOf(*state.projectPath, *filename);
        exists(path, [this, finish, apply, path](Result<bool> found) {
            if (!found.ok()) {
                setError(kDeleteFailed + found.error());
                return finish();
            }
            if (!found.value())
                return apply();
            remove(path, [this, finish, apply, path](Result<Unit> removed) {
                if (!removed.ok()) {
                    setError(kDeleteFailed + removed.error());
                    return finish();
                }
                seen.erase(path);
                std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == path; });
                apply();
            });
        });
    }

    // --- updateZoneConfig ---------------------------------------------------

    // Sets the entry's members (and the same in its loaded zone), marks the
    // change and clears the error line.
    void applyEntryChange(std::size_t index, EntryKey entryKey, const std::function<void(Json&)>& change,
                          std::optional<ZoneId> newId = std::nullopt) {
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

    void runUpdateZoneConfig(EntryKey entryKey, const std::string& field, const Json& value, Finish finish) {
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

    void changeZoneId(std::size_t index, EntryKey entryKey, const Json& value, Finish finish) {
        const auto newId = zoneIdOf(value);
        if (!newId)
            return finish(); // ids are integers; nothing else is stored
        const Json& zones = registryZones(*state.zonesConfig);
        if (entryId(zones[index]) != newId) {
            for (std::size_t i = 0; i < zones.size(); ++i) {
                if (i != index && entryId(zones[i]) == newId) {
                    setError(idInUseMessage(*newId));
                    return finish();
                }
            }
        }
        applyEntryChange(
            index, entryKey, [&](Json& entry) { entry[key::id] = *newId; }, newId);
        finish();
    }

    // A new name (which gives the filename) or a new filename, carried through
    // the steps that move the zone's file to its new name.
    struct FileRename {
        std::size_t index = 0;
        EntryKey entryKey = 0;
        bool byName = false;
        std::string text; // the name or filename as given
        std::string newFilename;
        std::string oldPath;
        std::string newPath;
        bool hasDocument = false; // the zone is loaded: it is written under the new name at the next save
        bool caseOnly = false;    // the names differ only in letter case
        std::uint64_t generation = 0;
        Finish finish;
    };
    using RenamePtr = std::shared_ptr<const FileRename>;

    void renameZoneFile(std::size_t index, EntryKey entryKey, bool byName, const std::string& text,
                        Finish finish) {
        auto change = std::make_shared<FileRename>();
        change->index = index;
        change->entryKey = entryKey;
        change->byName = byName;
        change->text = text;
        change->newFilename = byName ? filenameFromName(text) : sanitizeFilename(text);
        change->finish = std::move(finish);
        const Json& entry = registryZones(*state.zonesConfig)[index];
        const std::string* oldFilename = entryFilename(entry);
        if (oldFilename && *oldFilename == change->newFilename) {
            applyRename(*change);
            return change->finish();
        }
        if (filenameInUse(*state.zonesConfig, change->newFilename, index)) {
            setError(zoneFileInUseMessage(change->newFilename));
            return change->finish();
        }
        const std::string folder = *state.projectPath;
        change->newPath = pathOf(folder, change->newFilename);
        const LoadedZone* loaded = loadedOf(entryKey);
        change->hasDocument = loaded && loaded->data && loaded->isLoaded;
        change->generation = generation;
        if (!oldFilename || !isUsableFilename(*oldFilename))
            return renameWithoutMove(change);
        change->oldPath = pathOf(folder, *oldFilename);
        change->caseOnly = foldCase(*oldFilename) == foldCase(change->newFilename);
        exists(change->oldPath, [this, change](Result<bool> found) { oldFileTested(change, found); });
    }

    void applyRename(const FileRename& change) {
        applyEntryChange(change.index, change.entryKey, [&](Json& entry) {
            if (change.byName)
                entry[key::name] = change.text;
            entry[key::filename] = change.newFilename;
        });
    }

    void applyRenameIfCurrent(const RenamePtr& change) {
        if (change->generation == generation)
            applyRename(*change);
        change->finish();
    }

    void failRename(const RenamePtr& change, const std::string& message) {
        if (change->generation == generation)
            setError(message);
        change->finish();
    }

    // Without a file to move, a loaded zone is still written under the new
    // name at the next save, so a stray file of that name is refused too.
    void renameWithoutMove(const RenamePtr& change) {
        if (!change->hasDocument)
            return applyRenameIfCurrent(change);
        exists(change->newPath, [this, change](Result<bool> found) {
            if (!found.ok())
                return failRename(change, kRenameFailed + found.error());
            if (found.value())
                return failRename(change, strayFileMessage(change->newFilename));
            applyRenameIfCurrent(change);
        });
    }

    void oldFileTested(const RenamePtr& change, const Result<bool>& oldFound) {
        if (!oldFound.ok())
            return failRename(change, kRenameFailed + oldFound.error());
        if (!oldFound.value())
            return renameWithoutMove(change);
        exists(change->newPath, [this, change](Result<bool> found) { newFileTested(change, found); });
    }

    void newFileTested(const RenamePtr& change, const Result<bool>& newFound) {
        if (!newFound.ok())
            return failRename(change, kRenameFailed + newFound.error());
        if (!newFound.value())
            return moveZoneFile(change);
        if (!change->caseOnly)
            return failRename(change, strayFileMessage(change->newFilename));
        // A change of letter case only: on a disk that ignores case the new
        // name is the old file itself, which moves in place. On one that does
        // not, it may be another file: it is replaced only when it holds the
        // same text, so nothing is lost.
        read(change->oldPath, [this, change](Result<std::string> oldText) { oldTextRead(change, oldText); });
    }

    void oldTextRead(const RenamePtr& change, const Result<std::string>& oldText) {
        if (!oldText.ok())
            return failRename(change, kRenameFailed + oldText.error());
        read(change->newPath, [this, change, oldText = oldText.value()](Result<std::string> newText) {
            sameTextCompared(change, oldText, newText);
        });
    }

    void sameTextCompared(const RenamePtr& change, const std::string& oldText,
                          const Result<std::string>& newText) {
        if (!newText.ok())
            return failRename(change, kRenameFailed + newText.error());
        if (newText.value() != oldText)
            return failRename(change, strayFileMessage(change->newFilename));
        moveZoneFile(change);
    }

    void moveZoneFile(const RenamePtr& change) {
        rename(change->oldPath, change->newPath, [this, change](Result<Unit> moved) {
            if (!moved.ok())
                return failRename(change, kRenameFailed + moved.error());
            if (change->generation == generation) {
                const auto it = seen.find(change->oldPath);
                if (it != seen.end()) {
                    SeenFile file = it->second;
                    seen.erase(it);
                    file.stamp.reset(); // the folder's entry changed
                    seen[change->newPath] = std::move(file);
                }
                for (DiskChange& c : state.diskChanges)
                    if (c.path == change->oldPath) {
                        c.path = change->newPath;
                        c.filename = shownName(change->newPath);
                    }
            }
            applyRenameIfCurrent(change);
        });
    }

    bool isZoneIdUnique(const Json& value, ZoneId excluded) const {
        if (!state.zonesConfig)
            return true;
        const auto id = zoneIdOf(value);
        if (!id || *id == excluded)
            return true;
        for (const Json& entry : registryZones(*state.zonesConfig))
            if (entryId(entry) == id)
                return false;
        return true;
    }
};

Workspace::Workspace(HostServices& host, Scheduler& scheduler, EventReporter& reporter)
    : m_impl(std::make_unique<Impl>(host, scheduler, reporter)) {}

Workspace::~Workspace() = default;

const WorkspaceState& Workspace::state() const {
    return m_impl->state;
}

int Workspace::subscribe(std::function<void()> listener) {
    const int handle = m_impl->nextHandle++;
    m_impl->listeners.emplace(handle, std::move(listener));
    return handle;
}

void Workspace::unsubscribe(int handle) {
    m_impl->listeners.erase(handle);
}

void Workspace::openProject(std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get()](Impl::Finish finish) { impl->runOpen(std::move(finish)); },
                    std::move(done));
}

void Workspace::createProject(std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get()](Impl::Finish finish) { impl->runCreate(std::move(finish)); },
                    std::move(done));
}

void Workspace::saveProject(std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get()](Impl::Finish finish) { impl->runSave(std::move(finish)); },
                    std::move(done));
}

void Workspace::addZone(const std::string& name, const std::string& icon, std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get(), name,
                     icon](Impl::Finish finish) { impl->runAddZone(name, icon, std::move(finish)); },
                    std::move(done));
}

void Workspace::deleteZone(ZoneId zoneId, std::function<void()> done) {
    m_impl->enqueue(
        [impl = m_impl.get(), zoneId](Impl::Finish finish) {
            const auto entryKey = impl->keyOfId(zoneId);
            if (!entryKey)
                return finish();
            impl->runDeleteZone(*entryKey, std::move(finish));
        },
        std::move(done));
}

void Workspace::deleteZoneEntry(EntryKey entryKey, std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get(),
                     entryKey](Impl::Finish finish) { impl->runDeleteZone(entryKey, std::move(finish)); },
                    std::move(done));
}

void Workspace::updateZoneConfig(ZoneId zoneId, const std::string& field, const Json& value,
                                 std::function<void()> done) {
    m_impl->enqueue(
        [impl = m_impl.get(), zoneId, field, value](Impl::Finish finish) {
            const auto entryKey = impl->keyOfId(zoneId);
            if (!entryKey)
                return finish();
            impl->runUpdateZoneConfig(*entryKey, field, value, std::move(finish));
        },
        std::move(done));
}

void Workspace::updateZoneEntry(EntryKey entryKey, const std::string& field, const Json& value,
                                std::function<void()> done) {
    m_impl->enqueue(
        [impl = m_impl.get(), entryKey, field, value](Impl::Finish finish) {
            impl->runUpdateZoneConfig(entryKey, field, value, std::move(finish));
        },
        std::move(done));
}

void Workspace::answerSaveQuestion(SaveAnswer answer) {
    m_impl->answerSaveQuestion(answer);
}

void Workspace::reloadFromDisk(const std::string& path, std::function<void()> done) {
    m_impl->enqueue([impl = m_impl.get(),
                     path](Impl::Finish finish) { impl->runReloadFromDisk(path, std::move(finish)); },
                    std::move(done));
}

void Workspace::keepMine(const std::string& path, std::function<void()> done) {
    m_impl->enqueue(
        [impl = m_impl.get(), path](Impl::Finish finish) { impl->runKeepMine(path, std::move(finish)); },
        std::move(done));
}

void Workspace::goToWelcome() {
    m_impl->closeProject();
    m_impl->updateWatch();
    m_impl->notify();
}

void Workspace::toggleZone(ZoneId zoneId) {
    auto& expanded = m_impl->state.expandedZones;
    if (!expanded.erase(zoneId))
        expanded.insert(zoneId);
    m_impl->notify();
}

void Workspace::selectItem(std::optional<Selection> selection) {
    m_impl->state.selectedItem = std::move(selection);
    m_impl->notify();
}

void Workspace::setShowErrorPanel(bool show) {
    m_impl->state.showErrorPanel = show;
    m_impl->notify();
}

void Workspace::updateZoneData(ZoneId zoneId, const std::string& member, const Json& value) {
    auto& state = m_impl->state;
    LoadedZones zones = state.loadedZones;
    auto* loaded = findLoaded(zones, zoneId);
    if (loaded && loaded->second && loaded->second->data && loaded->second->data->is_object()) {
        const LoadedZone& zone = *loaded->second;
        Json document = *zone.data;
        document[member] = value;
        const std::string* filename = entryFilename(zone.config);
        auto issues = validateZone(entryName(zone.config), filename ? *filename : std::string(), document);
        // A value that validation cannot walk would make a file that does not
        // load again: the document stays as it was.
        if (issues) {
            auto changed = std::make_shared<LoadedZone>(zone);
            changed->data = std::make_shared<const Json>(std::move(document));
            changed->errors =
                issues->empty() ? emptyIssues() : std::make_shared<const IssueList>(std::move(*issues));
            loaded->second = std::move(changed);
            state.loadedZones = std::move(zones);
            m_impl->setIssues(m_impl->collect(state.loadedZones));
        }
    }
    m_impl->markChanged();
    m_impl->notify();
}

IssueCounts Workspace::getZoneErrorCount(ZoneId zoneId) const {
    const LoadedZone* zone = m_impl->state.loadedZones.find(zoneId);
    if (!zone || !zone->errors)
        return {};
    return countIssues(*zone->errors);
}

const Json* Workspace::getZoneDevices(ZoneId zoneId) const {
    const LoadedZone* zone = m_impl->state.loadedZones.find(zoneId);
    if (!zone || !zone->data || !zone->data->is_object())
        return nullptr;
    const auto it = zone->data->find(key::devices);
    if (it == zone->data->end() || !it->is_object())
        return nullptr;
    return &*it;
}

bool Workspace::isZoneIdUnique(const Json& id, ZoneId excludedId) const {
    return m_impl->isZoneIdUnique(id, excludedId);
}

IssueCollection Workspace::collectIssues(const LoadedZones& zones) const {
    return m_impl->collect(zones);
}

bool Workspace::isBusy() const {
    return m_impl->running || !m_impl->queue.empty();
}

void Workspace::afterQueuedOperations(std::function<void()> done) {
    m_impl->enqueue([](Impl::Finish finish) { finish(); }, std::move(done));
}

void Workspace::applyZonesEdit(LoadedZones zones) {
    m_impl->state.loadedZones = std::move(zones);
    m_impl->setIssues(m_impl->collect(m_impl->state.loadedZones));
    m_impl->markChanged();
    m_impl->notify();
}

} // namespace norel
