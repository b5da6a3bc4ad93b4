#pragma once

#include "model/result.h"
#include "platform/granted_folders.h"
#include "ports/file_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norel::platform {

// The project's file work on this system's files, without Qt: every path is
// judged by the granted folders first, and failures come back as the host
// services' error texts. The desktop app runs it on its worker thread; the
// command-line tools and the tests' host run it directly.
class FileAccess final : public FileSystem {
  public:
    explicit FileAccess(const GrantedFolders& granted) : m_granted(granted) {}
    ~FileAccess() override;
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    Result<bool> exists(const std::string& path) override;
    Result<std::optional<FileIdentity>> identity(const std::string& path) override;
    std::vector<std::optional<FileStamp>> stamps(const std::vector<std::string>& paths) override;
    Result<std::string> readText(const std::string& path) override;
    // Through a temporary file beside the target, so a failure never leaves
    // a half-written file.
    Result<Unit> writeText(const std::string& path, std::string_view text) override;
    Result<Unit> writeTexts(const std::vector<FileText>& files) override;
    Result<Unit> copy(const std::string& from, const std::string& to) override;
    Result<Unit> remove(const std::string& path) override;
    Result<Unit> rename(const std::string& from, const std::string& to) override;
    void removeSaveLeftovers(const std::string& folder) override;

    // Removes the second names that the last batch of writes gave the files
    // it replaced (see writeTexts): the host calls it once the batch's answer
    // is on its way, so that freeing the old files' space is not part of the
    // save's time. The next batch does it first too.
    void dropSetAside();

  private:
    std::optional<FileStamp> stampOf(const std::string& path);

    const GrantedFolders& m_granted;
    // By device: whether its file system keeps times to the nanosecond (see
    // stampOf). Only the thread that runs the file work reaches it.
    std::unordered_map<std::uint64_t, bool> m_fineTimes;
    std::vector<std::string> m_setAside; // the replaced files' second names
};

} // namespace norel::platform
