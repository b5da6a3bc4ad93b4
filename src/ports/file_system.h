#pragma once

#include "model/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norel {

// The largest file the host reads or writes. A project file is a few
// kilobytes; anything this large is not one, and reading it whole would only
// exhaust memory. A text over the limit is refused before anything is written,
// so that nothing is saved that could not be opened again.
inline constexpr std::int64_t kMaxTextFileBytes = std::int64_t{64} * 1024 * 1024;
inline constexpr std::string_view kFileTooLargeReason = "file too large (the limit is 64 MiB)";
// The host's error texts: form + path + " with error: " + reason.
inline constexpr std::string_view kWriteFailedForm = "failed to write bytes to file at path: ";
inline constexpr std::string_view kErrorJoin = " with error: ";

inline constexpr std::string_view kChangedDuringWriteReason = "the file changed on disk during the save";

inline bool fitsTextFileLimit(std::string_view text) {
    return static_cast<std::int64_t>(text.size()) <= kMaxTextFileBytes;
}
// The write failure of a text over the limit, as the host reports it.
inline std::string tooLargeToWriteError(const std::string& path) {
    return std::string(kWriteFailedForm) + path + std::string(kErrorJoin) + std::string(kFileTooLargeReason);
}

// What tells one file from another however it is reached (another letter case
// on a disk that ignores case, a symbolic or a hard link): its device and
// its number there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// How long after its last change a file's time can be trusted: a disk keeps
// times in steps (two seconds on the coarsest), and a change within the same
// step as the stamp would leave the time as it was.
inline constexpr std::int64_t kStampSettledNs = std::int64_t{2} * 1000 * 1000 * 1000;

// The quick test of whether a file changed: its size, the time of its last
// change in nanoseconds since the epoch, and which file it is. Equal settled
// stamps are taken as the same content; otherwise the caller looks at the
// content itself.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    // The file the path reaches, links followed.
    FileIdentity identity;
    // The last change lay at least kStampSettledNs before the stamp was
    // taken: a later change cannot share its time.
    bool settled = false;
    bool operator==(const FileStamp& other) const {
        return size == other.size && modifiedNs == other.modifiedNs && identity == other.identity;
    }
};

// One file's new text, for a batch write.
struct FileText {
    std::string path;
    std::string text;
    // When set, the file must still be as it was seen (that stamp; none:
    // nothing there) right before it is replaced, or the batch stops there
    // with kChangedDuringWriteReason.
    std::optional<std::optional<FileStamp>> expected = std::nullopt;
};

// The file work of the project, done at once on the calling thread. Paths
// are absolute: a folder, "/", a file name. Every path is judged by the
// folders the user granted first; every failure is one error text of the
// forms "failed to ... at path: {path} with error: {reason}" or
// "forbidden path: {path}". The workspace runs these off the UI thread as
// jobs of the host services (HostServices::runFileJob).
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // True when something is there (a file or a folder).
    virtual Result<bool> exists(const std::string& path) = 0;
    // The identity of the file that the path reaches, links followed; nullopt
    // when nothing is there.
    virtual Result<std::optional<FileIdentity>> identity(const std::string& path) = 0;
    // The stamps of the files that the paths reach, links followed, in the
    // same order; nullopt for a path where nothing can be found.
    virtual std::vector<std::optional<FileStamp>> stamps(const std::vector<std::string>& paths) = 0;
    // The whole file as UTF-8 text: a leading byte-order mark dropped, every
    // invalid sequence replaced by U+FFFD.
    virtual Result<std::string> readText(const std::string& path) = 0;
    // Replaces the whole file; a failure never leaves a half-written file. A
    // text over kMaxTextFileBytes fails with tooLargeToWriteError(path).
    virtual Result<Unit> writeText(const std::string& path, std::string_view text) = 0;
    // Replaces several whole files as one batch: every new text is first put
    // on disk beside its target, then each replaces its target in the given
    // order, and the folder is synced once. A failure stops at that file,
    // with the error writeText would give: the files before it have their
    // new text, it and the ones after it their old one.
    virtual Result<Unit> writeTexts(const std::vector<FileText>& files) = 0;
    // Puts a copy of the file, byte for byte, under a new name, whole or not at
    // all, and syncs it. Replaces an existing target: callers check first.
    virtual Result<Unit> copy(const std::string& from, const std::string& to) = 0;
    // Removes the entry itself (a link, never its target; a folder only when empty).
    virtual Result<Unit> remove(const std::string& path) = 0;
    // Moves a file within the granted folders in one step (also a change of
    // letter case only). Replaces an existing target: callers check first.
    virtual Result<Unit> rename(const std::string& from, const std::string& to) = 0;
    // Removes what interrupted saves left in the folder: the hidden
    // temporary files of this editor's own naming, nothing else. Entries that
    // cannot be removed are left alone.
    virtual void removeSaveLeftovers(const std::string& folder) = 0;
};

} // namespace norel
