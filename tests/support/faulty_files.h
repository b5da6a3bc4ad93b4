#pragma once

#include "support/forwarding_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace norel::test {

// The kinds of host request a test can count or make fail.
enum class HostCall {
    ChooseFolder,
    FileExists,
    FileIdentity,
    FileStamp,
    ReadTextFile,
    WriteTextFile,
    RemoveFile,
    RenameFile,
    CopyFile,
    RemoveSaveLeftovers
};

// One request as the host saw it.
struct HostRecord {
    HostCall call;
    std::string path;   // the chooser's title for ChooseFolder; the source for RenameFile and CopyFile
    std::string target; // RenameFile and CopyFile only
};

// A file system that records every call and fails those a test asks for,
// then hands the others to the file system it wraps. A batch write is
// recorded as one write per file, and fails at the first file asked to fail:
// the files before it are written, as the real batch leaves them.
class FaultyFiles final : public ForwardingFiles {
  public:
    using ForwardingFiles::ForwardingFiles;

    // Every later call of that kind whose path ends with `pathEnding` (any
    // path when empty; the source path for renames and copies) fails with `error`, until
    // cleared. A stamp asked to fail is not found.
    void failOn(HostCall call, std::string pathEnding, std::string error);
    void clearFailures() {
        m_failures.clear();
        m_changesLeft.reset();
    }
    // The process ends after that many more changes of the disk (a file
    // written, removed, moved or copied): every later change fails, as
    // nothing reaches the disk once the editor is killed.
    void endAfter(std::size_t changes) { m_changesLeft = changes; }
    // The error a call of that kind on that path is to fail with; null when none.
    const std::string* failureFor(HostCall call, const std::string& path) const;

    void record(HostRecord record) { m_calls.push_back(std::move(record)); }
    const std::vector<HostRecord>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Whether a file was written since the last call; clears the flag.
    bool takeWrote();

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

  private:
    struct Failure {
        HostCall call;
        std::string pathEnding;
        std::string error;
    };

    std::vector<Failure> m_failures;
    mutable std::optional<std::size_t> m_changesLeft;
    std::vector<HostRecord> m_calls;
    bool m_wrote = false;
};

} // namespace norel::test
