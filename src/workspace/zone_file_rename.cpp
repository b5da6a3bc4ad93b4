// A new name (which gives the filename) or a new filename for a zone: its
// file moves to the new name at once, never over another file.

#include "model/filename_rules.h"
#include "model/keys.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

namespace norel {

using namespace registry;

namespace {

// What the rename job needs, taken on the UI thread.
struct RenamePlan {
    std::string newFilename;
    std::string oldPath; // empty when the entry names no usable file
    std::string newPath;
    bool hasDocument = false; // the zone is loaded: it is written under the new name at the next save
    bool caseOnly = false;    // the names differ only in letter case
    RegistryChange registry;  // the entry's new filename, in the registry file
};

// What the job did: nothing, or moved the file; or why it refused.
struct RenameOutcome {
    std::optional<std::string> error;
    bool moved = false;
    RegistryWrite registry;
    // The old file could not be removed after the move: the rename holds,
    // and the user is told.
    std::optional<std::string> leftBehind;
};

RenameOutcome refused(std::string error) {
    return RenameOutcome{std::move(error), false, {}, std::nullopt};
}

// Writes the registry's new filename; a refusal when it cannot be written.
bool writeNewFilename(FileSystem& fs, const RenamePlan& plan, RenameOutcome& outcome) {
    outcome.registry = writeRegistryChange(fs, plan.registry);
    if (outcome.registry.written.ok())
        return true;
    outcome = refused(messages::kRenameFailed + outcome.registry.written.error());
    return false;
}

// Without a file to move, a loaded zone is still written under the new name
// at the next save, so a stray file of that name is refused too.
RenameOutcome renameWithoutMove(FileSystem& fs, const RenamePlan& plan) {
    if (plan.hasDocument) {
        const Result<bool> found = fs.exists(plan.newPath);
        if (!found.ok())
            return refused(messages::kRenameFailed + found.error());
        if (found.value())
            return refused(messages::strayFile(plan.newFilename));
    }
    RenameOutcome outcome;
    writeNewFilename(fs, plan, outcome);
    return outcome;
}

RenameOutcome moveZoneFile(FileSystem& fs, const RenamePlan& plan) {
    if (plan.oldPath.empty())
        return renameWithoutMove(fs, plan);
    const Result<bool> oldFound = fs.exists(plan.oldPath);
    if (!oldFound.ok())
        return refused(messages::kRenameFailed + oldFound.error());
    if (!oldFound.value())
        return renameWithoutMove(fs, plan);
    const Result<bool> newFound = fs.exists(plan.newPath);
    if (!newFound.ok())
        return refused(messages::kRenameFailed + newFound.error());
    if (newFound.value()) {
        if (!plan.caseOnly)
            return refused(messages::strayFile(plan.newFilename));
        // A change of letter case only: on a disk that ignores case the new
        // name is the old file itself, which moves in place. On one that
        // does not, it may be another file: it is replaced only when it
        // holds the same text, so nothing is lost.
        const Result<std::string> oldText = fs.readText(plan.oldPath);
        if (!oldText.ok())
            return refused(messages::kRenameFailed + oldText.error());
        const Result<std::string> newText = fs.readText(plan.newPath);
        if (!newText.ok())
            return refused(messages::kRenameFailed + newText.error());
        if (newText.value() != oldText.value())
            return refused(messages::strayFile(plan.newFilename));
    }
    RenameOutcome outcome;
    if (plan.caseOnly && newFound.value()) {
        // The same file under another case (a disk that ignores case), or a
        // copy of it: the registry first, then the move in place, which one
        // step makes whole. On a disk that keeps case the new name is
        // another file, which is made as in any move below.
        if (!writeNewFilename(fs, plan, outcome))
            return outcome;
        const Result<Unit> moved = fs.rename(plan.oldPath, plan.newPath);
        if (!moved.ok()) {
            undoRegistryChange(fs, plan.registry, outcome.registry);
            return refused(messages::kRenameFailed + moved.error());
        }
        outcome.moved = true;
        return outcome;
    }
    // A copy under the new name, then the registry naming it, then the old
    // file goes: an interruption at any point leaves the registry naming a
    // file that holds the zone, and at worst a copy of it beside it.
    const Result<Unit> copied = fs.copy(plan.oldPath, plan.newPath);
    if (!copied.ok())
        return refused(messages::kRenameFailed + copied.error()); // a copy is whole or absent
    if (!writeNewFilename(fs, plan, outcome)) {
        fs.remove(plan.newPath);
        return outcome;
    }
    outcome.moved = true;
    const Result<Unit> removed = fs.remove(plan.oldPath);
    if (!removed.ok())
        outcome.leftBehind = messages::kRenameFailed + removed.error();
    return outcome;
}

} // namespace

// The checks before the job, the job and its outcome, in the order they happen.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void Workspace::Impl::renameZoneFile(std::size_t index, EntryKey entryKey, bool byName,
                                     const std::string& text, Finish finish) {
    const std::string newFilename = byName ? filenameFromName(text) : sanitizeFilename(text);
    // Sets the entry's new members: the name when renamed by name, and the filename.
    const auto apply = [this, entryKey, byName, text, newFilename] {
        const auto at = indexOfKey(entryKey);
        if (!at)
            return;
        applyEntryChange(*at, entryKey, [&](Json& entry) {
            if (byName)
                entry[key::name] = text;
            entry[key::filename] = newFilename;
        });
    };
    const Json& entry = registryZones(*state.zonesConfig)[index];
    const std::string* oldFilename = entryFilename(entry);
    if (oldFilename && *oldFilename == newFilename) {
        apply();
        return finish();
    }
    if (filenameInUse(*state.zonesConfig, newFilename, index)) {
        setError(messages::zoneFileInUse(newFilename));
        return finish();
    }
    const std::string folder = *state.projectPath;
    RenamePlan plan;
    plan.newFilename = newFilename;
    plan.newPath = pathOf(folder, newFilename);
    const LoadedZone* loaded = loadedOf(entryKey);
    plan.hasDocument = loaded && loaded->data && loaded->isLoaded;
    if (oldFilename && isUsableFilename(*oldFilename)) {
        plan.oldPath = pathOf(folder, *oldFilename);
        plan.caseOnly = foldCase(*oldFilename) == foldCase(newFilename);
    }
    const std::optional<std::string> savedFilename = oldFilename ? std::optional(*oldFilename) : std::nullopt;
    plan.registry =
        registryChange([savedFilename, savedId = entryId(entry), byName, text, newFilename](Json& registry) {
            const auto at = entryOnDisk(registry, savedFilename ? &*savedFilename : nullptr, savedId);
            if (!at)
                return false;
            Json& onDisk = registry[key::zones][*at];
            if (byName)
                onDisk[key::name] = text;
            onDisk[key::filename] = newFilename;
            return true;
        });
    const std::uint64_t gen = generation;
    withFiles([plan](FileSystem& fs) { return moveZoneFile(fs, plan); },
              [this, gen, plan, apply, finish = std::move(finish)](RenameOutcome outcome) {
                  if (gen != generation)
                      return finish();
                  if (outcome.error) {
                      setError(*outcome.error);
                      return finish();
                  }
                  tookRegistryWrite(outcome.registry);
                  if (outcome.moved) {
                      files.moved(plan.oldPath, plan.newPath);
                      for (DiskChange& c : state.diskChanges)
                          if (c.path == plan.oldPath) {
                              c.path = plan.newPath;
                              c.filename = shownName(plan.newPath);
                          }
                  }
                  apply();
                  if (outcome.leftBehind)
                      setError(*outcome.leftBehind);
                  finish();
              });
}

} // namespace norel
