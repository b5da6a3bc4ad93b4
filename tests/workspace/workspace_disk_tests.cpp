// Files changed on disk by someone else while the project is open: what the
// workspace remembers of each file, the question a save asks before writing
// over a change, and the changes the watcher reports.
#include "workspace_fixture.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <set>
#include <sys/stat.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DiskChangeTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        writeThreeZones();
        open();
        host.clearCalls();
    }
    std::vector<std::string> writtenFiles() const {
        std::vector<std::string> names;
        for (const auto& call : host.calls())
            if (call.call == Call::WriteTextFile)
                names.push_back(call.path.substr(dir.path().size() + 1));
        return names;
    }
    // What another program writes: zone `id`'s document under another room name.
    std::string outsideText(ZoneId id, const std::string& room) const {
        return writeDocument(zoneDocument(id, room));
    }
    void writeOutside(const std::string& name, const std::string& text) {
        host.writeOutside(dir.file(name), text);
    }
    void removeOutside(const std::string& name) { host.removeOutside(dir.file(name)); }
    void setModifiedTime(const std::string& name, std::time_t when) const {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0), 0);
    }
    std::string roomOf(ZoneId id) const { return zone(id).data->at("room_name").get<std::string>(); }
    std::vector<std::string> listedFiles() const {
        std::vector<std::string> names;
        for (const DiskChange& change : state().diskChanges)
            names.push_back(change.filename + (change.removed ? " (removed)" : ""));
        return names;
    }
};

// --- what is remembered -------------------------------------------------------

TEST_F(DiskChangeTest, TheWatcherFollowsTheRegistryAndEveryZoneFile) {
    EXPECT_EQ(host.watchedFolder(), dir.path());
    EXPECT_THAT(host.watchedFiles(), ElementsAre(dir.file("zones.config.json"), dir.file("Salon.json"),
                                                 dir.file("Cuisine.json"), dir.file("Chambre.json")));
    workspace.addZone("Bureau", "desktopcomputer");
    host.releaseAll();
    EXPECT_EQ(host.watchedFiles().back(), dir.file("Bureau.json"));
    workspace.goToWelcome();
    EXPECT_EQ(host.watchedFolder(), "");
}

TEST_F(DiskChangeTest, FilesWhoseSettledStampDidNotMoveAreNotReadAgain) {
    // Files changed a moment ago have a time that a next change could share:
    // they are read at each look, and nothing is reloaded for the same text.
    const auto before = zone(1).data;
    host.reportChange();
    EXPECT_EQ(host.count(Call::ReadTextFile), 4u);
    EXPECT_EQ(zone(1).data, before);

    // Files last changed an hour ago are known by their stamp.
    workspace.goToWelcome();
    for (const char* name : {"zones.config.json", "Salon.json", "Cuisine.json", "Chambre.json"})
        setModifiedTime(name, std::time(nullptr) - 3600);
    open();
    const auto reopened = zone(1).data;
    host.clearCalls();
    host.reportChange();
    EXPECT_EQ(host.count(Call::ReadTextFile), 0u);
    EXPECT_EQ(host.count(Call::FileStamp), 4u);

    // The same text with a new time: read, found the same, nothing reloaded.
    setModifiedTime("Salon.json", std::time(nullptr) - 1800);
    host.reportChange();
    EXPECT_EQ(host.count(Call::ReadTextFile), 1u);
    EXPECT_EQ(zone(1).data, reopened);
    host.reportChange();
    EXPECT_EQ(host.count(Call::ReadTextFile), 1u) << "the new stamp is remembered";
}

TEST_F(DiskChangeTest, TheEditorsOwnWritesAreNeverOutsideChanges) {
    host.setReportOwnWrites(true);
    workspace.updateZoneData(1, "room_name", "Séjour");
    save();
    workspace.addZone("Bureau", "desktopcomputer");
    workspace.updateZoneEntry(keyOf(2), "name", "Cuisine ouverte"); // moves the file
    host.releaseAll();
    workspace.updateZoneData(3, "room_name", "Suite");
    save();
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_EQ(roomOf(3), "Suite");

    // And the next save writes without asking.
    workspace.updateZoneData(1, "room_name", "Salle");
    save();
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_EQ(readFile("Salon.json").at("room_name"), "Salle");
}

TEST_F(DiskChangeTest, WhatAFailedSaveWroteIsNotTakenForAnOutsideChange) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    workspace.updateZoneData(2, "room_name", "Coin repas");
    host.failOn(Call::WriteTextFile, "Cuisine.json", "failed to write bytes to file at path: Cuisine.json");
    workspace.saveProject();
    ASSERT_TRUE(state().error);
    ASSERT_EQ(readFile("Salon.json").at("room_name"), "Séjour"); // written before the failure
    host.clearFailures();
    save();
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_EQ(readFile("Cuisine.json").at("room_name"), "Coin repas");
}

// --- the question before a save ---------------------------------------------------

TEST_F(DiskChangeTest, ASaveAsksOnceNamingEveryChangedFileBeforeWritingAny) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    workspace.updateZoneEntry(keyOf(2), "icon", "fork.knife");
    host.releaseAll();
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    writeOutside(
        "zones.config.json",
        writeDocument(Json{{"zones", Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"),
                                                  entry(3, "Chambre", "Chambre", "bed.double")})}}));
    host.clearCalls();
    bool done = false;
    workspace.saveProject([&] { done = true; });

    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("zones.config.json", "Salon.json"));
    EXPECT_FALSE(done);
    EXPECT_TRUE(workspace.isBusy()) << "the save waits for the answer";
    EXPECT_THAT(writtenFiles(), IsEmpty());
}

struct AnswerCase {
    const char* name;
    SaveAnswer answer;
    std::vector<std::string> written;
    const char* salonOnDisk;   // room name in Salon.json afterwards
    const char* salonInEditor; // room name of zone 1 afterwards
    const char* cuisineOnDisk;
    bool unsaved;
};

class SaveAnswerTest : public DiskChangeTest, public ::testing::WithParamInterface<AnswerCase> {};

// Zone 1 is edited here and changed on disk; zone 2 is edited here only.
TEST_P(SaveAnswerTest, TheAnswerDecidesWhatIsWritten) {
    const AnswerCase& c = GetParam();
    workspace.updateZoneData(1, "room_name", "Séjour");
    workspace.updateZoneData(2, "room_name", "Coin repas");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    host.clearCalls();
    bool done = false;
    workspace.saveProject([&] { done = true; });
    ASSERT_TRUE(state().saveQuestion);

    workspace.answerSaveQuestion(c.answer);
    host.releaseAll();

    EXPECT_TRUE(done);
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_EQ(writtenFiles(), c.written);
    EXPECT_EQ(readFile("Salon.json").at("room_name"), c.salonOnDisk);
    EXPECT_EQ(roomOf(1), c.salonInEditor);
    EXPECT_EQ(readFile("Cuisine.json").at("room_name"), c.cuisineOnDisk);
    EXPECT_EQ(roomOf(2), "Coin repas");
    EXPECT_EQ(state().hasUnsavedChanges, c.unsaved);
    EXPECT_FALSE(state().error);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAnswerTest,
    ::testing::Values(AnswerCase{"Overwrite",
                                 SaveAnswer::Overwrite,
                                 {"zones.config.json", "Salon.json", "Cuisine.json", "Chambre.json"},
                                 "Séjour",
                                 "Séjour",
                                 "Coin repas",
                                 false},
                      AnswerCase{"Reload",
                                 SaveAnswer::Reload,
                                 {"zones.config.json", "Cuisine.json", "Chambre.json"},
                                 "Salon de Marc",
                                 "Salon de Marc",
                                 "Coin repas",
                                 false},
                      AnswerCase{
                          "Cancel", SaveAnswer::Cancel, {}, "Salon de Marc", "Séjour", "Cuisine", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskChangeTest, AfterACancelTheNextSaveAsksAgain) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    workspace.saveProject();
    workspace.answerSaveQuestion(SaveAnswer::Cancel);
    workspace.saveProject();
    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("Salon.json"));
}

TEST_F(DiskChangeTest, AFileRemovedOnDiskIsNamedAndOverwriteWritesItBack) {
    workspace.updateZoneData(3, "room_name", "Suite");
    removeOutside("Chambre.json");
    ASSERT_THAT(listedFiles(), ElementsAre("Chambre.json (removed)"));
    workspace.saveProject();
    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("Chambre.json"));
    workspace.answerSaveQuestion(SaveAnswer::Overwrite);
    EXPECT_EQ(readFile("Chambre.json").at("room_name"), "Suite");
    EXPECT_THAT(state().diskChanges, IsEmpty());
}

TEST_F(DiskChangeTest, AReloadAnswerWritesBackARegistryGoneFromDisk) {
    workspace.updateZoneEntry(keyOf(3), "icon", "bed.double");
    host.releaseAll();
    removeOutside("zones.config.json");
    workspace.saveProject();
    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("zones.config.json"));
    workspace.answerSaveQuestion(SaveAnswer::Reload);
    host.releaseAll();
    EXPECT_EQ(readFile("zones.config.json").at("zones").at(2).at("icon"), "bed.double");
    EXPECT_FALSE(state().hasUnsavedChanges);
}

// Another editor on the same folder added, renamed or added with the same
// id a zone, and saved, while this one holds unsaved edits of the registry
// and of a zone. Whatever the answer to the save's question, every zone file
// in the folder is named by the registry on disk, and each entry's file holds
// that entry's zone. Overwrite keeps this editor's edits.
TEST_F(DiskChangeTest, ZonesOfAnotherEditorStayNamedWhateverTheAnswer) {
    const auto withEntry = [](Json registry, const Json& entry) {
        registry["zones"].push_back(entry);
        return writeDocument(registry);
    };
    const Json three = {{"zones", Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"),
                                               entry(3, "Chambre", "Chambre")})}};
    struct Case {
        const char* what;
        std::function<void()> other; // what the other editor does and saves
        const char* ourZoneFile;     // where this editor's edit of zone 2 goes on Overwrite
    };
    const Case cases[] = {
        {"a zone added",
         [&] {
             writeOutside("Bureau.json", outsideText(4, "Bureau"));
             writeOutside("zones.config.json", withEntry(three, entry(4, "Bureau", "Bureau")));
         },
         "Cuisine.json"},
        {"a zone's file renamed",
         [&] {
             writeOutside("CuisineNeuve.json", dir.read("Cuisine.json"));
             removeOutside("Cuisine.json");
             Json registry = three;
             registry["zones"][1]["filename"] = "CuisineNeuve";
             writeOutside("zones.config.json", writeDocument(registry));
         },
         "CuisineNeuve.json"},
        {"a zone added with the id this editor gave its own new zone",
         [&] {
             workspace.addZone("Atelier", "hammer");
             host.releaseAll();
             writeOutside("Bureau.json", outsideText(4, "Bureau"));
             writeOutside("zones.config.json", withEntry(three, entry(4, "Bureau", "Bureau")));
         },
         "Cuisine.json"},
    };
    for (const Case& c : cases) {
        for (const SaveAnswer answer : {SaveAnswer::Overwrite, SaveAnswer::Reload}) {
            SCOPED_TRACE(std::string(c.what) +
                         (answer == SaveAnswer::Overwrite ? ", overwrite" : ", reload"));
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directories(dir.path());
            writeThreeZones();
            open();
            workspace.updateZoneEntry(keyOf(1), "icon", "sofa.fill");
            workspace.updateZoneData(2, "room_name", "Cuisine à nous");
            host.releaseAll();
            c.other();
            host.releaseAll();
            workspace.saveProject();
            host.releaseAll();
            ASSERT_TRUE(state().saveQuestion);
            workspace.answerSaveQuestion(answer);
            host.releaseAll();
            if (state().saveQuestion) { // a file new to this editor, named in turn
                workspace.answerSaveQuestion(answer);
                host.releaseAll();
            }
            EXPECT_FALSE(state().saveQuestion);
            EXPECT_FALSE(state().error) << *state().error;

            // Every zone file is named by one entry, and holds that entry's zone.
            const Json registry = readFile("zones.config.json");
            std::set<std::string> named;
            for (const Json& e : registry["zones"]) {
                const std::string file = e["filename"].get<std::string>() + ".json";
                EXPECT_TRUE(named.insert(file).second) << file;
                ASSERT_TRUE(dir.exists(file)) << file;
            }
            for (const auto& found : std::filesystem::directory_iterator(dir.path())) {
                const std::string file = found.path().filename().string();
                if (file != "zones.config.json" && found.path().extension() == ".json") {
                    EXPECT_TRUE(named.count(file)) << file << " is named by no entry";
                }
            }
            if (answer == SaveAnswer::Overwrite) {
                EXPECT_EQ(registry["zones"][0]["icon"], "sofa.fill");
                ASSERT_TRUE(dir.exists(c.ourZoneFile));
                EXPECT_EQ(readFile(c.ourZoneFile)["room_name"], "Cuisine à nous");
                if (dir.exists("Bureau.json")) {
                    EXPECT_EQ(readFile("Bureau.json")["room_name"], "Bureau");
                }
            }
            EXPECT_FALSE(state().hasUnsavedChanges);
        }
    }
}

TEST_F(DiskChangeTest, GoingHomeWhileASaveAsksEndsItWithoutWriting) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    bool done = false;
    workspace.saveProject([&] { done = true; });
    host.clearCalls();
    workspace.goToWelcome();
    EXPECT_TRUE(done);
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_FALSE(workspace.isBusy());
    EXPECT_THAT(writtenFiles(), IsEmpty());
}

// A second save waits behind the one that asks; going Home ends both
// without writing, the second starting only once the project is gone, and
// an answer that comes late does nothing.
TEST_F(DiskChangeTest, GoingHomeWithASaveQueuedBehindTheQuestionWritesNothing) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    int done = 0;
    workspace.saveProject([&] { ++done; });
    workspace.saveProject([&] { ++done; });
    ASSERT_TRUE(state().saveQuestion);
    host.clearCalls();
    workspace.goToWelcome();
    host.releaseAll();
    workspace.answerSaveQuestion(SaveAnswer::Overwrite);
    host.releaseAll();
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_FALSE(workspace.isBusy());
    EXPECT_THAT(writtenFiles(), IsEmpty());
    EXPECT_EQ(host.count(Call::FileStamp), 0u) << "the second save looked at no file";
}

// --- changes reported by the watcher --------------------------------------------

TEST_F(DiskChangeTest, AZoneWithoutEditsIsReloadedInPlaceKeepingTheSelection) {
    const Selection lights{SelectionType::lights, 1};
    workspace.selectItem(lights);
    workspace.toggleZone(1);
    Json changed = zoneDocument(1, "Salon de Marc");
    changed["devices"]["lights"] = Json::array({Json{{"name", "Plafond"}}});
    writeOutside("Salon.json", writeDocument(changed));

    EXPECT_EQ(*zone(1).data, changed);
    EXPECT_FALSE(zone(1).errors->empty()) << "revalidated: the new light has no commands";
    EXPECT_EQ(state().totalErrors.errors, countIssues(*zone(1).errors).errors);
    EXPECT_EQ(state().selectedItem, lights);
    EXPECT_TRUE(state().expandedZones.count(1));
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_FALSE(state().hasUnsavedChanges);
}

TEST_F(DiskChangeTest, AZoneWithEditsIsListedAndKeepsTheEditorsVersion) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    workspace.updateZoneData(2, "room_name", "Coin repas");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    writeOutside("Chambre.json", outsideText(3, "Chambre de Léa")); // no edits: reloaded

    EXPECT_THAT(listedFiles(), ElementsAre("Salon.json"));
    EXPECT_EQ(roomOf(1), "Séjour");
    EXPECT_EQ(roomOf(3), "Chambre de Léa");
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(DiskChangeTest, AFileRemovedOnDiskBecomesTheZonesMissingFileError) {
    workspace.selectItem(Selection{SelectionType::lights, 2});
    removeOutside("Cuisine.json");
    EXPECT_FALSE(zone(2).isLoaded);
    EXPECT_EQ(zone(2).loadError, "Fichier Cuisine.json introuvable");
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::zonesConfig, std::nullopt}))
        << "its panels are gone";

    // Put back, it loads again.
    writeOutside("Cuisine.json", outsideText(2, "Cuisine d'été"));
    EXPECT_TRUE(zone(2).isLoaded);
    EXPECT_EQ(roomOf(2), "Cuisine d'été");
}

TEST_F(DiskChangeTest, AFileAddedOnDiskLoadsTheZoneThatWaitedForIt) {
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(4, "Bureau", "Bureau")}));
    workspace.goToWelcome();
    open();
    ASSERT_EQ(zone(4).loadError, "Fichier Bureau.json introuvable");
    writeOutside("Bureau.json", outsideText(4, "Bureau"));
    EXPECT_TRUE(zone(4).isLoaded);
    EXPECT_EQ(roomOf(4), "Bureau");
    EXPECT_FALSE(state().hasUnsavedChanges);
}

TEST_F(DiskChangeTest, ARegistryChangedOnDiskShowsZonesAddedRemovedAndRenamed) {
    workspace.selectItem(Selection{SelectionType::lights, 3});
    const EntryKey salonKey = zone(1).entryKey;
    const auto salonData = zone(1).data;
    writeZone("Bureau", zoneDocument(4, "Bureau"));
    writeOutside("zones.config.json",
                 writeDocument(Json{
                     {"zones", Json::array({entry(1, "Grand salon", "Salon"), entry(2, "Cuisine", "Cuisine"),
                                            entry(4, "Bureau", "Bureau")})}}));

    EXPECT_THAT(loadedIds(), ElementsAre(1, 2, 4));
    EXPECT_EQ(zone(1).config.at("name"), "Grand salon");
    EXPECT_EQ(zone(1).entryKey, salonKey) << "the same entry, renamed";
    EXPECT_EQ(zone(1).data, salonData) << "its document stays";
    EXPECT_TRUE(zone(4).isLoaded);
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::zonesConfig, std::nullopt}))
        << "the selected zone went";
    EXPECT_EQ(host.watchedFiles().back(), dir.file("Bureau.json"));
    EXPECT_FALSE(state().hasUnsavedChanges);
}

TEST_F(DiskChangeTest, ARegistryWithEditsIsListedNotReloaded) {
    workspace.updateZoneEntry(keyOf(3), "icon", "bed.double");
    host.releaseAll();
    writeOutside("zones.config.json",
                 writeDocument(Json{{"zones", Json::array({entry(1, "Salon", "Salon")})}}));
    EXPECT_THAT(loadedIds(), ElementsAre(1, 2, 3));
    EXPECT_THAT(listedFiles(), ElementsAre("zones.config.json"));

    workspace.reloadFromDisk(dir.file("zones.config.json"));
    host.releaseAll();
    EXPECT_THAT(loadedIds(), ElementsAre(1));
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_TRUE(state().hasUnsavedChanges) << "only a save clears the flag";
}

TEST_F(DiskChangeTest, ReloadDropsTheEditsOfThatZoneOnly) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    workspace.updateZoneData(2, "room_name", "Coin repas");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    workspace.reloadFromDisk(dir.file("Salon.json"));
    host.releaseAll();
    EXPECT_EQ(roomOf(1), "Salon de Marc");
    EXPECT_EQ(roomOf(2), "Coin repas");
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_TRUE(state().hasUnsavedChanges);

    // Without other edits nothing differs from the disk, but only a save
    // clears the flag.
    workspace.reloadFromDisk(dir.file("Cuisine.json"));
    host.releaseAll();
    EXPECT_TRUE(state().hasUnsavedChanges);
    save();
}

TEST_F(DiskChangeTest, KeepMineLetsTheNextSaveWriteWithoutAsking) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    workspace.keepMine(dir.file("Salon.json"));
    host.releaseAll();
    EXPECT_THAT(state().diskChanges, IsEmpty());
    EXPECT_EQ(roomOf(1), "Séjour");
    EXPECT_TRUE(state().hasUnsavedChanges);
    save();
    EXPECT_FALSE(state().saveQuestion);
    EXPECT_EQ(readFile("Salon.json").at("room_name"), "Séjour");

    // A change after that choice is asked about again.
    workspace.updateZoneData(1, "room_name", "Salle");
    writeOutside("Salon.json", outsideText(1, "Salon de Léa"));
    workspace.saveProject();
    EXPECT_TRUE(state().saveQuestion);
}

} // namespace
} // namespace norel::test

namespace norel::test {
namespace {

// --- only what happened is said ------------------------------------------------

// An edit sets the flag even when the document comes back to what the file
// holds; a look at the disk (any file added to the folder) never clears it.
TEST_F(DiskChangeTest, ALookAtTheDiskNeverClearsTheFlag) {
    workspace.updateZoneData(1, "room_name", "Salonx");
    workspace.updateZoneData(1, "room_name", "Salon");
    ASSERT_TRUE(state().hasUnsavedChanges);
    writeOutside("notes.txt", "courses");
    host.releaseAll();
    EXPECT_TRUE(state().hasUnsavedChanges);
    EXPECT_THAT(state().diskChanges, IsEmpty());
}

// Every file changed outside and reloaded at the question: nothing is left
// to write, so nothing says it was saved.
TEST_F(DiskChangeTest, AReloadAnswerThatLeavesNothingToWriteIsNoSave) {
    workspace.updateZoneEntry(keyOf(1), "icon", "sofa.fill");
    for (ZoneId id : {1, 2, 3})
        workspace.updateZoneData(id, "room_name", "Ici");
    host.releaseAll();
    writeOutside(
        "zones.config.json",
        writeDocument(Json{{"zones", Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"),
                                                  entry(3, "Chambre", "Chambre")})},
                           {"version", 2}}));
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    writeOutside("Cuisine.json", outsideText(2, "Cuisine de Marc"));
    writeOutside("Chambre.json", outsideText(3, "Chambre de Marc"));
    host.clearCalls();
    reporter.clear();
    workspace.saveProject();
    host.releaseAll();
    ASSERT_TRUE(state().saveQuestion);
    workspace.answerSaveQuestion(SaveAnswer::Reload);
    host.releaseAll();

    EXPECT_EQ(roomOf(1), "Salon de Marc");
    EXPECT_EQ(host.count(Call::WriteTextFile), 0u);
    EXPECT_FALSE(state().toast);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(reporter.count("project_saved"), 0);
}

// A registry that cannot be read again at the question fails the save: its
// error, no toast, no event, and no other file written after it.
TEST_F(DiskChangeTest, AReloadAnswerThatFailsIsAFailedSave) {
    workspace.updateZoneEntry(keyOf(1), "icon", "sofa.fill");
    workspace.updateZoneData(2, "room_name", "Coin repas");
    host.releaseAll();
    writeOutside("zones.config.json", "{bad");
    host.clearCalls();
    reporter.clear();
    workspace.saveProject();
    host.releaseAll();
    ASSERT_TRUE(state().saveQuestion);
    workspace.answerSaveQuestion(SaveAnswer::Reload);
    host.releaseAll();

    EXPECT_EQ(state().error, "Le fichier zones.config.json contient du JSON invalide");
    EXPECT_EQ(host.count(Call::WriteTextFile), 0u);
    EXPECT_EQ(dir.read("zones.config.json"), "{bad");
    EXPECT_FALSE(state().toast);
    EXPECT_EQ(reporter.count("project_saved"), 0);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

} // namespace
} // namespace norel::test

namespace norel::test {
namespace {

// --- what the answer covers ---------------------------------------------------

// A file that changes after the question was asked is not written over by
// the answer: the answer looks again and asks about what is new.
TEST_F(DiskChangeTest, AnAnswerAsksAgainAboutAChangeThatCameAfterTheQuestion) {
    for (const SaveAnswer answer : {SaveAnswer::Overwrite, SaveAnswer::Reload}) {
        SCOPED_TRACE(answer == SaveAnswer::Overwrite ? "overwrite" : "reload");
        workspace.goToWelcome();
        writeThreeZones();
        open();
        workspace.updateZoneData(1, "room_name", "Séjour");
        workspace.updateZoneData(2, "room_name", "Coin repas");
        writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
        workspace.saveProject();
        ASSERT_THAT(*state().saveQuestion, ElementsAre("Salon.json"));
        dir.write("Cuisine.json", outsideText(2, "Cuisine de Léa")); // seen by no watcher yet
        host.clearCalls();
        workspace.answerSaveQuestion(answer);
        host.releaseAll();
        ASSERT_TRUE(state().saveQuestion);
        EXPECT_THAT(*state().saveQuestion, ElementsAre("Salon.json", "Cuisine.json"));
        EXPECT_THAT(writtenFiles(), IsEmpty());
        EXPECT_EQ(readFile("Cuisine.json").at("room_name"), "Cuisine de Léa");
        workspace.answerSaveQuestion(SaveAnswer::Cancel);
    }
}

// Between the save's look and the moment a file is replaced, a change made
// by someone else stops the save at that file instead of being written over.
TEST_F(DiskChangeTest, AChangeDuringTheSaveIsNotWrittenOver) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    host.setHolding(true);
    workspace.saveProject();
    ASSERT_TRUE(host.releaseNext()); // the look before writing
    dir.write("Salon.json", outsideText(1, "Salon de Marc"));
    host.setHolding(false);
    host.releaseAll();
    EXPECT_EQ(readFile("Salon.json").at("room_name"), "Salon de Marc");
    ASSERT_TRUE(state().error);
    EXPECT_THAT(*state().error, ::testing::HasSubstr("the file changed on disk during the save"));
    EXPECT_FALSE(state().toast);
    EXPECT_TRUE(state().hasUnsavedChanges);
    // The next save asks about it.
    workspace.saveProject();
    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("Salon.json"));
}

// "Keep mine" takes the file as it was listed: a later change is asked about.
TEST_F(DiskChangeTest, KeepMineTakesTheFileAsItWasListed) {
    workspace.updateZoneData(1, "room_name", "Séjour");
    writeOutside("Salon.json", outsideText(1, "Salon de Marc"));
    ASSERT_THAT(listedFiles(), ElementsAre("Salon.json"));
    dir.write("Salon.json", outsideText(1, "Salon de Léa")); // after the user looked
    workspace.keepMine(dir.file("Salon.json"));
    host.releaseAll();
    EXPECT_THAT(state().diskChanges, IsEmpty());
    workspace.saveProject();
    ASSERT_TRUE(state().saveQuestion);
    EXPECT_THAT(*state().saveQuestion, ElementsAre("Salon.json"));
}

} // namespace
} // namespace norel::test
