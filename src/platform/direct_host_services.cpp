#include "platform/direct_host_services.h"

#include <chrono>
#include <utility>

namespace norel::shell {

DirectHostServices::DirectHostServices(std::string folder, Scheduler& scheduler)
    : m_folder(std::move(folder)), m_scheduler(scheduler) {
    m_granted.grant(m_folder);
}

template <typename T> void DirectHostServices::answer(Result<T> result, std::function<void(Result<T>)> done) {
    m_scheduler.runAfter(
        std::chrono::milliseconds(0),
        [result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); });
}

void DirectHostServices::chooseFolder(const std::string&,
                                      std::function<void(Result<std::optional<std::string>>)> done) {
    answer(Result<std::optional<std::string>>::success(m_folder), std::move(done));
}

void DirectHostServices::fileExists(const std::string& path, std::function<void(Result<bool>)> done) {
    answer(m_files.exists(path), std::move(done));
}

void DirectHostServices::fileIdentity(const std::string& path,
                                      std::function<void(Result<std::optional<FileIdentity>>)> done) {
    answer(m_files.identity(path), std::move(done));
}

void DirectHostServices::fileStamps(std::vector<std::string> paths,
                                    std::function<void(Result<std::vector<std::optional<FileStamp>>>)> done) {
    answer(Result<std::vector<std::optional<FileStamp>>>::success(m_files.stamps(paths)), std::move(done));
}

void DirectHostServices::readTextFile(const std::string& path,
                                      std::function<void(Result<std::string>)> done) {
    answer(m_files.readText(path), std::move(done));
}

void DirectHostServices::writeTextFile(const std::string& path, const std::string& text,
                                       std::function<void(Result<Unit>)> done) {
    answer(m_files.writeText(path, text), std::move(done));
}

void DirectHostServices::writeTextFiles(std::vector<FileText> files, std::function<void(Result<Unit>)> done) {
    answer(m_files.writeTexts(files), std::move(done));
}

void DirectHostServices::removeFile(const std::string& path, std::function<void(Result<Unit>)> done) {
    answer(m_files.remove(path), std::move(done));
}

void DirectHostServices::renameFile(const std::string& from, const std::string& to,
                                    std::function<void(Result<Unit>)> done) {
    answer(m_files.rename(from, to), std::move(done));
}

void DirectHostServices::removeSaveLeftovers(const std::string& folder,
                                             std::function<void(Result<Unit>)> done) {
    answer(m_files.removeSaveLeftovers(folder), std::move(done));
}

void DirectHostServices::watchFiles(const std::string&, const std::vector<std::string>&,
                                    std::function<void()>) {}

void DirectHostServices::openExternal(const std::string&) {}

} // namespace norel::shell
