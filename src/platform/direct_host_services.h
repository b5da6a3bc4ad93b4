#pragma once

#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "ports/host_services.h"
#include "ports/scheduler.h"

#include <string>

namespace norel::shell {

// Host services for a program without a window system: the folder chooser
// always answers the one folder given at construction (granted from the
// start), file work is done at once on the calling thread, and every answer is
// delivered through the scheduler, so never before the request returns.
// External addresses are not opened.
class DirectHostServices final : public HostServices {
  public:
    // `folder`: an absolute path without a trailing separator.
    DirectHostServices(std::string folder, Scheduler& scheduler);

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> done) override;
    void fileExists(const std::string& path, std::function<void(Result<bool>)> done) override;
    void fileIdentity(const std::string& path,
                      std::function<void(Result<std::optional<FileIdentity>>)> done) override;
    void fileStamps(std::vector<std::string> paths,
                    std::function<void(Result<std::vector<std::optional<FileStamp>>>)> done) override;
    void readTextFile(const std::string& path, std::function<void(Result<std::string>)> done) override;
    void writeTextFile(const std::string& path, const std::string& text,
                       std::function<void(Result<Unit>)> done) override;
    void writeTextFiles(std::vector<FileText> files, std::function<void(Result<Unit>)> done) override;
    void removeFile(const std::string& path, std::function<void(Result<Unit>)> done) override;
    void renameFile(const std::string& from, const std::string& to,
                    std::function<void(Result<Unit>)> done) override;
    void removeSaveLeftovers(const std::string& folder, std::function<void(Result<Unit>)> done) override;
    // Nothing is watched: the tools do not wait for changes.
    void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                    std::function<void()> changed) override;
    void openExternal(const std::string& address) override;

  private:
    template <typename T> void answer(Result<T> result, std::function<void(Result<T>)> done);

    std::string m_folder;
    Scheduler& m_scheduler;
    GrantedFolders m_granted;
    FileAccess m_files{m_granted};
};

} // namespace norel::shell
