// The project folder is a whole project after every folder operation (adding,
// renaming, deleting a zone), whether the user then saves or not: the
// registry on disk names every zone file there is, and holds none of the
// other unsaved edits.
#include "workspace_fixture.h"

#include <gmock/gmock.h>
#include <set>

namespace norel::test {
namespace {

using ::testing::ElementsAre;

class WholeFolderTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        writeThreeZones();
        open();
        // An unsaved edit of the registry that no folder operation may write.
        workspace.updateZoneEntry(keyOf(3), "icon", "bed.double.fill");
        host.clearCalls();
    }
    // Every zone file in the folder is named by an entry of the registry on disk.
    void expectWholeProject() const {
        const Json registry = readFile("zones.config.json");
        std::set<std::string> named;
        for (const Json& entry : registry.at("zones"))
            named.insert(entry.at("filename").get<std::string>() + ".json");
        for (const std::string& name : dir.list()) {
            if (name != "zones.config.json") {
                EXPECT_TRUE(named.count(name)) << name << " is named by no entry";
            }
        }
        EXPECT_EQ(registry["zones"][2]["icon"], "house.fill") << "an unsaved edit reached the disk";
    }
    // What a new editor finds in the folder, after this one went without saving.
    std::vector<std::string> reopenedRooms() {
        workspace.goToWelcome();
        open();
        std::vector<std::string> rooms;
        for (const auto& [id, zone] : state().loadedZones)
            rooms.push_back(zone->isLoaded ? zone->data->at("room_name").get<std::string>()
                                           : zone->loadError.value_or("?"));
        return rooms;
    }
};

TEST_F(WholeFolderTest, EachOperationLeavesAWholeProjectEvenWhenNotSaved) {
    workspace.addZone("Bureau", "desktopcomputer");
    expectWholeProject();
    EXPECT_EQ(readFile("zones.config.json")["zones"].back(), entry(4, "Bureau", "Bureau", "desktopcomputer"));

    workspace.updateZoneEntry(keyOf(1), "name", "Grand salon");
    expectWholeProject();
    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_EQ(readFile("zones.config.json")["zones"][0], entry(1, "Grand salon", "Grandsalon"));

    workspace.updateZoneEntry(keyOf(2), "filename", "Cuisine2");
    expectWholeProject();

    workspace.deleteZoneEntry(keyOf(4));
    expectWholeProject();
    EXPECT_FALSE(dir.exists("Bureau.json"));

    EXPECT_TRUE(state().hasUnsavedChanges) << "the icon is still unsaved";
    EXPECT_THAT(reopenedRooms(), ElementsAre("Salon", "Cuisine", "Chambre"))
        << "every zone loads from its file under its entry";
    EXPECT_THAT(dir.list(), ::testing::UnorderedElementsAre("zones.config.json", "Grandsalon.json",
                                                            "Cuisine2.json", "Chambre.json"));
}

// A zone created and then left unsaved does not block creating it again: it
// is there, under its entry.
TEST_F(WholeFolderTest, AZoneCreatedThenLeftUnsavedIsThereAtTheNextOpening) {
    workspace.addZone("Bureau", "desktopcomputer");
    EXPECT_THAT(reopenedRooms(), ElementsAre("Salon", "Cuisine", "Chambre", "Bureau"));
}

// A step that fails leaves the folder as it was, or whole: a refused rename
// writes no registry and leaves no copy; an add whose file cannot be written
// takes its entry back out of the registry file.
TEST_F(WholeFolderTest, AStepThatFailsLeavesTheFolderWhole) {
    const std::string before = dir.read("zones.config.json");
    const struct {
        Call call;
        const char* path;
        std::function<void()> operation;
    } cases[] = {
        {Call::CopyFile, "/Salon.json", [this] { workspace.updateZoneEntry(keyOf(1), "name", "Séjour"); }},
        {Call::WriteTextFile, "/zones.config.json",
         [this] { workspace.updateZoneEntry(keyOf(1), "name", "Séjour"); }},
        {Call::WriteTextFile, "/Bureau.json", [this] { workspace.addZone("Bureau", "desktopcomputer"); }},
        {Call::WriteTextFile, "/zones.config.json",
         [this] { workspace.addZone("Bureau", "desktopcomputer"); }},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.path);
        host.clearFailures();
        host.failOn(step.call, step.path, "denied");
        step.operation();
        EXPECT_TRUE(state().error);
        EXPECT_EQ(dir.read("zones.config.json"), before);
        EXPECT_THAT(dir.list(), ::testing::UnorderedElementsAre("zones.config.json", "Salon.json",
                                                                "Cuisine.json", "Chambre.json"));
        EXPECT_EQ(registryZones().size(), 3u);
    }
}

// An old file that cannot be removed after the move: the zone is renamed
// (the registry names the new file) and the user is told.
TEST_F(WholeFolderTest, AnOldFileThatStaysIsSaid) {
    host.failOn(Call::RemoveFile, "/Salon.json", "busy");
    workspace.updateZoneEntry(keyOf(1), "name", "Séjour");
    EXPECT_EQ(state().error, "Erreur lors du renommage du fichier : busy");
    EXPECT_EQ(registryZones()[0]["filename"], "Sejour");
    EXPECT_EQ(readFile("zones.config.json")["zones"][0]["filename"], "Sejour");
    EXPECT_EQ(dir.read("Sejour.json"), dir.read("Salon.json"));
}

// Someone else changed the registry file: the operation is made on what
// they wrote, and their change is then met as any change on disk (listed,
// since the registry has unsaved edits), not taken in silently.
TEST_F(WholeFolderTest, ARegistryChangedOutsideKeepsTheirChangeAndIsNotAbsorbed) {
    writeZone("Cave", zoneDocument(9, "Cave"));
    dir.write("zones.config.json",
              writeDocument(
                  Json{{"zones", Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"),
                                              entry(3, "Chambre", "Chambre"), entry(9, "Cave", "Cave")})}}));
    workspace.addZone("Bureau", "desktopcomputer");
    const Json onDisk = readFile("zones.config.json");
    ASSERT_EQ(onDisk["zones"].size(), 5u);
    EXPECT_EQ(onDisk["zones"][3]["filename"], "Cave");
    EXPECT_EQ(onDisk["zones"][4]["filename"], "Bureau");
    host.releaseAll();
    ASSERT_EQ(state().diskChanges.size(), 1u);
    EXPECT_EQ(state().diskChanges[0].filename, "zones.config.json");
}

// A change of letter case only names another file on a disk that keeps
// case: it moves as any rename (a copy, the registry, then the old file), so
// the editor killed after any step leaves the zone in the file its entry
// names, and at most an exact copy beside it.
class LetterCaseRenameKilled : public WholeFolderTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LetterCaseRenameKilled, LeavesTheZoneInTheFileItsEntryNames) {
    const std::string zone = dir.read("Salon.json");
    host.endAfter(GetParam());
    workspace.updateZoneEntry(keyOf(1), "name", "salon");
    const Json registry = readFile("zones.config.json");
    std::set<std::string> named;
    for (const Json& entry : registry.at("zones"))
        named.insert(entry.at("filename").get<std::string>() + ".json");
    const std::string salon = registry["zones"][0]["filename"].get<std::string>() + ".json";
    ASSERT_TRUE(dir.exists(salon));
    EXPECT_EQ(dir.read(salon), zone);
    for (const std::string& name : dir.list())
        if (name != "zones.config.json" && !named.count(name)) {
            EXPECT_EQ(dir.read(name), zone) << name << " is named by no entry and is no copy of the zone";
        }
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, LetterCaseRenameKilled, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace norel::test
