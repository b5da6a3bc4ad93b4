// An open whose zone files take more than a moment to read shows how many
// of them are read, with a busy cursor, and the window answers meanwhile.
#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "ports/host_services.h"
#include "support/forwarding_files.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"
#include "ui/frame/root_view.h"
#include "ui/text/text_catalogue.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMetaObject>
#include <QTest>
#include <QThreadPool>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

// The real file work on a worker thread, as the app's host does it, where
// reading the file whose name ends with `gate` waits until the test opens it.
class SlowDiskHost final : public HostServices {
  public:
    // With a single worker thread, file jobs run one after another in the order they were started.
    SlowDiskHost(std::string folder, std::string gate)
        : m_folder(std::move(folder)), m_gate(std::move(gate)) {
        m_worker.setMaxThreadCount(1);
    }
    // Opening the gate first lets a read that is still waiting finish, so waitForDone returns
    // before the members it uses are destroyed.
    ~SlowDiskHost() override {
        open();
        m_worker.waitForDone();
    }

    // Lets the waiting read go on.
    void open() {
        // The flag is set under the mutex, so a reader checking the predicate cannot miss the
        // notification.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

    // The folder is granted before the answer, and the answer is queued to m_context's thread, so
    // done never runs inside this call.
    void chooseFolder(const std::string&,
                      std::function<void(Result<std::optional<std::string>>)> done) override {
        m_granted.grant(m_folder);
        QMetaObject::invokeMethod(
            &m_context, [this, done] { done(Result<std::optional<std::string>>::success(m_folder)); },
            Qt::QueuedConnection);
    }
    // The job uses the gated files on the worker thread, and its done callback is posted back to
    // the thread that owns m_context.
    void runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) override {
        m_worker.start([this, job = std::move(job), done = std::move(done)] {
            job(m_files);
            QMetaObject::invokeMethod(&m_context, done, Qt::QueuedConnection);
        });
    }
    // Watching files and opening external items do nothing in this host.
    void watchFiles(const std::string&, const std::vector<std::string>&, std::function<void()>) override {}
    void openExternal(const std::string&) override {}

  private:
    // Every call is passed through to the real file access, except that reading the gated file
    // blocks until open() is called.
    class GatedFiles : public norel::test::ForwardingFiles {
      public:
        GatedFiles(FileSystem& inner, SlowDiskHost& host) : ForwardingFiles(inner), m_host(host) {}
        Result<std::string> readText(const std::string& path) override {
            if (path.ends_with(m_host.m_gate)) {
                std::unique_lock lock(m_host.m_mutex);
                // Waiting on the predicate covers spurious wakeups and an open() that came before
                // the wait.
                m_host.m_opened.wait(lock, [this] { return m_host.m_open; });
            }
            return ForwardingFiles::readText(path);
        }

      private:
        SlowDiskHost& m_host;
    };

    std::string m_folder;
    std::string m_gate;
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    platform::GrantedFolders m_granted;
    // Members are built in the order they are declared, so m_granted exists before m_access uses
    // it and m_access before m_files.
    platform::FileAccess m_access{m_granted};
    GatedFiles m_files{m_access, *this};
    // m_context belongs to the thread that builds the host, here the test's thread, so queued
    // callbacks run on that thread's event loop.
    QObject m_context;
    QThreadPool m_worker;
};

bool busyCursorShown() {
    // Only the top override cursor is checked, and it has to be the busy shape.
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

TEST(LoadProgressTest, AnOpenThatTakesAMomentShowsTheZonesReadOfTheirTotal) {
    TextCatalogue::instance().setLanguage(Language::French);
    norel::test::TempDir dir;
    std::string entries;
    // Ten zones go into the registry, with their entries joined by commas, and each one gets a
    // minimal zone file.
    for (int i = 1; i <= 10; ++i) {
        const std::string id = std::to_string(i);
        entries += std::string(i > 1 ? "," : "") + R"({"id": )" + id + R"(, "name": "Zone )" + id +
                   R"(", "filename": "Zone)" + id + R"(", "icon": ""})";
        dir.write("Zone" + id + ".json", R"({"zone_id": )" + id + R"(, "room_name": "Zone", "devices": {}})");
    }
    dir.write("zones.config.json", R"({"zones": [)" + entries + "]}");
    // The leading slash limits the gate to the file named exactly Zone4.json.
    SlowDiskHost host(dir.path(), "/Zone4.json");
    norel::test::ManualScheduler scheduler;
    norel::test::RecordingReporter reporter;
    {
        RootView root(host, scheduler, reporter);
        root.resize(1200, 800);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        driver::click(driver::find(&root, QStringLiteral("openProjectButton")));

        // Three files read, the fourth still on its way.
        const auto line = [&root] { return driver::find<QLabel>(&root, QStringLiteral("loadProgressText")); };
        ASSERT_TRUE(driver::waitUntil([&] { return driver::shown(line()); }));
        // The one worker reads the zone files in order and blocks on Zone4, so three have been
        // read when the line first shows.
        EXPECT_EQ(line()->text(), QStringLiteral("⏳ Chargement des zones : 3 sur 10"));
        EXPECT_TRUE(busyCursorShown());
        // No zone counts as loaded while the open is still under way.
        EXPECT_TRUE(root.workspace().state().loadedZones.empty());

        // The window answers meanwhile: the language changes, the line with it.
        driver::click(driver::find(&root, QStringLiteral("headerLanguage")));
        EXPECT_TRUE(
            driver::waitUntil([&] { return line()->text() == QStringLiteral("⏳ Loading zones: 3 of 10"); }));

        // Releasing the gate lets the remaining reads finish.
        host.open();
        // The open is done once the workspace is no longer busy and the progress line is hidden.
        ASSERT_TRUE(driver::waitUntil([&] { return !root.workspace().isBusy() && !driver::shown(line()); }));
        EXPECT_EQ(root.workspace().state().loadedZones.size(), 10u);
        // The busy cursor is removed when loading ends.
        EXPECT_FALSE(QApplication::overrideCursor());
    }
    // The language switch above would otherwise carry over into later tests through the shared
    // catalogue.
    TextCatalogue::instance().setLanguage(Language::French);
}

} // namespace
} // namespace norel::ui::test
