#pragma once

#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "ports/host_services.h"
#include "ports/scheduler.h"

#include <string>

namespace norel::platform {

// Host services for a program without a window system: the folder chooser
// always answers the one folder given at construction (granted from the
// start), file jobs run at once on the calling thread, and every answer is
// delivered through the scheduler, so never before the request returns.
// External addresses are not opened.
class DirectHostServices final : public HostServices {
  public:
    // `folder`: an absolute path without a trailing separator.
    DirectHostServices(std::string folder, Scheduler& scheduler);

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> done) override;
    void runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) override;
    // Nothing is watched: the tools do not wait for changes.
    void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                    std::function<void()> changed) override;
    void openExternal(const std::string& address) override;

  private:
    std::string m_folder;
    Scheduler& m_scheduler;
    GrantedFolders m_granted;
    FileAccess m_files{m_granted};
};

} // namespace norel::platform
