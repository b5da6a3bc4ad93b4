#pragma once

#include "ports/host_services.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norel::test {

// Host services over the real file system (use it on a TempDir), for tests.
//
// By default every call does its work and answers before it returns. A test
// can also:
//   - script the folder chooser (setChooserAnswer; nullopt means "cancel");
//   - make calls fail with a given error text (failOn);
//   - hold calls (setHolding(true)): nothing happens until the test releases
//     them, oldest first; the file operation itself happens at release, so a
//     held call has not touched the disk yet;
//   - play changes made on disk by someone else while a folder is watched
//     (writeOutside, removeOutside): the file changes with a modification
//     time of its own, then the watcher's owner is told, as the real watcher
//     does some time later; the host's own writes tell it only when
//     setReportOwnWrites(true), as the real watcher would;
//   - ignore letter case (setCaseInsensitive(true)), like the usual macOS disk:
//     a path names the existing entry whose name matches it without regard to
//     ASCII case, a write to such a path keeps the entry's stored case, and a
//     rename that changes only case renames the entry in place.
// Every call is recorded in calls(). No folder grants are checked.
class FakeHost : public HostServices {
  public:
    enum class Call {
        ChooseFolder,
        FileExists,
        FileIdentity,
        FileStamp,
        ReadTextFile,
        WriteTextFile,
        RemoveFile,
        RenameFile,
        RemoveSaveLeftovers
    };

    struct Record {
        Call call;
        std::string path;   // the chooser's title for ChooseFolder; the source for RenameFile
        std::string target; // RenameFile only
    };

    // What every later chooser request answers: a folder path, or nullopt to cancel.
    void setChooserAnswer(std::optional<std::string> folder) { m_chooserAnswer = std::move(folder); }

    // Every later call of that kind whose path ends with `pathEnding` (any path
    // when empty; the source path for renames) fails with `error`, until cleared.
    void failOn(Call call, std::string pathEnding, std::string error);
    void clearFailures() { m_failures.clear(); }

    void setHolding(bool hold) { m_holding = hold; }
    std::size_t heldCount() const { return m_held.size(); }
    // Does and answers the oldest held call; false when none is held.
    bool releaseNext();
    // Releases until nothing is held, including calls made while releasing.
    void releaseAll();

    void setCaseInsensitive(bool ignoreCase) { m_caseInsensitive = ignoreCase; }

    // Writes or removes a file as another program would, then tells the
    // watcher when one watches the file's folder. Writing a new file is how a
    // file is added.
    void writeOutside(const std::string& path, const std::string& bytes);
    void removeOutside(const std::string& path);
    // Tells the watcher of a change without one (as a touched file does).
    void reportChange();
    void setReportOwnWrites(bool report) { m_reportOwnWrites = report; }
    // The folder and files watched; empty when nothing is.
    const std::string& watchedFolder() const { return m_watchedFolder; }
    const std::vector<std::string>& watchedFiles() const { return m_watchedFiles; }

    const std::vector<Record>& calls() const { return m_calls; }
    std::size_t count(Call call) const;
    void clearCalls() { m_calls.clear(); }
    const std::vector<std::string>& openedAddresses() const { return m_opened; }

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> done) override;
    void fileExists(const std::string& path, std::function<void(Result<bool>)> done) override;
    void fileIdentity(const std::string& path,
                      std::function<void(Result<std::optional<norel::FileIdentity>>)> done) override;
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
    void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                    std::function<void()> changed) override;
    void openExternal(const std::string& address) override { m_opened.push_back(address); }

  private:
    struct Failure {
        Call call;
        std::string pathEnding;
        std::string error;
    };

    void perform(std::function<void()> work);
    Result<Unit> writeNow(const std::string& path, const std::string& text);
    const Failure* failureFor(Call call, const std::string& path) const;
    std::string resolve(const std::string& path) const;

    std::optional<std::string> m_chooserAnswer;
    std::vector<Failure> m_failures;
    bool m_holding = false;
    bool m_caseInsensitive = false;
    std::deque<std::function<void()>> m_held;
    std::vector<Record> m_calls;
    std::vector<std::string> m_opened;
    std::string m_watchedFolder;
    std::vector<std::string> m_watchedFiles;
    std::function<void()> m_changed;
    bool m_reportOwnWrites = false;
    std::int64_t m_outsideClock = 0;
};

} // namespace norel::test
