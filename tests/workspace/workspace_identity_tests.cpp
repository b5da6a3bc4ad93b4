// One file, one zone: a file that two entries reach (a link, a second entry
// naming it) or that is the registry itself is loaded for one zone at most,
// whichever way the zone comes to be loaded, and a save never writes one
// zone's document over another's file.
#include "workspace_fixture.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace norel::test {
namespace {

enum class Link { Symbolic, Hard };

class FileIdentityTest : public WorkspaceTest, public ::testing::WithParamInterface<Link> {
  protected:
    // `name` becomes another name of the file `target`, as another program would make it.
    void linkOutside(const std::string& target, const std::string& name) {
        if (GetParam() == Link::Symbolic)
            std::filesystem::create_symlink(target, dir.file(name));
        else
            std::filesystem::create_hard_link(dir.file(target), dir.file(name));
        host.reportChange();
    }
    // Zone 1 "A" with one light, saved; zone 2 "B" names B.json.
    void editAAndSave() {
        operations.addLight(1);
        workspace.saveProject();
        host.releaseAll();
    }
    void expectAKeepsItsDocument() {
        const Json a = readFile("A.json");
        EXPECT_EQ(a["room_name"], "A");
        EXPECT_EQ(a["devices"]["lights"].size(), 1u) << "A's edits reached A.json";
        EXPECT_TRUE(readFile("zones.config.json").contains("zones")) << "the registry is a registry";
    }
};

// B.json is missing at opening; then it appears as another name of A.json,
// and each way a zone comes to load meets it.
TEST_P(FileIdentityTest, ALinkToAnotherZonesFileNeverLoadsWhateverWayItComes) {
    const struct {
        const char* label;
        std::function<void()> after;
    } ways[] = {
        {"the file appears", [] {}},
        {"the registry changes on disk",
         [this] {
             host.writeOutside(dir.file("zones.config.json"),
                               writeDocument(Json{{"zones", Json::array({entry(1, "A", "A", "sofa"),
                                                                         entry(2, "B", "B")})}}));
         }},
        {"reload from the bar",
         [this] {
             workspace.reloadFromDisk(dir.file("B.json"));
             host.releaseAll();
         }},
        {"reload answered to the save question",
         [this] {
             workspace.updateZoneEntry(keyOf(1), "icon", "lamp");
             host.writeOutside(dir.file("zones.config.json"),
                               writeDocument(Json{{"zones", Json::array({entry(1, "A", "A", "sofa"),
                                                                         entry(2, "B", "B")})}}));
             workspace.saveProject();
             host.releaseAll();
             workspace.answerSaveQuestion(SaveAnswer::Reload);
             host.releaseAll();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        workspace.goToWelcome();
        dir.remove("B.json");
        writeRegistry(Json::array({entry(1, "A", "A"), entry(2, "B", "B")}));
        writeZone("A", zoneDocument(1, "A"));
        open();
        ASSERT_EQ(zone(2).loadError, "Fichier B.json introuvable");
        linkOutside("A.json", "B.json");
        way.after();
        EXPECT_TRUE(zone(1).isLoaded);
        EXPECT_FALSE(zone(2).isLoaded);
        EXPECT_EQ(zone(2).loadError, "Fichier B.json déjà utilisé par une autre zone");
        editAAndSave();
        expectAKeepsItsDocument();
    }
}

// A zone file that is the registry by another name is refused like an
// entry naming the registry, at opening and when it appears.
TEST_P(FileIdentityTest, AZoneFileThatIsTheRegistryNeverLoads) {
    for (const bool atOpening : {true, false}) {
        SCOPED_TRACE(atOpening ? "at opening" : "when it appears");
        workspace.goToWelcome();
        dir.remove("B.json");
        writeRegistry(Json::array({entry(1, "A", "A"), entry(2, "B", "B")}));
        writeZone("A", zoneDocument(1, "A"));
        if (atOpening)
            linkOutside("zones.config.json", "B.json");
        open();
        if (!atOpening)
            linkOutside("zones.config.json", "B.json");
        EXPECT_FALSE(zone(2).isLoaded);
        EXPECT_EQ(zone(2).loadError, "Nom de fichier invalide dans zones.config.json");
        editAAndSave();
        expectAKeepsItsDocument();
        EXPECT_EQ(readFile("zones.config.json")["zones"].size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, FileIdentityTest, ::testing::Values(Link::Symbolic, Link::Hard),
                         [](const auto& info) { return info.param == Link::Symbolic ? "Symbolic" : "Hard"; });

// Two entries name one file, missing at opening: when it appears, the first
// entry loads it and the second is refused, so a save writes it once, with
// the first zone's edits.
TEST_F(WorkspaceTest, TwoEntriesOfOneFileThatAppearsLoadItOnce) {
    writeRegistry(Json::array({entry(1, "A", "Shared"), entry(2, "B", "Shared")}));
    open();
    writeZone("Shared", zoneDocument(1, "A"));
    host.reportChange();
    host.releaseAll();
    EXPECT_TRUE(zone(1).isLoaded);
    EXPECT_FALSE(zone(2).isLoaded);
    EXPECT_EQ(zone(2).loadError, "Fichier Shared.json déjà utilisé par une autre zone");
    operations.addLight(1);
    host.clearCalls();
    save();
    EXPECT_EQ(readFile("Shared.json")["devices"]["lights"].size(), 1u);
    std::size_t writes = 0;
    for (const auto& call : host.calls())
        writes += call.call == Call::WriteTextFile && call.path == dir.file("Shared.json");
    EXPECT_EQ(writes, 1u);
}

// Two loaded zones whose files become one (a link made while both have
// unsaved edits, so neither reloads): the save writes nothing and says why.
TEST_F(WorkspaceTest, ASaveRefusesTwoZonesThatAreOneFileOnDisk) {
    writeRegistry(Json::array({entry(1, "A", "A"), entry(2, "B", "B")}));
    writeZone("A", zoneDocument(1, "A"));
    writeZone("B", zoneDocument(2, "B"));
    open();
    operations.addLight(1);
    operations.addLight(2);
    dir.remove("B.json");
    std::filesystem::create_symlink("A.json", dir.file("B.json"));
    const std::string before = dir.read("A.json");
    workspace.saveProject();
    host.releaseAll();
    EXPECT_EQ(state().error, "Erreur lors de la sauvegarde : Fichier B.json déjà utilisé par une autre zone");
    EXPECT_EQ(dir.read("A.json"), before);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(WorkspaceTest, ASuccessfulSaveClearsAnEarlierSavesError) {
    writeThreeZones();
    open();
    workspace.updateZoneData(1, "room_name", "Séjour");
    host.failOn(Call::WriteTextFile, "Salon.json", "disk full");
    workspace.saveProject();
    host.releaseAll();
    ASSERT_TRUE(state().error);
    host.clearFailures();
    save();
    EXPECT_FALSE(state().error);
}

} // namespace
} // namespace norel::test
