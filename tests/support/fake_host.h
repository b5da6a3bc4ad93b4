#pragma once

#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "ports/host_services.h"
#include "support/case_insensitive_files.h"
#include "support/faulty_files.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norel::test {

// Host services over the real file work (FileAccess), for tests: use it on
// a TempDir. The folder the chooser answers is granted, as the real host does.
//
// By default every request does its work and answers before it returns. A
// test can also:
//   - script the folder chooser (setChooserAnswer; nullopt means "cancel");
//   - make file calls fail with a given error text (failOn);
//   - hold requests (setHolding(true)): nothing happens until the test
//     releases them, oldest first; a held file job has not touched the disk
//     yet;
//   - play changes made on disk by someone else while a folder is watched
//     (writeOutside, removeOutside): the file changes with a modification
//     time of its own, then the watcher's owner is told, as the real watcher
//     does some time later; the host's own writes tell it only when
//     setReportOwnWrites(true), as the real watcher would;
//   - ignore letter case (setCaseInsensitive(true)), like the usual macOS disk.
// Every file call is recorded in calls() when it is made.
class FakeHost : public HostServices {
  public:
    using Call = HostCall;
    using Record = HostRecord;

    FakeHost();

    // What every later chooser request answers: a folder path, or nullopt to cancel.
    void setChooserAnswer(std::optional<std::string> folder) { m_chooserAnswer = std::move(folder); }

    // Every later call of that kind whose path ends with `pathEnding` (any path
    // when empty; the source path for renames) fails with `error`, until cleared.
    void failOn(Call call, std::string pathEnding, std::string error);
    void clearFailures() { m_faulty.clearFailures(); }
    // The editor is killed after that many more changes of the disk (see FaultyFiles::endAfter).
    void endAfter(std::size_t changes) { m_faulty.endAfter(changes); }

    void setHolding(bool hold) { m_holding = hold; }
    std::size_t heldCount() const { return m_held.size(); }
    // Does and answers the oldest held request; false when none is held.
    bool releaseNext();
    // Releases until nothing is held, including requests made while releasing.
    void releaseAll();

    void setCaseInsensitive(bool ignoreCase);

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

    const std::vector<Record>& calls() const { return m_faulty.calls(); }
    std::size_t count(Call call) const;
    void clearCalls() { m_faulty.clearCalls(); }
    const std::vector<std::string>& openedAddresses() const { return m_opened; }

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> done) override;
    void runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) override;
    void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                    std::function<void()> changed) override;
    void openExternal(const std::string& address) override { m_opened.push_back(address); }

  private:
    void perform(std::function<void()> work);

    platform::GrantedFolders m_granted;
    platform::FileAccess m_access{m_granted};
    CaseInsensitiveFiles m_caseInsensitive{m_access};
    FaultyFiles m_faulty{m_access};

    std::optional<std::string> m_chooserAnswer;
    bool m_holding = false;
    std::deque<std::function<void()>> m_held;
    std::vector<std::string> m_opened;
    std::string m_watchedFolder;
    std::vector<std::string> m_watchedFiles;
    std::function<void()> m_changed;
    bool m_reportOwnWrites = false;
    std::int64_t m_outsideClock = 0;
};

} // namespace norel::test
