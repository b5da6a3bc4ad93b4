#pragma once

#include "model/json.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/widgets/content_panel.h"
#include "ui/widgets/project_joins.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace norel::ui::test {

// A zone with devices of every kind, several with issues, video sources and
// global commands.
extern const char kRichZone[];

// The zone and every device kind of the table: each has its panel.
std::vector<SelectionType> zonePanelTypes();
// A test name for a selection type.
std::string panelTestName(SelectionType type);

// A workspace over a temporary project folder holding one zone (id 1,
// "Salon", file Salon.json), opened through the scripted folder chooser, and
// the panel under test shown in a scrolling window as the editor shows it,
// re-synced after every change of the workspace.
class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the registry and the zone file, and opens the project.
    void openZone(const std::string& zoneFileText);
    // Builds the panel of that selection type for zone 1 and shows it.
    ContentPanel* showPanel(SelectionType type, ZoneId zoneId = 1);

    const Json& doc() const;
    const IssueList& issues() const;
    const Json& list(const char* key) const;

    template <typename T = QWidget> T* find(const QString& objectName) const {
        return panel ? panel->findChild<T*>(objectName) : nullptr;
    }
    QWidget* card(int index) const;
    template <typename T = QWidget> T* inCard(int index, const QString& objectName) const {
        QWidget* c = card(index);
        return c ? c->findChild<T*>(objectName) : nullptr;
    }
    // The line edit of a join-number input of a card.
    QLineEdit* joinField(int cardIndex, const char* member) const;
    // Cards shown, by their names card0, card1, ...
    int cardCount() const;
    // The texts of a card's visible issue lines.
    QStringList issueLines(QWidget* card) const;

    void click(QWidget* widget);
    // Types into a field as the user does: focus, then key by key.
    void type(QLineEdit* field, const QString& text);
    // Selects the whole text and types over it; empty text deletes it.
    void retype(QLineEdit* field, const QString& text);

    static bool hasRole(const QWidget* widget, const char* role);

    norel::test::TempDir dir;
    norel::test::FakeHost host;
    norel::test::ManualScheduler scheduler;
    norel::test::RecordingReporter reporter;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DeviceOperations> devices;
    std::unique_ptr<ProjectJoins> joins;
    std::unique_ptr<QScrollArea> window;
    ContentPanel* panel = nullptr;
    int subscription = -1;
    int syncCount = 0;
};

} // namespace norel::ui::test
