#pragma once

#include "model/result.h"
#include "ports/file_system.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norel {

// The host services: the only way the core reaches the file system, the
// folder chooser and the system browser. Each request completes later; its
// `done` is called exactly once, on the UI thread. An implementation may call
// it before the request returns (test fakes do), so callers must not rely on
// either order.
class HostServices {
  public:
    virtual ~HostServices() = default;

    // The chosen folder's absolute path without a trailing separator, or
    // nullopt when the user cancels. A confirmed choice grants the folder.
    virtual void chooseFolder(const std::string& title,
                              std::function<void(Result<std::optional<std::string>>)> done) = 0;
    // Runs `job` off the UI thread with the host's file system, jobs one
    // after the other in the order they were asked for, then `done` on the
    // UI thread. The job must touch nothing but what it holds: the UI thread
    // goes on meanwhile.
    virtual void runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) = 0;
    // Watches the folder's listing and the given files in it (the ones that
    // exist) until the next call: `changed` is called on the UI thread, never
    // before this returns, some time after something changed there, once for
    // a burst of changes. It tells nothing of what changed; the caller looks.
    // A file replaced by another one of its name (as editors that save by
    // renaming do) stays watched. An empty folder stops the watching.
    virtual void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                            std::function<void()> changed) = 0;
    // Hands an address to the system; only http:, https:, mailto: and tel:
    // are let through. Nothing is reported back.
    virtual void openExternal(const std::string& address) = 0;
};

// Runs `work` as a file job and hands its result to `then` on the UI thread.
template <typename Work, typename Then> void runFiles(HostServices& host, Work work, Then then) {
    using T = decltype(work(std::declval<FileSystem&>()));
    auto result = std::make_shared<std::optional<T>>();
    host.runFileJob(
        [result, work = std::move(work)](FileSystem& files) mutable { result->emplace(work(files)); },
        [result, then = std::move(then)]() mutable { then(std::move(**result)); });
}

} // namespace norel
