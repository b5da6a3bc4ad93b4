/*
 * Implements the public Workspace and the steps its Impl jobs share. Each operation that touches
 * files is enqueued on `queue`, and its job ends by calling `finish`. Selection, expansion and
 * in-memory edits change state at once and notify. Zone changes go through replaceZones, which
 * recounts issues and keeps the selection valid, then markChanged and notify. `entryKeys` runs
 * parallel to the registry's `zones` list. `generation` rises on each close or open, so a job's
 * callback that captured an older value can tell its project is gone.
 */
#include "workspace/workspace.h"

#include "model/keys.h"
#include "model/members.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace norel {

using namespace registry;

Workspace::Impl::Impl(HostServices& h, Scheduler& s, EventReporter& r)
    : host(h), scheduler(s), reporter(r), queue([this] { updateWatch(); }) {}

// --- the steps every job shares ---------------------------------------------

void Workspace::Impl::notify() {
    // A listener that calls notify only sets `notifyPending`. The outer call then runs another
    // full round, so every listener sees the latest state without notify recursing.
    if (notifying) {
        notifyPending = true;
        return;
    }
    notifying = true;
    // When this token expires while a listener runs, the loop returns at once and touches no
    // member afterwards.
    const std::weak_ptr<int> weak = queue.lifetime();
    do {
        notifyPending = false;
        // Handles are copied first, so listeners may subscribe or unsubscribe during a round. A
        // removed one is skipped; one added is first called in a later round.
        std::vector<int> handles;
        handles.reserve(listeners.size());
        for (const auto& [handle, listener] : listeners)
            handles.push_back(handle);
        for (int handle : handles) {
            const auto it = listeners.find(handle);
            if (it == listeners.end())
                continue;
            // The copy keeps the function alive even if it erases its own entry in `listeners`.
            auto listener = it->second; // may unsubscribe itself while it runs
            listener();
            if (weak.expired())
                return;
        }
    } while (notifyPending);
    notifying = false;
}

void Workspace::Impl::report(const std::string& name, const EventParams& params) {
    try {
        reporter.report(name, params);
    } catch (...) {
        // Reporting never fails an operation.
    }
}

// A folder "/p" and filename "kitchen" give "/p/kitchen" followed by `jsonExtension`. `filename`
// is stored without the extension.
std::string Workspace::Impl::pathOf(const std::string& folder, const std::string& filename) {
    return folder + "/" + filename + key::jsonExtension;
}

std::string Workspace::Impl::registryPath(const std::string& folder) {
    return folder + "/" + key::registryFile;
}

// With project "/p", "/p/a.json" shows as "a.json". With no project the prefix is empty, `rfind`
// matches at 0, and the path is returned whole.
std::string Workspace::Impl::shownName(const std::string& path) const {
    const std::string folder = state.projectPath ? *state.projectPath + "/" : std::string();
    return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}

// The key's position is also the entry's index in the registry's `zones`, because `entryKeys` is
// kept parallel to it.
std::optional<std::size_t> Workspace::Impl::indexOfKey(EntryKey entryKey) const {
    const auto it = std::find(state.entryKeys.begin(), state.entryKeys.end(), entryKey);
    if (it == state.entryKeys.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - state.entryKeys.begin());
}

const LoadedZone* Workspace::Impl::loadedOf(EntryKey entryKey) const {
    for (const auto& [id, zone] : state.loadedZones)
        if (zone && zone->entryKey == entryKey)
            return zone.get();
    return nullptr;
}

void Workspace::Impl::setError(std::string message) {
    state.error = std::move(message);
    notify();
}

void Workspace::Impl::markChanged() {
    state.hasUnsavedChanges = true;
    ++revision;
}

// The id an entry already has counts as unique for that entry, so changing id 3 to 3 passes. With
// no registry or no id, the answer is also true.
bool Workspace::Impl::isZoneIdUnique(std::optional<ZoneId> id, std::optional<ZoneId> excluded) const {
    if (!state.zonesConfig || !id || id == excluded)
        return true;
    for (const Json& entry : registryZones(*state.zonesConfig))
        if (entryId(entry) == id)
            return false;
    return true;
}

// Returns 0 when no project is open or no entry has the id. The key is looked up when the job
// runs, so jobs queued earlier have already changed ids.
EntryKey Workspace::Impl::keyOfId(ZoneId id) const {
    if (!projectOpen())
        return 0;
    const auto index = findEntryIndex(*state.zonesConfig, id);
    return index && *index < state.entryKeys.size() ? state.entryKeys[*index] : 0;
}

// One part per zone, in zone order. Zones without issues share `emptyIssues()`, so they are never
// counted separately.
IssueCollection Workspace::Impl::collectIssues(const LoadedZones& zones) const {
    IssueCollection issues;
    issues.parts.reserve(zones.size());
    for (const auto& [id, zone] : zones)
        issues.parts.push_back(zone && zone->errors ? zone->errors : emptyIssues());
    return issues;
}

// Counts are reused by list identity: only lists that were not in the last call are counted anew.
// `countCache` still holds its lists until it is replaced below. So no address in `known` can
// belong to a new list. For example, after one zone of three is revised, only that zone's list is
// counted.
void Workspace::Impl::setIssues(IssueCollection issues) {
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

// The old zones are kept so that keepSelectionValid can tell a zone that stopped loading from one
// that never loaded.
void Workspace::Impl::replaceZones(LoadedZones zones) {
    const LoadedZones before = std::move(state.loadedZones);
    state.loadedZones = std::move(zones);
    setIssues(collectIssues(state.loadedZones));
    keepSelectionValid(before);
}

void Workspace::Impl::keepSelectionValid(const LoadedZones& before) {
    if (!state.selectedItem || !state.selectedItem->zoneId)
        return;
    // A zone that is gone, or no longer loads, has no panels: the registry
    // shows instead. One that never loaded stays selected, with its error.
    const ZoneId id = *state.selectedItem->zoneId;
    const LoadedZone* now = state.loadedZones.find(id);
    const LoadedZone* then = before.find(id);
    // A selected zone that was loaded before this change and is no longer loaded falls back to the
    // registry. So does a selected zone that is absent now.
    if (!now || (!now->isLoaded && then && then->isLoaded))
        state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
}

void Workspace::Impl::forgetDiskChange(const std::string& path) {
    std::erase_if(state.diskChanges, [&](const DiskChange& c) { return c.path == path; });
}

// Raising `generation` first makes every pending callback that captured the old value drop its
// result.
void Workspace::Impl::closeProject() {
    ++generation;
    files.clear();
    state.diskChanges.clear();
    state.currentView = messages::kWelcomeView;
    state.projectPath.reset();
    state.zonesConfig.reset();
    state.entryKeys.clear();
    state.selectedItem.reset();
    state.error.reset();
    replaceZones(LoadedZones());
    state.expandedZones.clear();
    state.showErrorPanel = false;
    state.hasUnsavedChanges = false;
    // Last, once the project is gone: the save that asked ends, and what
    // waited behind it then starts on no project and ends at once.
    dropAskingSave();
}

// Each registry entry gets a fresh key, so keys from an earlier project never match. No zone is
// loaded here.
void Workspace::Impl::showProject(const std::string& folder, std::shared_ptr<const Json> registry) {
    ++generation;
    files.clear();
    state.diskChanges.clear();
    state.projectPath = folder;
    state.entryKeys.clear();
    for (std::size_t i = 0; i < registryZones(*registry).size(); ++i)
        state.entryKeys.push_back(nextKey++);
    state.zonesConfig = std::move(registry);
    replaceZones(LoadedZones());
    state.error.reset();
    state.currentView = messages::kEditorView;
    state.selectedItem = Selection{SelectionType::zonesConfig, std::nullopt};
}

// Only a loaded zone with a document and a usable filename has a file a save would write.
const std::string* Workspace::Impl::savedFilename(const LoadedZonePtr& zone) {
    if (!zone || !zone->data || !zone->isLoaded)
        return nullptr;
    const std::string* filename = entryFilename(zone->config);
    return filename && isUsableFilename(*filename) ? filename : nullptr;
}

// A zone without a filename always counts as edited. Otherwise its document is compared with what
// `files` holds for its path.
bool Workspace::Impl::zoneHasEdits(const LoadedZone& zone) const {
    if (!zone.isLoaded || !zone.data)
        return false;
    const std::string* filename = entryFilename(zone.config);
    return !filename || files.differs(pathOf(*state.projectPath, *filename), zone.data);
}

bool Workspace::Impl::registryHasEdits() const {
    return files.differs(registryPath(*state.projectPath), state.zonesConfig);
}

// Zones that savedFilename rejects are left out even when zoneHasEdits is true, since no file of
// theirs would be written.
bool Workspace::Impl::anyEdits() const {
    if (registryHasEdits())
        return true;
    for (const auto& [id, zone] : state.loadedZones)
        if (zone && savedFilename(zone) && zoneHasEdits(*zone))
            return true;
    return false;
}

// The registry comes first, then each zone file once. Duplicates are removed by exact path, so two
// filenames differing only in letter case give two paths.
std::vector<std::string> Workspace::Impl::projectFiles() const {
    std::vector<std::string> paths{registryPath(*state.projectPath)};
    std::unordered_set<std::string> seen{paths.front()};
    for (const Json& entry : registryZones(*state.zonesConfig))
        if (const std::string* filename = entryFilename(entry); filename && isUsableFilename(*filename)) {
            std::string path = pathOf(*state.projectPath, *filename);
            if (seen.insert(path).second)
                paths.push_back(std::move(path));
        }
    return paths;
}

// --- the facade ---------------------------------------------------------------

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
    m_impl->queue.enqueue([impl = m_impl.get()](const Impl::Finish& finish) { impl->runOpen(finish); },
                          std::move(done));
}

// An empty `look` is replaced with one that does nothing, so runOpen can always call it.
void Workspace::openProjectToReport(DocumentLook look, std::function<void()> done) {
    if (!look)
        look = [](EntryKey, const Json&) {};
    m_impl->queue.enqueue([impl = m_impl.get(), look = std::move(look)](
                              const Impl::Finish& finish) { impl->runOpen(finish, look); },
                          std::move(done));
}

void Workspace::createProject(std::function<void()> done) {
    m_impl->queue.enqueue([impl = m_impl.get()](const Impl::Finish& finish) { impl->runCreate(finish); },
                          std::move(done));
}

void Workspace::saveProject(std::function<void()> done) {
    m_impl->queue.enqueue([impl = m_impl.get()](Impl::Finish finish) { impl->runSave(std::move(finish)); },
                          std::move(done));
}

void Workspace::addZone(const std::string& name, const std::string& icon, std::function<void()> done) {
    m_impl->queue.enqueue([impl = m_impl.get(), name,
                           icon](const Impl::Finish& finish) { impl->runAddZone(name, icon, finish); },
                          std::move(done));
}

void Workspace::deleteZoneEntry(EntryKey entryKey, std::function<void()> done) {
    m_impl->queue.enqueue([impl = m_impl.get(),
                           entryKey](const Impl::Finish& finish) { impl->runDeleteZone(entryKey, finish); },
                          std::move(done));
}

void Workspace::updateZoneEntry(EntryKey entryKey, const std::string& field, const Json& value,
                                std::function<void()> done) {
    m_impl->queue.enqueue(
        [impl = m_impl.get(), entryKey, field, value](const Impl::Finish& finish) {
            impl->runUpdateZoneEntry(entryKey, field, value, finish);
        },
        std::move(done));
}

// The id is turned into a key only when the job runs, after the jobs queued before it. A missing
// id gives 0, and runDeleteZone passes that to indexOfKey.
void Workspace::deleteZone(ZoneId zoneId, std::function<void()> done) {
    m_impl->queue.enqueue(
        [impl = m_impl.get(), zoneId](const Impl::Finish& finish) {
            impl->runDeleteZone(impl->keyOfId(zoneId), finish);
        },
        std::move(done));
}

void Workspace::updateZoneConfig(ZoneId zoneId, const std::string& field, const Json& value,
                                 std::function<void()> done) {
    m_impl->queue.enqueue(
        [impl = m_impl.get(), zoneId, field, value](const Impl::Finish& finish) {
            impl->runUpdateZoneEntry(impl->keyOfId(zoneId), field, value, finish);
        },
        std::move(done));
}

void Workspace::answerSaveQuestion(SaveAnswer answer) {
    m_impl->answerSaveQuestion(answer);
}

void Workspace::reloadFromDisk(const std::string& path, std::function<void()> done) {
    m_impl->queue.enqueue(
        [impl = m_impl.get(), path](const Impl::Finish& finish) { impl->runReloadFromDisk(path, finish); },
        std::move(done));
}

void Workspace::keepMine(const std::string& path, std::function<void()> done) {
    m_impl->queue.enqueue(
        [impl = m_impl.get(), path](const Impl::Finish& finish) { impl->runKeepMine(path, finish); },
        std::move(done));
}

void Workspace::goToWelcome() {
    m_impl->closeProject();
    m_impl->updateWatch();
    m_impl->notify();
}

void Workspace::toggleZone(ZoneId zoneId) {
    auto& expanded = m_impl->state.expandedZones;
    // `erase` returns 0 for an id that is not expanded, which is when it gets inserted.
    if (!expanded.erase(zoneId))
        expanded.insert(zoneId);
    m_impl->notify();
}

void Workspace::selectItem(std::optional<Selection> selection) {
    m_impl->state.selectedItem = selection;
    m_impl->notify();
}

void Workspace::setShowErrorPanel(bool show) {
    m_impl->state.showErrorPanel = show;
    m_impl->notify();
}

// Runs at once, not through the queue. A document that is not an object makes the change give
// nothing, so reviseZone leaves that zone as it is.
void Workspace::updateZoneData(ZoneId zoneId, const std::string& member, const Json& value) {
    applyZonesEdit(
        reviseZone(m_impl->state.loadedZones, zoneId, [&](const Json& document) -> std::optional<Json> {
            if (!document.is_object())
                return std::nullopt;
            Json changed = document;
            changed[member] = value;
            return changed;
        }));
}

// Counted anew on each call rather than taken from `countCache`.
IssueCounts Workspace::getZoneErrorCount(ZoneId zoneId) const {
    const LoadedZone* zone = m_impl->state.loadedZones.find(zoneId);
    if (!zone || !zone->errors)
        return {};
    return countIssues(*zone->errors);
}

const Json* Workspace::getZoneDevices(ZoneId zoneId) const {
    const LoadedZone* zone = m_impl->state.loadedZones.find(zoneId);
    const Json* devices = zone && zone->data ? findMember(*zone->data, key::devices) : nullptr;
    return devices && devices->is_object() ? devices : nullptr;
}

bool Workspace::isZoneIdUnique(const Json& id, ZoneId excludedId) const {
    return m_impl->isZoneIdUnique(zoneIdOf(id), excludedId);
}

IssueCollection Workspace::collectIssues(const LoadedZones& zones) const {
    return m_impl->collectIssues(zones);
}

std::optional<Workspace::LoadProgress> Workspace::loadProgress() const {
    const std::shared_ptr<ZoneLoadCount>& loading = m_impl->loading;
    // Progress from a load of an earlier project is not shown, because its generation no longer
    // matches.
    if (!loading || loading->generation != m_impl->generation)
        return std::nullopt;
    return LoadProgress{loading->done.load(std::memory_order_relaxed), loading->total};
}

bool Workspace::isBusy() const {
    return m_impl->queue.isBusy();
}

// An empty job: `done` runs once every job queued before it has finished.
void Workspace::afterQueuedOperations(std::function<void()> done) {
    m_impl->queue.enqueue([](const Impl::Finish& finish) { finish(); }, std::move(done));
}

// A list from reviseZone replaces the zones whole, marks the workspace changed and tells
// listeners.
void Workspace::applyZonesEdit(LoadedZones zones) {
    m_impl->replaceZones(std::move(zones));
    m_impl->markChanged();
    m_impl->notify();
}

} // namespace norel
