// The registry's structural changes written with the folder operation that
// makes them (adding, deleting, renaming a zone's file), so that the folder
// on disk names every zone file that exists at every moment.

#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/filename_rules.h"
#include "model/keys.h"
#include "workspace/messages.h"
#include "workspace/registry.h"
#include "workspace/workspace_p.h"

#include <algorithm>

namespace norel {

using namespace registry;

// Changes the registry as it is on disk now, not as the workspace holds it. When the file's text
// hashes to one of `change.known`, that known document is used without parsing and `outside` stays
// false. Any other text must parse as a usable registry and sets `outside`. A missing file is
// rebuilt from the first known document. Only after `change` succeeds and the write succeeds are
// `applied`, `hash` and `document` set.
RegistryWrite writeRegistryChange(FileSystem& files, const RegistryChange& change) {
    RegistryWrite write;
    const Result<bool> found = files.exists(change.path);
    if (!found.ok()) {
        write.written = Result<Unit>::failure(found.error());
        return write;
    }
    Json registry;
    if (found.value()) {
        const Result<std::string> text = files.readText(change.path);
        if (!text.ok()) {
            write.written = Result<Unit>::failure(text.error());
            return write;
        }
        // The text before the change, kept so that undoRegistryChange can write it back.
        write.previous = text.value();
        const std::uint64_t hash = textHash(text.value());
        const auto known = std::find_if(change.known.begin(), change.known.end(),
                                        [hash](const auto& seen) { return seen.first == hash; });
        if (known != change.known.end()) {
            registry = *known->second;
        } else {
            auto parsed = parseDocument(text.value());
            if (!parsed || !isUsableRegistry(*parsed)) {
                write.written = Result<Unit>::failure(messages::kInvalidRegistry);
                return write;
            }
            registry = std::move(*parsed);
            write.outside = true;
        }
    } else {
        // Gone from disk: written again, as the workspace last saw it.
        if (change.known.empty()) {
            write.written = Result<Unit>::failure(messages::kNoRegistry);
            return write;
        }
        registry = *change.known.front().second;
        write.outside = true;
    }
    // `change` returns false when it finds nothing to change, such as an entry no longer on disk.
    // Then nothing is written and `applied` stays false, so undoRegistryChange and
    // tookRegistryWrite leave everything as it is.
    if (!change.change(registry))
        return write;
    std::string text = writeDocument(registry);
    write.written = files.writeText(change.path, text);
    if (!write.written.ok())
        return write;
    write.applied = true;
    write.hash = textHash(text);
    write.document = std::make_shared<const Json>(std::move(registry));
    return write;
}

// A write that was applied over no earlier file is undone by removing the file. The result of the
// undoing write or removal is not checked.
void undoRegistryChange(FileSystem& files, const RegistryChange& change, const RegistryWrite& write) {
    if (!write.applied)
        return;
    if (write.previous)
        files.writeText(change.path, *write.previous);
    else
        files.remove(change.path);
}

// Matches filenames exactly, in their stored letter case. With a filename, an entry that also has
// `id` wins; otherwise the first entry naming the file is used. For example, entries (x, 1) and
// (x, 2) give index 1 for id 2 and index 0 for id 3. With no filename, only an entry that has no
// filename and has `id` counts.
std::optional<std::size_t> entryOnDisk(const Json& registry, const std::string* filename,
                                       std::optional<ZoneId> id) {
    const Json& zones = registryZones(registry);
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const std::string* named = entryFilename(zones[i]);
        const bool sameFile = filename ? named && *named == *filename : !named;
        if (!sameFile)
            continue;
        if (id && entryId(zones[i]) == id)
            return i;
        if (!found && filename)
            found = i;
    }
    return found;
}

RegistryChange Workspace::Impl::registryChange(std::function<bool(Json&)> change) const {
    const std::string path = registryPath(*state.projectPath);
    return RegistryChange{path, files.knownTexts(path), std::move(change)};
}

// A registry read from outside text is not remembered as the workspace's own. Instead a refresh is
// scheduled so that the workspace takes in what it found there.
void Workspace::Impl::tookRegistryWrite(const RegistryWrite& write) {
    if (!write.applied)
        return;
    if (write.outside)
        return scheduleRefresh();
    files.rememberWritten(registryPath(*state.projectPath), write.hash, write.document);
}

} // namespace norel
