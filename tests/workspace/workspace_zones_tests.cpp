/*
 * Tests of the zone registry operations addZone, deleteZoneEntry and updateZoneEntry against a
 * folder on disk. Each operation is checked in the registry entries, the loaded zones, the files
 * and the error line. A zone's filename comes from its name: spaces and punctuation are dropped
 * and accents stripped, so "Salle de bain" gives "Salledebain" and "Séjour" gives "Sejour". Names
 * that leave no letters give "zone". Refused operations and failing host calls must leave memory,
 * files and the unsaved flag as they were. Disks that ignore case, and keystrokes queued while the
 * host holds its answers, are covered at the end.
 */
#include "model/record_makers.h"
#include "workspace_fixture.h"

#include <gmock/gmock.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Same setup as the save tests: after open the calls are cleared, so host.calls().empty() means
// the operation touched no file.
class ZoneRegistryTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        writeThreeZones();
        open();
        host.clearCalls();
        reporter.clear();
    }
    // Every file in the folder except the registry. The ElementsAre checks expect these names in
    // byte order ("Chambre.json", "Salon.json", "cuisine.json"), so they rely on dir.list()
    // returning them sorted that way.
    std::vector<std::string> zoneFiles() const {
        std::vector<std::string> files;
        for (const auto& name : dir.list())
            if (name != "zones.config.json")
                files.push_back(name);
        return files;
    }
};

// --- addZone ---------------------------------------------------------------

TEST_F(ZoneRegistryTest, AddZoneWritesItsFileAndAppendsEntryAndLoadedZone) {
    // The registry text is read before the add, to show that only the new entry is appended on
    // disk while the zones stay unsaved.
    const std::string registryOnDisk = dir.read("zones.config.json");
    const IssueCounts totals = state().totalErrors;
    bool done = false;
    workspace.addZone("Salle de bain", "drop.fill", [&] { done = true; });

    EXPECT_TRUE(done);
    // Id 4 is one more than the largest id, 3; the new file holds exactly the document made for
    // that id and name.
    EXPECT_EQ(dir.read("Salledebain.json"), writeDocument(makeZoneDocument(4, "Salle de bain")));
    EXPECT_EQ(registryZones().back(), entry(4, "Salle de bain", "Salledebain", "drop.fill"));
    EXPECT_THAT(loadedIds(), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(zone(4).config, registryZones().back());
    EXPECT_TRUE(zone(4).isLoaded);
    // Not validated until its first change.
    EXPECT_TRUE(zone(4).errors->empty());
    EXPECT_EQ(state().totalErrors, totals);
    EXPECT_TRUE(state().hasUnsavedChanges);
    // The registry on disk lists it at once, and nothing else unsaved.
    Json expected = Json::parse(registryOnDisk);
    expected["zones"].push_back(entry(4, "Salle de bain", "Salledebain", "drop.fill"));
    EXPECT_EQ(readFile("zones.config.json"), expected);
    ASSERT_EQ(reporter.events.size(), 1u);
    EXPECT_EQ(reporter.events[0].name, "zone_created");
    EXPECT_EQ(reporter.events[0].params, (EventParams{{"zone_name", std::string("Salle de bain")}}));

    // Its first change shows the new document's issues.
    operations.updateGlobalCommand(4, "power_on", 5);
    EXPECT_EQ(workspace.getZoneErrorCount(4), (IssueCounts{1, 1}));
}

TEST_F(WorkspaceTest, AddZoneNumbersAfterTheLargestId) {
    // With ids 1, 5 and 3, the new zone gets 6: neither one more than the last entry (3) nor one
    // more than the count (3 + 1 = 4).
    writeRegistry(Json::array({entry(1, "A", "A"), entry(5, "B", "B"), entry(3, "C", "C")}));
    open();
    workspace.addZone("D", "");
    EXPECT_EQ(registryZones().back()["id"], 6);
}

TEST_F(WorkspaceTest, AddZoneInAnEmptyProjectGetsIdOne) {
    workspace.createProject();
    workspace.addZone("Salon", "house.fill");
    EXPECT_EQ(registryZones().back()["id"], 1);
    EXPECT_TRUE(dir.exists("Salon.json"));
}

TEST_F(ZoneRegistryTest, AddZoneClearsTheErrorLine) {
    // The refused id change leaves a message on the error line, which the add then clears.
    workspace.updateZoneEntry(keyOf(1), "id", 2);
    ASSERT_TRUE(state().error);
    workspace.addZone("Bureau", "");
    EXPECT_FALSE(state().error);
}

// A name given to addZone and the exact error line it must produce.
struct RefusedAdd {
    const char* name;
    const char* message;
};

class RefusedAddTest : public ZoneRegistryTest, public ::testing::WithParamInterface<RefusedAdd> {};

TEST_P(RefusedAddTest, WritesNothingAndKeepsTheProject) {
    // The stray Bureau.json is written before the file list is taken, so the list comparison also
    // proves that it was not replaced.
    dir.write("Bureau.json", "not a zone of this project");
    const auto filesBefore = dir.list();
    workspace.addZone(GetParam().name, "");
    EXPECT_EQ(state().error, GetParam().message);
    EXPECT_EQ(host.count(Call::WriteTextFile), 0u);
    EXPECT_EQ(dir.list(), filesBefore);
    EXPECT_EQ(dir.read("Bureau.json"), "not a zone of this project");
    EXPECT_EQ(registryZones().size(), 3u);
    EXPECT_EQ(state().loadedZones.size(), 3u);
    EXPECT_FALSE(state().hasUnsavedChanges);
    EXPECT_TRUE(reporter.events.empty());
}

// "Cui-sine" cleans to "Cuisine", which is taken. "salon" is refused against "Salon" and its
// message names the lowercase file. Bureau is refused only because of the stray file, with its own
// wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAddTest,
    ::testing::Values(RefusedAdd{"Salon", "Une zone avec le fichier \"Salon.json\" existe déjà"},
                      RefusedAdd{"Cui-sine", "Une zone avec le fichier \"Cuisine.json\" existe déjà"},
                      // Names that differ only in case name one file on a disk that ignores case.
                      RefusedAdd{"salon", "Une zone avec le fichier \"salon.json\" existe déjà"},
                      // A file that no entry names is never replaced.
                      RefusedAdd{"Bureau", "Un fichier \"Bureau.json\" existe déjà dans le dossier"}));

TEST_F(ZoneRegistryTest, AddZoneRefusesAStrayFileOfOtherCaseOnACaseInsensitiveDisk) {
    // On a disk that ignores case, "BUREAU.json" answers for "Bureau.json", so the add is refused
    // and the stray file is kept.
    host.setCaseInsensitive(true);
    dir.write("BUREAU.json", "stray");
    workspace.addZone("Bureau", "");
    EXPECT_EQ(state().error, "Un fichier \"Bureau.json\" existe déjà dans le dossier");
    EXPECT_EQ(dir.read("BUREAU.json"), "stray");
}

TEST_F(ZoneRegistryTest, AddZoneFailuresLeaveMemoryUnchanged) {
    // Failures are cleared before each pass, so only one call fails at a time. The second pass
    // also proves that the first left nothing behind.
    for (Call failing : {Call::FileExists, Call::WriteTextFile}) {
        host.clearFailures();
        host.failOn(failing, "/Bureau.json", "disk full");
        workspace.addZone("Bureau", "");
        EXPECT_EQ(state().error, "Erreur lors de la création de la zone : disk full");
        EXPECT_EQ(registryZones().size(), 3u);
        EXPECT_EQ(state().loadedZones.size(), 3u);
        EXPECT_FALSE(state().hasUnsavedChanges);
        EXPECT_TRUE(reporter.events.empty());
    }
}

// --- deleteZone ------------------------------------------------------------

TEST_F(ZoneRegistryTest, DeleteZoneRemovesFileEntryZoneAndIssues) {
    // Sets up everything a delete could reset: issues on zone 2, an error message, a selection
    // inside zone 2 and zone 2 expanded.
    operations.addLight(2); // gives zone 2 issues
    ASSERT_GT(state().allErrors.size(), 0u);
    workspace.updateZoneEntry(keyOf(1), "id", 3); // leaves a message on the error line
    workspace.selectItem(Selection{SelectionType::lights, 2});
    workspace.toggleZone(2);

    // The selection falls back to the registry only because it pointed into the deleted zone. The
    // error line and the expanded set are left as they were.
    workspace.deleteZoneEntry(keyOf(2));
    EXPECT_FALSE(dir.exists("Cuisine.json"));
    EXPECT_THAT(loadedIds(), ElementsAre(1, 3));
    EXPECT_EQ(registryZones().size(), 2u);
    EXPECT_TRUE(state().allErrors.empty());
    EXPECT_EQ(state().totalErrors, (IssueCounts{0, 0}));
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::zonesConfig, std::nullopt}));
    EXPECT_EQ(state().error, "L'ID 3 est déjà utilisé par une autre zone");
    EXPECT_TRUE(state().expandedZones.count(2));
    EXPECT_TRUE(state().hasUnsavedChanges);
    ASSERT_FALSE(reporter.events.empty());
    EXPECT_EQ(reporter.events.back().name, "zone_deleted");
    EXPECT_EQ(reporter.events.back().params, (EventParams{{"zone_name", std::string("Cuisine")}}));
    // The registry on disk no longer lists it: no entry names a missing file.
    EXPECT_EQ(readFile("zones.config.json")["zones"].size(), 2u);
}

TEST_F(ZoneRegistryTest, DeleteZoneKeepsASelectionOfAnotherZone) {
    // A selection of another zone survives the delete.
    workspace.selectItem(Selection{SelectionType::zone, 1});
    workspace.deleteZoneEntry(keyOf(2));
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::zone, 1}));
}

TEST_F(ZoneRegistryTest, DeleteZoneWithAMissingFileRemovesOnlyTheEntry) {
    // With the file already gone, no RemoveFile is asked for, yet the entry and the zone are
    // removed.
    dir.remove("Cuisine.json");
    workspace.deleteZoneEntry(keyOf(2));
    EXPECT_EQ(host.count(Call::RemoveFile), 0u);
    EXPECT_THAT(loadedIds(), ElementsAre(1, 3));
}

TEST_F(ZoneRegistryTest, DeleteZoneOfAnUnknownIdDoesNothing) {
    workspace.deleteZoneEntry(keyOf(42));
    EXPECT_EQ(registryZones().size(), 3u);
    EXPECT_TRUE(reporter.events.empty());
    EXPECT_FALSE(state().hasUnsavedChanges);
}

TEST_F(ZoneRegistryTest, DeleteZoneFailuresLeaveMemoryUnchanged) {
    // One pass fails the existence check and the other fails the removal. Either way nothing
    // changes, and the file is still on disk afterwards.
    for (Call failing : {Call::FileExists, Call::RemoveFile}) {
        host.clearFailures();
        host.failOn(failing, "/Cuisine.json", "busy");
        workspace.deleteZoneEntry(keyOf(2));
        EXPECT_EQ(state().error, "Erreur lors de la suppression : busy");
        EXPECT_EQ(registryZones().size(), 3u);
        EXPECT_EQ(state().loadedZones.size(), 3u);
        EXPECT_FALSE(state().hasUnsavedChanges);
        EXPECT_TRUE(reporter.events.empty());
    }
    EXPECT_TRUE(dir.exists("Cuisine.json"));
}

// --- updateZoneConfig: id and icon -----------------------------------------

// Entries are named by their key: with two entries of one id, or one without
// an id, each operation reaches the entry it names and no other.
TEST_F(WorkspaceTest, OperationsByEntryKeyReachThatEntryAlone) {
    // Two entries share id 1 and the third has no id. state().entryKeys holds one key per entry,
    // in registry order.
    writeRegistry(
        Json::array({entry(1, "A", "A"), entry(1, "B", "B"), Json{{"name", "C"}, {"filename", "C"}}}));
    writeZone("A", zoneDocument(1, "A"));
    writeZone("B", zoneDocument(1, "B"));
    writeZone("C", zoneDocument(3, "C"));
    open();
    ASSERT_EQ(state().entryKeys.size(), 3u);
    const EntryKey a = state().entryKeys[0];
    const EntryKey b = state().entryKeys[1];
    const EntryKey c = state().entryKeys[2];

    // Renaming b changes only the second entry and the second loaded zone; zone(1) still shows A's
    // config.
    workspace.updateZoneEntry(b, "name", "Bureau");
    EXPECT_EQ(registryZones()[0], entry(1, "A", "A"));
    EXPECT_EQ(registryZones()[1]["filename"], "Bureau");
    EXPECT_EQ(state().loadedZones.entries()[1].second->config["name"], "Bureau");
    EXPECT_EQ(zone(1).config["name"], "A");

    // b and A already share id 1, yet setting b's own id is accepted. Only an id held by another
    // entry, as 5 is after A takes it, is refused.
    workspace.updateZoneEntry(b, "id", 1); // its own id: no conflict with itself...
    EXPECT_FALSE(state().error);
    workspace.updateZoneEntry(a, "id", 5);
    EXPECT_EQ(registryZones()[0]["id"], 5);
    EXPECT_EQ(registryZones()[1]["id"], 1);
    workspace.updateZoneEntry(b, "id", 5); // ...but another's is refused
    EXPECT_EQ(state().error, "L'ID 5 est déjà utilisé par une autre zone");

    // Deleting b removes B.json and leaves the keys a and c. loadedIds lists only 5, because the
    // entry without an id adds no id.
    workspace.deleteZoneEntry(b);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"A.json", "C.json", "zones.config.json"}));
    ASSERT_EQ(registryZones().size(), 2u);
    EXPECT_EQ(registryZones()[0]["name"], "A");
    EXPECT_EQ(state().entryKeys, (std::vector<EntryKey>{a, c}));
    EXPECT_THAT(loadedIds(), ElementsAre(5));

    // An entry without an id can be deleted too, with its file.
    workspace.deleteZoneEntry(c);
    // C.json goes with its entry.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"A.json", "zones.config.json"}));
    EXPECT_EQ(registryZones().size(), 1u);
    // A key that is gone names nothing.
    workspace.deleteZoneEntry(b);
    // The deleted key c reaches nothing, just as the deleted key b in the call before it.
    workspace.updateZoneEntry(c, "name", "X");
    EXPECT_EQ(registryZones().size(), 1u);
    EXPECT_EQ(registryZones()[0]["name"], "A");
}

// A refused id leaves the entry as it was and raises no unsaved flag.
TEST_F(ZoneRegistryTest, AnIdInUseIsRefused) {
    workspace.updateZoneEntry(keyOf(1), "id", 2);
    EXPECT_EQ(state().error, "L'ID 2 est déjà utilisé par une autre zone");
    EXPECT_EQ(registryZones()[0]["id"], 1);
    EXPECT_FALSE(state().hasUnsavedChanges);
}

TEST_F(ZoneRegistryTest, AFreeIdMovesTheZoneInPlaceAndKeepsItsDocument) {
    operations.addLight(1);
    const auto document = zone(1).data;
    const auto issues = zone(1).errors;
    // Id 0 is free, so the zone keeps its registry position (order 0, 2, 3).
    workspace.updateZoneEntry(keyOf(1), "id", 0);
    EXPECT_FALSE(state().error);
    EXPECT_THAT(loadedIds(), ElementsAre(0, 2, 3));
    // The document and its issues are the same objects as before. The document's own zone_id stays
    // 1, and no file call is made.
    EXPECT_EQ(zone(0).data, document);
    EXPECT_EQ(zone(0).errors, issues);
    EXPECT_EQ(zone(0).data->at("zone_id"), 1);
    EXPECT_EQ(zone(0).config["id"], 0);
    EXPECT_EQ(registryZones()[0], entry(0, "Salon", "Salon"));
    EXPECT_EQ(host.count(Call::RenameFile) + host.count(Call::FileExists), 0u);
    // Its devices stay editable under the new id.
    operations.addLight(0);
    EXPECT_EQ(zone(0).data->at("devices")["lights"].size(), 2u);
}

TEST_F(ZoneRegistryTest, TheSameIdIsAcceptedAndClearsTheErrorLine) {
    workspace.updateZoneEntry(keyOf(1), "id", 2);
    // Setting the zone's own id again clears the earlier message and still marks the project
    // unsaved.
    workspace.updateZoneEntry(keyOf(1), "id", 1);
    EXPECT_FALSE(state().error);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(ZoneRegistryTest, IconChangesTouchNoFile) {
    workspace.updateZoneEntry(keyOf(2), "icon", "fork.knife");
    EXPECT_EQ(registryZones()[1]["icon"], "fork.knife");
    EXPECT_EQ(zone(2).config["icon"], "fork.knife");
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(ZoneRegistryTest, UnknownZonesAndFieldsChangeNothing) {
    // An unknown key, an unknown field, and a name or id of the wrong type each leave the entry
    // untouched, with no message.
    workspace.updateZoneEntry(keyOf(42), "name", "X");
    workspace.updateZoneEntry(keyOf(1), "colour", "red");
    workspace.updateZoneEntry(keyOf(1), "name", 12);
    workspace.updateZoneEntry(keyOf(1), "id", "two");
    EXPECT_EQ(registryZones()[0], entry(1, "Salon", "Salon"));
    EXPECT_FALSE(state().hasUnsavedChanges);
    EXPECT_FALSE(state().error);
}

// --- updateZoneConfig: name and filename -----------------------------------

TEST_F(ZoneRegistryTest, ANewNameMovesTheFileWithItsContent) {
    // The light is added before the move, so it stays in memory and is missing from the moved file
    // until the save.
    operations.addLight(1); // unsaved: stays in memory, not in the moved file
    const std::string salonText = dir.read("Salon.json");
    const auto issues = zone(1).errors;
    workspace.updateZoneEntry(keyOf(1), "name", "Grand salon");

    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_EQ(dir.read("Grandsalon.json"), salonText);
    EXPECT_EQ(registryZones()[0], entry(1, "Grand salon", "Grandsalon"));
    EXPECT_EQ(zone(1).config, registryZones()[0]);
    // The document's room_name is not changed by renaming the entry.
    EXPECT_EQ(zone(1).data->at("room_name"), "Salon");
    EXPECT_EQ(zone(1).data->at("devices")["lights"].size(), 1u);
    // Not validated again: the issues keep the old name and filename.
    EXPECT_EQ(zone(1).errors, issues);
    EXPECT_TRUE(state().hasUnsavedChanges);
    // The registry on disk names the new file at once, with nothing else unsaved.
    EXPECT_EQ(readFile("zones.config.json")["zones"][0], entry(1, "Grand salon", "Grandsalon"));
    // The save then writes the light into the new file.
    workspace.saveProject();
    EXPECT_EQ(readFile("Grandsalon.json")["devices"]["lights"].size(), 1u);
    EXPECT_EQ(readFile("zones.config.json")["zones"][0]["filename"], "Grandsalon");
}

TEST_F(ZoneRegistryTest, ANameWithTheSameFilenameMovesNothing) {
    // "Sa-lon !" cleans to "Salon", the current filename, so only the name changes and no file is
    // touched.
    workspace.updateZoneEntry(keyOf(1), "name", "Sa-lon !");
    EXPECT_EQ(registryZones()[0]["name"], "Sa-lon !");
    EXPECT_EQ(registryZones()[0]["filename"], "Salon");
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(ZoneRegistryTest, ATypedFilenameIsCleanedAndReplacedByTheNextName) {
    // A typed filename has its spaces dropped. The second one keeps its underscore, hyphen and
    // digit as typed.
    workspace.updateZoneEntry(keyOf(1), "filename", "salle de jeux");
    EXPECT_EQ(registryZones()[0]["filename"], "salledejeux");
    EXPECT_EQ(registryZones()[0]["name"], "Salon");
    EXPECT_TRUE(dir.exists("salledejeux.json"));
    workspace.updateZoneEntry(keyOf(1), "filename", "salon_principal-1");
    EXPECT_TRUE(dir.exists("salon_principal-1.json"));
    // Setting the name derives the filename from it again, and the file is moved back. The listing
    // shows that every move left a single file.
    workspace.updateZoneEntry(keyOf(1), "name", "Salon");
    EXPECT_EQ(registryZones()[0]["filename"], "Salon");
    EXPECT_THAT(zoneFiles(), ElementsAre("Chambre.json", "Cuisine.json", "Salon.json"));
}

TEST_F(ZoneRegistryTest, EmptyingTheNameMovesToZoneUnlessTaken) {
    // An empty name gives "zone". "!!!" also cleans to "zone", which zone 1 now holds, so the
    // second rename is refused.
    workspace.updateZoneEntry(keyOf(1), "name", "");
    EXPECT_EQ(registryZones()[0]["filename"], "zone");
    EXPECT_TRUE(dir.exists("zone.json"));
    workspace.updateZoneEntry(keyOf(2), "name", "!!!");
    EXPECT_EQ(state().error, "Une zone avec le fichier \"zone.json\" existe déjà");
    EXPECT_EQ(registryZones()[1], entry(2, "Cuisine", "Cuisine"));
    EXPECT_TRUE(dir.exists("Cuisine.json"));
}

// A field given to updateZoneEntry, its value, and the exact error line expected.
struct RefusedRename {
    const char* field;
    const char* value;
    const char* message;
};

class RefusedRenameTest : public ZoneRegistryTest, public ::testing::WithParamInterface<RefusedRename> {};

TEST_P(RefusedRenameTest, LeavesRegistryFilesAndZoneAsTheyWere) {
    // The stray file is written before the file list is taken; the checks then compare memory, the
    // list and both texts with their earlier state.
    dir.write("Bureau.json", "stray");
    const auto filesBefore = dir.list();
    const std::string salonText = dir.read("Salon.json");
    workspace.updateZoneEntry(keyOf(1), GetParam().field, GetParam().value);
    EXPECT_EQ(state().error, GetParam().message);
    EXPECT_EQ(registryZones()[0], entry(1, "Salon", "Salon"));
    EXPECT_EQ(zone(1).config, entry(1, "Salon", "Salon"));
    EXPECT_EQ(dir.list(), filesBefore);
    EXPECT_EQ(dir.read("Salon.json"), salonText);
    EXPECT_EQ(dir.read("Bureau.json"), "stray");
    EXPECT_FALSE(state().hasUnsavedChanges);
}

// "cuisine" is refused even on a disk that tells case apart, because it differs from another
// entry's filename only in case. A typed filename clashes like a derived one, and the stray
// Bureau.json blocks both ways of reaching it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRenameTest,
    ::testing::Values(
        RefusedRename{"name", "Cuisine", "Une zone avec le fichier \"Cuisine.json\" existe déjà"},
        RefusedRename{"name", "cuisine", "Une zone avec le fichier \"cuisine.json\" existe déjà"},
        RefusedRename{"filename", "Chambre", "Une zone avec le fichier \"Chambre.json\" existe déjà"},
        RefusedRename{"name", "Bureau", "Un fichier \"Bureau.json\" existe déjà dans le dossier"},
        RefusedRename{"filename", "Bureau", "Un fichier \"Bureau.json\" existe déjà dans le dossier"}));

TEST_F(ZoneRegistryTest, AFailedMoveKeepsMemoryAndReportsTheError) {
    // The existence check and the copy are each failed in turn. After both passes Salon.json is
    // still there and no Sejour.json has been created.
    for (Call failing : {Call::FileExists, Call::CopyFile}) {
        host.clearFailures();
        host.failOn(failing, "/Salon.json", "denied");
        workspace.updateZoneEntry(keyOf(1), "name", "Séjour");
        EXPECT_EQ(state().error, "Erreur lors du renommage du fichier : denied");
        EXPECT_EQ(registryZones()[0], entry(1, "Salon", "Salon"));
        EXPECT_FALSE(state().hasUnsavedChanges);
    }
    EXPECT_TRUE(dir.exists("Salon.json"));
    EXPECT_FALSE(dir.exists("Sejour.json"));
}

TEST_F(ZoneRegistryTest, RenamingAZoneWhoseFileIsMissingChangesTheEntryOnly) {
    // A project of one entry whose file is missing, so its zone is not loaded.
    writeRegistry(Json::array({entry(1, "Salon", "Salon")}));
    dir.remove("Salon.json");
    open();
    ASSERT_FALSE(zone(1).isLoaded);
    workspace.updateZoneEntry(keyOf(1), "name", "Séjour");
    EXPECT_EQ(registryZones()[0]["filename"], "Sejour");
    EXPECT_EQ(host.count(Call::RenameFile), 0u);
    // The save writes no file under either name, because a zone that did not load is never
    // written.
    workspace.saveProject();
    EXPECT_FALSE(dir.exists("Sejour.json"));
    EXPECT_FALSE(dir.exists("Salon.json"));
}

// A loaded zone whose file has gone would be written under its new name at the
// next save: a stray file of that name is refused as for a move.
TEST_F(ZoneRegistryTest, ALoadedZoneWithoutFileIsNotRenamedOntoAStrayFile) {
    // The file disappears after opening, so the zone is still loaded. Its next save would create a
    // file under the new name, so a stray file of that name is refused.
    dir.remove("Salon.json");
    dir.write("Bureau.json", "stray");
    workspace.updateZoneEntry(keyOf(1), "name", "Bureau");
    EXPECT_EQ(state().error, "Un fichier \"Bureau.json\" existe déjà dans le dossier");
    workspace.updateZoneEntry(keyOf(1), "name", "Véranda");
    EXPECT_FALSE(state().error);
    workspace.saveProject();
    EXPECT_EQ(dir.read("Bureau.json"), "stray");
    // The save writes the zone under the accepted name, leaving the stray file untouched.
    EXPECT_EQ(readFile("Veranda.json")["room_name"], "Salon");
}

TEST_F(ZoneRegistryTest, ACaseOnlyChangeRenamesInPlaceOnACaseInsensitiveDisk) {
    // The new name differs from the old file's name only in case. On this disk the file is renamed
    // in place with its content, for a derived name and for a typed filename alike.
    host.setCaseInsensitive(true);
    const std::string salonText = dir.read("Salon.json");
    workspace.updateZoneEntry(keyOf(1), "name", "salon");
    EXPECT_FALSE(state().error);
    EXPECT_EQ(registryZones()[0]["filename"], "salon");
    EXPECT_THAT(zoneFiles(), ElementsAre("Chambre.json", "Cuisine.json", "salon.json"));
    EXPECT_EQ(dir.read("salon.json"), salonText);
    workspace.updateZoneEntry(keyOf(1), "filename", "SALON");
    EXPECT_THAT(zoneFiles(), ElementsAre("Chambre.json", "Cuisine.json", "SALON.json"));
    EXPECT_EQ(dir.read("SALON.json"), salonText);
}

TEST_F(ZoneRegistryTest, ACaseOnlyChangeOnACaseSensitiveDisk) {
    // No other file: a plain move.
    workspace.updateZoneEntry(keyOf(2), "name", "cuisine");
    EXPECT_THAT(zoneFiles(), ElementsAre("Chambre.json", "Salon.json", "cuisine.json"));
    // Another file that differs only in case and holds other text is kept.
    dir.write("salon.json", "someone else's file");
    workspace.updateZoneEntry(keyOf(1), "name", "salon");
    EXPECT_EQ(state().error, "Un fichier \"salon.json\" existe déjà dans le dossier");
    EXPECT_EQ(dir.read("salon.json"), "someone else's file");
    EXPECT_TRUE(dir.exists("Salon.json"));
    EXPECT_EQ(registryZones()[0]["filename"], "Salon");
}

// Every keystroke of the name field queues one change at once; each works on
// the filename that the one before it left.
struct Typing {
    // Names the test instance.
    const char* what;
    // Whether the host disk ignores case for this instance.
    bool caseInsensitive;
    // The successive full texts of the name field, one per keystroke.
    std::vector<std::string> keystrokes;
};

// Records the whole text after each single keystroke. Trace: typeText("Salon", {"-2", "+x"}) gives
// "Salo", "Sal", "Salx"; "=x" adds just one state.
std::vector<std::string> typeText(std::string start, const std::vector<std::string>& edits) {
    // "+x" appends x letter by letter, "-n" erases n letters one by one, "=x" replaces the whole text.
    std::vector<std::string> states;
    for (const auto& edit : edits) {
        if (edit[0] == '+') {
            for (char c : edit.substr(1))
                states.push_back(start += c);
        } else if (edit[0] == '-') {
            for (int i = std::stoi(edit.substr(1)); i > 0; --i)
                states.push_back(start.erase(start.size() - 1));
        } else {
            states.push_back(start = edit.substr(1));
        }
    }
    return states;
}

class TypingTest : public ZoneRegistryTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypingTest, EndsWithOneFileUnderTheLastName) {
    const Typing& typing = GetParam();
    // Each list in the instances comes to 30 states. For example, "Bibliotheque du premier etage."
    // has 30 characters, and 5+6+6+6+3+3+1 = 30.
    ASSERT_EQ(typing.keystrokes.size(), 30u);
    host.setCaseInsensitive(typing.caseInsensitive);
    const std::string salonText = dir.read("Salon.json");
    // All 30 changes are queued before any host answer, so no done callback may run until the
    // release.
    host.setHolding(true);
    int done = 0;
    for (const auto& text : typing.keystrokes)
        workspace.updateZoneEntry(keyOf(1), "name", text, [&] { ++done; });
    EXPECT_EQ(done, 0);
    host.releaseAll();
    EXPECT_EQ(done, 30);

    const std::string last = typing.keystrokes.back();
    EXPECT_FALSE(state().error) << *state().error;
    EXPECT_EQ(registryZones()[0]["name"], last);
    const std::string filename = registryZones()[0]["filename"];
    // Exactly one file is left for the renamed zone, holding Salon's original text, beside the
    // other two zones' files.
    EXPECT_THAT(zoneFiles(), UnorderedElementsAre("Chambre.json", "Cuisine.json", filename + ".json"));
    EXPECT_EQ(dir.read(filename + ".json"), salonText);
}

// The fourth instance passes through "Cuisine", "Chambre" and an empty name. Steps that clash with
// other zones' files are refused, and the final "Salon" must still succeed and leave no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingTest,
    ::testing::Values(Typing{"Forward", false, typeText("", {"+Bibliotheque du premier etage."})},
                      Typing{"EraseAndRetypeInOtherCase", false,
                             typeText("Salon", {"-5", "+Bureau", "-6", "+bureau", "-3", "+EAU", "=bUreau"})},
                      Typing{"EraseAndRetypeInOtherCaseOnACaseInsensitiveDisk", true,
                             typeText("Salon", {"-5", "+Bureau", "-6", "+bureau", "-3", "+EAU", "=bUreau"})},
                      Typing{
                          "ThroughOtherZonesNames", true,
                          typeText("Salon", {"-5", "+Cuisine", "=Chambre", "-7", "+Chambre 2", "=Salon"})}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace norel::test
