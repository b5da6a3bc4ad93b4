// Files changed on disk by another program while the project is open, through
// the real widgets, the real host services and the real file watcher over a
// temporary folder: nothing here tells the editor of a change but the disk.
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/text/text_catalogue.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace norel::ui::test {
namespace {

// Uses the fixture's temporary project folder. The helpers change the registry on disk, make an
// unsaved edit in Salon's card, read the icon the card shows, find the open save question and save
// screenshots.
class DiskChangeUiTest : public FrameTest {
  protected:
    // The registry as another program leaves it: Salon's icon changed.
    void changeRegistryOutside() {
        // On disk, Salon's icon becomes lamp.floor. The tests tell the disk's version from the
        // editor's tv.fill by finding one of these two values in the file or in the card.
        writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "lamp.floor" },
                         { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" })");
    }
    // An unsaved change of the registry: Salon's icon typed in its card.
    void editSalonIcon() {
        // Card 0 is Salon's card.
        auto* icon = inCard<QLineEdit>(0, "zoneIconField");
        ASSERT_NE(icon, nullptr);
        norel::test::ui_driver::retype(icon, QStringLiteral("tv.fill"));
        // ASSERT inside a helper only returns from the helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. Every caller starts from an unsaved registry.
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(shown("unsavedIndicator"));
    }
    QString salonIconShown() const {
        auto* icon = inCard<QLineEdit>(0, "zoneIconField");
        // An empty string when the card or field is missing, so a waitUntil comparing it keeps
        // failing instead of crashing.
        return icon ? icon->text() : QString();
    }
    // Scans the top-level widgets for a visible one named saveQuestion and gives null when none is
    // open. Tests use it both to wait for the question to appear and to wait for it to go.
    static QMessageBox* saveQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("saveQuestion") && widget->isVisible())
                return qobject_cast<QMessageBox*>(widget);
        return nullptr;
    }
    static void saveScreen(QWidget* widget, const char* name) {
        // mkpath also succeeds when the folder already exists. The file name is the macro's folder
        // joined by literal concatenation with "/%1.png", with the name put in place of %1.
        QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
        const QString path = QStringLiteral(NOREL_SCREENS_DIR "/%1.png").arg(QString::fromLatin1(name));
        // A failed save is only reported, so the UI checks after it still run.
        EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
    }
};

TEST_F(DiskChangeUiTest, AZoneChangedOutsideWithoutEditsIsReloadedWhereItIsShown) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    click(QStringLiteral("treeZoneRow_1"));
    click(QStringLiteral("treeDevice_1_lights"));
    // Kept so that it can be compared with the selection after the file is read again.
    const std::optional<Selection> selected = root->workspace().state().selectedItem;
    // Salon's light has issues at first, so the error count falling to zero below shows the file
    // was read again.
    ASSERT_TRUE(shown("errorBadgeButton"));

    // Another program fixes Salon's light: its issues go.
    dir.write("Salon.json", R"({
  "zone_id": 1,
  "room_name": "Salon",
  "ws_url": "ws://192.168.1.10:8080",
  "devices": { "lights": [ { "name": "Plafonnier", "is_rgb": false,
    "commands": { "digital": { "power_on": 1, "power_off": 2 }, "ushort": { "intensity": 12 } } } ] }
})");
    // Waits on the error total because nothing else in the window changes when a zone without
    // edits is read again.
    ASSERT_TRUE(waitUntil([this] { return root->workspace().state().totalErrors.errors == 0; }));
    EXPECT_EQ(root->workspace().state().selectedItem, selected);
    EXPECT_FALSE(shown("diskChangeBar"));
    EXPECT_FALSE(shown("unsavedIndicator"));
}

TEST_F(DiskChangeUiTest, TheBarNamesTheFileAndKeepMineLetsTheSaveWriteOverIt) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    ASSERT_NO_FATAL_FAILURE(editSalonIcon());
    changeRegistryOutside();
    ASSERT_TRUE(waitUntil([this] { return shown("diskChangeBar"); }));
    // The project opens in French, so the bar's text is matched in French here; the English test
    // sets the language first.
    EXPECT_TRUE(labelText("diskChangeText").startsWith(QStringLiteral("zones.config.json a été modifié")))
        << labelText("diskChangeText").toStdString();
    // While the bar is shown, the card keeps the unsaved edit rather than the disk's icon.
    EXPECT_EQ(salonIconShown(), QStringLiteral("tv.fill")) << "the editor's version stays";
    saveScreen(root.get(), "editor_disk_change_bar");

    // Keep mine hides the bar, and the save after it is expected to write without asking, so the
    // file ends up with tv.fill.
    click(QStringLiteral("diskChangeKeepMine"));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("diskChangeBar"));
    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(saveQuestion(), nullptr);
    EXPECT_FALSE(shown("unsavedIndicator"));
    EXPECT_NE(dir.read("zones.config.json").find("\"icon\": \"tv.fill\""), std::string::npos);
}

TEST_F(DiskChangeUiTest, TheBarsReloadShowsTheFileAsItIsOnDisk) {
    TextCatalogue::instance().setLanguage(Language::English);
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    ASSERT_NO_FATAL_FAILURE(editSalonIcon());
    changeRegistryOutside();
    ASSERT_TRUE(waitUntil([this] { return shown("diskChangeBar"); }));
    EXPECT_TRUE(
        labelText("diskChangeText").startsWith(QStringLiteral("zones.config.json was changed on disk")));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("diskChangeReload"))->text(), QStringLiteral("↻ Reload"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("diskChangeKeepMine"))->text(), QStringLiteral("Keep mine"));
    saveScreen(root.get(), "editor_disk_change_bar_en");
    // Waits for the new width to be applied before the small screenshot is taken.
    root->resize(800, 560);
    ASSERT_TRUE(waitUntil([this] { return root->width() == 800; }));
    saveScreen(root.get(), "editor_disk_change_bar_en_small");

    // The line follows the language.
    click(QStringLiteral("headerLanguage"));
    // The bar already shown is expected to change its text and buttons with the language.
    EXPECT_TRUE(labelText("diskChangeText").startsWith(QStringLiteral("zones.config.json a été modifié")));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("diskChangeKeepMine"))->text(),
              QStringLiteral("Garder ma version"));

    click(QStringLiteral("diskChangeReload"));
    // Reload puts the disk's icon in the card, yet the unsaved indicator stays.
    ASSERT_TRUE(waitUntil([this] { return salonIconShown() == QStringLiteral("lamp.floor"); }));
    EXPECT_FALSE(shown("diskChangeBar"));
    EXPECT_TRUE(shown("unsavedIndicator")) << "only a save clears the flag";
}

TEST_F(DiskChangeUiTest, AZoneEditedHereAndChangedOutsideKeepsItsPanelUntilReloaded) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    // Opens zone 2's panel, whose room name is edited below.
    click(QStringLiteral("treeZoneRow_2"));
    auto* room = find<QLineEdit>(QStringLiteral("roomName"));
    ASSERT_TRUE(norel::test::ui_driver::shown(room));
    norel::test::ui_driver::retype(room, QStringLiteral("Cuisine d'été"));
    ASSERT_TRUE(waitIdle());

    std::string outside = kCleanZone;
    // 9 is the length of "\"Cuisine\"" with both quotes, so the whole quoted name is swapped for
    // the new one. find returns the first match, and replace throws std::out_of_range if the name
    // is absent.
    outside.replace(outside.find("\"Cuisine\""), 9, "\"Cuisine de Marc\"");
    dir.write("Cuisine.json", outside);
    ASSERT_TRUE(waitUntil([this] { return shown("diskChangeBar"); }));
    EXPECT_TRUE(labelText("diskChangeText").startsWith(QStringLiteral("Cuisine.json a été modifié")));
    // The typed name stays in the field while the bar is shown.
    EXPECT_EQ(room->text(), QStringLiteral("Cuisine d'été"));
    saveScreen(root.get(), "editor_disk_change_bar_zone");

    click(QStringLiteral("diskChangeReload"));
    // The same QLineEdit pointer is read after the reload, so the test expects the panel's widget
    // to be refilled rather than made again.
    ASSERT_TRUE(waitUntil([&] { return room->text() == QStringLiteral("Cuisine de Marc"); }));
    EXPECT_TRUE(norel::test::ui_driver::shown(room)) << "the same panel";
    EXPECT_FALSE(shown("diskChangeBar"));
    EXPECT_TRUE(shown("unsavedIndicator")) << "only a save clears the flag";
}

// One answer to the save question and what must follow it: the icon found in the registry file,
// the icon the card shows, and whether the unsaved indicator stays.
struct QuestionCase {
    const char* name;
    const char* button;
    const char* iconOnDisk; // Salon's icon in the registry afterwards
    const char* iconShown;
    bool unsaved;
};

// Runs the same test body once for each QuestionCase given below.
class SaveQuestionUiTest : public DiskChangeUiTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestionUiTest, TheQuestionNamesTheFileAndItsAnswerIsDone) {
    const QuestionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    ASSERT_NO_FATAL_FAILURE(editSalonIcon());
    changeRegistryOutside();
    ASSERT_TRUE(waitUntil([this] { return shown("diskChangeBar"); }));

    click(QStringLiteral("saveButton"));
    // With the bar shown, a save asks first instead of writing.
    ASSERT_TRUE(waitUntil([] { return saveQuestion() != nullptr; }));
    QMessageBox* box = saveQuestion();
    EXPECT_TRUE(box->text().contains(QStringLiteral("• zones.config.json"))) << box->text().toStdString();
    // What each answer does to the registry's entries is said.
    EXPECT_TRUE(box->informativeText().contains(
        QStringLiteral("zones.config.json : Écraser fusionne les deux registres")))
        << box->informativeText().toStdString();
    // Cancel is the default button, so pressing Enter in the box cancels rather than writes.
    EXPECT_EQ(box->defaultButton()->objectName(), QStringLiteral("saveQuestionCancel"));
    // The screenshot is taken in one case only, since every answer shows the same box.
    if (std::string(c.name) == "Overwrite")
        saveScreen(box, "save_question");
    // Until the box is answered, the file still holds the icon written by the other program.
    EXPECT_NE(dir.read("zones.config.json").find("lamp.floor"), std::string::npos) << "nothing written yet";

    click(box->findChild<QPushButton*>(QString::fromLatin1(c.button)));
    ASSERT_TRUE(waitUntil([] { return saveQuestion() == nullptr; }));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitUntil([&] { return salonIconShown() == QString::fromLatin1(c.iconShown); }));
    EXPECT_NE(dir.read("zones.config.json").find(std::string("\"icon\": \"") + c.iconOnDisk + "\""),
              std::string::npos);
    EXPECT_EQ(shown("unsavedIndicator"), c.unsaved);
}

// Overwrite writes tv.fill and clears the unsaved flag; Reload keeps lamp.floor on disk, shows it
// and clears the flag; Cancel writes nothing, keeps tv.fill shown and stays unsaved. The name
// generator makes each test name end in its answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestionUiTest,
    ::testing::Values(QuestionCase{"Overwrite", "saveQuestionOverwrite", "tv.fill", "tv.fill", false},
                      QuestionCase{"Reload", "saveQuestionReload", "lamp.floor", "lamp.floor", false},
                      QuestionCase{"Cancel", "saveQuestionCancel", "lamp.floor", "tv.fill", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace norel::ui::test
