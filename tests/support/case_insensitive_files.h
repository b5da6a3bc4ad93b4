#pragma once

#include "support/forwarding_files.h"

#include <string>

namespace norel::test {

// A file system that ignores letter case, like the usual macOS disk, over
// one that keeps it: a path names the existing entry whose name matches it
// without regard to ASCII case, a write to such a path keeps the entry's
// stored case, and a rename that changes only case renames the entry in place.
class CaseInsensitiveFiles final : public ForwardingFiles {
  public:
    using ForwardingFiles::ForwardingFiles;

    // The existing entry that the path names without regard to case; the
    // path itself when it exists or nothing matches.
    static std::string resolve(const std::string& path);

    Result<bool> exists(const std::string& path) override;
    Result<std::optional<FileIdentity>> identity(const std::string& path) override;
    std::vector<std::optional<FileStamp>> stamps(const std::vector<std::string>& paths) override;
    Result<std::string> readText(const std::string& path) override;
    Result<Unit> writeText(const std::string& path, std::string_view text) override;
    Result<Unit> writeTexts(const std::vector<FileText>& files) override;
    Result<Unit> remove(const std::string& path) override;
    Result<Unit> rename(const std::string& from, const std::string& to) override;
    Result<Unit> copy(const std::string& from, const std::string& to) override;
    void removeSaveLeftovers(const std::string& folder) override;
};

} // namespace norel::test
