#pragma once

#include "model/json.h"
#include "model/result.h"
#include "ports/file_system.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norel {

// A 64-bit FNV-1a hash of a file's text: what the workspace remembers of the
// content it read or wrote.
std::uint64_t textHash(std::string_view text);

enum class OnDisk { Changed, Removed };

// A file that is not what the workspace last saw.
struct FileCheck {
    std::string path;
    OnDisk what = OnDisk::Changed;
    std::optional<FileStamp> stamp;
    Result<std::string> text = Result<std::string>::failure({}); // Changed only
};
using FileChecks = std::vector<FileCheck>;
// A look at the files, judged: what changed, and the stamp of every project
// file there is (by path) as the look found it, so that no file is taken for
// two zones or for the registry, and a save can tell a file that changed
// after it looked.
struct DiskLook {
    FileChecks changes;
    std::map<std::string, FileStamp> stamps;
};

// What a look at one file found, before it is judged against what was seen:
// its stamp (none when nothing is there) and its text when it was read.
struct FileLook {
    std::string path;
    std::optional<FileStamp> stamp;
    std::optional<Result<std::string>> text;
};

// Off the UI thread: the stamps of the files, and the texts of those whose
// stamp is not the one known (`known`, one per path), or of all that are
// there with `readAll`.
std::vector<FileLook> lookAtFiles(FileSystem& files, const std::vector<std::string>& paths,
                                  const std::vector<std::optional<FileStamp>>& known, bool readAll);

// What the workspace last read or wrote of each project file, by path: the
// hash of its text, its stamp when known (none after a write, so the next
// look reads it) and the document the text holds. A file is unchanged when
// its settled stamp is the one remembered, or else when its text hashes the
// same, so the editor's own writes never count as changes.
class FileMemory {
  public:
    void clear() { m_seen.clear(); }

    // A text (its hash) read from the file, with the stamp taken before reading (kept
    // only when settled). The document is set apart, once the text parsed.
    void rememberRead(const std::string& path, std::uint64_t hash, const std::optional<FileStamp>& stamp);
    void rememberDocument(const std::string& path, std::shared_ptr<const Json> document);
    // A text the editor wrote, holding that document.
    void rememberWritten(const std::string& path, std::uint64_t hash, std::shared_ptr<const Json> document);
    // After a failed save: the file holds either its old text or this one.
    void rememberUnsureWrite(const std::string& path, std::uint64_t hash,
                             std::shared_ptr<const Json> document);
    // The file as a look found it is taken as seen, whatever it holds ("keep
    // mine"): the next save writes over it without asking.
    void acceptAsSeen(const FileLook& look);
    void forget(const std::string& path) { m_seen.erase(path); }
    // The file moved to another name; its stamp is no longer known.
    void moved(const std::string& from, const std::string& to);

    // Whether the document differs from the file's text as last read or written.
    bool differs(const std::string& path, const std::shared_ptr<const Json>& document) const;
    // Whether something was there when the file was last seen.
    bool wasThere(const std::string& path) const;
    // The texts the file may hold as far as the workspace knows (what it
    // last read or wrote, and what a failed save may have left), each by its
    // hash with the document it holds.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Json>>>
    knownTexts(const std::string& path) const;
    // The settled stamps known, one per path, for lookAtFiles.
    std::vector<std::optional<FileStamp>> knownStamps(const std::vector<std::string>& paths) const;

    // Judges what a look found and gives the files that are not what was
    // last seen: a file that was seen but is gone is Removed; one never seen
    // but there is Changed; with `readAll`, every file there is Changed and
    // every file not there Removed. A text that is the one seen only moves
    // the stamp remembered.
    FileChecks judge(std::vector<FileLook> looks, bool readAll);

  private:
    struct Seen {
        std::uint64_t hash = 0;
        std::optional<FileStamp> stamp;
        std::shared_ptr<const Json> document;
        // After a failed save, the text that may or may not have landed.
        std::optional<std::pair<std::uint64_t, std::shared_ptr<const Json>>> written;
        // Nothing was there before that text.
        bool absent = false;
    };

    std::map<std::string, Seen> m_seen;
};

} // namespace norel
