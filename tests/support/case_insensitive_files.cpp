#include "support/case_insensitive_files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace norel::test {

namespace {

std::string foldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool existsAt(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

} // namespace

std::string CaseInsensitiveFiles::resolve(const std::string& path) {
    if (existsAt(path))
        return path;
    const fs::path requested(path);
    const std::string wanted = foldCase(requested.filename().string());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(requested.parent_path(), error))
        if (foldCase(entry.path().filename().string()) == wanted)
            return entry.path().string();
    return path;
}

Result<bool> CaseInsensitiveFiles::exists(const std::string& path) {
    return inner().exists(resolve(path));
}

Result<std::optional<FileIdentity>> CaseInsensitiveFiles::identity(const std::string& path) {
    return inner().identity(resolve(path));
}

std::vector<std::optional<FileStamp>> CaseInsensitiveFiles::stamps(const std::vector<std::string>& paths) {
    std::vector<std::string> resolved;
    resolved.reserve(paths.size());
    for (const std::string& path : paths)
        resolved.push_back(resolve(path));
    return inner().stamps(resolved);
}

Result<std::string> CaseInsensitiveFiles::readText(const std::string& path) {
    return inner().readText(resolve(path));
}

Result<Unit> CaseInsensitiveFiles::writeText(const std::string& path, std::string_view text) {
    return inner().writeText(resolve(path), text);
}

Result<Unit> CaseInsensitiveFiles::writeTexts(const std::vector<FileText>& files) {
    std::vector<FileText> resolved;
    resolved.reserve(files.size());
    for (const FileText& file : files) {
        resolved.push_back(file);
        resolved.back().path = resolve(file.path);
    }
    return inner().writeTexts(resolved);
}

Result<Unit> CaseInsensitiveFiles::remove(const std::string& path) {
    return inner().remove(resolve(path));
}

Result<Unit> CaseInsensitiveFiles::rename(const std::string& from, const std::string& to) {
    const std::string source = resolve(from);
    // Another entry that the target names without regard to case is
    // replaced, as the disk would do.
    const std::string existing = resolve(to);
    if (existing != source && existing != to && existsAt(existing)) {
        const Result<Unit> removed = inner().remove(existing);
        if (!removed.ok())
            return removed;
    }
    return inner().rename(source, to);
}

Result<Unit> CaseInsensitiveFiles::copy(const std::string& from, const std::string& to) {
    return inner().copy(resolve(from), resolve(to));
}

void CaseInsensitiveFiles::removeSaveLeftovers(const std::string& folder) {
    inner().removeSaveLeftovers(resolve(folder));
}

} // namespace norel::test
