// The project's search in the real window: Ctrl+F, typing, the arrows,
// Enter or a click onto the field, F3 to the next result, Escape back to
// where the focus was; nothing it does sets the unsaved flag.
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/search/search_overlay.h"
#include "ui/search/search_results_model.h"
#include "ui/text/text_catalogue.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <string>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

const char kSalon[] = R"({
  "zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.4.20:8080",
  "devices": {
    "lights": [
      {"name": "Éclairage terrasse", "is_rgb": false,
       "commands": {"digital": {"power_on": 412, "power_off": 413}, "ushort": {"intensity": 414}}},
      {"name": "Spot terrasse", "is_rgb": false,
       "commands": {"digital": {"power_on": 412, "power_off": 415}, "ushort": {"intensity": 416}}}
    ],
    "video_zones": [{"name": "TV Salon", "commands": {"ushort": {"source_select": 900}, "digital": {"play": 412}},
                     "sources": [{"id": 1, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false}]}],
    "global": {"commands": {"digital": {"power_on": 412, "power_off": 5}}}
  }
})";

const char kCuisine[] = R"({
  "zone_id": 2, "room_name": "Cuisine", "ws_url": "ws://10.0.4.21:8080",
  "devices": {"lights": [{"name": "Plafonnier", "is_rgb": false,
                          "commands": {"digital": {"power_on": 412, "power_off": 2}, "ushort": {"intensity": 3}}}]}
})";

class SearchTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The registry lists both zones, and each entry's filename matches the JSON file written
        // on the next lines, so opening the project loads Salon and Cuisine.
        writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                         { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" })");
        dir.write("Salon.json", kSalon);
        dir.write("Cuisine.json", kCuisine);
        // ASSERT_NO_FATAL_FAILURE ends SetUp if opening the project failed, so no test runs
        // against a half-built window.
        ASSERT_NO_FATAL_FAILURE(openProject());
        // The overlay, field and list are looked up once by object name and shared by every test.
        // The field and the list are not checked for null here, so a renamed widget shows up as a
        // crash inside a test.
        overlay = find<SearchOverlay>("searchOverlay");
        ASSERT_NE(overlay, nullptr);
        field = find<QLineEdit>("searchField");
        list = find<QListView>("searchResults");
    }
    // Ctrl+F where the focus is.
    void pressFind() { driver::press(Qt::Key_F, root.get(), Qt::ControlModifier); }
    // Keys go to the root window, as a real keystroke would, so the window's own shortcut handling
    // decides what happens.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        driver::press(key, root.get(), modifiers);
    }
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    // The focused widget is `name` inside `inside` (a card, a panel).
    bool focusIs(const char* inside, const char* name) const {
        // False if nothing has focus or `inside` is not found. isAncestorOf matches at any depth,
        // so `name` can sit several levels inside the card or panel.
        QWidget* focus = QApplication::focusWidget();
        QWidget* container = find(QString::fromLatin1(inside));
        return focus && container && container->isAncestorOf(focus) &&
               focus->objectName() == QLatin1String(name);
    }
    QString currentText() const { return list->currentIndex().data().toString(); }
    bool selectedWhole() const {
        // The text must be non-empty, because an empty field would otherwise count as wholly
        // selected with an empty selection.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit && !edit->text().isEmpty() && edit->selectedText() == edit->text();
    }

    SearchOverlay* overlay = nullptr;
    QLineEdit* field = nullptr;
    QListView* list = nullptr;
};

TEST_F(SearchTest, CtrlFOpensTheSearchAndEscapeGivesTheFocusBack) {
    // Zone row 2 is the Cuisine row in the tree; it is focused first so the test can check that
    // Escape gives the focus back to it.
    QWidget* row = find("treeZoneRow_2");
    row->setFocus();
    pressFind();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->placeholderText(),
              QStringLiteral("🔍 Rechercher une zone, un appareil, une adresse, un join…"));

    driver::type(field, QStringLiteral("zzz"));
    // With no match the count label says so and the list is hidden rather than shown empty.
    EXPECT_EQ(labelText("searchCount"), QStringLiteral("Aucun résultat"));
    EXPECT_FALSE(list->isVisible());

    press(Qt::Key_Escape);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), row);
    // Closed, it starts afresh.
    pressFind();
    EXPECT_TRUE(field->text().isEmpty());
    // Reopening after Escape clears the field, so the count label is hidden again until something
    // is typed.
    EXPECT_FALSE(find("searchCount")->isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), row);
    // Opening, typing and closing the search must leave the project clean.
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
}

TEST_F(SearchTest, ResultsFollowEachKeystrokeGroupedByZone) {
    pressFind();
    // Collects each row's display text, headers included, in the order the list shows them.
    const auto rows = [this] {
        QStringList shown;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            shown.append(list->model()->index(r, 0).data().toString());
        return shown;
    };
    // Letter by letter, without the accent the name has.
    const struct {
        const char* typed;
        const char* count;
    } keystrokes[] = {{"e", "8 résultat(s)"}, {"c", "1 résultat(s)"}, {"l", "1 résultat(s)"}};
    // Each keystroke appends one letter, so the queries are "e", then "ec", then "ecl". By the
    // third letter only the accented name "Éclairage terrasse" still matches, which gives one
    // result under a "Salon (1)" header.
    for (const auto& k : keystrokes) {
        driver::type(field, QString::fromLatin1(k.typed));
        EXPECT_EQ(labelText("searchCount"), QString::fromUtf8(k.count)) << field->text().toStdString();
    }
    EXPECT_EQ(rows(),
              (QStringList{"Salon (1)", "💡 Lumières · Éclairage terrasse · Nom: Éclairage terrasse"}));

    // A join number, across the project: every command of that number,
    // each zone under its header, with the join's group.
    field->selectAll();
    // selectAll makes the typed query replace "ecl". 412 appears five times: four in Salon (two
    // light power_on commands, the video play command and the global power_on) and one in Cuisine.
    // That gives seven rows, with headers at 0 and 5.
    driver::type(field, QStringLiteral("412"));
    EXPECT_EQ(rows(), (QStringList{
                          "Salon (4)",
                          "💡 Lumières · Éclairage terrasse · power_on: 412 · Digital",
                          "💡 Lumières · Spot terrasse · power_on: 412 · Digital",
                          "📺 Vidéo · TV Salon · play: 412 · Digital",
                          "⚡ Global · power_on: 412 · Digital",
                          "Cuisine (1)",
                          "💡 Lumières · Plafonnier · power_on: 412 · Digital",
                      }));
    // The count covers results only, so the two zone headers are left out of the 5.
    EXPECT_EQ(labelText("searchCount"), QStringLiteral("5 résultat(s)"));
    // The first result is the current one.
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
}

// Among the 412 rows, 1 to 4 are Salon results, 5 is the Cuisine header and 6 is Plafonnier.
TEST_F(SearchTest, ArrowsMoveAmongResultsAndEnterLandsOnTheField) {
    find("treeRootRow")->setFocus();
    pressFind();
    driver::type(field, QStringLiteral("412"));
    // Down passes the next zone's header; Up comes back; neither leaves the list.
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 4},     {Qt::Key_Down, 6},
                 {Qt::Key_Down, 6}, {Qt::Key_Up, 4},   {Qt::Key_Up, 3},       {Qt::Key_Up, 2},
                 {Qt::Key_Up, 1},   {Qt::Key_Up, 1},   {Qt::Key_PageDown, 6}, {Qt::Key_PageUp, 1}};
    for (const auto& move : moves) {
        press(move.key);
        EXPECT_EQ(list->currentIndex().row(), move.row) << "after key " << move.key;
        // The arrows move the list's current row while the focus stays in the search field.
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
    press(Qt::Key_Down);
    // Two Downs from row 1 reach row 3, the TV Salon play command.
    press(Qt::Key_Down); // the video zone's play join
    press(Qt::Key_Return);
    EXPECT_FALSE(overlay->isVisible());
    // Return closes the overlay and focuses the editor field inside the "play" command's widget on
    // the first card. The field's whole text is selected and the video device is marked active in
    // the tree.
    EXPECT_TRUE(focusIs("card0", "field"));
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), QStringLiteral("play"));
    EXPECT_TRUE(selectedWhole());
    EXPECT_TRUE(hasRole(find("treeDevice_1_video"), "active"));

    // The search kept its text: F3 goes on to the next result, Shift+F3 back.
    press(Qt::Key_F3);
    // F3 goes from row 3 to row 4, the global power_on command.
    EXPECT_TRUE(focusIs("globalPanel", "field"));
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), QStringLiteral("power_on"));
    press(Qt::Key_F3);
    // The next F3 skips the Cuisine header and reaches row 6, which switches the tree to zone 2's
    // lights.
    EXPECT_TRUE(focusIs("lightsPanel", "field"));
    EXPECT_TRUE(hasRole(find("treeDevice_2_lights"), "active"));
    // After the last result F3 wraps to row 1, Éclairage terrasse in zone 1.
    press(Qt::Key_F3); // round to the first
    EXPECT_TRUE(focusIs("card0", "field"));
    EXPECT_TRUE(hasRole(find("treeDevice_1_lights"), "active"));
    press(Qt::Key_F3, Qt::ShiftModifier);
    // Shift+F3 from row 1 wraps backward to row 6. The overlay stays hidden through all F3
    // presses.
    EXPECT_TRUE(hasRole(find("treeDevice_2_lights"), "active"));
    EXPECT_FALSE(overlay->isVisible());

    // Ctrl+F shows it again with its text selected, the last result current.
    pressFind();
    EXPECT_EQ(field->text(), QStringLiteral("412"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("412"));
    // Reopening keeps the last result visited (row 6) as the current row.
    EXPECT_EQ(list->currentIndex().row(), 6);
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
}

TEST_F(SearchTest, AClickOnAResultGoesThere) {
    pressFind();
    driver::type(field, QStringLiteral("apple"));
    // "apple" matches only the Apple TV source, so row 0 is the Salon header and row 1 is the
    // result.
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The click lands at the centre of row 1's visual rect on the viewport, where the list takes
    // mouse input.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(focusIs("source0", "sourceName"));
    EXPECT_TRUE(selectedWhole());
    // Typing there edits the field, as it would after a click.
    QTest::keyClicks(QApplication::focusWidget(), "Roku");
    EXPECT_EQ(find<QLineEdit>("sourceName")->text(), QStringLiteral("Roku"));
    // Unlike the search itself, this edit sets the unsaved flag.
    EXPECT_TRUE(root->workspace().state().hasUnsavedChanges);
}

TEST_F(SearchTest, TheResultsFollowTheProjectAndTheLanguage) {
    pressFind();
    driver::type(field, QStringLiteral("terrasse"));
    EXPECT_EQ(labelText("searchCount"), QStringLiteral("2 résultat(s)"));
    // Return opens the first of the two matches, the name field of Éclairage terrasse.
    press(Qt::Key_Return);
    // An edit in the field found; the search, opened again, finds the new name.
    QTest::keyClicks(QApplication::focusWidget(), "Lampe sol");
    pressFind();
    EXPECT_EQ(labelText("searchCount"), QStringLiteral("1 résultat(s)"));

    // Changing the language retranslates the count, the result rows and the placeholder without
    // retyping the query. Row 1 is now the remaining Spot terrasse result.
    TextCatalogue::instance().setLanguage(Language::English);
    EXPECT_EQ(labelText("searchCount"), QStringLiteral("1 result(s)"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(),
              QStringLiteral("💡 Lights · Spot terrasse · Name: Spot terrasse"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("🔍 Search zones, devices, addresses, joins…"));
}

TEST_F(SearchTest, CtrlFDoesNothingOnTheWelcomeScreen) {
    // processEvents lets the switch to the welcome screen finish before the shortcuts are pressed.
    root->workspace().goToWelcome();
    QCoreApplication::processEvents();
    pressFind();
    EXPECT_FALSE(overlay->isVisible());
    press(Qt::Key_F3);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(SearchTest, ItFitsTheContentAtTheDefaultSizeAndInASmallWindow) {
    // Three window sizes, from the default down to a small window. SCOPED_TRACE tags each failure
    // with the width.
    for (const QSize size : {QSize(1200, 800), QSize(700, 420), QSize(420, 300)}) {
        SCOPED_TRACE(size.width());
        root->resize(size);
        QCoreApplication::processEvents();
        pressFind();
        // selectAll makes "4" replace any text the field still holds from the last pass.
        field->selectAll();
        driver::type(field, QStringLiteral("4"));
        QCoreApplication::processEvents();
        // The overlay's rectangle in root coordinates must lie wholly inside the window, and the
        // list must keep some height.
        const QRect placed(overlay->mapTo(root.get(), QPoint(0, 0)), overlay->size());
        EXPECT_TRUE(root->rect().contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_GT(list->height(), 0);
        // Escape closes the overlay so the next size starts with it hidden.
        press(Qt::Key_Escape);
    }
}

// Pictures for people to look at, in both languages; nothing is asserted on pixels.
TEST_F(SearchTest, SavesTheSearchScreens) {
    // mkpath creates the screens directory and any missing parents; it does nothing if the
    // directory already exists.
    QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
    const struct {
        Language language;
        QSize size;
        const char* query;
        const char* name;
    } screens[] = {
        {Language::French, {1200, 800}, "terrasse", "search_fr"},
        {Language::English, {1200, 800}, "412", "search_en"},
        {Language::French, {700, 420}, "salon", "search_small_fr"},
    };
    for (const auto& screen : screens) {
        TextCatalogue::instance().setLanguage(screen.language);
        root->resize(screen.size);
        QCoreApplication::processEvents();
        pressFind();
        field->selectAll();
        driver::type(field, QString::fromLatin1(screen.query));
        // Gives the event loop 50 ms to handle pending events before the window is grabbed.
        QTest::qWait(50);
        const QString path =
            QStringLiteral(NOREL_SCREENS_DIR "/%1.png").arg(QString::fromLatin1(screen.name));
        // save returns false if the image cannot be written, and the message then shows the path.
        EXPECT_TRUE(root->grab().save(path)) << path.toStdString();
    }
}

} // namespace
} // namespace norel::ui::test
