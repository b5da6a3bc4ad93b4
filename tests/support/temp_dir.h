#pragma once

#include <string>
#include <vector>

namespace norel::test {

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Paths are absolute, without a
// trailing separator, as the folder chooser returns them.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // The path of an entry of the folder: path() + "/" + name.
    std::string file(const std::string& name) const;

    // Byte-exact file access, for setting up and checking a folder.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const; // "" when the file cannot be read
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;
    // Names of the folder's entries, sorted.
    std::vector<std::string> list() const;

  private:
    std::string m_path;
};

} // namespace norel::test
