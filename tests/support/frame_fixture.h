#pragma once

#include "platform/qt_host_services.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/frame/root_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace norel::ui::test {

// A zone file with 2 errors (the light's two power joins) and 1 warning (an
// address that is not a WebSocket one).
extern const char kZoneWithIssues[];
// A zone file without issues whose devices hold an empty list of lights and no blinds.
extern const char kCleanZone[];

// Builds the real root view over the real host services, with the folder
// chooser scripted to answer `chooserAnswer`, and a manual clock for the toast.
class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Processes events until `condition` holds; false if it never does.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Processes events until the workspace has no folder operation left.
    bool waitIdle();

    template <typename T = QWidget> T* find(const QString& objectName) const {
        return root->findChild<T*>(objectName);
    }
    QWidget* zoneCard(int index) const;
    template <typename T> T* inCard(int index, const QString& objectName) const {
        QWidget* card = zoneCard(index);
        return card ? card->findChild<T*>(objectName) : nullptr;
    }
    QString labelText(const QString& objectName) const;
    bool shown(const QString& objectName) const;
    bool hasRole(QWidget* widget, const QString& role) const;

    // Types like QTest::keyClicks, also letters outside ASCII.
    static void type(QWidget* widget, const QString& text);

    void click(QWidget* widget);
    void click(const QString& objectName);

    // Writes a registry listing the given entries (JSON objects as text).
    void writeRegistry(const std::string& entriesJson);
    // Opens the project in `dir` through the welcome screen's open button.
    void openProject();
    // Writes a registry of zones 1 to `count`, each "Zone<id>" in "Zone<id>.json"
    // (clean, or with issues for the id `withIssues`).
    void writeNumberedZones(int count, int withIssues = 0);
    // A project with zone 1 "Salon" (issues) and zone 2 "Cuisine" (clean).
    void openTwoZoneProject();

    norel::test::TempDir dir;
    std::optional<QString> chooserAnswer;
    norel::test::ManualScheduler scheduler;
    norel::test::RecordingReporter reporter;
    std::unique_ptr<platform::QtHostServices> host;
    std::unique_ptr<RootView> root;
};

} // namespace norel::ui::test
