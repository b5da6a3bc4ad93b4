#include "support/fake_host.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace fs = std::filesystem;

namespace norel::test {

FakeHost::FakeHost() = default;

void FakeHost::failOn(Call call, std::string pathEnding, std::string error) {
    m_faulty.failOn(call, std::move(pathEnding), std::move(error));
}

std::size_t FakeHost::count(Call call) const {
    const auto& all = calls();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const Record& r) { return r.call == call; }));
}

void FakeHost::setCaseInsensitive(bool ignoreCase) {
    if (ignoreCase)
        m_faulty.setInner(m_caseInsensitive);
    else
        m_faulty.setInner(m_access);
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

void FakeHost::chooseFolder(const std::string& title,
                            std::function<void(Result<std::optional<std::string>>)> done) {
    m_faulty.record({Call::ChooseFolder, title, {}});
    perform([this, title, done = std::move(done)] {
        if (const std::string* error = m_faulty.failureFor(Call::ChooseFolder, title))
            return done(Result<std::optional<std::string>>::failure(*error));
        if (m_chooserAnswer)
            m_granted.grant(*m_chooserAnswer);
        done(Result<std::optional<std::string>>::success(m_chooserAnswer));
    });
}

void FakeHost::runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) {
    perform([this, job = std::move(job), done = std::move(done)] {
        m_faulty.takeWrote();
        job(m_faulty);
        // The app's host drops them while the answer is on its way; here the
        // answer comes after, so that a test sees the folder as it then stays.
        m_access.dropSetAside();
        // The real watcher tells of the host's own writes before it answers.
        if (m_faulty.takeWrote() && m_reportOwnWrites)
            reportChange();
        done();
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

} // namespace norel::test
