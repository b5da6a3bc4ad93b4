#pragma once

#include "model/document_writer.h"
#include "model/json.h"
#include "support/entry_keys.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norel::test {

using Call = FakeHost::Call;

// A workspace over a temporary project folder, with every fake at hand.
class WorkspaceTest : public ::testing::Test {
  protected:
    WorkspaceTest() { host.setChooserAnswer(dir.path()); }

    // Writes a registry listing the given entries, and returns it.
    Json writeRegistry(const Json& zones) {
        Json registry = {{"zones", zones}};
        dir.write("zones.config.json", writeDocument(registry));
        return registry;
    }
    void writeZone(const std::string& filename, const Json& document) {
        dir.write(filename + ".json", writeDocument(document));
    }
    static Json entry(ZoneId id, const std::string& name, const std::string& filename,
                      const std::string& icon = "house.fill") {
        return Json{{"id", id}, {"name", name}, {"filename", filename}, {"icon", icon}};
    }
    // A valid zone document whose only issues are those of its devices.
    static Json zoneDocument(ZoneId id, const std::string& room) {
        return Json::parse(R"({"zone_id": )" + std::to_string(id) + R"(, "room_name": ")" + room +
                           R"(", "ws_url": "ws://10.0.0.1:8080", "devices": {"lights": [], "global":
                           {"commands": {"digital": {"power_on": 1, "power_off": 2}}}}})");
    }
    // A project of zones 1 Salon, 2 Cuisine, 3 Chambre, each with its file.
    void writeThreeZones() {
        writeRegistry(Json::array(
            {entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"), entry(3, "Chambre", "Chambre")}));
        writeZone("Salon", zoneDocument(1, "Salon"));
        writeZone("Cuisine", zoneDocument(2, "Cuisine"));
        writeZone("Chambre", zoneDocument(3, "Chambre"));
    }
    void open() {
        workspace.openProject();
        host.releaseAll();
    }
    // Writes the project, which clears the unsaved flag.
    void save() {
        workspace.saveProject();
        host.releaseAll();
        ASSERT_FALSE(state().hasUnsavedChanges);
    }

    const WorkspaceState& state() const { return workspace.state(); }
    const Json& registryZones() const { return state().zonesConfig->at("zones"); }
    const LoadedZone& zone(ZoneId id) const {
        const LoadedZone* found = state().loadedZones.find(id);
        EXPECT_NE(found, nullptr) << "no loaded zone " << id;
        static const LoadedZone none;
        return found ? *found : none;
    }
    const Json& devices(ZoneId id) const { return zone(id).data->at("devices"); }
    std::vector<ZoneId> loadedIds() const {
        std::vector<ZoneId> ids;
        for (const auto& [id, loaded] : state().loadedZones)
            ids.push_back(id);
        return ids;
    }
    Json readFile(const std::string& name) const { return Json::parse(dir.read(name)); }
    // The key of the first registry entry of that id, found now.
    EntryKey keyOf(ZoneId id) const { return entryKeyOf(state(), id); }

    TempDir dir;
    FakeHost host;
    ManualScheduler scheduler;
    RecordingReporter reporter;
    Workspace workspace{host, scheduler, reporter};
    DeviceOperations operations{workspace, reporter};
};

} // namespace norel::test
