/*
 * Exercises the zone registry panel through the whole window over a temporary folder. Each test
 * writes a registry and zone files or starts a new project, opens it and acts through the widgets.
 * It then checks the widgets, the registry entries read back from the workspace state and the
 * files left in the folder. File renames and deletions go through a queue, so a step waits with
 * waitIdle or waitUntil before checking, and several tests type faster than the queue drains.
 * zoneFiles, storedMember and selectAllIn are the shared helpers.
 */
#include "model/filename_rules.h"
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/widgets/panel_data.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace norel::ui::test {
namespace {

using RegistryPanelTest = FrameTest;

// The zone files of the folder, without the registry.
std::vector<std::string> zoneFiles(const norel::test::TempDir& dir) {
    // The tests compare this with vectors in a fixed order, so they rely on the order dir.list
    // gives.
    std::vector<std::string> files;
    for (const std::string& name : dir.list())
        if (name != "zones.config.json")
            files.push_back(name);
    return files;
}

// Returns a string member as it is and any other member as its JSON text, so a numeric id 17 reads
// "17" and every member compares as a string. A loaded registry is needed, since zonesConfig is
// dereferenced.
std::string storedMember(const Workspace& workspace, std::size_t index, const char* member) {
    const Json& entry = (*workspace.state().zonesConfig)["zones"][index];
    return entry[member].is_string() ? entry[member].get<std::string>() : entry[member].dump();
}

// The focus comes first, then the whole text is selected, so the next keys replace it. A widget
// that is not a QLineEdit only gets the focus.
void selectAllIn(QWidget* field) {
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
}

TEST_F(RegistryPanelTest, ShowsEveryZoneEntryWithItsFields) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_EQ(labelText("registrySummaryTitle"), QStringLiteral("⚙️ zones.config.json"));
    EXPECT_EQ(labelText("registrySummaryText"), QStringLiteral("2 zone(s) configurée(s)"));
    EXPECT_FALSE(shown("registryError"));

    // The card title follows the id, not the position, as "Zone #17" in the renumbering test
    // shows.
    EXPECT_EQ(inCard<QLabel>(1, "zoneCardTitle")->text(), QStringLiteral("Zone #2"));
    EXPECT_EQ(inCard<QLineEdit>(1, "zoneIdField")->text(), QStringLiteral("2"));
    EXPECT_EQ(inCard<QLineEdit>(1, "zoneNameField")->text(), QStringLiteral("Cuisine"));
    EXPECT_EQ(inCard<QLineEdit>(1, "zoneFilenameField")->text(), QStringLiteral("Cuisine"));
    EXPECT_EQ(inCard<QLineEdit>(1, "zoneIconField")->text(), QStringLiteral("fork.knife"));
    EXPECT_EQ(inCard<QLabel>(1, "filenameExtension")->text(), QStringLiteral(".json"));
    EXPECT_EQ(inCard<QLineEdit>(1, "zoneNameField")->placeholderText(), QStringLiteral("Ex: Salon"));
    EXPECT_EQ(inCard<QPushButton>(1, "zoneDeleteButton")->text(), QStringLiteral("🗑️"));
    EXPECT_EQ(inCard<QPushButton>(1, "zoneDeleteButton")->toolTip(), QStringLiteral("Supprimer"));
    EXPECT_FALSE(inCard<QLabel>(1, "zoneIdError")->isVisible());
    EXPECT_FALSE(hasRole(inCard<QWidget>(1, "zoneIdField"), "error"));
    EXPECT_FALSE(inCard<QWidget>(1, "deleteWarning")->isVisible());
}

// Over the real host: what interrupted saves left beside the project files
// is gone once the project is open, and nothing else is.
TEST_F(RegistryPanelTest, OpeningAProjectClearsTheLeftoversOfInterruptedSaves) {
    // Both leftovers share a prefix and a suffix. Only the first is expected to go, and the second
    // must keep its contents.
    dir.write(".norel-save-4242.tmp", "half a file");
    dir.write(".norel-save-notes.tmp", "not ours");
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_FALSE(dir.exists(".norel-save-4242.tmp"));
    EXPECT_EQ(dir.read(".norel-save-notes.tmp"), "not ours");
    EXPECT_EQ(zoneFiles(dir),
              (std::vector<std::string>{".norel-save-notes.tmp", "Cuisine.json", "Salon.json"}));
}

TEST_F(RegistryPanelTest, AddingAZoneThroughTheForm) {
    // chooserAnswer is the folder the project chooser hands back, so the new project is made in
    // the temporary folder.
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("newProjectButton"));
    ASSERT_TRUE(waitIdle());

    // The form replaces the add button and focuses the name. It starts with "house.fill" as the
    // icon and keeps create disabled, with no preview, until something is typed.
    click(QStringLiteral("addZoneButton"));
    ASSERT_TRUE(shown("newZoneCard"));
    EXPECT_FALSE(shown("addZoneButton"));
    auto* name = find<QLineEdit>("newZoneName");
    auto* create = find<QPushButton>("createZoneButton");
    EXPECT_TRUE(name->hasFocus());
    EXPECT_FALSE(create->isEnabled());
    EXPECT_FALSE(shown("newZoneFilePreview"));
    EXPECT_EQ(find<QLineEdit>("newZoneIcon")->text(), QStringLiteral("house.fill"));

    // Blanks show a preview but do not make a name.
    QTest::keyClicks(name, "   ");
    EXPECT_TRUE(shown("newZoneFilePreview"));
    // Three blanks give the fallback "zone.json" in a read-only preview, and create stays
    // disabled.
    EXPECT_EQ(find<QLineEdit>("newZoneFilePreview")->text(), QStringLiteral("zone.json"));
    EXPECT_TRUE(find<QLineEdit>("newZoneFilePreview")->isReadOnly());
    EXPECT_FALSE(create->isEnabled());

    name->clear();
    QTest::keyClicks(name, "Salle de bain");
    // Spaces are dropped from the file name: "Salle de bain" gives "Salledebain.json", and create
    // is enabled.
    EXPECT_EQ(find<QLineEdit>("newZoneFilePreview")->text(), QStringLiteral("Salledebain.json"));
    EXPECT_TRUE(create->isEnabled());
    // Enter commits nothing.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(zoneCard(0), nullptr);
    EXPECT_TRUE(shown("newZoneCard"));

    auto* icon = find<QLineEdit>("newZoneIcon");
    // The icon is selected first, so typing replaces the default instead of appending to it.
    icon->selectAll();
    QTest::keyClicks(icon, "bed.double.fill");
    click(create);
    ASSERT_TRUE(waitIdle());

    // The add writes one file. The card keeps the name with its spaces while the filename has
    // none. The tree gets a row for id 1, the first id in an empty project, and the project is
    // marked unsaved.
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"Salledebain.json"});
    ASSERT_NE(zoneCard(0), nullptr);
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneNameField")->text(), QStringLiteral("Salle de bain"));
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneFilenameField")->text(), QStringLiteral("Salledebain"));
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneIconField")->text(), QStringLiteral("bed.double.fill"));
    EXPECT_EQ(labelText("registrySummaryText"), QStringLiteral("1 zone(s) configurée(s)"));
    EXPECT_NE(find("treeZoneRow_1"), nullptr);
    EXPECT_FALSE(shown("newZoneCard"));
    EXPECT_TRUE(shown("addZoneButton"));
    EXPECT_TRUE(shown("unsavedIndicator"));

    // Reopened after an add: empty name, default icon.
    click(QStringLiteral("addZoneButton"));
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(icon->text(), QStringLiteral("house.fill"));

    // A refused add keeps the form open with what was typed; the reason shows next to it.
    QTest::keyClicks(name, "Salle-de-bain");
    // "Salle-de-bain" loses its hyphens and maps to the same "Salledebain.json", so the add is
    // refused. The reason shows inside the form, not in the registry error at the top.
    click(create);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(labelText("newZoneError"),
              QStringLiteral("⚠️ Une zone avec le fichier \"Salledebain.json\" existe déjà"));
    EXPECT_FALSE(shown("registryError"));
    EXPECT_TRUE(shown("newZoneCard"));
    EXPECT_EQ(name->text(), QStringLiteral("Salle-de-bain"));

    // Cancel hides the form and keeps what was typed.
    name->clear();
    QTest::keyClicks(name, "Bureau");
    click(QStringLiteral("newZoneCancel"));
    EXPECT_FALSE(shown("newZoneCard"));
    click(QStringLiteral("addZoneButton"));
    // Unlike a successful add, cancelling does not clear the name.
    EXPECT_EQ(name->text(), QStringLiteral("Bureau"));
}

// A refusal shows next to the form that caused it, brought into view, and
// the form keeps what was typed; the error card at the top of the panel,
// scrolled away, stays hidden.
TEST_F(RegistryPanelTest, ARefusalShowsNextToTheFormThatCausedIt) {
    // One refusal per case. act makes it, place names the label expected to show message, and
    // field and shows give the widget to check afterwards and its text.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* place; // "newZoneError", or the error of the last zone's card
        const char* message;
        const char* field; // the field of the form and what it shows after the refusal
        const char* shows;
    };
    // Opens the form, types the name, replaces the icon with "tv.fill" and creates.
    const auto addZone = [this](const char* name) {
        click(QStringLiteral("addZoneButton"));
        QTest::keyClicks(find<QLineEdit>("newZoneName"), QString::fromUtf8(name));
        auto* icon = find<QLineEdit>("newZoneIcon");
        icon->selectAll();
        QTest::keyClicks(icon, "tv.fill");
        click(QStringLiteral("createZoneButton"));
    };
    // Edits the sixth card, index 5, by replacing a field's text. A filename field needs Return to
    // commit, as the filename test below shows.
    const auto typeInLast = [this](const char* field, const char* text) {
        // The last card is made in the turns after the first cards' paint.
        ASSERT_TRUE(waitUntil([this] { return zoneCard(5) != nullptr; }));
        auto* input = inCard<QLineEdit>(5, QString::fromLatin1(field));
        selectAllIn(input);
        QTest::keyClicks(input, QString::fromLatin1(text));
        if (QLatin1String(field) == QLatin1String("zoneFilenameField"))
            QTest::keyClick(input, Qt::Key_Return);
    };
    // In the first case "Zone 1" maps to Zone1.json, which the first entry holds. In the second,
    // "Bureau" is free in the registry but Bureau.json lies in the folder. On the last card,
    // typing "Zone1" letter by letter into the name accepts "Zone" and refuses the final "1", so
    // the field is put back to "Zone". A refused filename stays as typed, and the refused id 1
    // puts back 6.
    const Case cases[] = {
        {"new zone of a used filename", [&] { addZone("Zone 1"); }, "newZoneError",
         "Une zone avec le fichier \"Zone1.json\" existe déjà", "newZoneName", "Zone 1"},
        {"new zone whose file lies in the folder", [&] { addZone("Bureau"); }, "newZoneError",
         "Un fichier \"Bureau.json\" existe déjà dans le dossier", "newZoneIcon", "tv.fill"},
        {"filename in use", [&] { typeInLast("zoneFilenameField", "Zone1"); }, "zoneCardError",
         "Une zone avec le fichier \"Zone1.json\" existe déjà", "zoneFilenameField", "Zone1"},
        {"name of a used filename", [&] { typeInLast("zoneNameField", "Zone1"); }, "zoneCardError",
         "Une zone avec le fichier \"Zone1.json\" existe déjà", "zoneNameField", "Zone"},
        {"id in use", [&] { typeInLast("zoneIdField", "1"); }, "zoneCardError",
         "L'ID 1 est déjà utilisé par une autre zone", "zoneIdField", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the welcome screen and an empty folder. It then writes six
        // registered zones with clean files plus an unregistered Bureau.json, so every case meets
        // the same project.
        root->workspace().goToWelcome();
        for (const std::string& file : dir.list())
            dir.remove(file);
        std::string entries;
        for (int i = 1; i <= 6; ++i) {
            const std::string id = std::to_string(i);
            entries += i > 1 ? "," : "";
            entries += R"({"id": )" + id;
            entries += R"(, "name": "Zone )" + id;
            entries += R"(", "filename": "Zone)" + id;
            entries += R"(", "icon": ""})";
            dir.write("Zone" + id + ".json", kCleanZone);
        }
        writeRegistry(entries);
        dir.write("Bureau.json", "{}");
        ASSERT_NO_FATAL_FAILURE(openProject());
        auto* content = find<QScrollArea>("mainContent");
        // Waiting until the page can scroll gives the in-view check below something to prove; with
        // everything on one screen it would hold anyway.
        ASSERT_TRUE(waitUntil([&] { return content->verticalScrollBar()->maximum() > 0; }));

        c.act();
        ASSERT_TRUE(waitIdle());
        const std::string message = c.message;
        // The refusal is also kept, word for word, as the workspace error.
        ASSERT_EQ(root->workspace().state().error.value_or(""), message);
        auto* place = QLatin1String(c.place) == QLatin1String("newZoneError")
                          ? find<QLabel>(c.place)
                          : inCard<QLabel>(5, QString::fromLatin1(c.place));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->isVisible());
        EXPECT_EQ(place->text(), QStringLiteral("⚠️ ") + QString::fromStdString(message));
        EXPECT_FALSE(shown("registryError"));
        // In view, scrolled there if need be.
        EXPECT_TRUE(waitUntil([&] {
            // The label's whole rectangle, mapped into the viewport, must lie inside it. waitUntil
            // allows for a scroll that finishes later.
            const QRect at(place->mapTo(content->viewport(), QPoint(0, 0)), place->size());
            return content->viewport()->rect().contains(at);
        }));
        const bool form = QLatin1String(c.place) == QLatin1String("newZoneError");
        // The form cases keep the new-zone form open, and the card cases expect it hidden.
        EXPECT_EQ(shown("newZoneCard"), form);
        auto* field = form ? find<QLineEdit>(c.field) : inCard<QLineEdit>(5, QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shows));
        if (form) {
            // The focus returns to the name even in the case whose checked field is the icon.
            EXPECT_TRUE(find<QLineEdit>("newZoneName")->hasFocus()) << "the name to correct has the focus";
        }
    }
}

// Every letter is its own committed rename. After each one, the single file in the folder is
// filenameFromName of the prefix, and the entry, the field, the cursor and the filename field all
// match that prefix.
TEST_F(RegistryPanelTest, TypingANameMovesTheFileAtEachLetterAndKeepsTheFocus) {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" })");
    dir.write("Salon.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());

    auto* name = inCard<QLineEdit>(0, "zoneNameField");
    selectAllIn(name);
    const QString typed = QStringLiteral("Séjour");
    for (int i = 1; i <= typed.size(); ++i) {
        const QString prefix = typed.left(i);
        SCOPED_TRACE(prefix.toStdString());
        // The first letter replaces the selected "Salon", and each later letter appends.
        type(name, typed.mid(i - 1, 1));
        ASSERT_TRUE(waitIdle());
        const std::string filename = filenameFromName(prefix.toStdString());
        EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{filename + ".json"});
        EXPECT_EQ(storedMember(root->workspace(), 0, "name"), prefix.toStdString());
        EXPECT_EQ(name->text(), prefix);
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(name->cursorPosition(), prefix.size());
        EXPECT_EQ(inCard<QLineEdit>(0, "zoneFilenameField")->text(), QString::fromStdString(filename));
    }
    // QLineEdit::setText clears the undo history, so undo still being available shows the field
    // was only typed into.
    EXPECT_TRUE(name->isUndoAvailable()) << "the field was never reset under the user";
    // The tree label follows the new name, and so does the header title once the row is clicked.
    // The file name loses the accent and becomes Sejour.json.
    EXPECT_EQ(find("treeZoneRow_1")->findChild<QLabel*>("treeZoneLabel")->text(), typed);
    click(QStringLiteral("treeZoneRow_1"));
    EXPECT_EQ(labelText("headerTitle"), typed);
    // The file's content moved with it.
    EXPECT_EQ(dir.read("Sejour.json"), kCleanZone);
}

// Letters arrive faster than the queued file moves finish. After each key, the field's text and
// cursor must hold exactly what was typed, never a value an earlier move brought back.
TEST_F(RegistryPanelTest, FastTypingIsNeverOverwrittenByAnEarlierKeystroke) {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" })");
    dir.write("Salon.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());

    auto* name = inCard<QLineEdit>(0, "zoneNameField");
    selectAllIn(name);
    const QString typed = QStringLiteral("Chambre parentale");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClicks(name, typed.mid(i, 1));
        // Let some of the queued moves finish between keystrokes.
        QCoreApplication::processEvents();
        ASSERT_EQ(name->text(), typed.left(i + 1));
        ASSERT_EQ(name->cursorPosition(), i + 1);
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(name->text(), typed);
    EXPECT_TRUE(name->hasFocus());
    // Only the last name's file remains, with spaces dropped: Chambreparentale.json.
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"Chambreparentale.json"});
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "Chambreparentale");
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneFilenameField")->text(), QStringLiteral("Chambreparentale"));

    // Undo works on what the user typed.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(name->text(), typed);
    // After undo, the stored name follows whatever the field now holds.
    EXPECT_EQ(storedMember(root->workspace(), 0, "name"), name->text().toStdString());
}

TEST_F(RegistryPanelTest, ARefusedNameIsPutBackOnceTheQueueHasDrained) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());

    // Cuisine becomes Salo, then Salon, which another zone's file already has.
    auto* name = inCard<QLineEdit>(1, "zoneNameField");
    // The letters of "Salon" replace "Cuisine" one by one. "S" to "Salo" are accepted, and "Salon"
    // is refused because the other zone has Salon.json. Once idle, the field reads "Salo" and the
    // folder holds Salo.json.
    selectAllIn(name);
    QTest::keyClicks(name, "Salon");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(name->text(), QStringLiteral("Salo"));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(storedMember(root->workspace(), 1, "name"), "Salo");
    // The refusal shows on the card, not in the registry error.
    EXPECT_FALSE(shown("registryError"));
    EXPECT_EQ(inCard<QLabel>(1, "zoneCardError")->text(),
              QStringLiteral("⚠️ Une zone avec le fichier \"Salon.json\" existe déjà"));
    EXPECT_EQ(zoneFiles(dir), (std::vector<std::string>{"Salo.json", "Salon.json"}));

    // An accepted change clears the error line.
    QTest::keyClicks(name, "p");
    // "Salop" maps to a free file, so it is accepted and the card's error line hides.
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("registryError"));
    EXPECT_FALSE(inCard<QLabel>(1, "zoneCardError")->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Salop"));
}

TEST_F(RegistryPanelTest, RenumberingIsRefusedForAnIdInUseAndAcceptedOtherwise) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* id = inCard<QLineEdit>(0, "zoneIdField");

    // Id 2 belongs to the other zone, so it is refused and the field goes back to the stored 1.
    selectAllIn(id);
    QTest::keyClicks(id, "2");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("registryError"));
    EXPECT_EQ(inCard<QLabel>(0, "zoneCardError")->text(),
              QStringLiteral("⚠️ L'ID 2 est déjà utilisé par une autre zone"));
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    EXPECT_EQ(storedMember(root->workspace(), 0, "id"), "1");

    selectAllIn(id);
    QTest::keyClicks(id, "17");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("registryError"));
    // An unused id is kept, and the title and the tree row follow it; the row for 1 vanishes.
    EXPECT_EQ(id->text(), QStringLiteral("17"));
    EXPECT_EQ(storedMember(root->workspace(), 0, "id"), "17");
    EXPECT_EQ(inCard<QLabel>(0, "zoneCardTitle")->text(), QStringLiteral("Zone #17"));
    EXPECT_NE(find("treeZoneRow_17"), nullptr);
    EXPECT_EQ(find("treeZoneRow_1"), nullptr);

    // Behind a file move still under way, an id change and then more of the
    // name: the later letters reach the zone under its new id.
    auto* name = inCard<QLineEdit>(0, "zoneNameField");
    selectAllIn(name);
    QTest::keyClicks(name, "Li");
    // isBusy shows that the name's file move is still queued when the id changes to 8. The name is
    // then finished, and all of it must land on the entry now numbered 8, with Living.json next to
    // Cuisine.json.
    ASSERT_TRUE(root->workspace().isBusy());
    selectAllIn(id);
    QTest::keyClicks(id, "8");
    name->setFocus();
    // end(false) puts the cursor at the end without selecting, so "ving" appends to "Li".
    name->end(false);
    QTest::keyClicks(name, "ving");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedMember(root->workspace(), 0, "id"), "8");
    EXPECT_EQ(storedMember(root->workspace(), 0, "name"), "Living");
    EXPECT_EQ(name->text(), QStringLiteral("Living"));
    EXPECT_EQ(id->text(), QStringLiteral("8"));
    EXPECT_EQ(zoneFiles(dir), (std::vector<std::string>{"Cuisine.json", "Living.json"}));
}

TEST_F(RegistryPanelTest, DuplicateIdsFromDiskAreMarked) {
    // Entries 0 and 1 share id 5, so only their id fields get the error role and show the message.
    // The third card holds the same text, hidden.
    writeRegistry(R"({ "id": 5, "name": "A", "filename": "a", "icon": "" },
                     { "id": 5, "name": "B", "filename": "b", "icon": "" },
                     { "id": 6, "name": "C", "filename": "c", "icon": "" })");
    ASSERT_NO_FATAL_FAILURE(openProject());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool duplicate = i < 2;
        EXPECT_EQ(hasRole(inCard<QWidget>(i, "zoneIdField"), "error"), duplicate);
        EXPECT_EQ(inCard<QLabel>(i, "zoneIdError")->isVisible(), duplicate);
        EXPECT_EQ(inCard<QLabel>(i, "zoneIdError")->text(), QStringLiteral("Cet ID est déjà utilisé"));
    }
}

// Two entries of one id are still two entries: what is done on one card
// reaches that entry and its file only.
TEST_F(RegistryPanelTest, EveryActionOnACardOfADuplicateIdActsOnThatEntryAlone) {
    writeRegistry(R"({ "id": 1, "name": "A", "filename": "A", "icon": "" },
                     { "id": 1, "name": "B", "filename": "B", "icon": "" })");
    dir.write("A.json", kCleanZone);
    dir.write("B.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());

    // Typing on the second of two id-1 entries renames only that entry and its file, from B.json
    // to Bx.json.
    auto* name = inCard<QLineEdit>(1, "zoneNameField");
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, "x");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedMember(root->workspace(), 0, "name"), "A");
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "A");
    EXPECT_EQ(storedMember(root->workspace(), 1, "name"), "Bx");
    EXPECT_EQ(zoneFiles(dir), (std::vector<std::string>{"A.json", "Bx.json"}));

    auto* filename = inCard<QLineEdit>(1, "zoneFilenameField");
    selectAllIn(filename);
    // The filename commits on Return and replaces Bx.json with C.json, while the first entry keeps
    // A.
    QTest::keyClicks(filename, "C");
    QTest::keyClick(filename, Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "A");
    EXPECT_EQ(zoneFiles(dir), (std::vector<std::string>{"A.json", "C.json"}));

    // The delete warning opens on the clicked card alone. Confirming removes only C.json and the
    // second card, and the tree row for id 1 remains because entry A still has that id.
    click(inCard<QPushButton>(1, "zoneDeleteButton"));
    EXPECT_FALSE(inCard<QWidget>(0, "deleteWarning")->isVisible());
    EXPECT_TRUE(inCard<QWidget>(1, "deleteWarning")->isVisible());
    click(inCard<QPushButton>(1, "deleteConfirmButton"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"A.json"});
    ASSERT_EQ(zoneCard(1), nullptr);
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneNameField")->text(), QStringLiteral("A"));
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "A");
    EXPECT_NE(find("treeZoneRow_1"), nullptr);
}

// While typing, the filename field stores nothing. Return commits a name with blanks removed: "
// salle de jeux " becomes "salledejeux", and the focus leaves the field.
TEST_F(RegistryPanelTest, FilenameCommitsWhenTheFieldIsLeft) {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" })");
    dir.write("Salon.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());
    auto* filename = inCard<QLineEdit>(0, "zoneFilenameField");

    selectAllIn(filename);
    QTest::keyClicks(filename, "  salle de jeux ");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "Salon") << "nothing passes while typing";
    QTest::keyClick(filename, Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(filename->hasFocus());
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "salledejeux");
    EXPECT_EQ(filename->text(), QStringLiteral("salledejeux"));
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"salledejeux.json"});

    // Emptied and left: nothing is passed and the field stays empty...
    selectAllIn(filename);
    QTest::keyClick(filename, Qt::Key_Delete);
    auto* icon = inCard<QLineEdit>(0, "zoneIconField");
    icon->setFocus();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(filename->text(), QString());
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "salledejeux");
    // ...until the registry next changes.
    QTest::keyClicks(icon, "x");
    // Here the registry change is one letter in the icon, and it refills the emptied field with
    // the stored filename.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(filename->text(), QStringLiteral("salledejeux"));

    // Leaving the panel while typing a filename leaves the field too, which commits.
    selectAllIn(filename);
    QTest::keyClicks(filename, "jeux");
    click(QStringLiteral("treeZoneRow_1"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedMember(root->workspace(), 0, "filename"), "jeux");
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"jeux.json"});
}

TEST_F(RegistryPanelTest, DeletionIsConfirmedInsideOneCardAtATime) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());

    // The confirmation replaces the delete button inside the card and carries its own title,
    // cancel and confirm texts.
    click(inCard<QPushButton>(0, "zoneDeleteButton"));
    EXPECT_TRUE(inCard<QWidget>(0, "deleteWarning")->isVisible());
    EXPECT_FALSE(inCard<QWidget>(0, "zoneDeleteButton")->isVisible());
    EXPECT_EQ(inCard<QLabel>(0, "deleteWarningTitle")->text(),
              QStringLiteral("⚠️ Supprimer cette zone ?"));
    EXPECT_EQ(inCard<QPushButton>(0, "deleteCancelButton")->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(inCard<QPushButton>(0, "deleteConfirmButton")->text(),
              QStringLiteral("🗑️ Supprimer définitivement"));

    // At most one confirmation: it moves to the other card.
    click(inCard<QPushButton>(1, "zoneDeleteButton"));
    EXPECT_FALSE(inCard<QWidget>(0, "deleteWarning")->isVisible());
    EXPECT_TRUE(inCard<QWidget>(0, "zoneDeleteButton")->isVisible());
    EXPECT_TRUE(inCard<QWidget>(1, "deleteWarning")->isVisible());

    click(inCard<QPushButton>(1, "deleteCancelButton"));
    EXPECT_FALSE(inCard<QWidget>(1, "deleteWarning")->isVisible());
    EXPECT_EQ(zoneFiles(dir).size(), 2u);

    click(inCard<QPushButton>(0, "zoneDeleteButton"));
    click(inCard<QPushButton>(0, "deleteConfirmButton"));
    ASSERT_TRUE(waitIdle());
    // Deleting Salon's card removes Salon.json. Cuisine's card moves to index 0 with its warning
    // closed, the row for id 1 goes, and the project is marked unsaved.
    EXPECT_EQ(zoneFiles(dir), std::vector<std::string>{"Cuisine.json"});
    EXPECT_EQ(zoneCard(1), nullptr);
    EXPECT_EQ(inCard<QLineEdit>(0, "zoneNameField")->text(), QStringLiteral("Cuisine"));
    EXPECT_FALSE(inCard<QWidget>(0, "deleteWarning")->isVisible());
    EXPECT_EQ(labelText("registrySummaryText"), QStringLiteral("1 zone(s) configurée(s)"));
    EXPECT_EQ(find("treeZoneRow_1"), nullptr);
    EXPECT_TRUE(shown("unsavedIndicator"));
}

TEST_F(RegistryPanelTest, DeleteWarningEmphasisesTheFileNameAndShowsMarkupLiterally) {
    // The second filename holds tag and entity text that must show literally.
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "salon", "icon": "" },
                     { "id": 2, "name": "X", "filename": "<b>x</b> & <i>y", "icon": "" })");
    ASSERT_NO_FATAL_FAILURE(openProject());

    struct Case {
        int card;
        QString file;
    };
    const Case cases[] = {{0, QStringLiteral("salon.json")}, {1, QStringLiteral("<b>x</b> & <i>y.json")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        click(inCard<QPushButton>(c.card, "zoneDeleteButton"));
        auto* text = inCard<QLabel>(c.card, "deleteWarningText");
        ASSERT_NE(text, nullptr);
        // The label's text is parsed as HTML. Getting the literal filename back as plain text
        // shows the name was escaped, while the bold around it survives as formatting.
        QTextDocument document;
        document.setHtml(text->text());
        const QString plain = document.toPlainText();
        EXPECT_EQ(plain, QStringLiteral(
                             "Le fichier %1 sera supprimé définitivement.\nCette action est irréversible !")
                             .arg(c.file));
        // The file name, and only it, is bold.
        bool sawBoldFile = false;
        // Walks every fragment of the parsed text. The filename must be one fragment with weight
        // at least Bold, and any other bold fragment fails the test.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
                if (fragment.text() == c.file)
                    sawBoldFile = bold;
                else
                    EXPECT_FALSE(bold) << fragment.text().toStdString();
            }
        }
        EXPECT_TRUE(sawBoldFile);
    }
}

// The open form with typed text and the open delete warning are panel state. Leaving for zone 2
// removes the registry panel, and coming back shows a fresh one.
TEST_F(RegistryPanelTest, ThePanelsOwnStateStartsAfreshWhenShownAgain) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    click(QStringLiteral("addZoneButton"));
    QTest::keyClicks(find<QLineEdit>("newZoneName"), "Bureau");
    click(inCard<QPushButton>(0, "zoneDeleteButton"));

    click(QStringLiteral("treeZoneRow_2"));
    EXPECT_EQ(find("zoneRegistryPanel"), nullptr);
    click(QStringLiteral("treeRootRow"));
    ASSERT_TRUE(shown("zoneRegistryPanel"));
    EXPECT_FALSE(shown("newZoneCard"));
    EXPECT_TRUE(shown("addZoneButton"));
    EXPECT_FALSE(inCard<QWidget>(0, "deleteWarning")->isVisible());
    click(QStringLiteral("addZoneButton"));
    EXPECT_EQ(find<QLineEdit>("newZoneName")->text(), QString());
    EXPECT_EQ(find<QLineEdit>("newZoneIcon")->text(), QStringLiteral("house.fill"));

    // Also after going Home and opening a project again.
    QTest::keyClicks(find<QLineEdit>("newZoneName"), "Bureau");
    click(QStringLiteral("homeButton"));
    ASSERT_TRUE(shown("welcomeScreen"));
    ASSERT_NO_FATAL_FAILURE(openProject());
    EXPECT_FALSE(shown("newZoneCard"));
    EXPECT_TRUE(shown("addZoneButton"));
}

TEST_F(RegistryPanelTest, TheWheelOverAnIdFieldScrollsThePageAndLeavesTheId) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    root->window()->resize(900, 400); // the page scrolls
    QCoreApplication::processEvents();
    auto* page = find<QScrollArea>("mainContent");
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Starting at the bottom leaves room to scroll up.
    bar->setValue(bar->maximum());
    auto* id = inCard<QLineEdit>(1, "zoneIdField");
    ASSERT_NE(id, nullptr);
    ASSERT_FALSE(id->hasFocus());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(norel::test::ui_driver::wheel(id, 1), id); // up the page
    ASSERT_TRUE(waitIdle());
    // The id keeps 2 in the field and in the registry, nothing is unsaved, and the page has moved
    // up from the bottom.
    EXPECT_EQ(id->text(), QStringLiteral("2"));
    EXPECT_EQ(storedMember(root->workspace(), 1, "id"), "2");
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
    EXPECT_LT(bar->value(), bar->maximum());
}

// Any id up to the largest signed 64-bit value is stored exactly. A larger one is refused without
// being clamped: the field keeps the typed text and gains the out-of-range role and a tooltip
// naming the limit.
TEST_F(RegistryPanelTest, AnIdTooLargeIsRefusedVisiblyAndAnyIdThatFitsIsKept) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* id = inCard<QLineEdit>(0, "zoneIdField");

    // Ten digits and more, up to the largest 64-bit id, are kept as typed.
    for (const char* typed : {"1234567890", "9223372036854775807"}) {
        selectAllIn(id);
        QTest::keyClicks(id, typed);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(storedMember(root->workspace(), 0, "id"), typed);
        EXPECT_EQ(id->text(), QString::fromLatin1(typed));
        EXPECT_FALSE(hasRole(id, QStringLiteral("out-of-range")));
    }

    selectAllIn(id);
    // "4" gives a small stored value to compare against after the refusal.
    QTest::keyClicks(id, "4");
    ASSERT_TRUE(waitIdle());
    // Beyond it: refused, never cut to another number.
    selectAllIn(id);
    QTest::keyClicks(id, "99999999999999999999");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(id->text(), QStringLiteral("99999999999999999999"));
    EXPECT_EQ(storedMember(root->workspace(), 0, "id"), "4");
    EXPECT_TRUE(hasRole(id, QStringLiteral("out-of-range")));
    EXPECT_TRUE(id->toolTip().contains(QStringLiteral("9223372036854775807")));
    EXPECT_FALSE(shown("registryError"));

    // Once left, the field shows the stored id again.
    inCard<QLineEdit>(0, "zoneNameField")->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(id->text(), QStringLiteral("4"));
    EXPECT_FALSE(hasRole(id, QStringLiteral("out-of-range")));
}

TEST_F(RegistryPanelTest, OnceLeftOrSavedTheIdFieldShowsTheStoredId) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* id = inCard<QLineEdit>(0, "zoneIdField");
    selectAllIn(id);
    QTest::keyClicks(id, "7.5");
    ASSERT_TRUE(waitIdle());
    // "7.5" stores 7 while the field keeps the typed text.
    EXPECT_EQ(storedMember(root->workspace(), 0, "id"), "7");
    EXPECT_EQ(id->text(), QStringLiteral("7.5"));
    // A save made while the field keeps the focus.
    ASSERT_TRUE(id->hasFocus());
    root->workspace().saveProject();
    ASSERT_TRUE(waitIdle());
    // The save clears the unsaved flag and rewrites the focused field to the stored 7.
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
    EXPECT_EQ(id->text(), QStringLiteral("7"));

    QTest::keyClicks(id, "abc");
    ASSERT_TRUE(waitIdle());
    // Appending "abc" leaves "7abc" shown, and leaving the field brings back "7".
    EXPECT_EQ(id->text(), QStringLiteral("7abc"));
    inCard<QLineEdit>(0, "zoneNameField")->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(id->text(), QStringLiteral("7"));
}

TEST_F(RegistryPanelTest, AKeyAfterTheDeleteButtonEditsNothing) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    const Json before = *root->workspace().state().zonesConfig;
    // Sends one key to whatever has the focus, or to the root window when nothing does, then waits
    // for idle.
    auto strayKey = [this](char key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : root.get(), key);
        ASSERT_TRUE(waitIdle());
    };

    auto* button = inCard<QPushButton>(0, "zoneDeleteButton");
    click(button);
    auto* cancel = inCard<QPushButton>(0, "deleteCancelButton");
    ASSERT_TRUE(cancel->isVisible());
    // Opening the confirmation moves the focus to Cancel, so a stray key lands on a button and the
    // registry stays equal to the copy taken before.
    EXPECT_TRUE(cancel->hasFocus());
    strayKey('x');
    EXPECT_EQ(*root->workspace().state().zonesConfig, before);
    // Enter cancels; the focus goes back to the delete button.
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->hasFocus());
    strayKey('x');
    EXPECT_EQ(*root->workspace().state().zonesConfig, before);

    // Confirmed: the card in its place gets the focus on its delete button.
    click(button);
    click(inCard<QPushButton>(0, "deleteConfirmButton"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(registryEntries(root->workspace().state()).size(), 1u);
    const Json after = *root->workspace().state().zonesConfig;
    // After the deletion no line edit has the focus, so the stray key edits nothing. The registry
    // stays equal to the copy taken after the deletion.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    strayKey('x');
    EXPECT_EQ(*root->workspace().state().zonesConfig, after);
}

// A long registry makes its cards as they are needed. A zone deleted in the
// middle takes its own card away: the cards after it keep their fields and
// follow their new places, and the card in its place takes the focus.
TEST_F(RegistryPanelTest, ALongRegistryDropsTheCardOfADeletedZoneAlone) {
    writeNumberedZones(30);
    ASSERT_NO_FATAL_FAILURE(openProject());
    // makeEveryItem brings every card into being, so zoneCard(29) exists.
    norel::test::ui_driver::makeEveryItem(find(QStringLiteral("zoneRegistryPanel")));
    ASSERT_NE(zoneCard(29), nullptr);
    // Every card shows its entry, those made after the first turn too.
    for (int i : {0, 5, 29}) {
        EXPECT_EQ(inCard<QLineEdit>(i, "zoneNameField")->text(), QStringLiteral("Zone%1").arg(i + 1));
        EXPECT_EQ(inCard<QLineEdit>(i, "zoneFilenameField")->text(), QStringLiteral("Zone%1").arg(i + 1));
    }
    // A QPointer turns null when its widget is destroyed, so it shows whether the sixth card
    // survives the deletion rather than being rebuilt.
    const QPointer<QWidget> sixth = zoneCard(5);

    click(inCard<QPushButton>(3, "zoneDeleteButton"));
    click(inCard<QPushButton>(3, "deleteConfirmButton"));
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(registryEntries(root->workspace().state()).size(), 29u);
    // Deleting index 3, Zone4, leaves 29 cards. Index 3 shows Zone5, index 28 shows Zone30, and
    // the widget that was card 5 is now card 4.
    EXPECT_EQ(zoneCard(29), nullptr);
    EXPECT_EQ(inCard<QLineEdit>(3, "zoneNameField")->text(), QStringLiteral("Zone5"));
    EXPECT_EQ(inCard<QLineEdit>(28, "zoneNameField")->text(), QStringLiteral("Zone30"));
    ASSERT_FALSE(sixth.isNull());
    EXPECT_EQ(zoneCard(4), sixth.data());
    EXPECT_TRUE(inCard<QPushButton>(3, "zoneDeleteButton")->hasFocus());
}

TEST_F(RegistryPanelTest, AfterASaveAJoinFieldShowsTheStoredValue) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    // Selecting zone 1's lights shows its cards, and the power_on join of the first card is
    // edited.
    root->workspace().selectItem(Selection{SelectionType::lights, ZoneId{1}});
    QCoreApplication::processEvents();
    QWidget* card = find("card0");
    ASSERT_NE(card, nullptr);
    auto* field = card->findChild<QWidget*>("power_on")->findChild<QLineEdit*>("field");
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, "3.9");
    EXPECT_EQ(field->text(), QStringLiteral("3.9"));
    root->workspace().saveProject();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(field->hasFocus());
    // The typed "3.9" stays shown until the save, which rewrites the still-focused field to the
    // stored 3 and writes "power_on": 3 into Salon.json.
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    EXPECT_NE(dir.read("Salon.json").find("\"power_on\": 3,"), std::string::npos);
}

} // namespace
} // namespace norel::ui::test
