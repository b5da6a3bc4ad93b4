/*
 * Tests of saveProject on a three-zone project (Salon, Cuisine, Chambre, ids 1 to 3) opened
 * through the WorkspaceTest fixture. Each test edits the project, saves, then checks three things
 * against each other: the host's recorded calls, the files in the folder and the workspace state.
 * They cover which files are written and in what order, what survives a round trip, failed and
 * oversized writes, the toast timer, and results that arrive after the project was closed or
 * changed.
 */
#include "workspace_fixture.h"

#include <gmock/gmock.h>

namespace norel::test {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// SetUp opens the project and then clears the recorded calls and events, so a test sees only what
// its own edits and save cause.
class SaveTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        writeThreeZones();
        open();
        host.clearCalls();
        reporter.clear();
    }
    // Cuts the folder path and its separator from every WriteTextFile call, in the order the host
    // recorded them: dir.path() + "/Salon.json" gives "Salon.json". A call that failed is listed
    // too, which the failed-write test relies on.
    std::vector<std::string> writtenFiles() const {
        std::vector<std::string> names;
        for (const auto& call : host.calls())
            if (call.call == Call::WriteTextFile)
                names.push_back(call.path.substr(dir.path().size() + 1));
        return names;
    }
};

TEST_F(SaveTest, WritesTheRegistryThenEveryLoadedZoneInOrder) {
    operations.addLight(2);
    workspace.updateZoneEntry(keyOf(3), "icon", "bed.double");
    // Clears the events of the two edits so the save's single event can be checked alone.
    reporter.clear();
    bool done = false;
    workspace.saveProject([&] { done = true; });

    EXPECT_TRUE(done);
    // The registry comes first, then the zones in registry order, not in the order they were
    // edited.
    EXPECT_THAT(writtenFiles(),
                ElementsAre("zones.config.json", "Salon.json", "Cuisine.json", "Chambre.json"));
    EXPECT_EQ(dir.read("zones.config.json"), writeDocument(*state().zonesConfig));
    EXPECT_EQ(dir.read("Cuisine.json"), writeDocument(*zone(2).data));
    EXPECT_FALSE(state().hasUnsavedChanges);
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
    ASSERT_EQ(reporter.events.size(), 1u);
    EXPECT_EQ(reporter.events[0].name, "project_saved");
    EXPECT_EQ(reporter.events[0].params, (EventParams{{"zone_count", std::int64_t{3}}}));
}

TEST_F(SaveTest, KeepsMembersItDoesNotKnowAndTheirPlaces) {
    const std::string text = R"({
  "extra_top": [1, {"a": null}],
  "zone_id": 1,
  "room_name": "Salon",
  "ws_url": "ws://x",
  "devices": {
    "custom": {"k": "v"},
    "lights": [
      {
        "name": "L",
        "vendor": "Acme",
        "is_rgb": false,
        "commands": {"digital": {"power_on": 1, "power_off": 2, "dim_up": 7}, "ushort": {"intensity": 3, "red": 4}}
      }
    ],
    "global": {"commands": {"digital": {"power_on": 1, "power_off": 2}}}
  },
  "trailer": "end"
})";
    dir.write("Salon.json", text);
    open();
    operations.updateLight(1, 0, {{"name", "Lampe"}});
    workspace.saveProject();
    // The expected text comes from the same input with only the edited field changed, so any
    // unknown member lost or moved makes the comparison fail.
    Json expected = Json::parse(text);
    expected["devices"]["lights"][0]["name"] = "Lampe";
    EXPECT_EQ(dir.read("Salon.json"), writeDocument(expected));
}

TEST_F(SaveTest, NeverWritesAZoneThatDidNotLoad) {
    // A zone whose file does not parse and one whose file is missing both stay unloaded, so the
    // save leaves their files exactly as they were.
    dir.write("Cuisine.json", "{broken");
    dir.remove("Chambre.json");
    open();
    workspace.saveProject();
    EXPECT_EQ(dir.read("Cuisine.json"), "{broken");
    EXPECT_FALSE(dir.exists("Chambre.json"));
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
}

TEST_F(SaveTest, AFailedWriteStopsAtThatFile) {
    operations.addLight(1);
    operations.addLight(3);
    const std::string chambreBefore = dir.read("Chambre.json");
    reporter.clear();
    // Fails only the write whose path contains "/Cuisine.json"; the registry and Salon writes
    // before it still reach the disk.
    host.failOn(Call::WriteTextFile, "/Cuisine.json", "disk full");
    workspace.saveProject();

    // One batch asks for every file; on disk it stops at the failing one.
    EXPECT_THAT(writtenFiles(),
                ElementsAre("zones.config.json", "Salon.json", "Cuisine.json", "Chambre.json"));
    EXPECT_EQ(readFile("Salon.json")["devices"]["lights"].size(), 1u);
    EXPECT_EQ(dir.read("Chambre.json"), chambreBefore);
    EXPECT_EQ(state().error, "Erreur lors de la sauvegarde : disk full");
    EXPECT_TRUE(state().hasUnsavedChanges);
    EXPECT_FALSE(state().toast);
    // A failed save starts no timer that could later clear a toast.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_TRUE(reporter.events.empty());
}

// A file over the host's read limit could not be opened again: the save
// fails before its first write, naming that file and the limit.
TEST_F(SaveTest, ATextTooLargeToReadBackFailsTheSaveBeforeAnyWrite) {
    operations.addLight(1);
    const std::string before = dir.read("Chambre.json");
    // The string alone is kMaxTextFileBytes long, so Chambre's document text is longer than the
    // limit once its other members are added.
    workspace.updateZoneData(3, "notes", std::string(static_cast<std::size_t>(kMaxTextFileBytes), 'a'));
    reporter.clear();
    workspace.saveProject();

    EXPECT_TRUE(writtenFiles().empty());
    EXPECT_EQ(state().error,
              "Erreur lors de la sauvegarde : failed to write bytes to file at path: " + dir.path() +
                  "/Chambre.json with error: file too large (the limit is 64 MiB)");
    EXPECT_TRUE(state().hasUnsavedChanges);
    EXPECT_EQ(dir.read("Chambre.json"), before);
    EXPECT_TRUE(readFile("Salon.json")["devices"]["lights"].empty());
    EXPECT_FALSE(state().toast);
    EXPECT_TRUE(reporter.events.empty());

    // Once the zone is small again, the save goes through.
    workspace.updateZoneData(3, "notes", "short");
    // Trimming the notes back is enough for the next save to write both the pending light and the
    // new notes.
    save();
    EXPECT_EQ(readFile("Chambre.json")["notes"], "short");
    EXPECT_EQ(readFile("Salon.json")["devices"]["lights"].size(), 1u);
}

TEST_F(SaveTest, AFailedRegistryWriteWritesNoZone) {
    operations.addLight(1);
    const std::string salonBefore = dir.read("Salon.json");
    host.failOn(Call::WriteTextFile, "/zones.config.json", "read-only");
    workspace.saveProject();
    EXPECT_EQ(dir.read("Salon.json"), salonBefore);
    EXPECT_EQ(state().error, "Erreur lors de la sauvegarde : read-only");
}

// The ID conflict message left by the refused edit outlives the successful save.
TEST_F(SaveTest, ASuccessfulSaveLeavesTheErrorLine) {
    workspace.updateZoneEntry(keyOf(1), "id", 2);
    workspace.saveProject();
    EXPECT_EQ(state().error, "L'ID 2 est déjà utilisé par une autre zone");
}

// Trace: the first save at t=0 hides the toast at t=3000. The second save at t=2000 does not push
// that back to t=5000, so at t=2999 the toast is still shown, and at t=3000 it goes with one
// notification.
TEST_F(SaveTest, TheToastGoesThreeSecondsAfterTheFirstOfTwoSaves) {
    workspace.saveProject();
    scheduler.advance(2000ms);
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
    workspace.saveProject();
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
    scheduler.advance(999ms);
    EXPECT_TRUE(state().toast);
    int notifications = 0;
    workspace.subscribe([&] { ++notifications; });
    scheduler.advance(1ms);
    EXPECT_FALSE(state().toast);
    EXPECT_EQ(notifications, 1);
    scheduler.advance(5000ms);
    EXPECT_FALSE(state().toast);
}

// The save writes every document as it stood when the save began, in one
// batch; a change made meanwhile waits for the next save.
TEST_F(SaveTest, WritesTheDocumentsAsTheyStoodWhenTheSaveBegan) {
    // While the host holds the writes, the light added to Chambre is not in the batch already
    // requested.
    host.setHolding(true);
    workspace.saveProject();
    operations.addLight(3);
    host.releaseAll();
    EXPECT_EQ(readFile("Chambre.json")["devices"]["lights"].size(), 0u);
    EXPECT_EQ(state().toast, "✅ Sauvegardé !");
    // A change made during the save keeps the flag: it may not all be on disk.
    EXPECT_TRUE(state().hasUnsavedChanges);
}

// After goToWelcome there is no project, so the done callback runs at once without any host call.
TEST_F(SaveTest, WithoutAProjectNothingHappens) {
    workspace.goToWelcome();
    bool done = false;
    workspace.saveProject([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_FALSE(state().toast);
}

TEST_F(SaveTest, GoingHomeDuringASaveDropsItsResult) {
    host.setHolding(true);
    workspace.saveProject();
    workspace.goToWelcome();
    host.releaseAll();
    EXPECT_EQ(state().currentView, "welcome");
    EXPECT_FALSE(state().toast);
    EXPECT_TRUE(reporter.events.empty());
}

} // namespace
} // namespace norel::test
