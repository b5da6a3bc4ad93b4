#pragma once

// The workspace's private parts, shared by the files that hold its jobs:
// workspace.cpp (the facade and the steps every job shares),
// project_loading.cpp (open, create, loading zones), project_saving.cpp,
// disk_changes.cpp (watching, reload, keep mine), registry_edits.cpp (add,
// delete, entry members) and zone_file_rename.cpp.

#include "model/json.h"
#include "ports/analytics_client.h"
#include "ports/host_services.h"
#include "ports/scheduler.h"
#include "workspace/file_memory.h"
#include "workspace/operation_queue.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norel {

// What reading one zone file gave, worked out off the UI thread.
struct ZoneRead {
    std::optional<FileStamp> stamp;   // taken before the file was read
    std::optional<std::string> error; // the zone's load error when it does not load
    bool readFailed = false;          // the file was there but could not be read
    bool textRead = false;            // a text was read (it may not parse)
    std::uint64_t hash = 0;           // of the text read
    std::shared_ptr<const Json> document;
    IssueList issues;
};

// Parses and validates a zone file's text (off the UI thread too).
ZoneRead readZoneText(const Json& entry, const std::string& filename, const Result<std::string>& text,
                      std::optional<FileStamp> stamp);

// The count of zone files read by the load under way, bumped by its job.
struct ZoneLoadCount {
    std::atomic<std::size_t> done{0};
    std::size_t total = 0;
    std::uint64_t generation = 0; // of the project it loads
};

// How each registry entry comes to a zone when a registry is loaded.
// NOLINTNEXTLINE(bugprone-exception-escape): a Json moves without throwing.
struct EntryPlan {
    enum class Kind { Skip, Unloaded, Kept, Load };
    Kind kind = Kind::Skip;
    ZoneId id = 0;
    EntryKey key = 0;
    Json entry;
    std::string why;        // Unloaded
    bool duplicate = false; // Unloaded: a later entry of its id
    LoadedZonePtr kept;     // Kept
    std::string filename;   // Load
    std::string path;       // Load
};

// A folder operation's one structural change of the registry (an entry
// added, its filename changed, it removed), written to the registry file
// with the operation so that the folder is a whole project at every moment.
// It is made on the registry as the file holds it: the text the workspace
// last read or wrote (`known`), never the other unsaved edits; or, when
// someone else changed the file since, on what they wrote.
struct RegistryChange {
    std::string path;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Json>>> known;
    // Changes the registry; false when it has nothing to change.
    std::function<bool(Json& registry)> change;
};

// What writing a registry change did.
struct RegistryWrite {
    Result<Unit> written = Result<Unit>::success({});
    bool applied = false; // the change was written
    bool outside = false; // the file held a registry the workspace has not seen
    std::uint64_t hash = 0;
    std::shared_ptr<const Json> document;
    std::optional<std::string> previous; // the text the file held before
};

// Off the UI thread: reads the registry file, makes the change and writes it.
RegistryWrite writeRegistryChange(FileSystem& files, const RegistryChange& change);
// Off the UI thread: puts back what the registry held before a change whose
// operation failed later.
void undoRegistryChange(FileSystem& files, const RegistryChange& change, const RegistryWrite& write);
// The place of an entry in a registry read from disk: the one naming the
// filename (with the id, when several do), or the one of the id when the
// entry names no filename.
std::optional<std::size_t> entryOnDisk(const Json& registry, const std::string* filename,
                                       std::optional<ZoneId> id);

struct Workspace::Impl {
    using Finish = OperationQueue::Finish;
    using DocumentLook = Workspace::DocumentLook;

    Impl(HostServices& h, Scheduler& s, EventReporter& r);

    HostServices& host;
    Scheduler& scheduler;
    EventReporter& reporter;
    WorkspaceState state;

    std::map<int, std::function<void()>> listeners;
    int nextHandle = 1;
    bool notifying = false;
    bool notifyPending = false;

    OperationQueue queue;
    FileMemory files;

    // Changes with every project opened, created or closed: a folder operation
    // that finishes on another project than the one it started on drops its result.
    std::uint64_t generation = 0;
    // Counts the changes that set the unsaved flag, so that a save clears the
    // flag only when nothing changed while it wrote.
    std::uint64_t revision = 0;
    EntryKey nextKey = 1;
    // The zones' load under way, if any (Workspace::loadProgress).
    std::shared_ptr<ZoneLoadCount> loading;

    // The save that waits for the answer to its question.
    struct SaveJob;
    std::shared_ptr<SaveJob> askingSave;
    // What the host watches now.
    std::string watchedFolder;
    std::vector<std::string> watchedFiles;
    bool refreshQueued = false;
    // What the look that listed each file of state.diskChanges found, by
    // path: "keep mine" takes the file as the user saw it listed.
    std::map<std::string, FileLook> listedLooks;

    // Issue counts by zone list of the last totals, reused for the lists that
    // an edit did not replace.
    std::vector<std::pair<std::shared_ptr<const IssueList>, IssueCounts>> countCache;

    // --- the steps every job shares (workspace.cpp) -------------------------

    void notify();
    void report(const std::string& name, const EventParams& params = {});
    // Runs `work` as a file job; `then` gets its result on the UI thread,
    // through the queue's trampoline, unless the workspace is gone.
    template <typename Work, typename Then> void withFiles(Work work, Then then) {
        using T = decltype(work(std::declval<FileSystem&>()));
        runFiles(host, std::move(work), queue.deliver<T>(std::function<void(T)>(std::move(then))));
    }

    bool projectOpen() const { return state.projectPath.has_value() && state.zonesConfig != nullptr; }
    static std::string pathOf(const std::string& folder, const std::string& filename);
    static std::string registryPath(const std::string& folder);
    // The file's name as the user knows it: the path within the folder.
    std::string shownName(const std::string& path) const;
    // The place in the registry of the entry of that key, if it is still there.
    std::optional<std::size_t> indexOfKey(EntryKey entryKey) const;
    const LoadedZone* loadedOf(EntryKey entryKey) const;

    void setError(std::string message);
    void markChanged();
    IssueCollection collectIssues(const LoadedZones& zones) const;
    // No entry has the id apart from the one of `excluded`; no id is unique.
    bool isZoneIdUnique(std::optional<ZoneId> id, std::optional<ZoneId> excluded) const;
    // The key of the first entry of that id; 0, the key of no entry, when none.
    EntryKey keyOfId(ZoneId id) const;
    void setIssues(IssueCollection issues);
    // Replaces the loaded zones, rebuilds the project's issues from them and
    // keeps the selection valid.
    void replaceZones(LoadedZones zones);
    // A selection whose zone is gone, or no longer loads, falls back to the
    // registry.
    void keepSelectionValid(const LoadedZones& before);
    // The file is no longer shown as changed on disk.
    void forgetDiskChange(const std::string& path);

    void closeProject();
    void showProject(const std::string& folder, std::shared_ptr<const Json> registry);

    // The filename a save writes the zone under; null when it writes nothing for it.
    static const std::string* savedFilename(const LoadedZonePtr& zone);
    bool zoneHasEdits(const LoadedZone& zone) const;
    bool registryHasEdits() const;
    bool anyEdits() const;
    // The project's files: the registry, then each usable filename once.
    std::vector<std::string> projectFiles() const;

    // --- opening, creating and loading (project_loading.cpp) ----------------

    // With `look` set, the zones load as Workspace::openProjectToReport says.
    void runOpen(const Finish& finish, const DocumentLook& look = {});
    void runCreate(const Finish& finish);
    // Shows the registry read, then loads its zones.
    void showRegistry(const std::string& folder, const std::shared_ptr<const Json>& registry,
                      std::uint64_t hash, std::optional<FileStamp> stamp, const Finish& finish,
                      const DocumentLook& look);
    // The plan of each entry of a registry about to be loaded: `keys` one per
    // entry, `kept` the zones that stay as they are, by entry key.
    std::vector<EntryPlan> planLoad(const std::string& folder, const Json& registry,
                                    const std::vector<EntryKey>& keys,
                                    const std::map<EntryKey, LoadedZonePtr>& kept) const;
    // Removes what interrupted saves left (with `cleanFolder`), then reads
    // every zone file the plans load, in one job; `then` gets the zones, or
    // nothing when the project was closed meanwhile. With `look` set, each
    // document read goes to it in the job and is not kept, and nothing is
    // remembered of the zone files.
    void loadZones(const std::string& folder, std::vector<EntryPlan> plans, bool cleanFolder,
                   std::function<void(std::optional<LoadedZones>)> then, DocumentLook look = {});
    // Loads the entries left out as a second entry of their id that are now
    // the first of it (the other one was deleted or given another id); the
    // other zones stay as they are.
    void loadFreedDuplicates(const Finish& finish);
    // The zone a read gives; what was read is remembered.
    LoadedZonePtr takeZone(const Json& entry, EntryKey key, const std::string& path, const ZoneRead& read);

    // --- saving (project_saving.cpp) ----------------------------------------

    void runSave(Finish finish);
    void answerSaveQuestion(SaveAnswer answer);
    // After the save's question: a registry it names as changed by someone
    // else is merged with the project's, entry by entry, so that no zone
    // file is left unnamed whatever the answer (see project_saving.cpp);
    // `then` tells whether the save goes on.
    void mergeChangedRegistry(const std::shared_ptr<SaveJob>& job, bool theirsWin,
                              std::function<void(bool)> then);
    struct RegistryMerge;
    RegistryMerge mergeEntries(const Json& theirs, const Json& ours, const std::set<std::string>& goneFiles,
                               bool theirsWin);
    void reloadChangedFiles(const std::shared_ptr<SaveJob>& job);
    void lookBeforeWriting(const std::shared_ptr<SaveJob>& job, std::function<void()> proceed);
    void makeSavedFiles(SaveJob& job, const std::vector<std::string>& leftOut) const;
    void writeSavedFiles(const std::shared_ptr<SaveJob>& job);
    void rememberWritten(const SaveJob& job, bool allWritten);
    void saveFailed(const std::shared_ptr<SaveJob>& job, const std::string& error);
    void saveDone(const std::shared_ptr<SaveJob>& job);
    // The save that asked ends without writing.
    void dropAskingSave();

    // --- changes on disk (disk_changes.cpp) ----------------------------------

    // Looks at the files off the UI thread and gives those that are not what
    // the workspace last saw (see FileMemory::judge), with the identity of
    // every project file as it is then.
    void checkFiles(std::vector<std::string> paths, bool readAll, std::function<void(DiskLook)> then);
    // Keeps the host watching the open project's files, and nothing once it closes.
    void updateWatch();
    void scheduleRefresh();
    void runRefresh(const Finish& finish);
    void applyDiskChanges(DiskLook look, bool force, const std::function<void(bool)>& done);

    bool canReload(const LoadedZone& zone) const;
    void reloadRegistry(FileCheck change, bool force, const std::function<void(bool)>& done);
    void reloadFiles(const std::vector<std::string>& paths, const std::function<void(bool)>& then);
    void runReloadFromDisk(const std::string& path, const Finish& finish);
    void runKeepMine(const std::string& path, const Finish& finish);

    // --- registry edits (registry_edits.cpp) --------------------------------

    // The registry change of a folder operation, as the registry file holds it now.
    RegistryChange registryChange(std::function<bool(Json&)> change) const;
    // Takes in what a folder operation wrote to the registry: what the
    // workspace wrote is remembered; a registry someone else changed is
    // looked at again, as any outside change.
    void tookRegistryWrite(const RegistryWrite& write);

    void runAddZone(const std::string& name, const std::string& icon, const Finish& finish);
    void runDeleteZone(EntryKey entryKey, const Finish& finish);
    // Takes a deleted zone's entry (gone from disk) out of the project.
    void dropEntry(EntryKey entryKey, const std::string& name, const Finish& finish);
    void runUpdateZoneEntry(EntryKey entryKey, const std::string& field, const Json& value,
                            const Finish& finish);
    // Sets the entry's members (and the same in its loaded zone), marks the
    // change and clears the error line.
    void applyEntryChange(std::size_t index, EntryKey entryKey, const std::function<void(Json&)>& change,
                          std::optional<ZoneId> newId = std::nullopt);
    void changeZoneId(std::size_t index, EntryKey entryKey, const Json& value, const Finish& finish);

    // --- the zone file's rename (zone_file_rename.cpp) ----------------------

    void renameZoneFile(std::size_t index, EntryKey entryKey, bool byName, const std::string& text,
                        Finish finish);
};

} // namespace norel
