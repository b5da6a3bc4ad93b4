#include "workspace_fixture.h"

#include <gmock/gmock.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;

TEST_F(WorkspaceTest, FolderOperationsRunOneAfterTheOtherInOrder) {
    writeThreeZones();
    host.setHolding(true);
    std::vector<std::string> finished;
    workspace.openProject([&] { finished.push_back("open"); });
    EXPECT_TRUE(workspace.isBusy());
    // Only the chooser has been asked: nothing else starts before it answers.
    EXPECT_EQ(host.heldCount(), 1u);
    EXPECT_EQ(host.calls().size(), 1u);
    host.releaseAll();

    host.setHolding(true);
    const EntryKey salon = keyOf(1);
    workspace.addZone("Bureau", "", [&] { finished.push_back("add"); });
    workspace.addZone("Bureau", "", [&] { finished.push_back("add again"); });
    workspace.updateZoneEntry(salon, "name", "Séjour", [&] { finished.push_back("rename"); });
    workspace.saveProject([&] { finished.push_back("save"); });
    workspace.deleteZoneEntry(salon, [&] { finished.push_back("delete"); });
    EXPECT_EQ(host.heldCount(), 1u) << "one operation at a time";
    host.releaseAll();

    EXPECT_THAT(finished, ElementsAre("open", "add", "add again", "rename", "save", "delete"));
    EXPECT_FALSE(workspace.isBusy());
    // Each worked on what the one before it left: the second zone of the
    // same name was refused, the renamed zone was saved under its new file,
    // then deleted with it, from the registry on disk too.
    const Json saved = readFile("zones.config.json");
    ASSERT_EQ(saved["zones"].size(), 3u);
    EXPECT_EQ(saved["zones"][0]["filename"], "Cuisine");
    EXPECT_EQ(saved["zones"][2]["filename"], "Bureau");
    EXPECT_TRUE(dir.exists("Bureau.json"));
    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_FALSE(dir.exists("Sejour.json"));
    EXPECT_THAT(loadedIds(), ElementsAre(2, 3, 4));
}

TEST_F(WorkspaceTest, DeviceEditsDuringAFolderOperationAreKept) {
    writeThreeZones();
    open();
    host.setHolding(true);
    workspace.updateZoneEntry(keyOf(1), "name", "Séjour");
    workspace.addZone("Bureau", "");
    operations.addLight(1); // immediate, while the move waits
    workspace.updateZoneData(2, "ws_url", "wss://cuisine");
    EXPECT_EQ(devices(1)["lights"].size(), 1u);
    host.releaseAll();

    EXPECT_EQ(registryZones()[0]["filename"], "Sejour");
    EXPECT_EQ(zone(1).config["filename"], "Sejour");
    EXPECT_EQ(devices(1)["lights"].size(), 1u);
    EXPECT_EQ(zone(2).data->at("ws_url"), "wss://cuisine");
    EXPECT_THAT(loadedIds(), ElementsAre(1, 2, 3, 4));
    // The issues of the light are still counted after the zone was added.
    EXPECT_EQ(state().totalErrors.errors, 2);
}

TEST_F(WorkspaceTest, GoingHomeWhileZonesLoadDropsTheLoadedZones) {
    writeThreeZones();
    host.setHolding(true);
    workspace.openProject();
    while (state().currentView != "editor" && host.releaseNext()) {
    }
    workspace.goToWelcome();
    host.releaseAll();
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_TRUE(state().loadedZones.empty());
    EXPECT_TRUE(reporter.events.empty());
}

TEST_F(WorkspaceTest, AnswersArrivingAfterTheWorkspaceIsGoneAreIgnored) {
    writeThreeZones();
    host.setHolding(true);
    {
        Workspace shortLived(host, scheduler, reporter);
        shortLived.openProject();
        shortLived.saveProject();
    }
    host.releaseAll();
    scheduler.advance(std::chrono::milliseconds(5000));
    EXPECT_TRUE(reporter.events.empty());
}

TEST_F(WorkspaceTest, ADoneCallbackMayStartTheNextOperation) {
    writeThreeZones();
    std::vector<std::string> finished;
    workspace.openProject([&] {
        finished.push_back("open");
        workspace.saveProject([&] { finished.push_back("save"); });
    });
    EXPECT_THAT(finished, ElementsAre("open", "save"));
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
}

// A host that answers before it returns must not nest one step inside the
// previous one: a large project loads and saves without deep recursion.
TEST_F(WorkspaceTest, ManyZonesWithAnImmediateHost) {
    constexpr int kZones = 3000;
    Json zones = Json::array();
    for (int i = 1; i <= kZones; ++i)
        zones.push_back(entry(i, "Z" + std::to_string(i), "Z" + std::to_string(i)));
    writeRegistry(zones);
    const Json document = zoneDocument(1, "Z");
    for (int i = 1; i <= kZones; i += 100)
        writeZone("Z" + std::to_string(i), document);
    open();
    ASSERT_EQ(state().loadedZones.size(), static_cast<std::size_t>(kZones));
    EXPECT_TRUE(zone(1).isLoaded);
    EXPECT_FALSE(zone(2).isLoaded);
    workspace.saveProject();
    EXPECT_FALSE(state().hasUnsavedChanges);
    EXPECT_EQ(host.count(Call::WriteTextFile), 1u + kZones / 100);
}

TEST_F(WorkspaceTest, ListenersMayUnsubscribeAndActWhileNotified) {
    writeThreeZones();
    open();
    int first = 0;
    int second = 0;
    int handle = 0;
    handle = workspace.subscribe([&] {
        ++first;
        workspace.unsubscribe(handle);
        workspace.toggleZone(1); // a change from inside a notification
    });
    workspace.subscribe([&] { ++second; });
    workspace.selectItem(Selection{SelectionType::zone, 1});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2); // once for the selection, once more for the toggle
    EXPECT_TRUE(state().expandedZones.count(1));
}

} // namespace
} // namespace norel::test
