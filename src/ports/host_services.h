#pragma once

#include "model/result.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norel {

// One file's new text, for a batch write.
struct FileText {
    std::string path;
    std::string text;
};

// The host services: the only way the core reaches the file system, the
// folder chooser and the system browser. Each request completes later with a
// result or one error text. `done` is called exactly once, on the UI thread;
// an implementation may call it before the request returns (test fakes do),
// so callers must not rely on either order.
class HostServices {
  public:
    virtual ~HostServices() = default;

    // The chosen folder's absolute path without a trailing separator, or
    // nullopt when the user cancels. A confirmed choice grants the folder.
    virtual void chooseFolder(const std::string& title,
                              std::function<void(Result<std::optional<std::string>>)> done) = 0;
    virtual void fileExists(const std::string& path, std::function<void(Result<bool>)> done) = 0;
    virtual void readTextFile(const std::string& path, std::function<void(Result<std::string>)> done) = 0;
    // Replaces the whole file; a failure never leaves a half-written file.
    virtual void writeTextFile(const std::string& path, const std::string& text,
                               std::function<void(Result<Unit>)> done) = 0;
    // Replaces several whole files as one batch: every new text is first put
    // on disk beside its target, then each replaces its target in the given
    // order, and the folder is synced once. A failure stops at that file,
    // with the error writeTextFile would give: the files before it have their
    // new text, it and the ones after it their old one.
    virtual void writeTextFiles(std::vector<FileText> files, std::function<void(Result<Unit>)> done) = 0;
    virtual void removeFile(const std::string& path, std::function<void(Result<Unit>)> done) = 0;
    // Moves a file within the granted folders in one step (also a change of
    // letter case only). Replaces an existing target: callers check first.
    virtual void renameFile(const std::string& from, const std::string& to,
                            std::function<void(Result<Unit>)> done) = 0;
    // Removes what interrupted saves left in the folder: the hidden
    // temporary files of this editor's own naming, nothing else. Entries that
    // cannot be removed are left alone; the answer never fails.
    virtual void removeSaveLeftovers(const std::string& folder, std::function<void(Result<Unit>)> done) = 0;
    // Hands an address to the system; only http:, https:, mailto: and tel:
    // are let through. Nothing is reported back.
    virtual void openExternal(const std::string& address) = 0;
};

} // namespace norel
