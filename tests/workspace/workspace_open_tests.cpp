/*
 * Tests opening and creating a project. Opening reads zones.config.json, loads each zone file in
 * registry order, and gives each zone that cannot load a load error, while the other zones still
 * load. A failure with the registry itself, or in a host call the open depends on, leaves the
 * welcome screen with an error line. Each test writes files into the fixture's folder, tells the
 * fake host which calls to fail or hold, runs an operation, and then checks `state()`, the host's
 * recorded calls and the files on disk.
 */
#include "model/record_makers.h"
#include "workspace_fixture.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;

// The host records the chooser's title as the path of the chooser call, so tests identify the
// chooser call by comparing that path with these titles.
constexpr char kOpenTitle[] = "Sélectionner un dossier de projet Norel";
constexpr char kCreateTitle[] = "Sélectionner un dossier pour le nouveau projet";

// The registry lists id 2 before id 1, so the loaded order 2, 1 shows that zones follow the
// registry and are not sorted by id.
TEST_F(WorkspaceTest, OpenLoadsEveryZoneInRegistryOrderAndShowsTheRegistry) {
    writeRegistry(Json::array({entry(2, "Cuisine", "Cuisine"), entry(1, "Salon", "Salon")}));
    writeZone("Cuisine", zoneDocument(2, "Cuisine"));
    Json salon = zoneDocument(1, "Salon");
    // An empty WebSocket URL gives Salon its single validation issue, which the counts below
    // expect in the first field of IssueCounts.
    salon["ws_url"] = "";
    writeZone("Salon", salon);

    // Counts every change the workspace announces to subscribers during the open.
    int notifications = 0;
    workspace.subscribe([&] { ++notifications; });
    bool done = false;
    workspace.openProject([&] { done = true; });

    // The host is not holding replies here, so the whole open, zone loads included, has finished
    // by the time openProject returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(host.calls().front().path, kOpenTitle);
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_EQ(state().projectPath, dir.path());
    // After an open, the registry itself is selected and no zone is.
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::zonesConfig, std::nullopt}));
    EXPECT_THAT(loadedIds(), ElementsAre(2, 1));
    EXPECT_TRUE(zone(2).isLoaded);
    // A loaded zone keeps the document exactly as read and the registry entry exactly as written.
    EXPECT_EQ(*zone(2).data, zoneDocument(2, "Cuisine"));
    EXPECT_EQ(zone(2).config, entry(2, "Cuisine", "Cuisine"));
    // A zone with no issues has an empty error list, not a missing one.
    EXPECT_TRUE(zone(2).errors->empty());
    ASSERT_EQ(zone(1).errors->size(), 1u);
    EXPECT_EQ(zone(1).errors->front().message, "URL WebSocket manquante");
    EXPECT_EQ(state().allErrors.size(), 1u);
    EXPECT_EQ(state().totalErrors, (IssueCounts{1, 0}));
    EXPECT_EQ(workspace.getZoneErrorCount(1), (IssueCounts{1, 0}));
    // An id that no zone has gives zero counts instead of failing.
    EXPECT_EQ(workspace.getZoneErrorCount(99), (IssueCounts{0, 0}));
    EXPECT_FALSE(state().hasUnsavedChanges);
    EXPECT_THAT(reporter.names(), ElementsAre("project_opened"));
    // Once when the editor shows, once when the zones are in.
    EXPECT_EQ(notifications, 2);
    // Busy ends only once the zones are in.
    EXPECT_FALSE(workspace.isBusy());
}

// Replies are held here, so the test can stop between the editor showing and the zone files being
// read.
TEST_F(WorkspaceTest, OpenShowsTheEditorBeforeTheZonesHaveLoaded) {
    writeThreeZones();
    host.setHolding(true);
    workspace.openProject();
    // Releases held replies one at a time until the editor shows; the loop also stops if no reply
    // is left to release.
    while (state().currentView != "editor" && host.releaseNext()) {
    }
    // The registry is already in state with its three entries, but no zone is loaded and the open
    // is still busy.
    EXPECT_EQ(state().zonesConfig->at("zones").size(), 3u);
    EXPECT_TRUE(state().loadedZones.empty());
    EXPECT_TRUE(workspace.isBusy());
    // The open event is reported only after every zone has loaded, not when the editor first
    // appears.
    EXPECT_TRUE(reporter.events.empty());
    host.releaseAll();
    EXPECT_EQ(state().loadedZones.size(), 3u);
    EXPECT_THAT(reporter.names(), ElementsAre("project_opened"));
}

// A registry with no zones still opens the editor, with the registry selected.
TEST_F(WorkspaceTest, OpenWithAnEmptyRegistryShowsAnEmptyEditor) {
    writeRegistry(Json::array());
    open();
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_TRUE(state().loadedZones.empty());
    EXPECT_EQ(state().selectedItem->type, SelectionType::zonesConfig);
}

// A cancelled chooser stops both open and create before any file check, notification or event.
TEST_F(WorkspaceTest, CancellingTheChooserChangesNothing) {
    host.setChooserAnswer(std::nullopt);
    int notifications = 0;
    workspace.subscribe([&] { ++notifications; });
    workspace.openProject();
    workspace.createProject();
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(host.count(Call::FileExists), 0u);
    EXPECT_TRUE(reporter.events.empty());
}

// A registry that begins with one mark before its JSON still opens.
TEST_F(WorkspaceTest, OpenReadsARegistryWithAByteOrderMark) {
    dir.write("zones.config.json", "\xEF\xBB\xBF{\"zones\": []}");
    open();
    EXPECT_EQ(state().currentView, "editor");
}

// One byte-order mark is dropped, once, where the host reads the file; a
// second one is a character before the JSON.
TEST_F(WorkspaceTest, OneByteOrderMarkIsSkippedAndASecondIsInvalidJson) {
    const std::string mark = "\xEF\xBB\xBF";
    // Salon's file has one mark and Cuisine's has two, so only Salon can parse.
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine")}));
    dir.write("Salon.json", mark + writeDocument(zoneDocument(1, "Salon")));
    dir.write("Cuisine.json", mark + mark + writeDocument(zoneDocument(2, "Cuisine")));
    open();
    EXPECT_TRUE(zone(1).isLoaded);
    EXPECT_FALSE(zone(2).isLoaded);
    // The extra mark counts against that zone alone; the open itself still succeeds.
    EXPECT_EQ(zone(2).loadError, "JSON invalide dans Cuisine.json");

    workspace.goToWelcome();
    // The same two marks on the registry fail the whole open and keep the welcome screen.
    dir.write("zones.config.json", mark + mark + "{\"zones\": []}");
    open();
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_EQ(state().error, "Le fichier zones.config.json contient du JSON invalide");
}

// One way an open can fail: the registry's text, if any, a host call made to fail with "boom", and
// the error line expected.
struct OpenFailure {
    const char* what;
    // Written exactly as given, so malformed text can be tested.
    std::optional<std::string> registryText; // nullopt: no registry in the folder
    std::optional<Call> failing;
    const char* message;
};

class OpenFailureTest : public WorkspaceTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, KeepsTheWelcomeScreenWithTheMessage) {
    const OpenFailure& failure = GetParam();
    if (failure.registryText)
        dir.write("zones.config.json", *failure.registryText);
    // The failure is set before the open so that the first such call already fails.
    if (failure.failing)
        host.failOn(*failure.failing, "", "boom");
    workspace.openProject();
    EXPECT_EQ(state().error, failure.message);
    EXPECT_EQ(state().currentView, "welcome");
    // A failed open leaves no project path, no registry and no event behind.
    EXPECT_FALSE(state().projectPath);
    EXPECT_FALSE(state().zonesConfig);
    EXPECT_TRUE(reporter.events.empty());
}

// A registry that parses but is not an object holding a "zones" array gets the same message as
// unparsable text. Host failures keep the host's text after the open prefix. Each instance is
// named by its `what` field.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailureTest,
    ::testing::Values(
        OpenFailure{"NoRegistry", std::nullopt, std::nullopt,
                    "Ce dossier ne contient pas de fichier zones.config.json"},
        OpenFailure{"NotJson", "{\"zones\": [],}", std::nullopt,
                    "Le fichier zones.config.json contient du JSON invalide"},
        OpenFailure{"NoZonesArray", "{\"zones\": {}}", std::nullopt,
                    "Le fichier zones.config.json contient du JSON invalide"},
        OpenFailure{"NotAnObject", "[]", std::nullopt,
                    "Le fichier zones.config.json contient du JSON invalide"},
        OpenFailure{"ChooserFails", "{\"zones\": []}", Call::ChooseFolder,
                    "Erreur lors de l'ouverture : boom"},
        OpenFailure{"ExistsFails", "{\"zones\": []}", Call::FileExists, "Erreur lors de l'ouverture : boom"},
        OpenFailure{"ReadFails", "{\"zones\": []}", Call::ReadTextFile, "Erreur lors de l'ouverture : boom"}),
    [](const auto& info) { return std::string(info.param.what); });

// Six entries: five fail in five different ways and one is fine. The fine one shows that a zone's
// failure never stops the others.
TEST_F(WorkspaceTest, ZonesThatFailToLoadKeepTheirLoadErrorAndTheOthersLoad) {
    writeRegistry(Json::array({entry(1, "Absent", "Absent"), entry(2, "Broken", "Broken"),
                               entry(3, "Unwalkable", "Unwalkable"), entry(4, "Unreadable", "Unreadable"),
                               entry(5, "Unknown", "Unknown"), entry(6, "Fine", "Fine")}));
    dir.write("Broken.json", "{\"zone_id\": 2,");
    // This file parses, but its room_name is a number, which validation cannot walk, so the zone
    // is reported as invalid JSON.
    dir.write("Unwalkable.json", "{\"zone_id\": 3, \"room_name\": 5}");
    writeZone("Unreadable", zoneDocument(4, "x"));
    writeZone("Fine", zoneDocument(6, "Fine"));
    // A read failure and a failed existence check both become "Erreur de lecture: " followed by
    // the host's message.
    host.failOn(Call::ReadTextFile, "/Unreadable.json", "read boom");
    host.failOn(Call::FileExists, "/Unknown.json", "exists boom");
    open();

    const std::pair<ZoneId, const char*> expected[] = {{1, "Fichier Absent.json introuvable"},
                                                       {2, "JSON invalide dans Broken.json"},
                                                       {3, "JSON invalide dans Unwalkable.json"},
                                                       {4, "Erreur de lecture: read boom"},
                                                       {5, "Erreur de lecture: exists boom"}};
    for (const auto& [id, message] : expected) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(zone(id).isLoaded);
        EXPECT_FALSE(zone(id).data);
        // A zone that failed to load keeps an empty error list and no document.
        EXPECT_TRUE(zone(id).errors && zone(id).errors->empty());
        EXPECT_EQ(zone(id).loadError, message);
    }
    EXPECT_TRUE(zone(6).isLoaded);
    EXPECT_FALSE(zone(6).loadError);
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_FALSE(state().error);
    // Device lookup gives null for a zone without a document.
    EXPECT_EQ(workspace.getZoneDevices(1), nullptr);
    ASSERT_NE(workspace.getZoneDevices(6), nullptr);
    EXPECT_TRUE(workspace.getZoneDevices(6)->contains("lights"));
}

// Opening a project removes the hidden temporary files that interrupted saves
// left, and nothing else; a failure there does not stop the zones loading.
TEST_F(WorkspaceTest, OpenRemovesTheLeftoversOfInterruptedSavesOnly) {
    // Only the two names made of the prefix, digits and ".tmp" are leftovers. The other names
    // differ from that form by letters in the number, an empty number, a missing leading dot, an
    // extra suffix, or everything, and must survive.
    writeThreeZones();
    const std::vector<std::string> leftovers = {".norel-save-123.tmp", ".norel-save-9876543210.tmp"};
    const std::vector<std::string> others = {".norel-save-x1.tmp", ".norel-save-.tmp", "norel-save-1.tmp",
                                             ".norel-save-1.tmp.json", "notes.tmp"};
    for (const auto& name : leftovers)
        dir.write(name, "half a file");
    for (const auto& name : others)
        dir.write(name, "kept");
    open();

    // All leftovers are removed through one host call.
    EXPECT_EQ(host.count(Call::RemoveSaveLeftovers), 1u);
    for (const auto& name : leftovers)
        EXPECT_FALSE(dir.exists(name)) << name;
    for (const auto& name : others)
        EXPECT_EQ(dir.read(name), "kept") << name;
    EXPECT_EQ(state().loadedZones.size(), 3u);

    // Opens the same project again, this time with the leftover removal made to fail.
    host.clearCalls();
    host.failOn(Call::RemoveSaveLeftovers, "", "listing boom");
    open();
    EXPECT_EQ(host.count(Call::RemoveSaveLeftovers), 1u);
    // A failed removal sets no error line and the three zones still load.
    EXPECT_FALSE(state().error);
    EXPECT_EQ(state().loadedZones.size(), 3u);
    EXPECT_TRUE(zone(1).isLoaded);
}

// A folder whose registry cannot be used is left exactly as it is.
TEST_F(WorkspaceTest, OpenTouchesNoLeftoverWithoutAUsableRegistry) {
    // The folder first has no registry and then one whose "zones" is not an array; neither open
    // reaches the leftover removal.
    dir.write(".norel-save-1.tmp", "half a file");
    open(); // no registry
    dir.write("zones.config.json", "{\"zones\": 3}");
    open();
    EXPECT_EQ(host.count(Call::RemoveSaveLeftovers), 0u);
    EXPECT_TRUE(dir.exists(".norel-save-1.tmp"));
}

// The first open fails for lack of a registry; the second open succeeds and clears that error
// line.
TEST_F(WorkspaceTest, OpenClearsAnEarlierErrorLine) {
    workspace.openProject(); // no registry yet
    ASSERT_TRUE(state().error);
    writeRegistry(Json::array());
    workspace.openProject();
    EXPECT_FALSE(state().error);
}

// Two entries of one id: the workspace finds the first; the second is shown
// with a load error and never written, so neither file gets the other's document.
TEST_F(WorkspaceTest, DuplicateIdsLoadTheFirstEntryAndNeverCrossWrite) {
    // Both entries use id 1 and point at different files, so the test can see which file a save
    // touches.
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(1, "Cuisine", "Cuisine")}));
    writeZone("Salon", zoneDocument(1, "Salon"));
    writeZone("Cuisine", zoneDocument(1, "Cuisine"));
    const std::string cuisineText = dir.read("Cuisine.json");
    open();

    // Both entries sit in loadedZones under id 1; `zone(1)` finds the first.
    ASSERT_EQ(state().loadedZones.size(), 2u);
    EXPECT_EQ(state().loadedZones.entries()[0].first, 1);
    EXPECT_EQ(state().loadedZones.entries()[1].first, 1);
    EXPECT_EQ(zone(1).config["name"], "Salon");
    EXPECT_TRUE(zone(1).isLoaded);
    const LoadedZone& second = *state().loadedZones.entries()[1].second;
    EXPECT_EQ(second.config["name"], "Cuisine");
    EXPECT_FALSE(second.isLoaded);
    EXPECT_EQ(second.loadError, "ID 1 en double : zone non chargée");

    // The light goes to id 1, which is Salon; Cuisine's text must stay byte for byte as it was.
    operations.addLight(1);
    workspace.saveProject();
    EXPECT_EQ(dir.read("Cuisine.json"), cuisineText);
    EXPECT_EQ(readFile("Salon.json")["room_name"], "Salon");
    EXPECT_EQ(readFile("Salon.json")["devices"]["lights"].size(), 1u);
    // Both entries stay in the registry.
    EXPECT_EQ(readFile("zones.config.json")["zones"].size(), 2u);
}

// The later entry of an id loads its own file once it is the first of its
// id: the other entry deleted, or either given another id. It then reads,
// edits and saves its own document, and no error names it a duplicate.
TEST_F(WorkspaceTest, ALaterEntryOfAnIdLoadsOnceTheOtherNoLongerHasIt) {
    // Each case changes the registry so that the later entry becomes the first of its id. `id` is
    // the id used to reach it afterwards.
    struct Case {
        const char* what;
        std::function<void(Workspace&, EntryKey first, EntryKey second)> mend;
        ZoneId id; // the later entry's id afterwards
    };
    const Case cases[] = {
        {"the first deleted", [](Workspace& w, EntryKey first, EntryKey) { w.deleteZoneEntry(first); }, 1},
        {"the first given id 9",
         [](Workspace& w, EntryKey first, EntryKey) { w.updateZoneEntry(first, "id", 9); }, 1},
        {"the later given id 9",
         [](Workspace& w, EntryKey, EntryKey second) { w.updateZoneEntry(second, "id", 9); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(1, "Cuisine", "Cuisine")}));
        writeZone("Salon", zoneDocument(1, "Salon"));
        writeZone("Cuisine", zoneDocument(1, "Cuisine"));
        open();
        ASSERT_EQ(state().entryKeys.size(), 2u);
        // The first key belongs to Salon's entry and the last key to Cuisine's.
        c.mend(workspace, state().entryKeys[0], state().entryKeys.back());

        // The later entry is found by its key, because its id may still be shared and `zone(id)`
        // gives only the first entry of an id.
        const LoadedZone* later = nullptr;
        for (const auto& [id, loaded] : state().loadedZones)
            if (loaded->entryKey == state().entryKeys.back())
                later = loaded.get();
        ASSERT_NE(later, nullptr);
        EXPECT_TRUE(later->isLoaded);
        EXPECT_FALSE(later->loadError);
        EXPECT_EQ(zone(c.id).config["name"], "Cuisine");
        ASSERT_TRUE(zone(c.id).data);
        EXPECT_EQ((*zone(c.id).data)["room_name"], "Cuisine");

        operations.addLight(c.id);
        workspace.saveProject();
        EXPECT_FALSE(state().error);
        EXPECT_EQ(readFile("Cuisine.json")["devices"]["lights"].size(), 1u);
        // In the first case Salon's file may be gone together with its entry, so Salon's document
        // is checked only when the file is still there.
        if (dir.exists("Salon.json")) {
            EXPECT_EQ(readFile("Salon.json")["room_name"], "Salon");
        }
    }
}

// The same in a registry long enough to be looked up through an index, also
// once an edit has replaced a zone.
TEST_F(WorkspaceTest, ALargeRegistryFindsEveryZoneAndTheFirstEntryOfAnId) {
    // Forty entries with ids 1 to 40, plus a 41st entry that reuses id 7 under the name Copie.
    Json entries = Json::array();
    for (int id = 1; id <= 40; ++id) {
        const std::string name = "Zone" + std::to_string(id);
        entries.push_back(entry(id, name, name));
        writeZone(name, zoneDocument(id, name));
    }
    entries.push_back(entry(7, "Copie", "Copie"));
    writeZone("Copie", zoneDocument(7, "Copie"));
    writeRegistry(entries);
    open();

    ASSERT_EQ(state().loadedZones.size(), 41u);
    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ(zone(id).config["name"], "Zone" + std::to_string(id));
    // Id 7 still reaches Zone7, and the later Copie entry is not loaded.
    EXPECT_TRUE(zone(7).isLoaded);
    EXPECT_FALSE(state().loadedZones.entries().back().second->isLoaded);

    // Edits by id reach the right documents: 7 and 33 get one light each, and 8, which sits
    // between them, gets none.
    operations.addLight(7);
    operations.addLight(33);
    EXPECT_EQ(devices(7)["lights"].size(), 1u);
    EXPECT_EQ(devices(33)["lights"].size(), 1u);
    EXPECT_EQ(devices(8)["lights"].size(), 0u);
    // After the edits have replaced zone documents, the last entry is still Copie.
    EXPECT_EQ(state().loadedZones.entries().back().second->config["name"], "Copie");
}

// On a disk that ignores letter case, "Salon" and "salon" are one file.
TEST_F(WorkspaceTest, EntriesNamingOneFileLoadOnlyTheFirst) {
    // The host treats names that differ only in letter case as the same file.
    host.setCaseInsensitive(true);
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(2, "salon", "salon")}));
    writeZone("Salon", zoneDocument(1, "Salon"));
    open();
    EXPECT_TRUE(zone(1).isLoaded);
    EXPECT_FALSE(zone(2).isLoaded);
    EXPECT_EQ(zone(2).loadError, "Fichier salon.json déjà utilisé par une autre zone");
    operations.addLight(1);
    save();
    // The save writes only Salon.json and never creates a salon.json next to it.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Salon.json", "zones.config.json"}));
    EXPECT_EQ(readFile("Salon.json")["room_name"], "Salon");
    EXPECT_EQ(readFile("Salon.json")["devices"]["lights"].size(), 1u);
}

// On a disk that keeps letter case they are two files, and both load; a new
// name is still refused when it differs from one in use only by case.
TEST_F(WorkspaceTest, NamesDifferingOnlyInCaseAreTwoZonesOnADiskThatKeepsCase) {
    // On this disk both files exist and load separately.
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(2, "salon", "salon")}));
    writeZone("Salon", zoneDocument(1, "Salon"));
    writeZone("salon", zoneDocument(2, "salon"));
    open();
    EXPECT_TRUE(zone(1).isLoaded);
    EXPECT_TRUE(zone(2).isLoaded);
    EXPECT_EQ(zone(2).data->at("room_name"), "salon");

    // A new zone's file is still refused when its name matches one in use except for case, and the
    // registry keeps its two entries.
    workspace.addZone("SALON", "house.fill");
    EXPECT_EQ(state().error, "Une zone avec le fichier \"SALON.json\" existe déjà");
    EXPECT_EQ(registryZones().size(), 2u);
}

// Two names that reach one file through a link are one file: the second
// entry is not loaded, so a save never writes one zone over the other.
TEST_F(WorkspaceTest, EntriesWhoseFilesAreLinkedToOneFileLoadOnlyTheFirst) {
    // Each pass removes B.json first, because std::filesystem::create_symlink and create_hard_link
    // throw when the new name already exists.
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        dir.remove("B.json");
        writeRegistry(Json::array({entry(1, "A", "A"), entry(2, "B", "B")}));
        writeZone("A", zoneDocument(1, "A"));
        if (symbolic)
            std::filesystem::create_symlink("A.json", dir.file("B.json"));
        else
            std::filesystem::create_hard_link(dir.file("A.json"), dir.file("B.json"));
        // Opening with the link already in place gets the same refusal as a link that appears
        // after opening.
        open();
        EXPECT_TRUE(zone(1).isLoaded);
        EXPECT_FALSE(zone(2).isLoaded);
        EXPECT_EQ(zone(2).loadError, "Fichier B.json déjà utilisé par une autre zone");
        operations.addLight(1);
        save();
        EXPECT_EQ(readFile("A.json")["room_name"], "A");
        EXPECT_EQ(readFile("A.json")["devices"]["lights"].size(), 1u);
    }
}

// Opened to report, a project gives the zones an open gives, whatever keeps
// one from loading, without their documents: each goes to the look, once,
// with its entry's key, in registry order.
TEST_F(WorkspaceTest, OpeningToReportGivesTheZonesOfAnOpenAndLooksAtEachDocument) {
    // Dehors.json is reached through a link from the project folder to a file outside it, which
    // the host refuses as a forbidden path.
    TempDir outside;
    outside.write("Dehors.json", writeDocument(zoneDocument(8, "Dehors")));
    Json salon = zoneDocument(1, "Salon");
    salon["devices"]["lights"] = Json::parse(
        R"([{"is_rgb": false, "commands": {"digital": {"power_on": 1, "power_off": null}, "ushort": {}}}])");
    // Thirteen entries, one for each way a zone can end up. The entry without an id is left out of
    // the loaded zones, so twelve are expected below.
    writeRegistry(Json::array(
        {entry(1, "Salon", "Salon"), entry(2, "Absent", "Absent"), entry(3, "Broken", "Broken"),
         entry(4, "Lien", "Lien"), entry(1, "Copie", "Copie"), entry(5, "Registre", "Registre"),
         entry(6, "Unreadable", "Unreadable"), entry(7, "Unknown", "Unknown"), entry(8, "Dehors", "Dehors"),
         Json{{"name", "no id"}, {"filename", "Fine"}}, entry(10, "Bad", "../Fine"),
         entry(11, "Unwalkable", "Unwalkable"), entry(9, "Fine", "Fine")}));
    writeZone("Salon", salon);
    dir.write("Broken.json", "{\"zone_id\": 3,");
    std::filesystem::create_symlink("Salon.json", dir.file("Lien.json"));
    writeZone("Copie", zoneDocument(1, "Copie"));
    // Registre.json is another name for the registry file, so it gets the same message as the
    // "../Fine" entry.
    std::filesystem::create_symlink("zones.config.json", dir.file("Registre.json"));
    writeZone("Unreadable", zoneDocument(6, "x"));
    writeZone("Unknown", zoneDocument(7, "x"));
    std::filesystem::create_symlink(outside.file("Dehors.json"), dir.file("Dehors.json"));
    dir.write("Unwalkable.json", "{\"zone_id\": 11, \"room_name\": 5}");
    writeZone("Fine", zoneDocument(9, "Fine"));
    host.failOn(Call::ReadTextFile, "/Unreadable.json", "read boom");
    host.failOn(Call::FileExists, "/Unknown.json", "exists boom");

    open();
    // Copies the result of a normal open so it can be compared with the report open that follows.
    const LoadedZones opened = state().loadedZones;
    std::vector<std::string> loadErrors;
    for (const auto& [id, zone] : opened)
        loadErrors.push_back(zone->loadError.value_or("loaded"));
    const std::string invalidEntry = "Nom de fichier invalide dans zones.config.json";
    EXPECT_THAT(loadErrors,
                ElementsAre("loaded", "Fichier Absent.json introuvable", "JSON invalide dans Broken.json",
                            "Fichier Lien.json déjà utilisé par une autre zone",
                            "ID 1 en double : zone non chargée", invalidEntry, "Erreur de lecture: read boom",
                            "Erreur de lecture: exists boom",
                            "Erreur de lecture: forbidden path: " + dir.file("Dehors.json"), invalidEntry,
                            "JSON invalide dans Unwalkable.json", "loaded"));
    // Salon's document has validation issues, so the comparison of error lists below checks a list
    // that is not empty.
    ASSERT_FALSE(opened.find(1)->errors->empty());

    std::vector<std::pair<EntryKey, Json>> looked;
    // Each loaded zone's document is passed to the callback with its entry key.
    workspace.openProjectToReport(
        [&](EntryKey key, const Json& document) { looked.emplace_back(key, document); });
    // The report open's host replies are held until released here.
    host.releaseAll();
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_FALSE(state().error);
    const LoadedZones& reported = state().loadedZones;
    ASSERT_EQ(reported.size(), opened.size());
    std::size_t nextLook = 0;
    // Entry by entry, the report open must match the normal open in everything except the
    // documents, which it does not keep.
    for (std::size_t i = 0; i < opened.size(); ++i) {
        const auto& [id, before] = opened.entries()[i];
        const auto& [reportedId, zone] = reported.entries()[i];
        SCOPED_TRACE(before->config.dump());
        EXPECT_EQ(reportedId, id);
        EXPECT_EQ(zone->config, before->config);
        EXPECT_EQ(zone->isLoaded, before->isLoaded);
        EXPECT_EQ(zone->loadError, before->loadError);
        EXPECT_EQ(zone->duplicateId, before->duplicateId);
        EXPECT_EQ(*zone->errors, *before->errors);
        EXPECT_FALSE(zone->data);
        // Only zones that loaded are passed to the callback, in the same order as they appear in
        // the registry.
        if (!before->isLoaded)
            continue;
        ASSERT_LT(nextLook, looked.size());
        EXPECT_EQ(looked[nextLook].first, zone->entryKey);
        EXPECT_EQ(looked[nextLook].second, *before->data);
        ++nextLook;
    }
    EXPECT_EQ(nextLook, looked.size());
    EXPECT_EQ(nextLook, 2u); // Salon and Fine
}

// Entries that are not objects, or have no usable id, are left out of the zones. Entries with a
// whole-number id but a missing, non-text or escaping filename are shown with a load error. An id
// written as 6.0 counts as 6.
TEST_F(WorkspaceTest, MalformedEntriesNeverCrashAndStayInTheRegistry) {
    const Json zones = Json::parse(R"([
        5, "text", null, [],
        {"name": "no id", "filename": "A"},
        {"id": "7", "filename": "B"},
        {"id": 2.5, "filename": "C"},
        {"id": 2, "name": "no filename"},
        {"id": 3, "name": "not text", "filename": 12},
        {"id": 4, "name": "outside", "filename": "../outside"},
        {"id": 6.0, "name": "Ok", "filename": "Ok", "extra": true}
    ])");
    const Json registry = writeRegistry(zones);
    writeZone("Ok", zoneDocument(6, "Ok"));
    open();

    EXPECT_EQ(state().currentView, "editor");
    EXPECT_THAT(loadedIds(), ElementsAre(2, 3, 4, 6));
    for (ZoneId id : {2, 3, 4}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(zone(id).isLoaded);
        EXPECT_EQ(zone(id).loadError, "Nom de fichier invalide dans zones.config.json");
    }
    EXPECT_TRUE(zone(6).isLoaded);
    // No host call, whether a read, an existence check or a write, is ever given the escaping
    // path.
    for (const auto& call : host.calls())
        EXPECT_EQ(call.path.find("outside"), std::string::npos);

    // Saving writes the registry back with every entry as it was.
    workspace.saveProject();
    // The saved registry is compared with the same array as written at the start.
    EXPECT_EQ(readFile("zones.config.json"), Json::parse(writeDocument(registry)));
    // Ids of malformed entries take no part in numbering.
    workspace.addZone("Bureau", "house.fill");
    // The highest usable id is 6 and the new zone gets 7, so the entry whose id is the text "7"
    // does not take that number.
    EXPECT_EQ(registryZones().back()["id"], 7);
    // Renaming or deleting an entry whose filename cannot be used touches no file.
    workspace.updateZoneEntry(keyOf(4), "name", "Dehors");
    // Renaming an entry also sets its filename to the new name.
    EXPECT_EQ(zone(4).config["filename"], "Dehors");
    workspace.deleteZoneEntry(keyOf(2));
    EXPECT_FALSE(state().loadedZones.contains(2));
    EXPECT_FALSE(state().error);
}

// An entry naming the registry's own file, in any letter case, is unusable
// like an empty filename: the registry is never read as a zone, written over
// by a zone or removed with one.
TEST_F(WorkspaceTest, AnEntryNamingTheRegistryFileIsNeverReadWrittenOrRemoved) {
    // Each pass names the registry file in a different letter case.
    for (const char* filename : {"zones.config", "ZONES.CONFIG", "Zones.Config"}) {
        SCOPED_TRACE(filename);
        writeRegistry(Json::array({entry(1, "Registre", filename), entry(2, "Salon", "Salon")}));
        writeZone("Salon", zoneDocument(2, "Salon"));
        host.clearCalls();
        open();

        EXPECT_FALSE(zone(1).isLoaded);
        EXPECT_EQ(zone(1).loadError, "Nom de fichier invalide dans zones.config.json");
        EXPECT_TRUE(zone(2).isLoaded);
        EXPECT_EQ(host.count(Call::ReadTextFile), 2u); // the registry and Salon
        operations.addLight(2);
        save();
        const Json registry = readFile("zones.config.json");
        EXPECT_EQ(registry["zones"].size(), 2u);
        // Deleting the entry that names the registry removes that entry from the registry and
        // deletes no file.
        workspace.deleteZoneEntry(keyOf(1));
        host.releaseAll();
        EXPECT_FALSE(state().error);
        EXPECT_EQ(host.count(Call::RemoveFile), 0u);
        ASSERT_TRUE(dir.exists("zones.config.json"));
        // Only the entry went from it.
        EXPECT_EQ(readFile("zones.config.json")["zones"], Json::array({registry["zones"][1]}));
    }
}

TEST_F(WorkspaceTest, CreateWritesTheEmptyRegistryAndShowsTheEditor) {
    // The open with no registry only serves to set an error line, which the create must clear.
    workspace.openProject(); // sets an error line: no registry here
    ASSERT_TRUE(state().error);
    workspace.createProject();
    // The earlier open also called the chooser, so the create's chooser call is found by counting
    // back from the last call.
    EXPECT_EQ(host.calls()[host.calls().size() - 3].path, kCreateTitle);
    // The new registry is written with two-space indentation and an empty zones array.
    EXPECT_EQ(dir.read("zones.config.json"), "{\n  \"zones\": []\n}");
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_EQ(state().projectPath, dir.path());
    EXPECT_EQ(*state().zonesConfig, makeZoneRegistry());
    EXPECT_EQ(state().selectedItem->type, SelectionType::zonesConfig);
    EXPECT_FALSE(state().error);
    EXPECT_THAT(reporter.names(), ElementsAre("project_created"));
}

// Unrelated files do not stop a create and are left untouched.
TEST_F(WorkspaceTest, CreateIgnoresOtherFilesInTheFolder) {
    dir.write("notes.txt", "hello");
    workspace.createProject();
    EXPECT_EQ(state().currentView, "editor");
    EXPECT_EQ(dir.read("notes.txt"), "hello");
}

// One way a create can fail: whether a registry is already there, a host call made to fail, and
// the error line expected.
struct CreateFailure {
    const char* what;
    bool registryPresent;
    std::optional<Call> failing;
    const char* message;
};

class CreateFailureTest : public WorkspaceTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(CreateFailureTest, KeepsTheWelcomeScreenWithTheMessage) {
    const CreateFailure& failure = GetParam();
    if (failure.registryPresent)
        dir.write("zones.config.json", "{\"zones\": [1]}");
    if (failure.failing)
        host.failOn(*failure.failing, "", "boom");
    workspace.createProject();
    EXPECT_EQ(state().error, failure.message);
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_FALSE(state().projectPath);
    if (failure.registryPresent) {
        EXPECT_EQ(dir.read("zones.config.json"), "{\"zones\": [1]}");
    }
    EXPECT_TRUE(reporter.events.empty());
}

// Host failures keep the host's text after the create prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFailureTest,
    ::testing::Values(
        CreateFailure{"RegistryPresent", true, std::nullopt,
                      "Ce dossier contient déjà un projet Norel (zones.config.json existe)"},
        CreateFailure{"ChooserFails", false, Call::ChooseFolder, "Erreur lors de la création : boom"},
        CreateFailure{"ExistsFails", false, Call::FileExists, "Erreur lors de la création : boom"},
        CreateFailure{"WriteFails", false, Call::WriteTextFile, "Erreur lors de la création : boom"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WorkspaceTest, GoToWelcomeForgetsTheProject) {
    writeThreeZones();
    open();
    // Sets every piece of navigation and edit state, so the checks below show that each piece is
    // reset.
    workspace.toggleZone(2);
    workspace.selectItem(Selection{SelectionType::lights, 2});
    workspace.setShowErrorPanel(true);
    operations.addLight(2);
    workspace.updateZoneEntry(keyOf(1), "id", 2); // sets the error line
    ASSERT_TRUE(state().error);

    workspace.goToWelcome();
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_FALSE(state().projectPath);
    EXPECT_FALSE(state().zonesConfig);
    EXPECT_TRUE(state().loadedZones.empty());
    EXPECT_TRUE(state().allErrors.empty());
    EXPECT_EQ(state().totalErrors, (IssueCounts{0, 0}));
    EXPECT_TRUE(state().expandedZones.empty());
    EXPECT_FALSE(state().selectedItem);
    EXPECT_FALSE(state().error);
    EXPECT_FALSE(state().showErrorPanel);
    EXPECT_FALSE(state().hasUnsavedChanges);
    // Nothing works on a closed project.
    workspace.saveProject();
    workspace.addZone("Bureau", "");
    EXPECT_EQ(host.count(Call::WriteTextFile), 0u);
}

TEST_F(WorkspaceTest, NavigationStateFollowsItsOperations) {
    writeThreeZones();
    open();
    // Zone 1 is toggled twice and closes again, leaving only zone 3 open.
    workspace.toggleZone(1);
    workspace.toggleZone(3);
    workspace.toggleZone(1);
    EXPECT_EQ(state().expandedZones, (std::set<ZoneId>{3}));
    workspace.selectItem(Selection{SelectionType::video, 3});
    EXPECT_EQ(state().selectedItem, (Selection{SelectionType::video, 3}));
    workspace.setShowErrorPanel(true);
    EXPECT_TRUE(state().showErrorPanel);
    // Navigation changes never count as unsaved changes.
    EXPECT_FALSE(state().hasUnsavedChanges);
}

// The second argument is the zone that is allowed to hold the id: 2 is taken by another zone when
// checked for zone 1, but not when checked for zone 2 itself.
TEST_F(WorkspaceTest, IsZoneIdUniqueLooksAtTheRegistry) {
    EXPECT_TRUE(workspace.isZoneIdUnique(1, 2)); // no registry open
    writeThreeZones();
    open();
    EXPECT_FALSE(workspace.isZoneIdUnique(2, 1));
    EXPECT_TRUE(workspace.isZoneIdUnique(2, 2));
    EXPECT_TRUE(workspace.isZoneIdUnique(4, 1));
    EXPECT_TRUE(workspace.isZoneIdUnique(0, 1));
}

// The forms by id name the first entry of that id when they start, as the
// forms by key name theirs: an id that no entry has changes nothing.
TEST_F(WorkspaceTest, OperationsByIdReachTheFirstEntryOfThatId) {
    // Two entries share id 1, so every operation by id shows which of the two it reaches.
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(1, "Double", "Double")}));
    writeZone("Salon", zoneDocument(1, "Salon"));
    writeZone("Double", zoneDocument(1, "Double"));
    open();
    workspace.updateZoneConfig(1, "icon", "sofa.fill");
    // Id 7 matches no entry, so this update and the delete below change nothing.
    workspace.updateZoneConfig(7, "icon", "bed.double");
    EXPECT_EQ(registryZones()[0]["icon"], "sofa.fill");
    EXPECT_EQ(registryZones()[1]["icon"], "house.fill");
    workspace.deleteZone(7);
    // Deleting by id removes the first entry and its file; Double is kept.
    workspace.deleteZone(1);
    ASSERT_EQ(registryZones().size(), 1u);
    EXPECT_EQ(registryZones()[0]["name"], "Double");
    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_TRUE(dir.exists("Double.json"));
}

TEST_F(WorkspaceTest, UpdateZoneDataSetsTopLevelMembersAndRevalidates) {
    writeThreeZones();
    open();
    // An empty URL creates an issue whose id combines the zone's name and the member's name.
    workspace.updateZoneData(1, "ws_url", "");
    workspace.updateZoneData(1, "notes", "new member");
    const Json& data = *zone(1).data;
    EXPECT_EQ(data["ws_url"], "");
    std::vector<std::string> keys;
    for (auto it = data.begin(); it != data.end(); ++it)
        keys.push_back(it.key());
    // Existing members keep their order, and the new member comes last.
    EXPECT_THAT(keys, ElementsAre("zone_id", "room_name", "ws_url", "devices", "notes"));
    ASSERT_EQ(zone(1).errors->size(), 1u);
    EXPECT_EQ(zone(1).errors->front().id, "Salon-ws_url");
    EXPECT_EQ(state().totalErrors, (IssueCounts{1, 0}));
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(WorkspaceTest, UpdateZoneDataOnAZoneWithoutDocumentOnlySetsTheFlag) {
    writeRegistry(Json::array({entry(1, "Absent", "Absent")}));
    open();
    // Neither call has a document to change, yet the unsaved flag is still set.
    workspace.updateZoneData(1, "room_name", "x");
    workspace.updateZoneData(42, "room_name", "x");
    EXPECT_FALSE(zone(1).data);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

TEST_F(WorkspaceTest, UpdateZoneDataKeepsADocumentThatValidationCouldNotWalk) {
    writeThreeZones();
    open();
    const Json before = *zone(1).data;
    // A number for room_name cannot be walked by validation, so the change is dropped and the
    // document stays as it was, but the flag is still set.
    workspace.updateZoneData(1, "room_name", 5);
    EXPECT_EQ(*zone(1).data, before);
    EXPECT_TRUE(state().hasUnsavedChanges);
}

} // namespace
} // namespace norel::test
