#include "platform/granted_folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace norel::platform {

namespace {

constexpr std::string_view kForbiddenPath = "forbidden path: ";

// The same bound the system puts on a chain of links, so that a loop of
// links is refused instead of followed for ever.
constexpr int kMaxLinkHops = 40;

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letters A-Z match a-z; every other byte (including every byte of a
// non-ASCII character) must match exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// A name the user may reach inside a granted folder: not empty, not a
// special entry, not hidden.
bool isAllowedEntryName(std::string_view name) {
    return !name.empty() && name.front() != '.';
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> resolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return std::nullopt;
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string joined = folder;
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

struct SplitPath {
    std::string parent;
    std::string name;
};

// Splits an absolute path at its last separator.
SplitPath splitLast(const std::string& path) {
    const size_t slash = path.rfind('/');
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// Absolute, and every component a plain name: "..", "." and empty components
// (doubled or trailing separators) could make the text say one folder while
// the system reaches another.
bool isPlainAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return false;
    if (path == "/")
        return true;
    size_t start = 1;
    while (true) {
        const size_t end = path.find('/', start);
        const std::string_view component =
            std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

void GrantedFolders::grant(const std::string& folder) {
    const std::string given = withoutTrailingSeparators(folder);
    const std::optional<std::string> resolved = resolvedPath(given);
    std::lock_guard lock(m_mutex);
    for (const std::optional<std::string>& form : {std::optional<std::string>(given), resolved}) {
        if (form && !form->empty() && std::find(m_folders.begin(), m_folders.end(), *form) == m_folders.end())
            m_folders.push_back(*form);
    }
}

bool GrantedFolders::matchesGranted(const std::string& folder) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_folders.begin(), m_folders.end(),
                       [&](const std::string& granted) { return equalIgnoringAsciiCase(granted, folder); });
}

Result<std::string> GrantedFolders::check(const std::string& path) const {
    const auto forbidden = [&] { return Result<std::string>::failure(std::string(kForbiddenPath) + path); };
    if (!isPlainAbsolutePath(path))
        return forbidden();
    if (path == "/")
        return matchesGranted(path) ? Result<std::string>::success(path) : forbidden();

    SplitPath split = splitLast(path);
    std::string parent;
    if (const std::optional<std::string> resolved = resolvedPath(split.parent)) {
        parent = *resolved;
    } else if (matchesGranted(split.parent)) {
        // The folder is gone or spelled in another letter case on a
        // case-sensitive disk: nothing there can be reached through a link,
        // and the operation itself will report what the system says.
        parent = split.parent;
    } else {
        return forbidden();
    }
    std::string name = split.name;

    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const std::string entry = joinPath(parent, name);
        struct stat info {};
        const bool isLink = ::lstat(entry.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        if (!isLink) {
            if (matchesGranted(entry) || (isAllowedEntryName(name) && matchesGranted(parent)))
                return Result<std::string>::success(entry);
            return forbidden();
        }
        // A link is judged by what it leads to, so that a link inside a
        // granted folder cannot carry an operation out of it.
        std::optional<std::string> target = linkTarget(entry);
        if (!target)
            return forbidden();
        if (target->front() != '/')
            *target = joinPath(parent, *target);
        split = splitLast(*target);
        const std::optional<std::string> targetParent = resolvedPath(split.parent);
        if (!targetParent)
            return forbidden();
        parent = *targetParent;
        name = split.name;
    }
    return forbidden();
}

} // namespace norel::platform
