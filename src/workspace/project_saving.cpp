// Saving: every file's text made first, the files on disk checked against
// what was last seen (asking when some changed), then one batch write.

#include "model/document_writer.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>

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
        makeSavedFiles(*job, {});
        return lookBeforeWriting(job, [this, job] { writeSavedFiles(job); });
    case SaveAnswer::Reload:
        return lookBeforeWriting(job, [this, job] {
            // The changed files are read again; the others are saved as they
            // stand then (the registry may have changed the zones). A
            // registry gone from disk cannot be read: it is written again.
            const std::string registry = registryPath(job->folder);
            std::vector<std::string> paths;
            for (const FileCheck& change : job->changes)
                if (!(change.path == registry && change.what == OnDisk::Removed))
                    paths.push_back(change.path);
            reloadFiles(paths, [this, job, paths](bool read) {
                // A reload that fails is a failed save: its error stays on the
                // line and nothing else is written.
                if (job->generation != generation || !read)
                    return job->finish();
                makeSavedFiles(*job, paths);
                writeSavedFiles(job);
            });
        });
    }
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
