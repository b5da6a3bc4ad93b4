#pragma once

#include "model/result.h"
#include "platform/granted_folders.h"
#include "ports/host_services.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norel::shell {

// The file work behind the host services, done at once on the calling thread
// and without Qt: every path is judged by the granted folders first, and
// failures come back as the host services' error texts. The desktop app runs
// these on its worker thread; norel-check runs them directly.
class FileAccess {
  public:
    explicit FileAccess(const GrantedFolders& granted) : m_granted(granted) {}

    Result<bool> exists(const std::string& path) const;
    Result<std::optional<FileIdentity>> identity(const std::string& path) const;
    // One stamp per path, nullopt where nothing can be found.
    std::vector<std::optional<FileStamp>> stamps(const std::vector<std::string>& paths) const;
    std::optional<FileStamp> stampOf(const std::string& path) const;
    Result<std::string> readText(const std::string& path) const;
    // Replaces the whole file through a temporary file beside it, so a
    // failure never leaves a half-written file.
    Result<Unit> writeText(const std::string& path, std::string_view text) const;
    // Replaces several whole files as one batch (see the host services).
    Result<Unit> writeTexts(const std::vector<FileText>& files) const;
    Result<Unit> remove(const std::string& path) const;
    Result<Unit> rename(const std::string& from, const std::string& to) const;
    // Removes the hidden temporary files that interrupted saves left in the
    // folder; never fails.
    Result<Unit> removeSaveLeftovers(const std::string& folder) const;

  private:
    const GrantedFolders& m_granted;
};

} // namespace norel::shell
