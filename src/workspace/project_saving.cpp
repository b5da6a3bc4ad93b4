// Saving: every file's text made first, the files on disk checked against
// what was last seen (asking when some changed), then one batch write.

#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/keys.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>
#include <set>

namespace norel {

using namespace registry;

namespace {

// The first file of the list that is another file of it by identity.
std::optional<std::string> firstAlias(const std::vector<FileText>& files,
                                      const std::map<std::string, FileStamp>& stamps) {
    std::vector<FileIdentity> seen;
    for (const FileText& file : files) {
        const auto it = stamps.find(file.path);
        if (it == stamps.end())
            continue;
        if (std::find(seen.begin(), seen.end(), it->second.identity) != seen.end())
            return file.path;
        seen.push_back(it->second.identity);
    }
    return std::nullopt;
}

// The same change of the same file: what a question named is still what is on disk.
bool sameChange(const FileCheck& a, const FileCheck& b) {
    if (a.path != b.path || a.what != b.what)
        return false;
    if (a.what == OnDisk::Removed)
        return true;
    return a.text.ok() && b.text.ok() && textHash(a.text.value()) == textHash(b.text.value());
}

} // namespace

// What a save carries from one step to the next.
struct Workspace::Impl::SaveJob {
    std::string folder;
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    std::vector<FileText> files;
    std::vector<std::shared_ptr<const Json>> documents; // one per file
    FileChecks changes;                                 // the files the question names
    // Each file as the last look saw it (none: nothing there), by path.
    std::map<std::string, std::optional<FileStamp>> seen;
    bool registryMerged = false; // the registry on disk was merged with the project's
    Finish finish;
};

void Workspace::Impl::runSave(Finish finish) {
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
    lookBeforeWriting(job, [this, job] { writeSavedFiles(job); });
}

// Looks at the save's files. Two that are one file on disk fail the save;
// a change that the question did not name (all of them, before it is asked)
// is asked about; otherwise `proceed` goes on, and the write checks each
// file once more against the stamp this look saw, right before replacing it.
void Workspace::Impl::lookBeforeWriting(const std::shared_ptr<SaveJob>& job, std::function<void()> proceed) {
    std::vector<std::string> paths;
    for (const FileText& file : job->files)
        paths.push_back(file.path);
    checkFiles(paths, false, [this, job, paths, proceed = std::move(proceed)](DiskLook look) {
        if (job->generation != generation)
            return job->finish();
        // Two files of the save that are one file on disk (a link made since
        // they were read) would take each other's text: nothing is written.
        if (const auto alias = firstAlias(job->files, look.stamps)) {
            std::string name = shownName(*alias);
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                name.resize(name.size() - 5);
            return saveFailed(job, messages::sharedFile(name));
        }
        job->seen.clear();
        for (const std::string& path : paths) {
            const auto it = look.stamps.find(path);
            job->seen[path] = it == look.stamps.end() ? std::nullopt : std::optional(it->second);
        }
        const bool named =
            !job->changes.empty() &&
            std::all_of(look.changes.begin(), look.changes.end(), [&](const FileCheck& change) {
                return std::any_of(job->changes.begin(), job->changes.end(),
                                   [&](const FileCheck& asked) { return sameChange(asked, change); });
            });
        const bool asked = !job->changes.empty();
        job->changes = std::move(look.changes);
        if (job->changes.empty() || (asked && named))
            return proceed();
        std::vector<std::string> names;
        for (const FileCheck& change : job->changes)
            names.push_back(shownName(change.path));
        askingSave = job;
        state.saveQuestion = std::move(names);
        notify();
    });
}

// The texts a save writes, registry first, except the paths left out.
void Workspace::Impl::makeSavedFiles(SaveJob& job, const std::vector<std::string>& leftOut) const {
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

void Workspace::Impl::answerSaveQuestion(SaveAnswer answer) {
    if (!askingSave)
        return;
    auto job = std::move(askingSave);
    state.saveQuestion.reset();
    notify();
    switch (answer) {
    case SaveAnswer::Cancel:
        return job->finish();
    case SaveAnswer::Overwrite:
        // The texts as they stand now, over the files as the question named
        // them: a change that came since is asked about first.
        return mergeChangedRegistry(job, false, [this, job](bool goOn) {
            if (!goOn || job->generation != generation)
                return job->finish();
            // What the files hold from here on is the project as it stands now.
            job->revision = revision;
            makeSavedFiles(*job, {});
            lookBeforeWriting(job, [this, job] { writeSavedFiles(job); });
        });
    case SaveAnswer::Reload:
        return lookBeforeWriting(job, [this, job] {
            mergeChangedRegistry(job, true, [this, job](bool goOn) {
                if (!goOn || job->generation != generation)
                    return job->finish();
                reloadChangedFiles(job);
            });
        });
    }
}

// "Reload": the changed files are read again; the others are saved as they
// stand then (the registry may have changed the zones). A registry gone from
// disk cannot be read: it is written again; one merged is written too.
void Workspace::Impl::reloadChangedFiles(const std::shared_ptr<SaveJob>& job) {
    const std::string registry = registryPath(job->folder);
    std::vector<std::string> paths;
    for (const FileCheck& change : job->changes)
        if (change.path != registry || (change.what != OnDisk::Removed && !job->registryMerged))
            paths.push_back(change.path);
    reloadFiles(paths, [this, job, paths](bool read) {
        // A reload that fails is a failed save: its error stays on the
        // line and nothing else is written.
        if (job->generation != generation || !read)
            return job->finish();
        makeSavedFiles(*job, paths);
        writeSavedFiles(job);
    });
}

namespace {

// The entries of a registry someone else wrote, matched to the project's,
// each once: by filename in any letter case (a zone on disk is its file),
// then the rest by id where the project's file is gone from disk (a zone
// whose file they renamed; two zones given one id keep their files).
std::vector<std::optional<std::size_t>> matchEntries(const Json& theirs, const Json& ours,
                                                     const std::set<std::string>& goneFiles) {
    std::vector<std::optional<std::size_t>> match(theirs.size());
    std::vector<bool> taken(ours.size(), false);
    const auto pick = [&](std::size_t j, const auto& same) {
        for (std::size_t i = 0; i < ours.size() && !match[j]; ++i)
            if (!taken[i] && same(theirs[j], ours[i])) {
                match[j] = i;
                taken[i] = true;
            }
    };
    for (std::size_t j = 0; j < theirs.size(); ++j)
        pick(j, [](const Json& a, const Json& b) {
            const std::string* x = entryFilename(a);
            const std::string* y = entryFilename(b);
            return x && y && foldCase(*x) == foldCase(*y);
        });
    for (std::size_t j = 0; j < theirs.size(); ++j)
        pick(j, [&goneFiles](const Json& a, const Json& b) {
            const std::string* file = entryFilename(b);
            return entryId(a) && entryId(a) == entryId(b) && file &&
                   goneFiles.count(foldCase(*file + ".json"));
        });
    return match;
}

// The ids the entries use.
std::set<ZoneId> idsOf(const Json& entries) {
    std::set<ZoneId> ids;
    for (const Json& entry : entries)
        if (const auto id = entryId(entry))
            ids.insert(*id);
    return ids;
}

} // namespace

// A registry that someone else changed (another editor added, renamed or
// deleted a zone), merged entry by entry with the project's, so that no zone
// file is left unnamed whatever the answer to the save's question:
// - every entry of theirs stays, in their order; where both have an entry,
//   "overwrite" keeps the project's version of it but for its filename (the
//   file on disk is theirs: the project's document of that zone is written
//   into it), "reload" takes theirs;
// - the entries only the project has follow: with "overwrite" all of them
//   (a zone they deleted comes back), with "reload" those whose file is
//   still on disk (a zone the project added that they did not know of);
// - with "overwrite", their new entries whose id the project uses too (two
//   editors that each added a zone gave both the next id) come last: the
//   project's zone stays the one of that id, theirs shows as a repeated id.
struct Workspace::Impl::RegistryMerge {
    Json list = Json::array();
    std::vector<EntryKey> keys;
    std::set<EntryKey> fromDisk; // the project's zones that their version replaces
    bool differsFromOurs = false;
    bool differsFromTheirs = false;
};

Workspace::Impl::RegistryMerge Workspace::Impl::mergeEntries(const Json& theirs, const Json& ours,
                                                             const std::set<std::string>& goneFiles,
                                                             bool theirsWin) {
    RegistryMerge merge;
    const auto match = matchEntries(theirs, ours, goneFiles);
    std::vector<bool> placed(ours.size(), false);
    const std::set<ZoneId> ourIds = idsOf(ours);
    std::vector<std::size_t> later; // their new entries of an id the project uses
    for (std::size_t j = 0; j < theirs.size(); ++j) {
        if (!match[j]) {
            merge.differsFromOurs = true;
            const auto id = entryId(theirs[j]);
            if (!theirsWin && id && ourIds.count(*id)) {
                later.push_back(j);
                continue;
            }
            merge.list.push_back(theirs[j]);
            merge.keys.push_back(nextKey++);
            continue;
        }
        const std::size_t i = *match[j];
        const std::string* theirFile = entryFilename(theirs[j]);
        const std::string* ourFile = entryFilename(ours[i]);
        const bool moved = theirFile && ourFile && *theirFile != *ourFile;
        Json entry = theirsWin ? theirs[j] : ours[i];
        if (moved && !theirsWin)
            entry[key::filename] = *theirFile;
        if (moved && theirsWin)
            merge.fromDisk.insert(state.entryKeys[i]);
        merge.differsFromOurs = merge.differsFromOurs || entry != ours[i];
        merge.differsFromTheirs = merge.differsFromTheirs || entry != theirs[j];
        merge.list.push_back(std::move(entry));
        merge.keys.push_back(state.entryKeys[i]);
        placed[i] = true;
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string* file = entryFilename(ours[i]);
        if (placed[i] || (theirsWin && (!file || goneFiles.count(foldCase(*file + ".json")))))
            continue;
        merge.list.push_back(ours[i]);
        merge.keys.push_back(state.entryKeys[i]);
        merge.differsFromTheirs = true;
    }
    for (const std::size_t j : later) {
        merge.list.push_back(theirs[j]);
        merge.keys.push_back(nextKey++);
    }
    return merge;
}

void Workspace::Impl::mergeChangedRegistry(const std::shared_ptr<SaveJob>& job, bool theirsWin,
                                           std::function<void(bool)> then) {
    const std::string path = registryPath(job->folder);
    const auto change = std::find_if(job->changes.begin(), job->changes.end(), [&](const FileCheck& c) {
        return c.path == path && c.what == OnDisk::Changed && c.text.ok();
    });
    auto parsed = change != job->changes.end() ? parseDocument(change->text.value()) : std::nullopt;
    if (!parsed || !isUsableRegistry(*parsed) || !projectOpen())
        return then(true); // nothing to merge with: as without a merge
    std::set<std::string> goneFiles;
    for (const FileCheck& c : job->changes)
        if (c.what == OnDisk::Removed)
            goneFiles.insert(foldCase(shownName(c.path)));
    RegistryMerge merge =
        mergeEntries(registryZones(*parsed), registryZones(*state.zonesConfig), goneFiles, theirsWin);
    // Nothing to merge: "overwrite" writes the project's registry, "reload"
    // reads theirs.
    if (theirsWin ? !merge.differsFromTheirs : !merge.differsFromOurs)
        return then(true);
    auto merged = std::make_shared<Json>(*state.zonesConfig);
    (*merged)[key::zones] = std::move(merge.list);
    // The project's zones stay as they are (a document is written into its
    // entry's file, whatever that is now), but for those their version
    // replaces; the others are read.
    std::map<EntryKey, LoadedZonePtr> kept;
    for (const auto& [id, zone] : state.loadedZones)
        if (zone && !merge.fromDisk.count(zone->entryKey))
            kept[zone->entryKey] = zone;
    const std::uint64_t gen = generation;
    const std::uint64_t rev = revision;
    const std::uint64_t hash = textHash(change->text.value());
    const std::optional<FileStamp> stamp = change->stamp;
    auto onDisk = std::make_shared<const Json>(std::move(*parsed));
    std::vector<EntryPlan> plans = planLoad(job->folder, *merged, merge.keys, kept);
    loadZones(job->folder, std::move(plans), false,
              [this, job, theirsWin, gen, rev, merged, keys = std::move(merge.keys), path, hash, stamp,
               onDisk, then = std::move(then)](std::optional<LoadedZones> zones) mutable {
                  if (!zones || gen != generation)
                      return then(false);
                  // Edited meanwhile: the zones kept are not the latest; merged again.
                  if (rev != revision)
                      return mergeChangedRegistry(job, theirsWin, std::move(then));
                  state.zonesConfig = merged;
                  state.entryKeys = keys;
                  replaceZones(std::move(*zones));
                  // Their registry is what the file holds: the merge is written over it.
                  files.rememberRead(path, hash, stamp);
                  files.rememberDocument(path, onDisk);
                  forgetDiskChange(path);
                  job->registryMerged = true;
                  markChanged();
                  // The merge is part of this save: what it changed is written by it.
                  job->revision = revision;
                  notify();
                  then(true);
              });
}

void Workspace::Impl::dropAskingSave() {
    state.saveQuestion.reset();
    if (!askingSave)
        return;
    // The save that asked ends without writing.
    auto job = std::move(askingSave);
    queue.post([job] { job->finish(); });
}

void Workspace::Impl::writeSavedFiles(const std::shared_ptr<SaveJob>& job) {
    // A save that has nothing left to write (every file was read again
    // instead) did not save: no toast, no event, the flag as it is.
    if (job->files.empty())
        return job->finish();
    for (FileText& file : job->files)
        if (const auto it = job->seen.find(file.path); it != job->seen.end())
            file.expected = it->second;
    // One batch: every file on disk beside its target first, then the
    // renames in registry order and one sync of the folder.
    withFiles([files = job->files](FileSystem& fs) { return fs.writeTexts(files); },
              [this, job](const Result<Unit>& written) {
                  if (job->generation == generation)
                      rememberWritten(*job, written.ok());
                  if (!written.ok())
                      return saveFailed(job, written.error());
                  saveDone(job);
              });
}

// After a save, its texts are what the files hold; after a failed one,
// each file holds either its old text or its new one.
void Workspace::Impl::rememberWritten(const SaveJob& job, bool allWritten) {
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        const std::string& path = job.files[i].path;
        const std::uint64_t hash = textHash(job.files[i].text);
        if (allWritten) {
            files.rememberWritten(path, hash, job.documents[i]);
            forgetDiskChange(path);
        } else {
            files.rememberUnsureWrite(path, hash, job.documents[i]);
        }
    }
}

void Workspace::Impl::saveFailed(const std::shared_ptr<SaveJob>& job, const std::string& error) {
    if (job->generation == generation)
        setError(messages::kSaveFailed + error);
    job->finish();
}

void Workspace::Impl::saveDone(const std::shared_ptr<SaveJob>& job) {
    if (job->generation != generation)
        return job->finish(); // the project was closed meanwhile
    // Unsaved stays what the save did not write (a file whose reading
    // again was refused) and what changed meanwhile.
    if (job->revision == revision)
        state.hasUnsavedChanges = anyEdits();
    // An earlier save's failure no longer holds.
    if (state.error && state.error->rfind(messages::kSaveFailed, 0) == 0)
        state.error.reset();
    state.toast = messages::kSavedToast;
    scheduler.runAfter(messages::kToastLifetime, [this, weak = queue.lifetime()] {
        if (weak.expired())
            return;
        // Clears whatever toast is shown, also one of a later save.
        state.toast.reset();
        notify();
    });
    const auto zoneCount = static_cast<std::int64_t>(registryZones(*state.zonesConfig).size());
    notify();
    report(messages::kEventProjectSaved, {{messages::kParamZoneCount, zoneCount}});
    job->finish();
}

} // namespace norel
