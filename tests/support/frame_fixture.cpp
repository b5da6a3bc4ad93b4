/*
 * Implements the FrameTest fixture. SetUp builds the real root view over Qt host services whose
 * folder chooser returns chooserAnswer, and TearDown destroys the view and then the services.
 * Helpers find widgets by object name under the root, drive clicks and typing through the shared
 * UI driver, and write a registry and zone files into the temporary folder. openProject points the
 * chooser at that folder, clicks the open button and waits until the workspace is idle in the
 * editor view.
 */
#include "support/frame_fixture.h"

#include "support/ui_driver.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

namespace norel::ui::test {

const char kZoneWithIssues[] = R"({
  "zone_id": 1,
  "room_name": "Salon",
  "ws_url": "http://192.168.1.10:8080",
  "devices": {
    "lights": [
      {
        "name": "Plafonnier",
        "is_rgb": false,
        "commands": {
          "digital": { "power_on": null, "power_off": null },
          "ushort": { "intensity": 12 }
        }
      }
    ]
  }
})";

const char kCleanZone[] = R"({
  "zone_id": 2,
  "room_name": "Cuisine",
  "ws_url": "ws://192.168.1.11:8080",
  "devices": {
    "lights": []
  }
})";

void FrameTest::SetUp() {
    // French is set before the view is built so that its texts are the same in each test; TearDown
    // sets it again so that a test which switched language leaves no trace.
    TextCatalogue::instance().setLanguage(Language::French);
    host = std::make_unique<platform::QtHostServices>(
        [this](const QString&) -> std::optional<QString> { return chooserAnswer; });
    root = std::make_unique<RootView>(*host, scheduler, reporter);
    root->resize(1200, 800);
    root->show();
    root->activateWindow();
    // A fatal assertion in SetUp returns from SetUp only, and gtest then skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
}

void FrameTest::TearDown() {
    // Released before host, the reverse of construction, because the root view was built over
    // *host.
    root.reset();
    host.reset();
    TextCatalogue::instance().setLanguage(Language::French);
}

bool FrameTest::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return norel::test::ui_driver::waitUntil(condition, timeoutMs);
}

bool FrameTest::waitIdle() {
    // After the workspace stops being busy, one more processEvents lets the UI handle anything
    // posted by the last operation before the test inspects widgets.
    const bool idle = waitUntil([this] { return !root->workspace().isBusy(); });
    QCoreApplication::processEvents();
    return idle;
}

QWidget* FrameTest::zoneCard(int index) const {
    return find(QStringLiteral("zoneCard_%1").arg(index));
}

QString FrameTest::labelText(const QString& objectName) const {
    auto* label = find<QLabel>(objectName);
    // A missing label yields a placeholder that names it, so a failed comparison shows which
    // object was absent instead of an empty string.
    return label ? label->text() : QStringLiteral("<no %1>").arg(objectName);
}

bool FrameTest::shown(const QString& objectName) const {
    return norel::test::ui_driver::shown(find(objectName));
}

bool FrameTest::hasRole(QWidget* widget, const QString& role) const {
    return widget && norel::ui::hasRole(widget, role);
}

void FrameTest::type(QWidget* widget, const QString& text) {
    norel::test::ui_driver::type(widget, text);
}

void FrameTest::click(QWidget* widget) {
    norel::test::ui_driver::click(widget);
}

void FrameTest::click(const QString& objectName) {
    QWidget* widget = find(objectName);
    // The fatal assertion returns from this helper only, so the calling test continues unless it
    // checks for fatal failures.
    ASSERT_NE(widget, nullptr) << objectName.toStdString();
    click(widget);
}

void FrameTest::writeRegistry(const std::string& entriesJson) {
    dir.write("zones.config.json", "{\n  \"zones\": [" + entriesJson + "]\n}");
}

void FrameTest::writeNumberedZones(int count, int withIssues) {
    std::string entries;
    for (int id = 1; id <= count; ++id) {
        const std::string name = "Zone" + std::to_string(id);
        // A separator goes before every entry but the first, so with count 3 the list is entry1,
        // entry2, entry3 with no trailing comma.
        entries += id > 1 ? ",\n" : "";
        entries += R"({ "id": )" + std::to_string(id);
        entries += R"(, "name": ")" + name;
        entries += R"(", "filename": ")" + name;
        entries += R"(", "icon": "house.fill" })";
        // withIssues defaults to 0, which matches no id, so every zone is clean unless an id from
        // 1 to count is given.
        dir.write(name + ".json", id == withIssues ? kZoneWithIssues : kCleanZone);
    }
    writeRegistry(entries);
}

void FrameTest::openProject() {
    // The chooser will answer with the temporary folder's path when the open button asks for a
    // folder.
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("openProjectButton"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(root->workspace().state().currentView, "editor");
}

void FrameTest::openTwoZoneProject() {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" })");
    dir.write("Salon.json", kZoneWithIssues);
    dir.write("Cuisine.json", kCleanZone);
    openProject();
}

} // namespace norel::ui::test
