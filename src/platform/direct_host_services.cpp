/*
 * Implements DirectHostServices over one FileAccess whose only granted folder is the one given at
 * construction.
 */
#include "platform/direct_host_services.h"

#include <chrono>
#include <utility>

namespace norel::platform {

DirectHostServices::DirectHostServices(std::string folder, Scheduler& scheduler)
    : m_folder(std::move(folder)), m_scheduler(scheduler) {
    m_granted.grant(m_folder);
}

void DirectHostServices::chooseFolder(const std::string&,
                                      std::function<void(Result<std::optional<std::string>>)> done) {
    // The lambda holds its own copy of the folder, so the answer does not read the object when it
    // runs.
    m_scheduler.runAfter(std::chrono::milliseconds(0), [folder = m_folder, done = std::move(done)] {
        done(Result<std::optional<std::string>>::success(folder));
    });
}

void DirectHostServices::runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) {
    job(m_files);
    // Unlinks the second names the job's batch writes left behind, freeing the replaced files'
    // space before done is scheduled.
    m_files.dropSetAside();
    m_scheduler.runAfter(std::chrono::milliseconds(0), std::move(done));
}

void DirectHostServices::watchFiles(const std::string&, const std::vector<std::string>&,
                                    std::function<void()>) {}

void DirectHostServices::openExternal(const std::string&) {}

} // namespace norel::platform
