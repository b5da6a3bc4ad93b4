#pragma once

#include "model/json.h"
#include "ports/analytics_client.h"
#include "ports/host_services.h"
#include "ports/scheduler.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norel {

// The in-memory state of the open project and the only place where the
// project folder is read or written. Everything runs on the UI thread.
// Operations that touch the folder go through one first-in, first-out queue:
// each starts when the previous one has finished and applies its result to
// the state as it is when it finishes.
class Workspace {
  public:
    Workspace(HostServices& host, Scheduler& scheduler, EventReporter& reporter);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const WorkspaceState& state() const;

    // Views follow the state through this notification, sent after every
    // change of the state (whole changes only). Returns a handle for unsubscribe.
    int subscribe(std::function<void()> listener);
    void unsubscribe(int handle);

    // Folder operations; `done`, when given, runs once the operation has
    // finished (successfully or not).
    void openProject(std::function<void()> done = {});
    // A look at one zone document as a load reads it, with the key of its
    // registry entry.
    using DocumentLook = std::function<void(EntryKey, const Json&)>;
    // Opens the project as openProject does, for a report made in one pass
    // (norel-check): each zone document is handed to `look` as it is read,
    // on the thread of the file job, and then let go, so that a project of
    // any size is never held whole. The zones come as openProject gives
    // them, with their entries, issues and load errors, but without their
    // documents (`data` is null), and nothing is remembered of the zone
    // files: such a project is to be reported on, not edited or saved.
    void openProjectToReport(DocumentLook look, std::function<void()> done = {});
    void createProject(std::function<void()> done = {});
    void saveProject(std::function<void()> done = {});
    void addZone(const std::string& name, const std::string& icon, std::function<void()> done = {});
    // Registry entries are named by their key (WorkspaceState::entryKeys),
    // which stays with the entry whatever its id or place: two entries of
    // one id are still two entries. The views use these.
    void deleteZoneEntry(EntryKey entryKey, std::function<void()> done = {});
    // field is "id", "name", "filename" or "icon"; value a number or a text.
    void updateZoneEntry(EntryKey entryKey, const std::string& field, const Json& value,
                         std::function<void()> done = {});
    // The same by zone id: the entry is the first entry of that id, found
    // when the operation starts.
    void deleteZone(ZoneId zoneId, std::function<void()> done = {});
    void updateZoneConfig(ZoneId zoneId, const std::string& field, const Json& value,
                          std::function<void()> done = {});

    // The answer to state().saveQuestion; nothing when no save asks.
    // Overwrite and Reload then save the files that did not change.
    void answerSaveQuestion(SaveAnswer answer);
    // The answers of the bar of a file in state().diskChanges: read it again,
    // dropping the editor's edits to it; or keep the editor's version, which
    // the next save writes over the file without asking (unless the file
    // changes again).
    void reloadFromDisk(const std::string& path, std::function<void()> done = {});
    void keepMine(const std::string& path, std::function<void()> done = {});

    void goToWelcome();
    void toggleZone(ZoneId zoneId);
    void selectItem(std::optional<Selection> selection);
    void setShowErrorPanel(bool show);
    // Sets one member of the zone's document (the room name, the address, the
    // zone number), revalidates the zone and sets the unsaved flag.
    void updateZoneData(ZoneId zoneId, const std::string& member, const Json& value);

    IssueCounts getZoneErrorCount(ZoneId zoneId) const;
    // The zone document's `devices`, or null when there is none.
    const Json* getZoneDevices(ZoneId zoneId) const;
    // Whether no registry entry has the id `id` names, apart from the one of
    // `excludedId`: the test a new id passes before it is stored.
    bool isZoneIdUnique(const Json& id, ZoneId excludedId) const;
    // The project's issues: the zones' own lists in map order.
    IssueCollection collectIssues(const LoadedZones& zones) const;

    // How far the reading of the zone files of an open (or of a registry read
    // again) has come: the files read and their total, while it runs; none
    // otherwise. The reading counts as it goes, off the UI thread, without a
    // notification: a view that shows it looks again while isBusy().
    struct LoadProgress {
        std::size_t done = 0;
        std::size_t total = 0;
    };
    std::optional<LoadProgress> loadProgress() const;

    // True while folder operations are queued or running.
    bool isBusy() const;
    // Runs `done` once every folder operation queued so far has finished (at
    // once when there is none), with their changes applied to the state.
    void afterQueuedOperations(std::function<void()> done);

    // The one way the device editing operations change the state: a whole
    // edit replaces `loadedZones`, rebuilds `allErrors` from it and sets the
    // unsaved flag, with a single notification.
    void applyZonesEdit(LoadedZones zones);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace norel
