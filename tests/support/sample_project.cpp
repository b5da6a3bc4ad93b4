/*
 * Builds zone documents and whole project folders for tests from the model's record makers,
 * numbering the joins of a zone from one counter. `makeSampleZone` and `makeLightsZone` make the
 * documents. The two writers add one registry entry per zone, write each zone as ZoneN.json and
 * write zones.config.json last. `writeSampleProject` writes into a TempDir, and
 * `writeLargeProject` writes through any file-writing callback.
 */
#include "support/sample_project.h"

#include "model/document_writer.h"
#include "model/record_makers.h"
#include "support/temp_dir.h"

#include <string>

namespace norel::test {

namespace {

// Joins are numbered; every seventh one is left unassigned so that the zone
// has issues to report.
Json join(int& next) {
    ++next;
    // The counter moves before the test, so numbers start at the zone's base plus one. For zone 1
    // the calls give 10001, then 10002, then null where 10003 would be, since 10003 is 7 × 1429.
    return next % 7 == 0 ? Json(nullptr) : Json(next);
}

Json fillJoins(Json record, int& next) {
    // Replaces every member of every group under "commands", in iteration order, and each member
    // takes the next number of the shared counter.
    for (auto group = record["commands"].begin(); group != record["commands"].end(); ++group)
        for (auto member = group->begin(); member != group->end(); ++member)
            *member = join(next);
    return record;
}

} // namespace

Json makeSampleZone(int id, int devices) {
    Json document = makeZoneDocument(id, "Zone " + std::to_string(id));
    document["ws_url"] = "ws://192.168.1." + std::to_string(id % 250) + ":8080";
    Json& d = document["devices"];
    // Each zone's numbers start at id × 10000, so the joins of different zones stay apart as long
    // as a zone uses fewer than 10000 numbers.
    int next = id * 10000;
    for (int i = 0; i < devices; ++i) {
        const std::string name = "Device " + std::to_string(i);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            // Four of every ten devices are lights, and those with i % 4 == 3 are RGB: i = 3 and i
            // = 11 give RGB lights, while i = 13 gives a plain one.
            d["lights"].push_back(fillJoins(i % 4 == 3 ? makeRgbLight(name) : makeLight(name), next));
            break;
        case 4: {
            Json preset = makeLightPreset(name);
            preset["join_id"] = join(next);
            d["light_presets"].push_back(preset);
            break;
        }
        case 5:
        case 6:
            d["blinds"].push_back(fillJoins(makeBlind(name), next));
            break;
        case 7:
            d["audio_zones"].push_back(fillJoins(makeAudioZone(name), next));
            break;
        case 8: {
            // The sources are added after the joins are filled, so they take no numbers from the
            // counter.
            Json video = fillJoins(makeVideoZone(name), next);
            for (int s = 1; s <= 3; ++s)
                video["sources"].push_back(makeVideoSource(s, "Source " + std::to_string(s)));
            d["video_zones"].push_back(video);
            break;
        }
        default:
            d["hvac"].push_back(fillJoins(makeHVAC(name), next));
        }
    }
    // The global commands are numbered last, after every device of the zone.
    d["global"] = fillJoins(d["global"], next);
    return document;
}

Json makeLightsZone(int id, int lights) {
    Json document = makeZoneDocument(id, "Zone " + std::to_string(id));
    // The last octet is id % 250, so zone 251 gets the same address as zone 1.
    document["ws_url"] = "ws://192.168.1." + std::to_string(id % 250) + ":8080";
    Json& list = document["devices"]["lights"];
    int next = id * 10000;
    for (int i = 0; i < lights; ++i)
        list.push_back(fillJoins(makeLight("Light " + std::to_string(i)), next));
    return document;
}

void writeSampleProject(const TempDir& dir, int zones, int devices, int firstZoneDevices) {
    Json registry = makeZoneRegistry();
    for (int id = 1; id <= zones; ++id) {
        const std::string filename = "Zone" + std::to_string(id);
        registry["zones"].push_back(makeZoneEntry(id, "Zone " + std::to_string(id), filename, "house.fill"));
        dir.write(filename + ".json",
                  writeDocument(makeSampleZone(id, id == 1 ? firstZoneDevices : devices)));
    }
    dir.write("zones.config.json", writeDocument(registry));
}

void writeLargeProject(const FileWriter& write, int zones, int devices, int firstZoneLights) {
    Json registry = makeZoneRegistry();
    for (int id = 1; id <= zones; ++id) {
        const std::string filename = "Zone" + std::to_string(id);
        registry["zones"].push_back(makeZoneEntry(id, "Zone " + std::to_string(id), filename, "house.fill"));
        write(filename + ".json",
              writeDocument(id == 1 && firstZoneLights > 0 ? makeLightsZone(id, firstZoneLights)
                                                           : makeSampleZone(id, devices)));
    }
    write("zones.config.json", writeDocument(registry));
}

} // namespace norel::test
