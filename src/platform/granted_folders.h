#pragma once

#include "model/result.h"

#include <mutex>
#include <string>
#include <vector>

namespace norel::platform {

// The folders the user picked in the folder chooser during this run. File
// operations may touch a granted folder itself and the entries directly inside
// one, nothing else. Shared between the UI thread (grant) and the file worker
// (check), hence the lock.
class GrantedFolders {
  public:
    // Adds the folder as given and in its resolved form (symbolic links
    // followed), so that both spellings are recognised later.
    void grant(const std::string& folder);

    // Judges the entry the system will actually touch for `path` and returns
    // that entry's path (parent folder resolved, a symbolic link at the end
    // replaced by its target), or "forbidden path: {path}".
    Result<std::string> check(const std::string& path) const;

    bool isGranted(const std::string& path) const { return check(path).ok(); }

  private:
    bool matchesGranted(const std::string& folder) const;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_folders;
};

} // namespace norel::platform
