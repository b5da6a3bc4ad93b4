#include "support/faulty_files.h"

namespace norel::test {

namespace {

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

void FaultyFiles::failOn(HostCall call, std::string pathEnding, std::string error) {
    m_failures.push_back({call, std::move(pathEnding), std::move(error)});
}

const std::string* FaultyFiles::failureFor(HostCall call, const std::string& path) const {
    static const std::string ended = "the editor was killed";
    const bool change = call == HostCall::WriteTextFile || call == HostCall::RemoveFile ||
                        call == HostCall::RenameFile || call == HostCall::CopyFile;
    if (change && m_changesLeft) {
        if (*m_changesLeft == 0)
            return &ended;
        --*m_changesLeft;
    }
    for (const auto& failure : m_failures)
        if (failure.call == call && endsWith(path, failure.pathEnding))
            return &failure.error;
    return nullptr;
}

bool FaultyFiles::takeWrote() {
    const bool wrote = m_wrote;
    m_wrote = false;
    return wrote;
}

Result<bool> FaultyFiles::exists(const std::string& path) {
    record({HostCall::FileExists, path, {}});
    if (const std::string* error = failureFor(HostCall::FileExists, path))
        return Result<bool>::failure(*error);
    return inner().exists(path);
}

Result<std::optional<FileIdentity>> FaultyFiles::identity(const std::string& path) {
    record({HostCall::FileIdentity, path, {}});
    if (const std::string* error = failureFor(HostCall::FileIdentity, path))
        return Result<std::optional<FileIdentity>>::failure(*error);
    return inner().identity(path);
}

std::vector<std::optional<FileStamp>> FaultyFiles::stamps(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        record({HostCall::FileStamp, path, {}});
    std::vector<std::optional<FileStamp>> found = inner().stamps(paths);
    for (std::size_t i = 0; i < paths.size() && i < found.size(); ++i)
        if (failureFor(HostCall::FileStamp, paths[i]))
            found[i].reset();
    return found;
}

Result<std::string> FaultyFiles::readText(const std::string& path) {
    record({HostCall::ReadTextFile, path, {}});
    if (const std::string* error = failureFor(HostCall::ReadTextFile, path))
        return Result<std::string>::failure(*error);
    return inner().readText(path);
}

Result<Unit> FaultyFiles::writeText(const std::string& path, std::string_view text) {
    record({HostCall::WriteTextFile, path, {}});
    if (const std::string* error = failureFor(HostCall::WriteTextFile, path))
        return Result<Unit>::failure(*error);
    m_wrote = true;
    return inner().writeText(path, text);
}

Result<Unit> FaultyFiles::writeTexts(const std::vector<FileText>& files) {
    // One batch asks for every file, whatever happens on disk.
    for (const FileText& file : files)
        record({HostCall::WriteTextFile, file.path, {}});
    std::vector<FileText> before;
    for (const FileText& file : files) {
        if (const std::string* error = failureFor(HostCall::WriteTextFile, file.path)) {
            if (!before.empty()) {
                m_wrote = true;
                const Result<Unit> written = inner().writeTexts(before);
                if (!written.ok())
                    return written;
            }
            return Result<Unit>::failure(*error);
        }
        before.push_back(file);
    }
    m_wrote = true;
    return inner().writeTexts(files);
}

Result<Unit> FaultyFiles::remove(const std::string& path) {
    record({HostCall::RemoveFile, path, {}});
    if (const std::string* error = failureFor(HostCall::RemoveFile, path))
        return Result<Unit>::failure(*error);
    return inner().remove(path);
}

Result<Unit> FaultyFiles::rename(const std::string& from, const std::string& to) {
    record({HostCall::RenameFile, from, to});
    if (const std::string* error = failureFor(HostCall::RenameFile, from))
        return Result<Unit>::failure(*error);
    return inner().rename(from, to);
}

Result<Unit> FaultyFiles::copy(const std::string& from, const std::string& to) {
    record({HostCall::CopyFile, from, to});
    if (const std::string* error = failureFor(HostCall::CopyFile, from))
        return Result<Unit>::failure(*error);
    m_wrote = true;
    return inner().copy(from, to);
}

void FaultyFiles::removeSaveLeftovers(const std::string& folder) {
    record({HostCall::RemoveSaveLeftovers, folder, {}});
    if (failureFor(HostCall::RemoveSaveLeftovers, folder))
        return;
    inner().removeSaveLeftovers(folder);
}

} // namespace norel::test
