#include "support/fake_host.h"

#include "model/document_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <utility>

namespace fs = std::filesystem;

namespace norel::test {

namespace {

std::string foldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The operating system's description, as the real host reports it.
std::string reason(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}
std::string reason(const std::error_code& error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

bool existsAt(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

} // namespace

void FakeHost::failOn(Call call, std::string pathEnding, std::string error) {
    m_failures.push_back({call, std::move(pathEnding), std::move(error)});
}

std::size_t FakeHost::count(Call call) const {
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const Record& r) { return r.call == call; }));
}

bool FakeHost::releaseNext() {
    if (m_held.empty())
        return false;
    auto work = std::move(m_held.front());
    m_held.pop_front();
    work();
    return true;
}

void FakeHost::releaseAll() {
    while (releaseNext()) {
    }
}

void FakeHost::perform(std::function<void()> work) {
    if (m_holding)
        m_held.push_back(std::move(work));
    else
        work();
}

const FakeHost::Failure* FakeHost::failureFor(Call call, const std::string& path) const {
    for (const auto& failure : m_failures)
        if (failure.call == call && endsWith(path, failure.pathEnding))
            return &failure;
    return nullptr;
}

std::string FakeHost::resolve(const std::string& path) const {
    if (!m_caseInsensitive || existsAt(path))
        return path;
    const fs::path requested(path);
    const std::string wanted = foldCase(requested.filename().string());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(requested.parent_path(), error))
        if (foldCase(entry.path().filename().string()) == wanted)
            return entry.path().string();
    return path;
}

void FakeHost::chooseFolder(const std::string& title,
                            std::function<void(Result<std::optional<std::string>>)> done) {
    m_calls.push_back({Call::ChooseFolder, title, {}});
    perform([this, title, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::ChooseFolder, title))
            return done(Result<std::optional<std::string>>::failure(failure->error));
        done(Result<std::optional<std::string>>::success(m_chooserAnswer));
    });
}

void FakeHost::fileExists(const std::string& path, std::function<void(Result<bool>)> done) {
    m_calls.push_back({Call::FileExists, path, {}});
    perform([this, path, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::FileExists, path))
            return done(Result<bool>::failure(failure->error));
        done(Result<bool>::success(existsAt(resolve(path))));
    });
}

void FakeHost::fileIdentity(const std::string& path,
                            std::function<void(Result<std::optional<norel::FileIdentity>>)> done) {
    using Answer = Result<std::optional<norel::FileIdentity>>;
    m_calls.push_back({Call::FileIdentity, path, {}});
    perform([this, path, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::FileIdentity, path))
            return done(Answer::failure(failure->error));
        struct stat info {};
        if (::stat(resolve(path).c_str(), &info) != 0)
            return done(Answer::success(std::nullopt));
        done(Answer::success(norel::FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                                 static_cast<std::uint64_t>(info.st_ino)}));
    });
}

void FakeHost::fileStamps(std::vector<std::string> paths,
                          std::function<void(Result<std::vector<std::optional<norel::FileStamp>>>)> done) {
    using Stamps = std::vector<std::optional<norel::FileStamp>>;
    for (const std::string& path : paths)
        m_calls.push_back({Call::FileStamp, path, {}});
    perform([this, paths = std::move(paths), done = std::move(done)] {
        Stamps stamps;
        for (const std::string& path : paths) {
            struct stat info {};
            if (failureFor(Call::FileStamp, path) || ::stat(resolve(path).c_str(), &info) != 0) {
                stamps.push_back(std::nullopt);
                continue;
            }
            const std::int64_t modified =
                static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
            stamps.push_back(norel::FileStamp{static_cast<std::int64_t>(info.st_size), modified,
                                              nowNs - modified >= norel::kStampSettledNs});
        }
        done(Result<Stamps>::success(std::move(stamps)));
    });
}

void FakeHost::watchFiles(const std::string& folder, const std::vector<std::string>& files,
                          std::function<void()> changed) {
    m_watchedFolder = folder;
    m_watchedFiles = folder.empty() ? std::vector<std::string>() : files;
    m_changed = folder.empty() ? std::function<void()>() : std::move(changed);
}

void FakeHost::writeOutside(const std::string& path, const std::string& bytes) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A time of its own, well apart from the host's writes, so that the quick
    // test never takes the new text for the old one however fast the test runs.
    struct stat info {};
    ::stat(path.c_str(), &info);
    m_outsideClock = std::max<std::int64_t>(m_outsideClock, info.st_mtim.tv_sec) + 10;
    const struct timespec times[2] = {{m_outsideClock, 0}, {m_outsideClock, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    reportChange();
}

void FakeHost::removeOutside(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    reportChange();
}

void FakeHost::reportChange() {
    if (m_changed) {
        auto changed = m_changed; // may watch again while it runs
        changed();
    }
}

void FakeHost::readTextFile(const std::string& path, std::function<void(Result<std::string>)> done) {
    m_calls.push_back({Call::ReadTextFile, path, {}});
    perform([this, path, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::ReadTextFile, path))
            return done(Result<std::string>::failure(failure->error));
        std::ifstream in(resolve(path), std::ios::binary);
        if (!in)
            return done(Result<std::string>::failure("failed to open file at path: " + path +
                                                     " with error: " + reason(errno)));
        // Decoded as the real host does: invalid UTF-8 replaced, one leading
        // byte-order mark dropped.
        done(Result<std::string>::success(decodeUtf8Text(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()))));
    });
}

Result<Unit> FakeHost::writeNow(const std::string& path, const std::string& text) {
    if (const Failure* failure = failureFor(Call::WriteTextFile, path))
        return Result<Unit>::failure(failure->error);
    if (!fitsTextFileLimit(text))
        return Result<Unit>::failure(tooLargeToWriteError(path));
    std::ofstream out(resolve(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return Result<Unit>::failure("failed to open file at path: " + path +
                                     " with error: " + reason(errno));
    out << text;
    out.close();
    if (!out)
        return Result<Unit>::failure("failed to write bytes to file at path: " + path +
                                     " with error: " + reason(errno));
    return Result<Unit>::success({});
}

void FakeHost::writeTextFile(const std::string& path, const std::string& text,
                             std::function<void(Result<Unit>)> done) {
    m_calls.push_back({Call::WriteTextFile, path, {}});
    perform([this, path, text, done = std::move(done)] {
        Result<Unit> written = writeNow(path, text);
        if (m_reportOwnWrites)
            reportChange();
        done(written);
    });
}

// Recorded as one write per file, in order; a failure stops there, the files
// before it written, as the real batch leaves them.
void FakeHost::writeTextFiles(std::vector<FileText> files, std::function<void(Result<Unit>)> done) {
    for (const FileText& file : files)
        m_calls.push_back({Call::WriteTextFile, file.path, {}});
    perform([this, files = std::move(files), done = std::move(done)] {
        Result<Unit> outcome = Result<Unit>::success({});
        for (const FileText& file : files) {
            outcome = writeNow(file.path, file.text);
            if (!outcome.ok())
                break;
        }
        // The real watcher tells of a save before the host answers it.
        if (m_reportOwnWrites)
            reportChange();
        done(outcome);
    });
}

void FakeHost::removeFile(const std::string& path, std::function<void(Result<Unit>)> done) {
    m_calls.push_back({Call::RemoveFile, path, {}});
    perform([this, path, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::RemoveFile, path))
            return done(Result<Unit>::failure(failure->error));
        const std::string actual = resolve(path);
        if (!existsAt(actual))
            return done(Result<Unit>::failure("failed to get metadata of path: " + path +
                                              " with error: " + reason(ENOENT)));
        std::error_code error;
        fs::remove(actual, error);
        if (error)
            return done(
                Result<Unit>::failure("failed to remove path: " + path + " with error: " + reason(error)));
        done(Result<Unit>::success({}));
    });
}

void FakeHost::renameFile(const std::string& from, const std::string& to,
                          std::function<void(Result<Unit>)> done) {
    m_calls.push_back({Call::RenameFile, from, to});
    perform([this, from, to, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::RenameFile, from))
            return done(Result<Unit>::failure(failure->error));
        const std::string source = resolve(from);
        std::error_code error;
        if (m_caseInsensitive) {
            // Another entry that the target names without regard to case is
            // replaced, as the disk would do.
            const std::string existing = resolve(to);
            if (existing != source && existing != to && existsAt(existing))
                fs::remove(existing, error);
        }
        if (!error)
            fs::rename(source, to, error);
        if (error)
            return done(Result<Unit>::failure("failed to write bytes to file at path: " + to +
                                              " with error: " + reason(error)));
        done(Result<Unit>::success({}));
    });
}

} // namespace norel::test

namespace norel::test {

void FakeHost::removeSaveLeftovers(const std::string& folder, std::function<void(Result<Unit>)> done) {
    m_calls.push_back({Call::RemoveSaveLeftovers, folder, {}});
    perform([this, folder, done = std::move(done)] {
        if (const Failure* failure = failureFor(Call::RemoveSaveLeftovers, folder))
            return done(Result<Unit>::failure(failure->error));
        // The real host's pattern: ".norel-save-<digits>.tmp", a plain file.
        const std::string prefix = ".norel-save-";
        const std::string suffix = ".tmp";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(resolve(folder), error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
                !endsWith(name, suffix))
                continue;
            const std::string digits =
                name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            if (digits.find_first_not_of("0123456789") == std::string::npos &&
                entry.is_symlink(error) == false && entry.is_regular_file(error))
                fs::remove(entry.path(), error);
        }
        done(Result<Unit>::success({}));
    });
}

} // namespace norel::test
