/*
 * Wraps one folder made by mkdtemp, with helpers that build each path from the folder's path and
 * an entry name. Every helper except `list` ignores file-system errors.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace norel::test {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "norel-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so `pattern` then holds the name of the
    // folder it created.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // Resolved, so that paths compare equal to what the file system reports.
    m_path = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return m_path + "/" + name;
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // trunc replaces any earlier content, so the file holds exactly `bytes` afterwards.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link still counts as present.
    return fs::exists(fs::symlink_status(file(name), ignored));
}

void TempDir::remove(const std::string& name) const {
    std::error_code ignored;
    fs::remove(file(name), ignored);
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // The order of directory iteration is unspecified, and sorting makes the lists comparable
    // between runs.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace norel::test
