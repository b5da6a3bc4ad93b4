// What the app keeps for the desktop: the project last opened (where the
// folder chooser starts) and Qt's own texts in the interface language.
#include "app/desktop_memory.h"
#include "platform/qt_host_services.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/memory_preferences.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/text/text_catalogue.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace norel::app {
namespace {

// Each open through the fake chooser stores that folder in preferences, and the chooser then
// starts in the folder's parent; reopening first after second shows the latest open wins.
TEST(DesktopMemory, TheChooserStartsNextToTheProjectLastOpened) {
    test::TempDir first;
    test::TempDir second;
    first.write("zones.config.json", "{\n  \"zones\": []\n}");
    second.write("zones.config.json", "{\n  \"zones\": []\n}");
    test::FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    test::MemoryPreferences preferences;
    Workspace workspace(host, scheduler, reporter);
    rememberOpenedProjects(workspace, preferences);

    // Nothing opened yet: the home folder.
    EXPECT_EQ(lastProjectFolder(preferences), std::nullopt);
    EXPECT_EQ(platform::chooserStartFolder(lastProjectFolder(preferences)), QDir::homePath());

    for (const test::TempDir* project : {&first, &second, &first}) {
        host.setChooserAnswer(project->path());
        workspace.openProject();
        ASSERT_EQ(workspace.state().currentView, "editor");
        const QString folder = QString::fromStdString(project->path());
        EXPECT_EQ(lastProjectFolder(preferences), folder);
        // Both sides are compared as canonical paths, so two spellings of the same temporary
        // folder, for example through a link, still match.
        EXPECT_EQ(QDir(platform::chooserStartFolder(lastProjectFolder(preferences))).canonicalPath(),
                  QFileInfo(folder).dir().canonicalPath());
    }
    // An edit or a save does not write the same folder again.
    const int writes = preferences.writes;
    workspace.updateZoneData(999, "room_name", "x");
    EXPECT_EQ(preferences.writes, writes);
}

// A path that no longer exists, an empty value and a failing read all fall back to the home
// folder, all through the same preferences object.
TEST(DesktopMemory, AFolderThatIsGoneOrUnreadableStartsAtHome) {
    test::MemoryPreferences preferences;
    const struct Case {
        const char* stored;
        bool unreadable;
    } cases[] = {{"/no/such/place/project", false}, {"", false}, {"/tmp/project", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        preferences.values[kLastProjectPreferenceKey] = c.stored;
        preferences.failReads = c.unreadable;
        EXPECT_EQ(platform::chooserStartFolder(lastProjectFolder(preferences)), QDir::homePath());
    }
}

// Skipped when Qt's French translation file is missing; otherwise each change of the catalogue's
// language must swap Qt's own translation of Cancel, in both directions. It ends on French, the
// language the integration fixture also sets.
TEST(DesktopMemory, QtsOwnTextsFollowTheInterfaceLanguage) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_fr.qm")))
        GTEST_SKIP() << "Qt's French translations are not installed (Debian: qt6-translations-l10n)";
    ui::TextCatalogue& catalogue = ui::TextCatalogue::instance();
    catalogue.setLanguage(ui::Language::English);
    followLanguageWithQtTranslations(*QCoreApplication::instance());
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    catalogue.setLanguage(ui::Language::French);
    EXPECT_EQ(cancel(), QStringLiteral("Annuler"));
    catalogue.setLanguage(ui::Language::English);
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    catalogue.setLanguage(ui::Language::French);
}

} // namespace
} // namespace norel::app
