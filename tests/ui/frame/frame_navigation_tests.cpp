/*
 * Checks that the project window's tree, header, content panel and error panel follow the
 * workspace. Each test opens a project written into the fixture's folder, or uses the fixture's
 * two-zone project. It then acts through clicks or direct Workspace and device calls, and reads
 * the result back from widgets found by object name and role. Most checks run after processEvents
 * or waitIdle, so the views have handled the workspace's change before they are read.
 */
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/frame/content_router.h"
#include "ui/widgets/content_panel.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace norel::ui::test {
namespace {

using NavigationTest = FrameTest;

// Three entries: Salon gets the zone with issues and Cuisine a clean one. Garage's filename
// "garage" has no file written, so only that zone fails to load.
TEST_F(NavigationTest, OpeningAProjectShowsTheTreeWithBadgesAndLoadErrors) {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
                     { "id": 3, "name": "Garage", "filename": "garage", "icon": "car.fill" })");
    dir.write("Salon.json", kZoneWithIssues);
    dir.write("Cuisine.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());

    EXPECT_TRUE(shown("editorView"));
    EXPECT_FALSE(shown("welcomeScreen"));
    EXPECT_EQ(labelText("sidebarTitle"), QStringLiteral("🏠 Norel"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Configuration des zones"));
    EXPECT_EQ(labelText("headerPath"), QString::fromStdString(dir.path()));
    EXPECT_TRUE(hasRole(find("treeRootRow"), "active"));
    EXPECT_EQ(find("treeRootRow")->findChild<QLabel*>("treeItemLabel")->text(),
              QStringLiteral("zones.config"));
    EXPECT_FALSE(shown("treeEmpty"));

    // The project totals on the badge button.
    EXPECT_TRUE(shown("errorBadgeButton"));
    EXPECT_EQ(find("errorBadgeButton")->toolTip(), QStringLiteral("Erreurs de validation"));
    // These totals equal Salon's own badges below, since Salon is the only loaded zone with
    // issues.
    EXPECT_EQ(labelText("errorBadgeCount"), QStringLiteral("2"));
    EXPECT_EQ(labelText("warningBadgeCount"), QStringLiteral("1"));

    // One expected tree row per registry entry; a null count means that badge must be hidden.
    struct Row {
        const char* name;
        const char* label;
        const char* errors;   // null: no error badge
        const char* warnings; // null: no warning badge
        bool loadError;
    };
    const Row rows[] = {
        {"treeZoneRow_1", "Salon", "2", "1", false},
        {"treeZoneRow_2", "Cuisine", nullptr, nullptr, false},
        {"treeZoneRow_3", "Garage", nullptr, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* zone = find(QString::fromLatin1(row.name));
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->findChild<QLabel*>("treeZoneLabel")->text(), QString::fromUtf8(row.label));
        EXPECT_EQ(zone->findChild<QLabel*>("treeZoneIcon")->text(), QStringLiteral("📁"));
        auto* errors = zone->findChild<QLabel*>("zoneErrorBadge");
        auto* warnings = zone->findChild<QLabel*>("zoneWarningBadge");
        auto* failed = zone->findChild<QLabel*>("zoneLoadErrorBadge");
        // Visibility is compared with whether a text is expected, so a badge shown with no issues
        // fails as surely as a missing one.
        EXPECT_EQ(errors->isVisible(), row.errors != nullptr);
        EXPECT_EQ(warnings->isVisible(), row.warnings != nullptr);
        if (row.errors) {
            EXPECT_EQ(errors->text(), QString::fromLatin1(row.errors));
        }
        if (row.warnings) {
            EXPECT_EQ(warnings->text(), QString::fromLatin1(row.warnings));
        }
        EXPECT_EQ(failed->isVisible(), row.loadError);
        if (row.loadError) {
            EXPECT_EQ(failed->text(), QStringLiteral("!"));
            // The tooltip names the registry's filename with .json added, keeping its lowercase
            // spelling.
            EXPECT_EQ(failed->toolTip(), QStringLiteral("Fichier garage.json introuvable"));
            EXPECT_TRUE(hasRole(failed, "badge-error"));
        }
    }
}

TEST_F(NavigationTest, PressingZoneRowsOpensSelectsAndShowsDeviceRows) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());

    // A closed, unselected zone opens and is selected.
    click(QStringLiteral("treeZoneRow_1"));
    EXPECT_TRUE(hasRole(find("treeZoneRow_1"), "active"));
    EXPECT_FALSE(hasRole(find("treeRootRow"), "active"));
    EXPECT_EQ(find("treeZoneRow_1")->findChild<QLabel*>("treeZoneIcon")->text(), QStringLiteral("📂"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Salon"));
    QWidget* lights = find(QStringLiteral("treeDevice_1_lights"));
    ASSERT_NE(lights, nullptr);
    // The label carries the number of lights in the zone, here 1.
    EXPECT_EQ(lights->findChild<QLabel*>("treeItemLabel")->text(), QStringLiteral("Lumières (1)"));
    EXPECT_TRUE(hasRole(lights->findChild<QLabel*>("treeItemIcon"), "tree-icon-lights"));
    // Zone 1 has no blinds member, so no row is made for that kind.
    EXPECT_EQ(find("treeDevice_1_blinds"), nullptr);

    // An empty list counts as present; an absent member gives no row.
    click(QStringLiteral("treeZoneRow_2"));
    ASSERT_NE(find("treeDevice_2_lights"), nullptr);
    EXPECT_EQ(find("treeDevice_2_lights")->findChild<QLabel*>("treeItemLabel")->text(),
              QStringLiteral("Lumières (0)"));
    EXPECT_EQ(find("treeDevice_2_blinds"), nullptr);
    EXPECT_EQ(find("treeDevice_2_global"), nullptr);

    // A device row selects its kind without opening or closing anything.
    click(QStringLiteral("treeDevice_1_lights"));
    EXPECT_TRUE(hasRole(find("treeDevice_1_lights"), "active"));
    EXPECT_FALSE(hasRole(find("treeZoneRow_1"), "active"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("💡 Lumières - Salon"));
    // The device click left both zones open; the earlier clicks had opened zone 1 and then zone 2.
    EXPECT_EQ(root->workspace().state().expandedZones, (std::set<ZoneId>{1, 2}));

    // Adding a light changes the count at once.
    root->devices().addLight(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(find("treeDevice_1_lights")->findChild<QLabel*>("treeItemLabel")->text(),
              QStringLiteral("Lumières (2)"));

    // Pressing an open zone closes it and selects it; pressing it again opens it, still selected.
    click(QStringLiteral("treeZoneRow_2"));
    // Zone 2 was open after the click above, so this press closes it.
    EXPECT_EQ(find("treeDevice_2_lights"), nullptr);
    EXPECT_TRUE(hasRole(find("treeZoneRow_2"), "active"));
    EXPECT_EQ(find("treeZoneRow_2")->findChild<QLabel*>("treeZoneIcon")->text(), QStringLiteral("📁"));
    click(QStringLiteral("treeZoneRow_2"));
    EXPECT_NE(find("treeDevice_2_lights"), nullptr);
    EXPECT_TRUE(hasRole(find("treeZoneRow_2"), "active"));

    // The root row brings back the zone registry panel.
    click(QStringLiteral("treeRootRow"));
    EXPECT_TRUE(hasRole(find("treeRootRow"), "active"));
    EXPECT_TRUE(shown("zoneRegistryPanel"));
}

TEST_F(NavigationTest, AnOpenZoneThatFailedToLoadShowsItsErrorInsteadOfDevices) {
    writeRegistry(R"({ "id": 4, "name": "Bureau", "filename": "bureau", "icon": "desktopcomputer" })");
    // Broken JSON makes the load fail with a parse error rather than a missing file.
    dir.write("bureau.json", "{ not json");
    ASSERT_NO_FATAL_FAILURE(openProject());

    click(QStringLiteral("treeZoneRow_4"));
    // The open zone shows an error row where its device rows would be.
    EXPECT_EQ(labelText("treeError_4"), QStringLiteral("⚠️ JSON invalide dans bureau.json"));
    EXPECT_EQ(find("treeDevice_4_lights"), nullptr);
    // The only zone did not load, so there are no validation issues and the badge button stays
    // hidden.
    EXPECT_FALSE(find("errorBadgeButton")->isVisible());
}

TEST_F(NavigationTest, ContentFollowsTheSelectionAndKeepsItsPanelWhileItStays) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* router = root->findChild<ContentRouter*>();
    ASSERT_NE(router, nullptr);
    Workspace& workspace = root->workspace();

    workspace.selectItem(Selection{SelectionType::lights, 1});
    // When the router holds no panel, the placeholder widget is compared instead, so the identity
    // check works either way.
    QWidget* panel = router->panel() ? static_cast<QWidget*>(router->panel()) : find("panelPlaceholder");
    ASSERT_NE(panel, nullptr);
    root->devices().addLight(1);
    QCoreApplication::processEvents();
    QWidget* after = router->panel() ? static_cast<QWidget*>(router->panel()) : find("panelPlaceholder");
    // The same pointer after an edit shows that the panel was updated, not rebuilt.
    EXPECT_EQ(after, panel) << "an edit re-syncs the panel in place";

    workspace.selectItem(Selection{SelectionType::lights, 2});
    QCoreApplication::processEvents();
    QWidget* other = router->panel() ? static_cast<QWidget*>(router->panel()) : find("panelPlaceholder");
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, panel) << "another zone builds another panel";

    // A selection whose zone has no loaded record, whatever its type.
    struct Case {
        Selection selection;
        const char* title;
    };
    const Case cases[] = {
        {Selection{SelectionType::zone, 99}, "Zone"},
        {Selection{SelectionType::lights, 99}, "💡 Lumières - "},
        {Selection{SelectionType::hvac, 99}, "❄️ HVAC - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        workspace.selectItem(c.selection);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown("zoneNotFound"));
        EXPECT_EQ(labelText("zoneNotFound"), QStringLiteral("Zone non trouvée"));
        EXPECT_EQ(labelText("headerTitle"), QString::fromUtf8(c.title));
    }

    // Clearing the selection gives the empty-selection header and text.
    workspace.selectItem(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Sélectionnez un élément"));
    EXPECT_EQ(labelText("noSelectionText"), QStringLiteral("Sélectionnez un élément dans l'arborescence"));
}

// Id 0 must behave as an ordinary id, not as "no zone".
TEST_F(NavigationTest, AZoneWithIdZeroIsFoundLikeAnyOther) {
    writeRegistry(R"({ "id": 0, "name": "Cave", "filename": "Cave", "icon": "house.fill" })");
    dir.write("Cave.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());

    click(QStringLiteral("treeZoneRow_0"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Cave"));
    // The not-found label is never made, so find returns null rather than a hidden widget.
    EXPECT_EQ(find("zoneNotFound"), nullptr);
    click(QStringLiteral("treeDevice_0_lights"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("💡 Lumières - Cave"));
    EXPECT_EQ(find("zoneNotFound"), nullptr);
}

// Two entries of one id: each row shows its own entry. The later one, left
// unloaded, is never selected with the first; a click takes the user to its
// id in the registry. Once the first entry goes, it loads and opens.
TEST_F(NavigationTest, EachRowOfARepeatedIdShowsItsOwnEntry) {
    // Both entries use id 3, so only the first one loads.
    writeRegistry(R"({ "id": 3, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 3, "name": "Bureau", "filename": "Bureau", "icon": "desktopcomputer" })");
    dir.write("Salon.json", kCleanZone);
    dir.write("Bureau.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());
    // The rows top to bottom (a node made again is the last child of its box).
    const auto rows = [this] {
        QList<QWidget*> found = root->findChildren<QWidget*>(QStringLiteral("treeZoneRow_3"));
        std::sort(found.begin(), found.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(root.get(), QPoint()).y() < b->mapTo(root.get(), QPoint()).y();
        });
        return found;
    };
    ASSERT_EQ(rows().size(), 2);
    // Re-read after each change, because the row widgets are replaced.
    QWidget* first = rows()[0];
    QWidget* later = rows()[1];
    EXPECT_EQ(later->findChild<QLabel*>("treeZoneLabel")->text(), QStringLiteral("Bureau"));
    auto* mark = later->findChild<QLabel*>("zoneLoadErrorBadge");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->toolTip(), QStringLiteral("ID 3 en double : zone non chargée"));
    EXPECT_FALSE(first->findChild<QLabel*>("zoneLoadErrorBadge")->isVisible());

    // Opening the first row makes its node again, so both pointers are fetched anew.
    click(first);
    // (Opened, the zone's node is made again.)
    first = rows()[0];
    later = rows()[1];
    EXPECT_TRUE(hasRole(first, "active"));
    EXPECT_FALSE(hasRole(later, "active"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Salon"));

    // The later row shows the registry at its entry's id, and opens nothing.
    click(later);
    EXPECT_TRUE(shown("zoneRegistryPanel"));
    EXPECT_FALSE(hasRole(rows()[0], "active"));
    EXPECT_FALSE(hasRole(rows()[1], "active"));
    EXPECT_TRUE(hasRole(find("treeRootRow"), "active"));
    // Card 1 is the second registry entry, the repeated one; its id field takes the focus.
    auto* idField = inCard<QLineEdit>(1, QStringLiteral("zoneIdField"));
    ASSERT_NE(idField, nullptr);
    EXPECT_TRUE(idField->hasFocus());
    // Only the first click opened id 3; the press on the later row added nothing.
    EXPECT_EQ(root->workspace().state().expandedZones, (std::set<ZoneId>{3}));

    // The first entry goes: the other one loads and no longer says it repeats.
    root->workspace().deleteZoneEntry(root->workspace().state().entryKeys[0]);
    ASSERT_TRUE(norel::test::ui_driver::waitUntil(
        [this, &rows] { return !root->workspace().isBusy() && rows().size() == 1; }));
    QWidget* alone = rows()[0];
    EXPECT_EQ(alone->findChild<QLabel*>("treeZoneLabel")->text(), QStringLiteral("Bureau"));
    EXPECT_FALSE(alone->findChild<QLabel*>("zoneLoadErrorBadge")->isVisible());
    // Id 3 is still in expandedZones. The first press closes the row and selects it; the second
    // press, on the remade row, opens it again.
    click(alone);
    click(rows()[0]);
    EXPECT_TRUE(hasRole(rows()[0], "active"));
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Bureau"));
    EXPECT_NE(find("treeDevice_3_lights"), nullptr);
}

TEST_F(NavigationTest, ErrorPanelListsIssuesAndOpensAndClosesWithItsButtons) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_FALSE(shown("errorPanel"));

    click(QStringLiteral("errorBadgeButton"));
    ASSERT_TRUE(shown("errorPanel"));
    // Three issues: the one warning and two errors listed below.
    EXPECT_EQ(labelText("errorPanelTitle"), QStringLiteral("⚠️ Erreurs de validation (3)"));
    EXPECT_EQ(find<QPushButton>("errorPanelClose")->text(), QStringLiteral("✕"));
    EXPECT_EQ(find("errorPanelClose")->toolTip(), QStringLiteral("Fermer"));

    struct Entry {
        const char* severity;
        const char* path;
        const char* message;
    };
    // The panel order puts Salon's warning before the light's two errors.
    const Entry entries[] = {
        {"warning", "Salon", "URL WebSocket invalide (doit commencer par ws:// ou wss://)"},
        {"error", "Salon > Lights > Plafonnier", "ID Crestron 'power_on' manquant"},
        {"error", "Salon > Lights > Plafonnier", "ID Crestron 'power_off' manquant"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QWidget* item = find(QStringLiteral("errorItem_%1").arg(i));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(hasRole(item, "error-item"));
        EXPECT_TRUE(hasRole(item, QString::fromLatin1(entries[i].severity)));
        EXPECT_EQ(item->findChild<QLabel*>("errorPath")->text(), QString::fromUtf8(entries[i].path));
        EXPECT_EQ(item->findChild<QLabel*>("errorMessage")->text(), QString::fromUtf8(entries[i].message));
    }
    // No fourth entry exists.
    EXPECT_EQ(find("errorItem_3"), nullptr);

    // An issue goes and comes back: the list follows in order, keeping its
    // entries rather than making them all again; the entries of the issues
    // around it are the same ones, only renamed by their new place.
    QWidget* first = find("errorItem_0");
    QWidget* third = find("errorItem_2");
    // Giving power_on a join clears the first error. The former errorItem_2 moves up to
    // errorItem_1 as the same widget, and errorItem_2 no longer exists.
    root->devices().updateLightCommand(ZoneId{1}, 0, "digital", "power_on", 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("errorPanelTitle"), QStringLiteral("⚠️ Erreurs de validation (2)"));
    EXPECT_EQ(find("errorItem_0"), first);
    EXPECT_EQ(find("errorItem_1"), third);
    ASSERT_NE(find("errorItem_1"), nullptr);
    EXPECT_TRUE(hasRole(find("errorItem_1"), "error"));
    EXPECT_EQ(find("errorItem_1")->findChild<QLabel*>("errorMessage")->text(),
              QStringLiteral("ID Crestron 'power_off' manquant"));
    EXPECT_EQ(find("errorItem_2"), nullptr);
    // Setting the join to null brings the error back, and the three names point again at their
    // first widgets.
    root->devices().updateLightCommand(ZoneId{1}, 0, "digital", "power_on", nullptr);
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QWidget* item = find(QStringLiteral("errorItem_%1").arg(i));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(hasRole(item, QString::fromLatin1(entries[i].severity)));
        EXPECT_EQ(item->findChild<QLabel*>("errorMessage")->text(), QString::fromUtf8(entries[i].message));
    }
    EXPECT_EQ(find("errorItem_0"), first);
    EXPECT_EQ(find("errorItem_2"), third);
    // Their order in the panel is the list's order.
    QWidget* entriesBox = find("errorPanelEntries");
    ASSERT_NE(entriesBox, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entriesBox->layout()->itemAt(i)->widget(), find(QStringLiteral("errorItem_%1").arg(i)))
            << i;

    // The close button hides the panel, and the badge button toggles it on each press.
    click(QStringLiteral("errorPanelClose"));
    EXPECT_FALSE(shown("errorPanel"));
    click(QStringLiteral("errorBadgeButton"));
    EXPECT_TRUE(shown("errorPanel"));
    click(QStringLiteral("errorBadgeButton"));
    EXPECT_FALSE(shown("errorPanel"));
}

TEST_F(NavigationTest, ErrorPanelGoesWithTheLastIssueAndComesBackWithNewOnes) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    click(QStringLiteral("errorBadgeButton"));
    ASSERT_TRUE(shown("errorPanel"));

    // Deleting the only zone with issues leaves none: no panel, no badge button.
    click(inCard<QPushButton>(0, "zoneDeleteButton"));
    click(inCard<QPushButton>(0, "deleteConfirmButton"));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("errorPanel"));
    EXPECT_FALSE(shown("errorBadgeButton"));
    // The flag stays true while the panel is hidden for lack of issues, which lets the panel
    // return by itself below.
    EXPECT_TRUE(root->workspace().state().showErrorPanel);

    // Issues appear again (a light without joins): the panel returns by itself.
    root->devices().addLight(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("errorBadgeButton"));
    EXPECT_TRUE(shown("errorPanel"));
    // The title count follows the workspace's allErrors list, whatever number of issues the new
    // light brings.
    EXPECT_EQ(
        labelText("errorPanelTitle"),
        QStringLiteral("⚠️ Erreurs de validation (%1)").arg(root->workspace().state().allErrors.size()));
}

// The view is built directly from the fixture's host, scheduler and reporter, with no project
// opened.
TEST_F(NavigationTest, RootViewAnnouncesItsFirstShowOnce) {
    RootView view(*host, scheduler, reporter);
    int shows = 0;
    QObject::connect(&view, &RootView::firstShown, [&] { ++shows; });
    view.show();
    view.hide();
    view.show();
    QCoreApplication::processEvents();
    // Show, hide and show again still emit firstShown only once.
    EXPECT_EQ(shows, 1);
    // Without a project, the welcome screen is the visible page.
    EXPECT_TRUE(view.findChild<QWidget*>("welcomeScreen")->isVisible());
}

} // namespace
} // namespace norel::ui::test
