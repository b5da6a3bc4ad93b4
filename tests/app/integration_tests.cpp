// The whole window end to end: the main window over a temporary project
// folder, driven only by clicks on its rows and buttons and by typing in its
// fields, checked against what the tree, the header and the cards show and
// against the zone file that a save writes.
#include "app/main_window.h"
#include "model/json.h"
#include "platform/qt_host_services.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"
#include "ui/frame/root_view.h"
#include "ui/text/text_catalogue.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace norel::app {
namespace {

using namespace std::chrono_literals;

// Zone 1 "Salon": a valid address, every device list present and empty, and
// global commands without joins, which gives exactly two warnings.
constexpr char kSalon[] = R"({
  "zone_id": 1,
  "room_name": "Salon",
  "ws_url": "ws://192.168.1.10:9494/server",
  "devices": {
    "lights": [],
    "light_presets": [],
    "blinds": [],
    "audio_zones": [],
    "video_zones": [],
    "hvac": [],
    "global": { "commands": { "digital": { "power_on": null, "power_off": null } } }
  }
})";

// Zone 2 "Cuisine": no issues at all.
constexpr char kCuisine[] = R"({
  "zone_id": 2,
  "room_name": "Cuisine",
  "ws_url": "ws://192.168.1.11:9494/server",
  "devices": { "lights": [] }
})";

// Builds a real MainWindow over real host services whose folder chooser returns chooserAnswer,
// with a manual scheduler for timers and a recording reporter for usage events, then shows and
// activates the window before each test.
class IntegrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // French is set first because every expected text in these tests is the French one.
        ui::TextCatalogue::instance().setLanguage(ui::Language::French);
        // The chooser lambda reads chooserAnswer at each call, so openProject can set it just
        // before clicking.
        host = std::make_unique<platform::QtHostServices>(
            [this](const QString&) -> std::optional<QString> { return chooserAnswer; });
        window = std::make_unique<MainWindow>(*host, scheduler, reporter);
        // Nothing asks when the test ends with unsaved changes.
        window->setCloseQuestion([](QWidget*) { return MainWindow::CloseAnswer::Discard; });
        window->resize(1280, 820);
        window->show();
        window->activateWindow();
        // Stops the test if the window never becomes active, so later clicks and key events do not
        // go to an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override {
        // The window goes before host, since it was built with a reference to it; flushing
        // deferred deletes removes widgets queued for later deletion before host is released, and
        // French is restored for the next test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        ui::TextCatalogue::instance().setLanguage(ui::Language::French);
    }

    Workspace& workspace() const { return window->rootView().workspace(); }

    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return test::ui_driver::waitUntil(condition, timeoutMs);
    }
    // Waits for the workspace to stop being busy, then processes events once more so views updated
    // from the result are current before the checks.
    bool waitIdle() {
        const bool idle = waitUntil([this] { return !workspace().isBusy(); });
        QCoreApplication::processEvents();
        return idle;
    }

    // Lookups by object name anywhere under the window; findIn returns null for a null parent, so
    // chained lookups never dereference null.
    template <typename T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template <typename T = QWidget> T* findIn(QWidget* parent, const QString& name) const {
        return parent ? parent->findChild<T*>(name) : nullptr;
    }
    bool shown(QWidget* widget) const { return test::ui_driver::shown(widget); }
    bool shown(const QString& name) const { return shown(find(name)); }

    // The text of a badge or label as the user sees it: "" while hidden.
    QString visibleText(QWidget* parent, const QString& name) const {
        auto* label = findIn<QLabel>(parent, name);
        return label && label->isVisible() ? label->text() : QString();
    }
    // Zone rows are named treeZoneRow_ followed by the zone id.
    QString zoneBadge(int zoneId, const char* badge) const {
        return visibleText(find(QStringLiteral("treeZoneRow_%1").arg(zoneId)), QLatin1String(badge));
    }
    QString totalBadge(const char* badge) const { return visibleText(find("sidebar"), QLatin1String(badge)); }
    // Device rows are named treeDevice_<zone>_<type>, and their label includes the count, for
    // example "Lumières (0)".
    QString deviceRowLabel(int zoneId, const char* type) const {
        return visibleText(find(QStringLiteral("treeDevice_%1_%2").arg(zoneId).arg(QLatin1String(type))),
                           QStringLiteral("treeItemLabel"));
    }

    void click(QWidget* widget) { test::ui_driver::click(widget); }
    void click(const QString& name) {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
    }
    // Replaces a field's text key by key, as the user does after selecting it.
    void retype(QLineEdit* field, const QString& text) { test::ui_driver::retype(field, text); }

    // The card of a panel, once the panel has built it.
    QWidget* card(const QString& panelName, int index) {
        // Waits until the card is shown, not just created; on timeout it returns whatever the last
        // lookup found, which may be null or hidden.
        QWidget* found = nullptr;
        waitUntil([&] {
            QWidget* panel = find(panelName);
            found = findIn(panel, QStringLiteral("card%1").arg(index));
            return shown(found);
        });
        return found;
    }
    // The texts of a card's visible issue lines.
    QStringList issueLines(QWidget* c) const {
        // Reads issue0, issue1 and so on until a name is missing, keeping only the visible lines,
        // so hidden labels do not count.
        QStringList lines;
        QWidget* block = findIn(c, QStringLiteral("issues"));
        if (!shown(block))
            return lines;
        for (int i = 0;; ++i) {
            auto* line = findIn<QLabel>(block, QStringLiteral("issue%1").arg(i));
            if (!line)
                break;
            if (line->isVisible())
                lines << line->text();
        }
        return lines;
    }

    // Registry with two zones whose filenames point at the Salon and Cuisine files written next to
    // it.
    void writeProject() {
        dir.write("zones.config.json", R"({
  "zones": [
    { "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
    { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" }
  ]
})");
        dir.write("Salon.json", kSalon);
        dir.write("Cuisine.json", kCuisine);
    }
    // Opens the project through the welcome screen's button and the folder chooser.
    void openProject() {
        writeProject();
        chooserAnswer = QString::fromStdString(dir.path());
        click(QStringLiteral("openProjectButton"));
        // An ASSERT inside a void helper only leaves the helper; the calling test carries on after
        // a failure here.
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(shown("editorView"));
    }
    // Opens zone 1 in the tree and shows one of its device panels.
    void openDevicePanel(const char* type) {
        // Clicking the zone row opens it; the device row is clicked only once it is shown.
        click(QStringLiteral("treeZoneRow_1"));
        ASSERT_TRUE(
            waitUntil([&] { return shown(QStringLiteral("treeDevice_1_%1").arg(QLatin1String(type))); }));
        click(QStringLiteral("treeDevice_1_%1").arg(QLatin1String(type)));
    }

    // Saves a picture of the window into the build's screen folder; a failed save is a non-fatal
    // expectation.
    void saveScreen(const QString& name) {
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(NOREL_SCREENS_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(
            window->grab().save(folder + QStringLiteral("/integration_") + name + QStringLiteral(".png")));
    }

    // With exceptions turned off, a bad file does not throw here; callers check is_object before
    // reading members.
    Json zoneFileOnDisk(const std::string& name) const {
        return Json::parse(dir.read(name), nullptr, /*allow_exceptions=*/false);
    }

    test::TempDir dir;
    std::optional<QString> chooserAnswer;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<MainWindow> window;
};

// One device kind as the user meets it: where it is in the tree, which
// button adds one, what validation says of a new one, and one join to type.
struct KindCase {
    // Used as the test name suffix and as the screenshot name.
    const char* name;
    const char* type;      // tree row and selection type
    const char* panel;     // the panel's object name
    const char* addButton; // the add button's object name
    const char* rowLabel;  // the tree row's label without the count
    int errors;            // the new device's errors
    int warnings;          // the new device's warnings
    QStringList issues;    // the new card's issue lines
    const char* joinInput; // the join-number input (or field) typed into
    bool plainField;       // joinInput is a field of its own, not an input with "field"
    int fixedIssue;        // the issue line that typing the join removes
    // Whether the fixed issue was counted among the errors or the warnings; the expected badge
    // counts subtract one from that side only.
    bool fixedIsError;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds an issue line as a card shows it: the warning sign, the field, a colon and the message.
// Error lines use the same sign in these expected texts.
QString warn(const char* field, const char* message) {
    return QStringLiteral("⚠️ ") + QLatin1String(field) + QStringLiteral(": ") +
           QString::fromUtf8(message);
}

const KindCase kKinds[] = {
    {"light",
     "lights",
     "lightsPanel",
     "addButton",
     "Lumières",
     2,
     1,
     {warn("power_on", "ID Crestron 'power_on' manquant"),
      warn("power_off", "ID Crestron 'power_off' manquant"),
      warn("intensity", "ID Crestron 'intensity' manquant")},
     "power_on",
     false,
     0,
     true},
    {"rgbLight",
     "lights",
     "lightsPanel",
     "addRgbButton",
     "Lumières",
     5,
     1,
     {warn("power_on", "ID Crestron 'power_on' manquant"),
      warn("power_off", "ID Crestron 'power_off' manquant"),
      warn("intensity", "ID Crestron 'intensity' manquant"), warn("red", "Lumière RGB : ID 'red' manquant"),
      warn("green", "Lumière RGB : ID 'green' manquant"), warn("blue", "Lumière RGB : ID 'blue' manquant")},
     "intensity",
     false,
     2,
     false},
    {"blind",
     "blinds",
     "blindsPanel",
     "addButton",
     "Stores",
     3,
     0,
     {warn("up", "ID Crestron 'up' manquant"), warn("stop", "ID Crestron 'stop' manquant"),
      warn("down", "ID Crestron 'down' manquant")},
     "stop",
     false,
     1,
     true},
    {"audio",
     "audio",
     "audioPanel",
     "addButton",
     "Audio",
     1,
     0,
     {warn("volume", "ID Crestron 'volume' manquant")},
     "volume",
     false,
     0,
     true},
    {"video",
     "video",
     "videoPanel",
     "addButton",
     "Vidéo",
     1,
     0,
     {warn("source_select", "ID Crestron 'source_select' manquant")},
     "source_select",
     false,
     0,
     true},
    {"hvac",
     "hvac",
     "hvacPanel",
     "addButton",
     "HVAC",
     1,
     0,
     {warn("setpoint_temperature", "ID Crestron 'setpoint_temperature' manquant")},
     "setpoint_temperature",
     false,
     0,
     true},
    {"lightPreset",
     "light-presets",
     "lightPresetsPanel",
     "addButton",
     "Presets",
     1,
     0,
     {warn("join_id", "ID Crestron 'join_id' manquant")},
     "joinId",
     true,
     0,
     true},
};

// A badge is hidden at zero and visibleText gives empty text for a hidden label, so a zero count
// is expected as empty text.
QString countText(int n) {
    return n > 0 ? QString::number(n) : QString();
}

class DeviceKindFlow : public IntegrationTest, public ::testing::WithParamInterface<KindCase> {};

// Per kind, the zone starts with the two global warnings, adding a device adds its errors and
// warnings to the zone and project badges, typing 42 removes one issue, and deleting restores the
// start. For a light: 2 errors and 2+1=3 warnings after adding; typing power_on leaves 1 error and
// 3 warnings.
TEST_P(DeviceKindFlow, AddTypeAJoinAndDeleteThroughTheWindow) {
    const KindCase& kind = GetParam();
    openProject();
    openDevicePanel(kind.type);
    const QString label = QString::fromUtf8(kind.rowLabel);
    ASSERT_TRUE(shown(kind.panel));
    EXPECT_EQ(deviceRowLabel(1, kind.type), label + QStringLiteral(" (0)"));
    // The zone starts with the two warnings of its global commands.
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), QString());
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("2"));
    EXPECT_TRUE(shown(findIn(find(kind.panel), QStringLiteral("emptyCard"))));

    click(findIn(find(kind.panel), QLatin1String(kind.addButton)));
    QWidget* added = card(kind.panel, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(deviceRowLabel(1, kind.type), label + QStringLiteral(" (1)"));
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), countText(kind.errors));
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), countText(2 + kind.warnings));
    EXPECT_EQ(totalBadge("errorBadgeCount"), countText(kind.errors));
    EXPECT_EQ(totalBadge("warningBadgeCount"), countText(2 + kind.warnings));
    EXPECT_EQ(issueLines(added), kind.issues);
    EXPECT_TRUE(shown("unsavedIndicator"));
    EXPECT_FALSE(shown("homeButton"));
    saveScreen(QString::fromLatin1(kind.name));

    // A join typed in the new card clears its issue everywhere at once.
    QWidget* input = findIn(added, QLatin1String(kind.joinInput));
    // Most join inputs wrap a line edit named field; the preset's joinId is the line edit itself.
    auto* field =
        kind.plainField ? qobject_cast<QLineEdit*>(input) : findIn<QLineEdit>(input, QStringLiteral("field"));
    retype(field, QStringLiteral("42"));
    QStringList remaining = kind.issues;
    remaining.removeAt(kind.fixedIssue);
    EXPECT_EQ(issueLines(card(kind.panel, 0)), remaining);
    const int errors = kind.errors - (kind.fixedIsError ? 1 : 0);
    // The two starting warnings remain, and one is taken only from the side the fixed issue was
    // counted on.
    const int warnings = 2 + kind.warnings - (kind.fixedIsError ? 0 : 1);
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), countText(errors));
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), countText(warnings));
    EXPECT_EQ(totalBadge("errorBadgeCount"), countText(errors));

    // Deleting through the card's confirmation takes everything back.
    QWidget* current = card(kind.panel, 0);
    click(findIn(current, QStringLiteral("deleteButton")));
    click(findIn(current, QStringLiteral("confirmYes")));
    // The check waits until card0 is removed from the panel, not merely hidden.
    ASSERT_TRUE(waitUntil([&] { return !findIn(find(kind.panel), QStringLiteral("card0")); }));
    EXPECT_EQ(deviceRowLabel(1, kind.type), label + QStringLiteral(" (0)"));
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), QString());
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("2"));
    EXPECT_TRUE(shown(findIn(find(kind.panel), QStringLiteral("emptyCard"))));
    // The panel and the zone stay where they were.
    EXPECT_TRUE(shown(kind.panel));
    // Zone 1's lights row still being shown means the zone stayed open, whichever kind was
    // deleted.
    EXPECT_TRUE(shown("treeDevice_1_lights"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DeviceKindFlow, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Each typed global join removes its own warning, taking the zone badge from 2 to 1 to none.
TEST_F(IntegrationTest, TypingBothGlobalPowerJoinsClearsTheGlobalWarnings) {
    openProject();
    openDevicePanel("global");
    QWidget* globalCard = find("globalCard");
    ASSERT_TRUE(shown(globalCard));
    EXPECT_EQ(issueLines(globalCard),
              (QStringList{warn("power_on", "ID Crestron 'power_on' global manquant"),
                           warn("power_off", "ID Crestron 'power_off' global manquant")}));
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("2"));
    EXPECT_TRUE(shown("errorBadgeButton"));
    saveScreen(QStringLiteral("global"));

    retype(findIn<QLineEdit>(findIn(globalCard, QStringLiteral("power_on")), QStringLiteral("field")),
           QStringLiteral("7"));
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("1"));
    EXPECT_EQ(issueLines(globalCard),
              QStringList{warn("power_off", "ID Crestron 'power_off' global manquant")});

    retype(findIn<QLineEdit>(findIn(globalCard, QStringLiteral("power_off")), QStringLiteral("field")),
           QStringLiteral("8"));
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QString());
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), QString());
    EXPECT_TRUE(issueLines(globalCard).isEmpty());
    // With no issue left in the project the badge button goes too.
    EXPECT_FALSE(shown("errorBadgeButton"));
}

// Adds a named light with both power joins, types the zone address, saves, and reads the file
// back: typed joins are stored as numbers, the untyped intensity as null, member order is kept,
// and the other zone's content is unchanged.
TEST_F(IntegrationTest, SaveWritesWhatWasTypedAndShowsTheToast) {
    openProject();
    EXPECT_TRUE(shown("homeButton"));
    EXPECT_FALSE(shown("unsavedIndicator"));

    openDevicePanel("lights");
    click(findIn(find("lightsPanel"), QStringLiteral("addButton")));
    QWidget* light = card("lightsPanel", 0);
    ASSERT_NE(light, nullptr);
    retype(findIn<QLineEdit>(light, QStringLiteral("name")), QStringLiteral("Spot entree"));
    retype(findIn<QLineEdit>(findIn(light, QStringLiteral("power_on")), QStringLiteral("field")),
           QStringLiteral("12"));
    retype(findIn<QLineEdit>(findIn(light, QStringLiteral("power_off")), QStringLiteral("field")),
           QStringLiteral("13"));
    EXPECT_TRUE(shown("unsavedIndicator"));
    EXPECT_FALSE(shown("homeButton"));

    // The room's address, typed in the zone panel.
    click(QStringLiteral("treeZoneRow_1")); // closes the zone and selects it
    auto* wsUrl = findIn<QLineEdit>(find("zonePanel"), QStringLiteral("wsUrl"));
    retype(wsUrl, QStringLiteral("wss://10.0.0.5:9494/server"));

    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitIdle());

    const Json saved = zoneFileOnDisk("Salon.json");
    ASSERT_TRUE(saved.is_object()) << dir.read("Salon.json");
    EXPECT_EQ(saved["ws_url"], "wss://10.0.0.5:9494/server");
    ASSERT_EQ(saved["devices"]["lights"].size(), 1u);
    const Json& lightOnDisk = saved["devices"]["lights"][0];
    EXPECT_EQ(lightOnDisk["name"], "Spot entree");
    EXPECT_EQ(lightOnDisk["is_rgb"], false);
    EXPECT_EQ(lightOnDisk["commands"]["digital"]["power_on"], 12);
    EXPECT_EQ(lightOnDisk["commands"]["digital"]["power_off"], 13);
    EXPECT_TRUE(lightOnDisk["commands"]["ushort"]["intensity"].is_null());
    // Members keep the order of the file that was read.
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zone_id", "room_name", "ws_url", "devices"}));
    // The other zone is written unchanged in content.
    EXPECT_EQ(zoneFileOnDisk("Cuisine.json"), Json::parse(kCuisine));

    auto* toast = find<QLabel>("toast");
    ASSERT_TRUE(shown(toast));
    EXPECT_EQ(toast->text(), QStringLiteral("✅ Sauvegardé !"));
    EXPECT_TRUE(shown("homeButton"));
    EXPECT_FALSE(shown("unsavedIndicator"));
    EXPECT_EQ(reporter.count("project_saved"), 1);
    QTest::qWait(400); // lets the toast finish sliding in before the picture
    saveScreen(QStringLiteral("saved"));

    // The toast's time is moved by the manual scheduler rather than waited for, and 3000 ms is
    // enough for it to hide.
    scheduler.advance(3000ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitUntil([&] { return !shown(toast); }));

    // A further edit brings the indicator back.
    click(QStringLiteral("treeZoneRow_1"));
    click(QStringLiteral("treeDevice_1_lights"));
    retype(findIn<QLineEdit>(card("lightsPanel", 0), QStringLiteral("name")), QStringLiteral("Spot"));
    EXPECT_TRUE(shown("unsavedIndicator"));
    EXPECT_FALSE(shown("homeButton"));
}

// Each new blind brings 3 errors (up, stop, down), so after n adds the zone error badge reads 3n:
// 3, then 6, then 9.
TEST_F(IntegrationTest, TreeCountFollowsAddsMadeInTheOpenPanel) {
    openProject();
    openDevicePanel("blinds");
    QWidget* panel = find("blindsPanel");
    for (int n = 1; n <= 3; ++n) {
        click(findIn(panel, QStringLiteral("addButton")));
        ASSERT_NE(card("blindsPanel", n - 1), nullptr);
        EXPECT_EQ(deviceRowLabel(1, "blinds"), QStringLiteral("Stores (%1)").arg(n));
        EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), QString::number(3 * n));
    }
    // The other zone's rows and badges are untouched.
    EXPECT_EQ(zoneBadge(2, "zoneErrorBadge"), QString());
    EXPECT_EQ(zoneBadge(2, "zoneWarningBadge"), QString());
    // The zone stays open and the panel stays selected.
    EXPECT_TRUE(shown("treeDevice_1_lights"));
    // The header title joins the kind's icon, the kind and the zone name.
    EXPECT_EQ(find<QLabel>("headerTitle")->text(), QStringLiteral("🪟 Stores - Salon"));
}

// Deleting zone 1 from the registry while its lights panel is open returns to the registry panel,
// removes its rows and its file on disk, and leaves only zone 2, which has no issues, so the badge
// button hides.
TEST_F(IntegrationTest, DeletingAnOpenZoneFromTheRegistryReturnsToTheRegistryPanel) {
    openProject();
    openDevicePanel("lights");
    click(findIn(find("lightsPanel"), QStringLiteral("addButton")));
    ASSERT_NE(card("lightsPanel", 0), nullptr);

    click(QStringLiteral("treeRootRow"));
    ASSERT_TRUE(shown("zoneRegistryPanel"));
    QWidget* entry = find(QStringLiteral("zoneCard_0"));
    click(findIn(entry, QStringLiteral("zoneDeleteButton")));
    click(findIn(entry, QStringLiteral("deleteConfirmButton")));
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(shown("zoneRegistryPanel"));
    EXPECT_EQ(find<QLabel>("headerTitle")->text(), QStringLiteral("Configuration des zones"));
    EXPECT_EQ(find("treeZoneRow_1"), nullptr);
    EXPECT_EQ(find("treeDevice_1_lights"), nullptr);
    EXPECT_FALSE(dir.exists("Salon.json"));
    // The zone's issues have left the project totals: only the remaining zone counts.
    EXPECT_FALSE(shown("errorBadgeButton"));
    EXPECT_TRUE(shown("treeZoneRow_2"));
}

// Two new lights give 2+1+1 = 4 warnings, and clearing the second one's name adds a name warning
// for 5. The card title then falls back to the kind name and the position.
TEST_F(IntegrationTest, AnUnnamedDeviceKeepsItsIssuesOnItsOwnCard) {
    openProject();
    openDevicePanel("lights");
    QWidget* panel = find("lightsPanel");
    click(findIn(panel, QStringLiteral("addButton")));
    click(findIn(panel, QStringLiteral("addButton")));
    QWidget* second = card("lightsPanel", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("4"));

    // Clearing the name makes the light "Lumière #2" in the issue paths.
    retype(findIn<QLineEdit>(second, QStringLiteral("name")), QString());
    EXPECT_EQ(findIn<QLabel>(second, QStringLiteral("title"))->text(), QStringLiteral("💡 💡 Lumières #2"));
    const QStringList secondIssues = issueLines(card("lightsPanel", 1));
    ASSERT_FALSE(secondIssues.isEmpty());
    EXPECT_EQ(secondIssues.first(), warn("name", "Nom manquant"));
    EXPECT_EQ(secondIssues.size(), 4);
    EXPECT_EQ(issueLines(card("lightsPanel", 0)).size(), 3);
    EXPECT_EQ(zoneBadge(1, "zoneWarningBadge"), QStringLiteral("5"));

    // Two lights with one name share a path, so each card lists both lights' issues.
    retype(findIn<QLineEdit>(card("lightsPanel", 1), QStringLiteral("name")),
           QStringLiteral("Nouvelle lumière"));
    // Back on the default name, the second card has 3 issues again, and with a shared path card 0
    // lists 3+3 = 6.
    EXPECT_EQ(issueLines(card("lightsPanel", 0)).size(), 6);
}

// Only one delete confirmation is open at a time: opening card 2's closes card 1's, and No keeps
// all three. Deleting card 0 moves Chambre from index 2 to 1, renumbers its title to #2, and
// leaves two units for 2 errors.
TEST_F(IntegrationTest, DeleteConfirmationMovesBetweenCardsAndNoKeepsTheList) {
    openProject();
    openDevicePanel("hvac");
    QWidget* panel = find("hvacPanel");
    for (int i = 0; i < 3; ++i)
        click(findIn(panel, QStringLiteral("addButton")));
    ASSERT_NE(card("hvacPanel", 2), nullptr);
    retype(findIn<QLineEdit>(card("hvacPanel", 2), QStringLiteral("name")), QStringLiteral("Chambre"));

    click(findIn(card("hvacPanel", 1), QStringLiteral("deleteButton")));
    EXPECT_TRUE(shown(findIn(card("hvacPanel", 1), QStringLiteral("deleteConfirm"))));
    click(findIn(card("hvacPanel", 2), QStringLiteral("deleteButton")));
    EXPECT_FALSE(shown(findIn(card("hvacPanel", 1), QStringLiteral("deleteConfirm"))));
    EXPECT_TRUE(shown(findIn(card("hvacPanel", 1), QStringLiteral("deleteButton"))));
    EXPECT_TRUE(shown(findIn(card("hvacPanel", 2), QStringLiteral("deleteConfirm"))));

    click(findIn(card("hvacPanel", 2), QStringLiteral("confirmNo")));
    EXPECT_EQ(deviceRowLabel(1, "hvac"), QStringLiteral("HVAC (3)"));
    EXPECT_TRUE(shown(findIn(card("hvacPanel", 2), QStringLiteral("deleteButton"))));

    // Deleting the first card moves the named one up and renumbers it.
    click(findIn(card("hvacPanel", 0), QStringLiteral("deleteButton")));
    click(findIn(card("hvacPanel", 0), QStringLiteral("confirmYes")));
    ASSERT_TRUE(waitUntil([&] { return !findIn(find("hvacPanel"), QStringLiteral("card2")); }));
    EXPECT_EQ(deviceRowLabel(1, "hvac"), QStringLiteral("HVAC (2)"));
    EXPECT_EQ(findIn<QLineEdit>(card("hvacPanel", 1), QStringLiteral("name"))->text(),
              QStringLiteral("Chambre"));
    EXPECT_EQ(findIn<QLabel>(card("hvacPanel", 1), QStringLiteral("title"))->text(),
              QStringLiteral("❄️ ❄️ HVAC #2"));
    EXPECT_FALSE(shown(findIn(card("hvacPanel", 1), QStringLiteral("deleteConfirm"))));
    EXPECT_EQ(zoneBadge(1, "zoneErrorBadge"), QStringLiteral("2"));
}

// One new audio device plus the two global warnings give 3 issues in the panel title; the first
// item is the audio one, with the path zone, kind and default name.
TEST_F(IntegrationTest, ErrorPanelListsTheProjectIssuesAndGoesWhenTheyAreFixed) {
    openProject();
    openDevicePanel("audio");
    click(findIn(find("audioPanel"), QStringLiteral("addButton")));
    ASSERT_NE(card("audioPanel", 0), nullptr);

    click(QStringLiteral("errorBadgeButton"));
    ASSERT_TRUE(shown("errorPanel"));
    EXPECT_EQ(visibleText(find("errorPanel"), QStringLiteral("errorPanelTitle")),
              QStringLiteral("⚠️ Erreurs de validation (3)"));
    EXPECT_EQ(visibleText(find("errorItem_0"), QStringLiteral("errorPath")),
              QStringLiteral("Salon > Audio > Nouvelle zone audio"));
    EXPECT_EQ(visibleText(find("errorItem_0"), QStringLiteral("errorMessage")),
              QStringLiteral("ID Crestron 'volume' manquant"));
    saveScreen(QStringLiteral("errorPanel"));

    click(QStringLiteral("errorPanelClose"));
    EXPECT_FALSE(shown("errorPanel"));
    click(QStringLiteral("errorBadgeButton"));
    EXPECT_TRUE(shown("errorPanel"));

    // Fixing every issue takes the panel and the badge button away.
    retype(
        findIn<QLineEdit>(findIn(card("audioPanel", 0), QStringLiteral("volume")), QStringLiteral("field")),
        QStringLiteral("3"));
    // The zone is still open, so its global row can be clicked directly to switch panels.
    click(QStringLiteral("treeDevice_1_global"));
    QWidget* globalCard = find("globalCard");
    retype(findIn<QLineEdit>(findIn(globalCard, QStringLiteral("power_on")), QStringLiteral("field")),
           QStringLiteral("1"));
    retype(findIn<QLineEdit>(findIn(globalCard, QStringLiteral("power_off")), QStringLiteral("field")),
           QStringLiteral("2"));
    EXPECT_FALSE(shown("errorPanel"));
    EXPECT_FALSE(shown("errorBadgeButton"));

    // An issue coming back brings the panel back, since it was left open.
    retype(findIn<QLineEdit>(findIn(globalCard, QStringLiteral("power_off")), QStringLiteral("field")),
           QString());
    EXPECT_TRUE(shown("errorPanel"));
    EXPECT_EQ(totalBadge("warningBadgeCount"), QStringLiteral("1"));
}

// Renaming zone 2 in its registry card updates the tree label once the workspace is idle, and
// selecting the zone shows the new name as the header title.
TEST_F(IntegrationTest, RenamingAZoneInTheRegistryRenamesItsRowAndTitle) {
    openProject();
    click(QStringLiteral("treeRootRow"));
    auto* nameField = findIn<QLineEdit>(find("zoneCard_1"), QStringLiteral("zoneNameField"));
    retype(nameField, QStringLiteral("Cuisine ete"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(visibleText(find("treeZoneRow_2"), QStringLiteral("treeZoneLabel")),
              QStringLiteral("Cuisine ete"));
    click(QStringLiteral("treeZoneRow_2"));
    EXPECT_EQ(find<QLabel>("headerTitle")->text(), QStringLiteral("Cuisine ete"));
    EXPECT_TRUE(shown("zonePanel"));
}

} // namespace
} // namespace norel::app
