// The join map over the editor's content: opened from the zone panel or with
// Ctrl+J, the rows of the selected zone's join space with its conflicts
// first and its free numbers, sorting, the way to a row's field, the CSV
// copy, and the map following edits and the selection.
#include "support/frame_fixture.h"
#include "support/test_text.h"
#include "ui/frame/editor_view.h"
#include "ui/joinmap/join_map.h"
#include "ui/joinmap/join_table_model.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/project_joins.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace norel::ui::test {
namespace {

// Salon and Cuisine share one controller; Garage has its own, with numbers
// that Salon uses too.
constexpr char kSalon[] = R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://hub", "devices": {
  "lights": [
    {"name": "Plafonnier", "is_rgb": false,
     "commands": {"digital": {"power_on": 1, "power_off": 2}, "ushort": {"intensity": 1}}},
    {"name": "Spot", "is_rgb": false,
     "commands": {"digital": {"power_on": 3, "power_off": 4}, "ushort": {"intensity": 2}}}
  ],
  "light_presets": [{"name": "Soirée", "join_id": 41, "icon": "moon.fill"}],
  "global": {"commands": {"digital": {"power_on": 40, "power_off": 41}}}
}})";
constexpr char kCuisine[] = R"({"zone_id": 2, "room_name": "Cuisine", "ws_url": "ws://hub", "devices": {
  "lights": [{"name": "Îlot, nord", "is_rgb": false, "commands": {"digital": {"power_on": 3, "power_off": 12}}}]
}})";
constexpr char kGarage[] = R"({"zone_id": 3, "room_name": "Garage", "ws_url": "ws://garage", "devices": {
  "lights": [{"name": "Néon", "is_rgb": false, "commands": {"digital": {"power_on": 1, "power_off": 2}}}]
}})";

// Each test starts with all three zones written and the project open, and the map and its table
// looked up by object name while the map is still hidden.
class JoinMapTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Each filename names a zone file written just below, so all three zones load on open.
        writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                         { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
                         { "id": 3, "name": "Garage", "filename": "Garage", "icon": "car.fill" })");
        dir.write("Salon.json", kSalon);
        dir.write("Cuisine.json", kCuisine);
        dir.write("Garage.json", kGarage);
        // Wrapping the open stops SetUp at its first fatal failure, before the lookups run on a
        // project that did not open.
        ASSERT_NO_FATAL_FAILURE(openProject());
        map = find<JoinMap>("joinMap");
        ASSERT_NE(map, nullptr);
        table = find<QTableView>("joinMapTable");
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        // The catalogue is one instance shared by all tests, so a test that switches to English
        // would otherwise leave the next one in English.
        TextCatalogue::instance().setLanguage(Language::French);
        FrameTest::TearDown();
    }

    Workspace& workspace() { return root->workspace(); }
    // Events are processed after selecting so the panels and the map follow the new selection
    // before the test reads them.
    void select(SelectionType type, ZoneId zone) {
        workspace().selectItem(Selection{type, zone});
        QCoreApplication::processEvents();
    }
    void pressCtrlJ() {
        // The key goes to whatever holds the focus, as a user's would, so the shortcut has to work
        // from inside any field; with no focus it goes to the root.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
        QTest::keyClick(target, Qt::Key_J, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // Each row as "zone | device | command | group | join | other uses".
    QStringList rows() const {
        // The rows are read from the table's model in its current order, so they follow any
        // sorting done before.
        QStringList out;
        const QAbstractItemModel* model = table->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }
    bool rowIsRed(int row) const {
        // A conflicting row is told apart by the accent-red token colour in the foreground of its
        // first cell.
        return table->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>() ==
               tokenColor("accent-red");
    }

    JoinMap* map = nullptr;
    QTableView* table = nullptr;
};

// The map starts hidden even though the fixture found it, and the button text is French because
// French is the default language.
TEST_F(JoinMapTest, OpensFromTheZonePanelOrCtrlJAndEscapeGivesTheFocusBack) {
    select(SelectionType::zone, 1);
    auto* button = find<QPushButton>("joinMapButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("🔗 Voir la carte des joins (Ctrl+J)"));
    EXPECT_FALSE(map->isVisible());

    click(button);
    ASSERT_TRUE(map->isVisible());
    EXPECT_TRUE(table->hasFocus());
    // Sharing the main window shows the map is a child widget laid over the editor.
    EXPECT_EQ(map->window(), root->window()); // inside the main window, no window of its own
    // Over the bottom of the content, below the header.
    const QRect content(find("mainContent")->mapTo(root.get(), QPoint()), find("mainContent")->size());
    const QRect over(map->mapTo(root.get(), QPoint()), map->size());
    EXPECT_TRUE(content.contains(over)) << over.y() << " " << content.y();
    EXPECT_EQ(over.bottom(), content.bottom());

    // Escape hands the focus back to the button that opened the map.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(map->isVisible());
    EXPECT_TRUE(button->hasFocus());

    // From a field, anywhere in the editor: Ctrl+J opens and closes it.
    auto* roomName = find<QLineEdit>("roomName");
    roomName->setFocus();
    pressCtrlJ();
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(table->hasFocus());
    // A second Ctrl+J closes the map and gives the focus back to the field it was opened from.
    pressCtrlJ();
    EXPECT_FALSE(map->isVisible());
    EXPECT_TRUE(roomName->hasFocus());
    // Neither opening nor closing the map marks the project as changed.
    EXPECT_FALSE(workspace().state().hasUnsavedChanges);

    // Going home closes it.
    pressCtrlJ();
    ASSERT_TRUE(map->isVisible());
    workspace().goToWelcome();
    QCoreApplication::processEvents();
    EXPECT_TRUE(find("welcomeScreen")->isVisible());
    // isVisibleTo is used because the map's hidden state must hold relative to the root, whatever
    // the welcome screen shows.
    EXPECT_FALSE(map->isVisibleTo(root.get()));
}

TEST_F(JoinMapTest, ListsTheSpaceWithConflictsFirstAndTheFreeNumbers) {
    select(SelectionType::lights, 1);
    pressCtrlJ();
    ASSERT_TRUE(map->isVisible());
    EXPECT_EQ(labelText("joinMapSpace"), QStringLiteral("Contrôleur ws://hub · 2 zone(s)"));
    // 11 joins: Salon has Plafonnier 3, Spot 3, Soirée 1 and Global 2, which makes 9, and Cuisine
    // adds 2; the 2 conflicts are digital 3 (Spot and Îlot) and digital 41 (Soirée and Global
    // power_off).
    EXPECT_EQ(labelText("joinMapTotals"), QStringLiteral("11 join(s), 2 conflit(s)"));
    // Digital uses 1, 2, 3, 4, 12, 40 and 41, so the first free number is 5 and the gaps are 5–11
    // and 13–39, then everything from 42; analog uses 1 and 2, so it is free from 3 on.
    EXPECT_EQ(labelText("joinMapFreeDigital"),
              QStringLiteral("Digital : premier libre 5 · libres 5–11, 13–39, 42–…"));
    EXPECT_EQ(labelText("joinMapFreeAnalog"), QStringLiteral("Analogique : premier libre 3 · libres 3–…"));
    // Garage's numbers are on another controller: not here, no conflict.
    EXPECT_EQ(rows(),
              norel::test::strings({
                  "Salon | 💡 Spot | power_on | Digital | 3 | ⚠️ Cuisine › Îlot, nord › power_on",
                  "Cuisine | 💡 Îlot, nord | power_on | Digital | 3 | ⚠️ Salon › Spot › power_on",
                  "Salon | 🎨 Soirée | join_id | Digital | 41 | ⚠️ Salon › Global › power_off",
                  "Salon | ⚡ Global | power_off | Digital | 41 | ⚠️ Salon › Soirée › join_id",
                  "Salon | 💡 Plafonnier | power_on | Digital | 1 | ",
                  "Salon | 💡 Plafonnier | power_off | Digital | 2 | ",
                  "Salon | 💡 Spot | power_off | Digital | 4 | ",
                  "Salon | ⚡ Global | power_on | Digital | 40 | ",
                  "Salon | 💡 Plafonnier | intensity | Analogique | 1 | ",
                  "Salon | 💡 Spot | intensity | Analogique | 2 | ",
                  "Cuisine | 💡 Îlot, nord | power_off | Digital | 12 | ",
              }));
    // Exactly the four conflicting rows, 0 to 3, are drawn red.
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(rowIsRed(row), row < 4) << row;

    // Garage's space: its zone alone on its controller.
    select(SelectionType::zone, 3);
    EXPECT_EQ(labelText("joinMapSpace"), QStringLiteral("Contrôleur ws://garage · 1 zone(s)"));
    // Garage's two rows are Néon's power_on and power_off.
    EXPECT_EQ(rows().size(), 2);
    // The registry has no join space.
    select(SelectionType::zonesConfig, 0);
    EXPECT_TRUE(shown("joinMapEmpty"));
    EXPECT_FALSE(table->isVisible());
}

TEST_F(JoinMapTest, SortsByAColumnFromTheHeaderOrTheKeyboard) {
    select(SelectionType::zone, 1);
    pressCtrlJ();
    const auto column = [this](int c) {
        QStringList values;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            values << table->model()->index(r, c).data().toString();
        return values;
    };
    // The header: by number, then the other way.
    QHeaderView* header = table->horizontalHeader();
    // The click lands 10 px into the Join column's header section, at half the header's height.
    const QPoint joinHeader(header->sectionViewportPosition(JoinTableModel::JoinColumn) + 10,
                            header->height() / 2);
    // The first click sorts the numbers in ascending order, with duplicates side by side.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, joinHeader);
    EXPECT_EQ(column(JoinTableModel::JoinColumn),
              norel::test::strings({"1", "1", "2", "2", "3", "3", "4", "12", "40", "41", "41"}));
    auto* sort = find<QComboBox>("joinMapSort");
    // The sort box follows a sort that was started from the header.
    EXPECT_EQ(sort->currentText(), QStringLiteral("Join"));
    // Clicking the same header again reverses the order, so 41 comes first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, joinHeader);
    EXPECT_EQ(column(JoinTableModel::JoinColumn).first(), QStringLiteral("41"));

    // The sort box, from the keyboard: by zone, then the map's own order.
    sort->setFocus();
    // Home selects the box's first entry and Down the next one, Zone; the test relies on that
    // entry order.
    QTest::keyClick(sort, Qt::Key_Home);
    QTest::keyClick(sort, Qt::Key_Down);
    EXPECT_EQ(sort->currentText(), QStringLiteral("Zone"));
    EXPECT_EQ(column(JoinTableModel::ZoneColumn),
              norel::test::strings({"Salon", "Salon", "Salon", "Salon", "Salon", "Salon", "Salon", "Salon",
                                    "Salon", "Cuisine", "Cuisine"}));
    // The header's sort indicator follows a sort chosen from the box.
    EXPECT_EQ(header->sortIndicatorSection(), JoinTableModel::ZoneColumn);
    QTest::keyClick(sort, Qt::Key_Home);
    // Home brings back the first entry, the map's own order, in which the conflicts 3, 3, 41, 41
    // lead.
    EXPECT_EQ(column(JoinTableModel::JoinColumn).mid(0, 4), norel::test::strings({"3", "3", "41", "41"}));
}

TEST_F(JoinMapTest, EnterOrAClickOnARowGoesToItsField) {
    select(SelectionType::zone, 1);
    pressCtrlJ();
    // The second row: Cuisine's light, in another zone.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(map->isVisible());
    ASSERT_TRUE(workspace().state().selectedItem.has_value());
    // Going to a row in another zone moves the selection to that zone's lights, zone 2.
    EXPECT_EQ(*workspace().state().selectedItem, (Selection{SelectionType::lights, ZoneId{2}}));
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    // The focused editor is the line edit named "field" inside the widget named after the command,
    // and its whole text is selected so that typing replaces it.
    EXPECT_EQ(focused->objectName(), QStringLiteral("field"));
    EXPECT_EQ(focused->parentWidget()->objectName(), QStringLiteral("power_on"));
    EXPECT_EQ(focused->text(), QStringLiteral("3"));
    EXPECT_EQ(focused->selectedText(), QStringLiteral("3"));

    // A click: the preset's join id.
    pressCtrlJ();
    ASSERT_TRUE(map->isVisible());
    // The cast holds because the table's model here is the JoinTableModel itself, whose use(r)
    // gives the join use behind row r.
    const auto* model = static_cast<JoinTableModel*>(table->model());
    int presetRow = -1;
    // Only Soirée's preset has a join_id command, so one row matches.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->use(r).command == "join_id")
            presetRow = r;
    ASSERT_GE(presetRow, 0);
    // Column 1 is clicked, not the join column, which shows that a click anywhere on the row goes
    // to its field.
    const QRect cell = table->visualRect(model->index(presetRow, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(map->isVisible());
    // A preset's row selects the zone's light presets and focuses their joinId field, and the jump
    // changes nothing.
    EXPECT_EQ(*workspace().state().selectedItem, (Selection{SelectionType::lightPresets, ZoneId{1}}));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("joinId"));
    EXPECT_FALSE(workspace().state().hasUnsavedChanges);
}

TEST_F(JoinMapTest, FollowsEditsWhileItShows) {
    select(SelectionType::lights, 1);
    pressCtrlJ();
    ASSERT_EQ(rows().size(), 11);
    // Cuisine's second light takes Spot's power_off: a third conflict.
    DeviceOperations& devices = root->devices();
    // Moving Cuisine's power_off from 12 to 4 makes it collide with Spot's power_off 4; the
    // conflict pairs then run 3, 4, 41, so Spot's 4 is row 2.
    devices.updateLightCommand(2, 0, "digital", "power_off", 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("joinMapTotals"), QStringLiteral("11 join(s), 3 conflit(s)"));
    EXPECT_EQ(
        rows().at(2),
        QStringLiteral(
            "Salon | 💡 Spot | power_off | Digital | 4 | ⚠️ Cuisine › Îlot, nord › power_off"));
    // Cuisine moves to Garage's controller: the space is Salon's alone.
    workspace().updateZoneData(2, "ws_url", "ws://garage");
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("joinMapSpace"), QStringLiteral("Contrôleur ws://hub · 1 zone(s)"));
    EXPECT_EQ(labelText("joinMapTotals"), QStringLiteral("9 join(s), 1 conflit(s)"));
    // A new light's joins are unassigned: nothing to list yet.
    devices.addLight(1, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows().size(), 9);
}

// The join index of a project just opened is made a zone or a few at a
// time while the window is idle; made so, with an edit in the middle, it is
// the index made at once.
TEST_F(JoinMapTest, AJoinIndexMadeAFewZonesAtATimeIsTheOneMadeAtOnce) {
    // The stepped index is built a little at a time, one prepareStep call per step, and an edit
    // arrives between two steps.
    ProjectJoins prepared(workspace());
    ASSERT_TRUE(prepared.prepareStep(1));
    root->devices().updateLightCommand(2, 0, "digital", "power_off", 4);
    int steps = 1;
    // Counting the first call, exactly two steps return true before one returns false.
    while (prepared.prepareStep(1))
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(prepared.prepareStep(1)) << "made: nothing left to prepare";
    // The direct index is built in one go from the workspace after the edit, as a reference.
    ProjectJoins direct(workspace());
    const JoinIndex& a = prepared.index();
    const JoinIndex& b = direct.index();
    // Every index from 0 to 2, both groups and numbers 0 to 45 are compared, which covers every
    // number the fixtures use (the largest is 41).
    for (std::size_t zone = 0; zone < 3; ++zone)
        for (const JoinGroup group : {JoinGroup::Digital, JoinGroup::Ushort})
            for (std::int64_t number = 0; number <= 45; ++number) {
                const JoinNumber join = JoinNumber::of(number);
                EXPECT_EQ(a.useCount(zone, group, join), b.useCount(zone, group, join))
                    << zone << " " << number;
            }
    // Two uses of digital 4 show that the edit made between steps reached the stepped index.
    EXPECT_EQ(a.useCount(0, JoinGroup::Digital, JoinNumber::of(4)), 2u) << "the edit is in";
}

// The index is made in the turns after an open, before anything is asked of
// it: the first join field or map of a large project does not wait for it.
TEST_F(JoinMapTest, TheJoinsArePreparedOnceTheProjectHasOpened) {
    // Events are pumped in 20 ms slices for up to five seconds without asking anything of the
    // joins, so only the idle preparation can finish them.
    auto* editor = find<EditorView>("editorView");
    ASSERT_NE(editor, nullptr);
    QElapsedTimer waited;
    waited.start();
    while (!editor->joins().isMade() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(editor->joins().isMade());
    // Preparing the joins does not open the map.
    EXPECT_FALSE(map->isVisible());
}

TEST_F(JoinMapTest, CopyAsCsvPutsTheRowsAsShownInTheCheckersForm) {
    select(SelectionType::zone, 1);
    pressCtrlJ();
    QHeaderView* header = table->horizontalHeader();
    // The CSV follows the order shown, so sorting by join in descending order puts a 41 row first.
    header->setSortIndicator(JoinTableModel::JoinColumn, Qt::DescendingOrder);
    // The clipboard is cleared so that the text read back can only come from this copy.
    QApplication::clipboard()->clear();
    click(find("joinMapCopy"));
    const QString csv = QApplication::clipboard()->text();
    const QStringList lines = csv.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13) << csv.toStdString(); // heading, 11 rows, the final line feed
    EXPECT_EQ(lines[0], QStringLiteral("zone_id,zone_name,kind,index,device,group,command,join,conflict"));
    // The conflict column names the other use as zone name, #id, then kind and command, with the
    // list index for devices kept in arrays.
    EXPECT_EQ(lines[1],
              QStringLiteral("1,Salon,light_presets,0,Soirée,digital,join_id,41,Salon #1 global.power_off"));
    // A device name that contains a comma is quoted, so the line still splits into nine fields.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("2,Cuisine,lights,0,\"Îlot, nord\",digital,power_on,3,Salon #1 lights[1].power_on")));
    EXPECT_EQ(labelText("joinMapCopied"), QStringLiteral("✅ 11 ligne(s) copiée(s)"));
}

TEST_F(JoinMapTest, ScreensInBothLanguages) {
    select(SelectionType::lights, 1);
    pressCtrlJ();
    ASSERT_TRUE(map->isVisible());
    // NOREL_SCREENS_DIR is a build-time path; mkpath creates it when it is missing.
    const QString screens = QStringLiteral(NOREL_SCREENS_DIR);
    QDir().mkpath(screens);
    EXPECT_TRUE(root->grab().save(screens + QStringLiteral("/join-map-fr.png")));
    // The language switch relabels the map while it stays open; TearDown switches back to French.
    TextCatalogue::instance().setLanguage(Language::English);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("joinMapTotals"), QStringLiteral("11 join(s), 2 conflict(s)"));
    EXPECT_EQ(table->model()->headerData(JoinTableModel::OthersColumn, Qt::Horizontal).toString(),
              QStringLiteral("Other uses"));
    // Row 8 in the map's order is Plafonnier's intensity, an analog join.
    EXPECT_EQ(table->model()->index(8, JoinTableModel::GroupColumn).data().toString(),
              QStringLiteral("Analog"));
    EXPECT_TRUE(root->grab().save(screens + QStringLiteral("/join-map-en.png")));
}

TEST(JoinTableModelTest, ACellNamesAFewOtherUsesAndItsTooltipMore) {
    // A plain TEST has no TearDown of the fixture, so it sets French itself for the French wording
    // below.
    TextCatalogue::instance().setLanguage(Language::French);
    // Six blinds of one zone whose `up` is 7: each has five other uses.
    Json blinds = Json::array();
    for (int i = 0; i < 6; ++i)
        blinds.push_back({{"name", "Store " + std::to_string(i)}, {"commands", {{"digital", {{"up", 7}}}}}});
    const Json document = {{"ws_url", ""}, {"devices", {{"blinds", blinds}}}};
    // The zone keeps a pointer to the document, which has to outlive the call to collectJoins.
    const JoinZone zones[] = {{Json(1), "Salon", &document}};
    JoinTableModel model;
    // The model is fed a report directly, with no view or workspace involved.
    model.setReport(collectJoins(zones));
    ASSERT_EQ(model.rowCount(), 6);
    // Each of the six blinds has five other uses: the cell names three and counts the other two.
    const QString cell = model.index(0, JoinTableModel::OthersColumn).data().toString();
    EXPECT_EQ(
        cell,
        QStringLiteral("⚠️ Salon › Store 1 › up; Salon › Store 2 › up; Salon › Store 3 › up; "
                       "… et 2 autre(s)"));
    const QString tip = model.index(0, JoinTableModel::OthersColumn).data(Qt::ToolTipRole).toString();
    // The tooltip goes on to the last use, Store 5.
    EXPECT_TRUE(tip.endsWith(QStringLiteral("Salon › Store 5 › up"))) << tip.toStdString();
}

} // namespace
} // namespace norel::ui::test
