#include "platform/file_access.h"

#include "model/utf8_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <sys/vfs.h>
#elif defined(__APPLE__)
#include <sys/mount.h>
#endif

namespace norel::platform {

namespace {

constexpr std::string_view kOpenFailed = "failed to open file at path: ";
constexpr std::string_view kReadFailed = "failed to read file as text at path: ";
constexpr std::string_view kWriteFailed = kWriteFailedForm;
constexpr std::string_view kMetadataFailed = "failed to get metadata of path: ";
constexpr std::string_view kRemoveFailed = "failed to remove path: ";
constexpr std::string_view kWithError = kErrorJoin;
// The limit is the port's: what is written can always be read again.
constexpr std::string_view kFileTooLarge = kFileTooLargeReason;

constexpr int kTempNameAttempts = 16;
// A batch of at least this many files is written on two threads.
constexpr std::size_t kFilesWrittenOnTwoThreads = 8;

// How long after its last change a file's time can be trusted where the file
// system keeps times to the nanosecond from the system's clock: the time of a
// later change then differs once a clock tick (at most 10 ms) has passed.
constexpr std::int64_t kFineStampSettledNs = std::int64_t{100} * 1000 * 1000;

// Whether the file system holding `path` is a local one that keeps a file's
// times to the nanosecond, by its type as the system names it. Network file
// systems, FAT and those not known here keep the coarsest step.
bool keepsFineTimes(const std::string& path) {
#if defined(__linux__)
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return false;
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case 0xEF53U:     // ext4 (and ext2 and ext3, whose times may be whole seconds)
    case 0x58465342U: // XFS
    case 0x9123683EU: // Btrfs
    case 0x01021994U: // tmpfs
    case 0xF2F52010U: // F2FS
    case 0x2FC12FC1U: // ZFS
    case 0x794C7630U: // overlay (the times of the disk below)
        return true;
    default:
        return false;
    }
#elif defined(__APPLE__)
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && std::string_view(info.f_fstypename) == "apfs";
#else
    (void)path;
    return false;
#endif
}

// A fresh number for a temporary name, per thread.
std::uint64_t randomNumber() {
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine();
}
// A save's temporary file: ".norel-save-<digits>.tmp" beside its target.
constexpr std::string_view kTempPrefix = ".norel-save-";
constexpr std::string_view kTempSuffix = ".tmp";

bool isSaveTemporaryName(std::string_view name) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() ||
        name.substr(0, kTempPrefix.size()) != kTempPrefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return false;
    const std::string_view digits =
        name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// strerror_r comes in two flavours (XSI returns int, GNU returns the text).
[[maybe_unused]] const char* pickErrorText(int status, const char* buffer) {
    return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* pickErrorText(const char* text, const char*) {
    return text;
}

std::string osReason(int error) {
    std::array<char, 256> buffer{};
    const char* text = pickErrorText(::strerror_r(error, buffer.data(), buffer.size()), buffer.data());
    return std::string(text) + " (os error " + std::to_string(error) + ")";
}

std::string errorText(std::string_view form, const std::string& path, std::string_view reason) {
    std::string text(form);
    text += path;
    text += kWithError;
    text += reason;
    return text;
}

template <typename T> Result<T> osFailure(std::string_view form, const std::string& path, int error) {
    return Result<T>::failure(errorText(form, path, osReason(error)));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports the system's answer (0 or an errno).
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Result<bool> existsAt(const std::string& shown, const std::string& actual) {
    struct stat info {};
    if (::stat(actual.c_str(), &info) == 0)
        return Result<bool>::success(true);
    if (errno == ENOENT || errno == ENOTDIR)
        return Result<bool>::success(false);
    // "Cannot tell" is not "nothing there": answering false here could lead a
    // caller to create a project over one it merely cannot see.
    return osFailure<bool>(kMetadataFailed, shown, errno);
}

// The file's bytes as they are.
Result<std::string> readBytes(const std::string& shown, const std::string& actual) {
    // Non-blocking so that a named pipe cannot hold the worker for ever;
    // regular files and folders are unaffected.
    FileDescriptor file(openRetrying(actual.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        return osFailure<std::string>(kOpenFailed, shown, errno);

    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return osFailure<std::string>(kReadFailed, shown, errno);
    if (S_ISREG(info.st_mode) && info.st_size > kMaxTextFileBytes)
        return Result<std::string>::failure(errorText(kReadFailed, shown, kFileTooLarge));

    // Read straight into the text: a regular file's size and one byte more
    // (to see its end, or that it grew), in steps beyond that.
    constexpr std::size_t kStep = std::size_t{64} * 1024;
    std::string bytes(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) + 1 : kStep, '\0');
    std::size_t used = 0;
    while (true) {
        if (used == bytes.size())
            bytes.resize(bytes.size() + kStep);
        const ssize_t count = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return osFailure<std::string>(kReadFailed, shown, errno);
        }
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(used) > kMaxTextFileBytes)
            return Result<std::string>::failure(errorText(kReadFailed, shown, kFileTooLarge));
    }
    bytes.resize(used);
    return Result<std::string>::success(std::move(bytes));
}

Result<std::string> readAll(const std::string& shown, const std::string& actual) {
    Result<std::string> bytes = readBytes(shown, actual);
    if (!bytes.ok())
        return bytes;
    return Result<std::string>::success(decodeUtf8Text(std::move(bytes.value())));
}

int writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return 0;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Puts what the file holds on the disk itself. Where the system offers it
// (F_FULLFSYNC, macOS), fsync only hands the data to the drive, whose cache
// may still lose it: the full sync is asked first, and fsync is the way left
// where the file system refuses it.
int syncToDisk(int fd) {
#if defined(F_FULLFSYNC)
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Starts putting what the file holds on the disk without waiting, where the
// system offers it (Linux): the sync that follows finds it under way, and the
// files of a batch go to the disk together.
void startWriting([[maybe_unused]] int fd) {
#if defined(NOREL_HAVE_SYNC_FILE_RANGE)
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

// Makes the renames in the folder durable: 0, or why it could not be. A
// file system that cannot sync a folder (EINVAL, ENOTSUP) is taken at its
// word, as every editor does there.
int syncFolder(const std::string& folder) {
    FileDescriptor folderFd(openRetrying(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (!folderFd.valid())
        return errno;
    const int error = syncToDisk(folderFd.get());
    return error == EINVAL || error == ENOTSUP ? 0 : error;
}

// A fresh save's temporary name in the folder (see isSaveTemporaryName).
std::string saveTemporaryName(const std::string& folder) {
    return folder + (folder == "/" ? "" : "/") + std::string(kTempPrefix) + std::to_string(randomNumber()) +
           std::string(kTempSuffix);
}

// A new text written in full beside its target, on disk, waiting to replace it.
struct PreparedFile {
    std::string shown;  // the path as asked, for the error texts
    std::string actual; // the file the system will touch
    std::string tempPath;
};

// The new content goes to a hidden file next to the target, complete and on
// disk; replaceTarget then puts it in the target's place in one rename, so a
// failure at any point leaves the old file as it was. Its steps are kept in
// the order the system takes them.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
Result<PreparedFile> prepareReplacement(const std::string& shown, const std::string& actual,
                                        std::string_view bytes, bool syncNow = true) {
    if (!fitsTextFileLimit(bytes))
        return Result<PreparedFile>::failure(tooLargeToWriteError(shown));
    struct stat existing {};
    const bool exists = ::stat(actual.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return osFailure<PreparedFile>(kOpenFailed, shown, EISDIR);
        // A file the user may not write stays unwritten, as it would be when
        // written in place.
        FileDescriptor probe(openRetrying(actual.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
        if (!probe.valid())
            return osFailure<PreparedFile>(kOpenFailed, shown, errno);
    } else if (errno != ENOENT) {
        return osFailure<PreparedFile>(kOpenFailed, shown, errno);
    }

    const std::string folder = folderOf(actual);
    std::string tempPath;
    int tempFd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < kTempNameAttempts && tempFd < 0; ++attempt) {
        tempPath = saveTemporaryName(folder);
        // 0666 lets the user's umask decide, as for any new file.
        tempFd = openRetrying(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        openError = tempFd < 0 ? errno : 0;
        if (tempFd < 0 && openError != EEXIST)
            break;
    }
    if (tempFd < 0)
        return osFailure<PreparedFile>(kOpenFailed, shown, openError);

    FileDescriptor temp(tempFd);
    const auto abandon = [&](int error) {
        if (temp.valid())
            temp.close();
        ::unlink(tempPath.c_str());
        return osFailure<PreparedFile>(kWriteFailed, shown, error);
    };
    if (exists && ::fchmod(temp.get(), existing.st_mode & 07777) != 0)
        return abandon(errno);
    if (const int error = writeFully(temp.get(), bytes))
        return abandon(error);
    if (syncNow) {
        if (const int error = syncToDisk(temp.get()))
            return abandon(error);
    } else {
        startWriting(temp.get());
    }
    if (const int error = temp.close())
        return abandon(error);
    return Result<PreparedFile>::success(PreparedFile{shown, actual, tempPath});
}

// Gives the file about to be replaced a second, temporary name beside it,
// and returns that name; empty when the system refuses (no hard links there,
// or no right to link that file). Replaced by a rename, a file that keeps a
// name is not freed there and then: the rename only moves names, and the old
// file's space is freed when its last name goes, once the save is answered.
// Measured on ext4, freeing is nine tenths of a replacing rename: 14 ms for
// the renames of 101 zone files, 1.6 ms with the old files set aside. A
// second name left by a crash has a save's temporary name and goes with the
// other leftovers.
std::string setAside(const std::string& actual) {
    const std::string folder = folderOf(actual);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = saveTemporaryName(folder);
        if (::link(actual.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

Result<Unit> replaceTarget(const PreparedFile& file) {
    if (::rename(file.tempPath.c_str(), file.actual.c_str()) != 0) {
        const int error = errno;
        ::unlink(file.tempPath.c_str());
        return osFailure<Unit>(kWriteFailed, file.shown, error);
    }
    return Result<Unit>::success(Unit{});
}

Result<Unit> replaceWhole(const std::string& shown, const std::string& actual, std::string_view bytes) {
    const Result<PreparedFile> prepared = prepareReplacement(shown, actual, bytes);
    if (!prepared.ok())
        return Result<Unit>::failure(prepared.error());
    Result<Unit> replaced = replaceTarget(prepared.value());
    if (!replaced.ok())
        return replaced;
    // The new text is in place but not yet durable: a save that cannot say
    // it will survive a power cut is not reported as done.
    if (const int error = syncFolder(folderOf(actual)))
        return osFailure<Unit>(kWriteFailed, shown, error);
    return replaced;
}

Result<Unit> removeAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return osFailure<Unit>(kMetadataFailed, path, errno);
    const int status = S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (status != 0)
        return osFailure<Unit>(kRemoveFailed, path, errno);
    return Result<Unit>::success(Unit{});
}

} // namespace

Result<bool> FileAccess::exists(const std::string& path) {
    const Result<std::string> entry = m_granted.check(path);
    if (!entry.ok())
        return Result<bool>::failure(entry.error());
    return existsAt(path, entry.value());
}

Result<std::optional<FileIdentity>> FileAccess::identity(const std::string& path) {
    using Answer = Result<std::optional<FileIdentity>>;
    const Result<std::string> entry = m_granted.check(path);
    if (!entry.ok())
        return Answer::failure(entry.error());
    struct stat info {};
    if (::stat(entry.value().c_str(), &info) == 0)
        return Answer::success(
            FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
    if (errno == ENOENT || errno == ENOTDIR)
        return Answer::success(std::nullopt);
    return osFailure<std::optional<FileIdentity>>(kMetadataFailed, path, errno);
}

std::vector<std::optional<FileStamp>> FileAccess::stamps(const std::vector<std::string>& paths) {
    std::vector<std::optional<FileStamp>> found;
    found.reserve(paths.size());
    for (const std::string& path : paths)
        found.push_back(stampOf(path));
    return found;
}

std::optional<FileStamp> FileAccess::stampOf(const std::string& path) {
    const Result<std::string> entry = m_granted.check(path);
    struct stat info {};
    if (!entry.ok() || ::stat(entry.value().c_str(), &info) != 0)
        return std::nullopt;
#ifdef __APPLE__
    const struct timespec& modified = info.st_mtimespec;
#else
    const struct timespec& modified = info.st_mtim;
#endif
    const std::int64_t modifiedNs =
        static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + static_cast<std::int64_t>(modified.tv_nsec);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs =
        static_cast<std::int64_t>(now.tv_sec) * 1000000000 + static_cast<std::int64_t>(now.tv_nsec);
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    auto fine = m_fineTimes.find(device);
    if (fine == m_fineTimes.end())
        fine = m_fineTimes.emplace(device, keepsFineTimes(entry.value())).first;
    // A time without a part of a second may come from a disk that keeps
    // whole seconds (ext3): it settles after the coarsest step.
    const std::int64_t settleNs =
        fine->second && modified.tv_nsec != 0 ? kFineStampSettledNs : kStampSettledNs;
    return FileStamp{static_cast<std::int64_t>(info.st_size), modifiedNs,
                     FileIdentity{device, static_cast<std::uint64_t>(info.st_ino)},
                     nowNs - modifiedNs >= settleNs};
}

Result<std::string> FileAccess::readText(const std::string& path) {
    Result<std::string> entry = m_granted.check(path);
    if (!entry.ok())
        return entry;
    return readAll(path, entry.value());
}

Result<Unit> FileAccess::writeText(const std::string& path, std::string_view text) {
    const Result<std::string> entry = m_granted.check(path);
    if (!entry.ok())
        return Result<Unit>::failure(entry.error());
    // Through a link, the link stays and its target gets the text.
    return replaceWhole(path, entry.value(), text);
}

// Puts the prepared files' contents on disk before any of them replaces its
// target, a sync of each file; the first that cannot be synced ends the batch
// there. Their writing to the disk was started as each was written, so the
// syncs mostly wait for the one journal commit. A sync of the whole file
// system would cost one call, but it also waits for every other program's
// unwritten data on that disk: measured with another program writing, the
// file by file sync is the faster (80-90 ms against 120 ms for 101 files).
Result<Unit> syncPrepared(const std::vector<PreparedFile>& prepared, std::size_t& count) {
    for (std::size_t i = 0; i < count; ++i) {
        FileDescriptor temp(openRetrying(prepared[i].tempPath.c_str(), O_RDONLY | O_CLOEXEC));
        const int error = temp.valid() ? syncToDisk(temp.get()) : errno;
        if (error) {
            count = i;
            return osFailure<Unit>(kWriteFailed, prepared[i].shown, error);
        }
    }
    return Result<Unit>::success(Unit{});
}

// The batch's steps (prepare, sync, replace, sync the folders) are kept in
// one place, in the order they run.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
Result<Unit> FileAccess::writeTexts(const std::vector<FileText>& files) {
    dropSetAside();
    std::vector<PreparedFile> prepared;
    prepared.reserve(files.size());
    std::vector<std::string> folders;
    // Puts the prepared files in place in order; at a failure the rest stay
    // as they were. Each folder is synced once at the end.
    const auto replacePrepared = [&]() -> Result<Unit> {
        // Those that could not be synced, and the ones after, stay as they were.
        std::size_t usable = prepared.size();
        const Result<Unit> synced = syncPrepared(prepared, usable);
        Result<Unit> outcome = Result<Unit>::success(Unit{});
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (i >= usable || !outcome.ok()) {
                ::unlink(prepared[i].tempPath.c_str());
                continue;
            }
            // The file is looked at once more right before it is replaced:
            // a change since the caller saw it is not written over.
            if (files[i].expected && stampOf(files[i].path) != *files[i].expected) {
                ::unlink(prepared[i].tempPath.c_str());
                outcome = Result<Unit>::failure(
                    errorText(kWriteFailed, prepared[i].shown, kChangedDuringWriteReason));
                continue;
            }
            std::string aside = setAside(prepared[i].actual);
            outcome = replaceTarget(prepared[i]);
            if (!aside.empty())
                m_setAside.push_back(std::move(aside));
            if (outcome.ok()) {
                const std::string folder = folderOf(prepared[i].actual);
                if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            }
        }
        // A folder whose renames cannot be made durable fails the save.
        Result<Unit> durable = Result<Unit>::success(Unit{});
        for (const std::string& folder : folders)
            if (const int error = syncFolder(folder); error && durable.ok())
                durable = osFailure<Unit>(kWriteFailed, folder, error);
        if (!outcome.ok())
            return outcome;
        return synced.ok() ? durable : synced;
    };
    // The temporary files are written on two threads, every other file each:
    // creating and writing a file is mostly the system's work, which two
    // cores share (for 101 zone files, 4 ms instead of 9).
    std::vector<std::optional<Result<PreparedFile>>> made(files.size());
    const auto prepareEvery = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < files.size(); i += step) {
            const Result<std::string> entry = m_granted.check(files[i].path);
            made[i] = entry.ok() ? prepareReplacement(files[i].path, entry.value(), files[i].text, false)
                                 : Result<PreparedFile>::failure(entry.error());
        }
    };
    if (files.size() >= kFilesWrittenOnTwoThreads) {
        std::thread other(prepareEvery, 0, 2);
        prepareEvery(1, 2);
        other.join();
    } else {
        prepareEvery(0, 1);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!made[i]->ok()) {
            // The files before this one are saved, as one by one; those after
            // it are not written.
            for (std::size_t later = i + 1; later < files.size(); ++later)
                if (made[later]->ok())
                    ::unlink(made[later]->value().tempPath.c_str());
            replacePrepared();
            return Result<Unit>::failure(made[i]->error());
        }
        prepared.push_back(made[i]->value());
    }
    return replacePrepared();
}

Result<Unit> FileAccess::copy(const std::string& from, const std::string& to) {
    const Result<std::string> source = m_granted.check(from);
    if (!source.ok())
        return Result<Unit>::failure(source.error());
    const Result<std::string> target = m_granted.check(to);
    if (!target.ok())
        return Result<Unit>::failure(target.error());
    const Result<std::string> bytes = readBytes(from, source.value());
    if (!bytes.ok())
        return Result<Unit>::failure(bytes.error());
    return replaceWhole(to, target.value(), bytes.value());
}

Result<Unit> FileAccess::remove(const std::string& path) {
    const Result<std::string> entry = m_granted.check(path);
    if (!entry.ok())
        return Result<Unit>::failure(entry.error());
    // The entry itself goes, a link included, never what it points to.
    return removeAt(path);
}

Result<Unit> FileAccess::rename(const std::string& from, const std::string& to) {
    for (const std::string* path : {&from, &to}) {
        const Result<std::string> entry = m_granted.check(*path);
        if (!entry.ok())
            return Result<Unit>::failure(entry.error());
    }
    // The move writes the new file and removes the old one in one step: a
    // failure reads as the write of the new path.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return osFailure<Unit>(kWriteFailed, to, errno);
    // The move is done: a folder that cannot be synced does not undo it, and
    // reporting it as failed would leave the caller believing the old name.
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncFolder(folderOf(from));
    return Result<Unit>::success(Unit{});
}

FileAccess::~FileAccess() {
    dropSetAside();
}

void FileAccess::dropSetAside() {
    for (const std::string& name : m_setAside)
        ::unlink(name.c_str());
    m_setAside.clear();
}

void FileAccess::removeSaveLeftovers(const std::string& folder) {
    if (!m_granted.check(folder).ok())
        return;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing))
        if (isSaveTemporaryName(entry->d_name))
            leftovers.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        std::string path = folder;
        if (folder != "/")
            path += '/';
        path += name;
        // Only a plain file of that name is ours; a link or a folder is not.
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

} // namespace norel::platform
