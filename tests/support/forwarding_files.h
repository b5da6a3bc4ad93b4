/*
 * Defines a FileSystem decorator whose every override passes its arguments unchanged to a target
 * file system and returns that result. Subclasses override only the calls they alter and reach the
 * target through inner(). The target is held by pointer, so setInner can swap it while the
 * decorator stays in place.
 */
#pragma once

#include "ports/file_system.h"

namespace norel::test {

// A file system that hands every call to another one: the base of the
// tests' decorators, which override only what they change.
class ForwardingFiles : public FileSystem {
  public:
    // Stores only the address, so the decorator does not own inner, which must outlive it unless
    // setInner replaces it first.
    explicit ForwardingFiles(FileSystem& inner) : m_inner(&inner) {}

    void setInner(FileSystem& inner) { m_inner = &inner; }
    FileSystem& inner() const { return *m_inner; }

    Result<bool> exists(const std::string& path) override { return m_inner->exists(path); }
    Result<std::optional<FileIdentity>> identity(const std::string& path) override {
        return m_inner->identity(path);
    }
    std::vector<std::optional<FileStamp>> stamps(const std::vector<std::string>& paths) override {
        return m_inner->stamps(paths);
    }
    Result<std::string> readText(const std::string& path) override { return m_inner->readText(path); }
    Result<Unit> writeText(const std::string& path, std::string_view text) override {
        return m_inner->writeText(path, text);
    }
    Result<Unit> writeTexts(const std::vector<FileText>& files) override {
        return m_inner->writeTexts(files);
    }
    Result<Unit> copy(const std::string& from, const std::string& to) override {
        return m_inner->copy(from, to);
    }
    Result<Unit> remove(const std::string& path) override { return m_inner->remove(path); }
    Result<Unit> rename(const std::string& from, const std::string& to) override {
        return m_inner->rename(from, to);
    }
    void removeSaveLeftovers(const std::string& folder) override { m_inner->removeSaveLeftovers(folder); }

  private:
    // Never null, because both the constructor and setInner take a reference.
    FileSystem* m_inner;
};

} // namespace norel::test
