/*
 * Remembers per path what the workspace last read or wrote and tells which files on disk no longer
 * match it. knownStamps feeds lookAtFiles, which reads only the files whose stamp moved. judge
 * then checks each look against m_seen: a matching hash only updates the stamp, and anything else
 * becomes Changed or Removed. rememberDocument only fills an entry that another call already made.
 */
#include "workspace/file_memory.h"

namespace norel {

namespace {

// Only a settled stamp is worth keeping as a quick test.
std::optional<FileStamp> trusted(const std::optional<FileStamp>& stamp) {
    // Dropping an unsettled stamp makes knownStamps give none for the path, so the next look
    // rereads the text.
    return stamp && stamp->settled ? stamp : std::nullopt;
}

bool sameDocument(const std::shared_ptr<const Json>& a, const std::shared_ptr<const Json>& b) {
    // Equal pointers match, both null included; one null and one set differ.
    return a == b || (a && b && *a == *b);
}

} // namespace

// Each byte, taken unsigned, is xored in and the value multiplied, wrapping modulo 2^64; an empty
// text returns the start value.
std::uint64_t textHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<FileLook> lookAtFiles(FileSystem& files, const std::vector<std::string>& paths,
                                  const std::vector<std::optional<FileStamp>>& known, bool readAll) {
    std::vector<std::optional<FileStamp>> stamps = files.stamps(paths);
    // On an answer of the wrong length every path counts as not there, so nothing is read.
    if (stamps.size() != paths.size())
        stamps.assign(paths.size(), std::nullopt);
    std::vector<FileLook> looks;
    looks.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        FileLook look{paths[i], stamps[i], std::nullopt};
        // A path beyond known, or without a known stamp, is read whenever a stamp is found.
        const bool sameStamp = i < known.size() && known[i] && stamps[i] && *known[i] == *stamps[i];
        if (stamps[i] && (readAll || !sameStamp))
            look.text = files.readText(paths[i]);
        looks.push_back(std::move(look));
    }
    return looks;
}

void FileMemory::rememberRead(const std::string& path, std::uint64_t hash,
                              const std::optional<FileStamp>& stamp) {
    // Replaces the whole entry, clearing the document and any unsure write.
    m_seen[path] = Seen{hash, trusted(stamp), nullptr, std::nullopt};
}

void FileMemory::rememberDocument(const std::string& path, std::shared_ptr<const Json> document) {
    const auto it = m_seen.find(path);
    if (it != m_seen.end())
        it->second.document = std::move(document);
}

void FileMemory::rememberWritten(const std::string& path, std::uint64_t hash,
                                 std::shared_ptr<const Json> document) {
    // With no stamp kept, the next look rereads the file and judge matches it by hash.
    m_seen[path] = Seen{hash, std::nullopt, std::move(document), std::nullopt};
}

void FileMemory::rememberUnsureWrite(const std::string& path, std::uint64_t hash,
                                     std::shared_ptr<const Json> document) {
    const bool known = m_seen.count(path) != 0;
    Seen& file = m_seen[path];
    // An unknown path becomes absent; a known one keeps its absent flag, since its old text may
    // still be there.
    file.absent = !known || file.absent;
    file.stamp.reset();
    file.written = std::make_pair(hash, std::move(document));
}

void FileMemory::acceptAsSeen(const FileLook& look) {
    Seen& file = m_seen[look.path];
    // No stamp, no text or a failed read all count as nothing there.
    if (!look.stamp || !look.text || !look.text->ok()) {
        file.absent = true;
        file.stamp.reset();
    } else {
        file.absent = false;
        file.hash = textHash(look.text->value());
        file.stamp = trusted(look.stamp);
    }
    file.written.reset();
}

void FileMemory::moved(const std::string& from, const std::string& to) {
    const auto it = m_seen.find(from);
    if (it == m_seen.end())
        return;
    Seen file = it->second;
    m_seen.erase(it);
    file.stamp.reset(); // the folder's entry changed
    m_seen[to] = std::move(file);
}

bool FileMemory::differs(const std::string& path, const std::shared_ptr<const Json>& document) const {
    const auto it = m_seen.find(path);
    return it == m_seen.end() || it->second.absent || !sameDocument(it->second.document, document);
}

bool FileMemory::wasThere(const std::string& path) const {
    const auto it = m_seen.find(path);
    return it != m_seen.end() && !it->second.absent;
}

std::vector<std::pair<std::uint64_t, std::shared_ptr<const Json>>>
FileMemory::knownTexts(const std::string& path) const {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Json>>> texts;
    const auto it = m_seen.find(path);
    if (it == m_seen.end())
        return texts;
    if (!it->second.absent && it->second.document)
        texts.emplace_back(it->second.hash, it->second.document);
    // The read text counts only when present with a document; the unsure write counts only with a
    // document.
    if (it->second.written && it->second.written->second)
        texts.push_back(*it->second.written);
    return texts;
}

std::vector<std::optional<FileStamp>> FileMemory::knownStamps(const std::vector<std::string>& paths) const {
    std::vector<std::optional<FileStamp>> stamps;
    stamps.reserve(paths.size());
    for (const std::string& path : paths) {
        const auto it = m_seen.find(path);
        stamps.push_back(it != m_seen.end() ? it->second.stamp : std::nullopt);
    }
    return stamps;
}

FileChecks FileMemory::judge(std::vector<FileLook> looks, bool readAll) {
    FileChecks changes;
    for (FileLook& look : looks) {
        const auto it = m_seen.find(look.path);
        // A missing file that was never seen, or was seen absent, is not reported unless readAll
        // is set.
        if (!look.stamp) {
            if (wasThere(look.path) || readAll)
                changes.push_back({look.path, OnDisk::Removed, std::nullopt});
            continue;
        }
        if (!look.text)
            continue; // the same stamp as last seen
        Result<std::string> text = std::move(*look.text);
        // Only a successful read of a known path without readAll may match by hash; anything else
        // is Changed.
        if (text.ok() && it != m_seen.end() && !readAll) {
            Seen& file = it->second;
            const std::uint64_t hash = textHash(text.value());
            if (file.written && file.written->first == hash) {
                // The text of a save that failed after writing this file.
                file = Seen{hash, trusted(look.stamp), file.written->second, std::nullopt};
                continue;
            }
            if (!file.absent && file.hash == hash) {
                file.stamp = trusted(look.stamp); // the same text: only the stamp moved
                continue;
            }
        }
        changes.push_back({look.path, OnDisk::Changed, look.stamp, std::move(text)});
    }
    return changes;
}

} // namespace norel
