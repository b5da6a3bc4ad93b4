// The join model on a project of 100 zones of 50 devices that share one
// controller address (one join space of about 21,000 joins): the index made
// whole, kept after an edit, the conflict check of one join field, and the
// report of the space that the join map shows.

#include "model/record_makers.h"
#include "validation/join_index.h"
#include "validation/joins.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace norel;

// Joins numbered from `next` on, every seventh left unassigned.
Json fillJoins(Json record, int& next) {
    for (auto group = record["commands"].begin(); group != record["commands"].end(); ++group)
        for (auto member = group->begin(); member != group->end(); ++member) {
            ++next;
            *member = next % 7 == 0 ? Json(nullptr) : Json(next);
        }
    return record;
}

// The usual mix of kinds; zones number their joins apart, but for `shared`
// numbers, which every zone uses (conflicts across the whole space).
Json zone(int id, int devices, int shared) {
    Json document = makeZoneDocument(id, "Zone " + std::to_string(id));
    document["ws_url"] = "ws://192.168.1.20:49200";
    Json& d = document["devices"];
    int next = id * 1000;
    for (int i = 0; i < devices; ++i) {
        const std::string name = "Device " + std::to_string(i);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            d["lights"].push_back(fillJoins(i % 4 == 3 ? makeRgbLight(name) : makeLight(name), next));
            break;
        case 4:
            d["light_presets"].push_back(makeLightPreset(name));
            d["light_presets"].back()["join_id"] = ++next;
            break;
        case 5:
        case 6:
            d["blinds"].push_back(fillJoins(makeBlind(name), next));
            break;
        case 7:
            d["audio_zones"].push_back(fillJoins(makeAudioZone(name), next));
            break;
        case 8:
            d["video_zones"].push_back(fillJoins(makeVideoZone(name), next));
            break;
        default:
            d["hvac"].push_back(fillJoins(makeHVAC(name), next));
        }
    }
    for (int s = 0; s < shared; ++s)
        d["lights"][s]["commands"]["digital"]["power_on"] = s + 1;
    d["global"] = fillJoins(d["global"], next);
    return document;
}

std::vector<JoinIndex::Zone> project(int zones, int devices, int shared) {
    std::vector<JoinIndex::Zone> out;
    for (int id = 1; id <= zones; ++id)
        out.push_back({Json(id), "Zone " + std::to_string(id),
                       std::make_shared<const Json>(zone(id, devices, shared))});
    return out;
}

void BM_JoinIndexMadeWhole(benchmark::State& state) {
    const std::vector<JoinIndex::Zone> zones = project(100, 50, 2);
    for (auto _ : state) {
        JoinIndex index;
        index.update(zones);
        benchmark::DoNotOptimize(index.revision());
    }
}
BENCHMARK(BM_JoinIndexMadeWhole)->Unit(benchmark::kMillisecond);

// One keystroke in a join field of zone 50: its document changes, the
// index is brought to it, and the field asks whether its number is used
// elsewhere (and by whom, when it is).
void BM_JoinFieldConflictCheck(benchmark::State& state) {
    std::vector<JoinIndex::Zone> zones = project(100, 50, 2);
    JoinIndex index;
    index.update(zones);
    const Json base = *zones[49].document;
    std::vector<std::shared_ptr<const Json>> edits;
    for (int value : {1, 77}) { // a number every zone uses, then a free one
        Json edited = base;
        edited["devices"]["lights"][5]["commands"]["digital"]["power_on"] = value;
        edits.push_back(std::make_shared<const Json>(edited));
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::size_t which = turn++ % edits.size();
        zones[49].document = edits[which];
        index.update(zones);
        const JoinNumber join = JoinNumber::of(which == 0 ? 1 : 77);
        std::size_t others = 0;
        if (index.useCount(49, JoinGroup::Digital, join) > 1) {
            const JoinUse self{49, "lights", 5, {}, JoinGroup::Digital, "power_on", join};
            others = index.othersUsing(self).size();
        }
        benchmark::DoNotOptimize(others);
    }
}
BENCHMARK(BM_JoinFieldConflictCheck)->Unit(benchmark::kMicrosecond);

// What the join map draws from: the report of the shared space.
void BM_JoinSpaceReport(benchmark::State& state) {
    const std::vector<JoinIndex::Zone> zones = project(100, 50, 2);
    JoinIndex index;
    index.update(zones);
    for (auto _ : state) {
        JoinReport report = index.spaceReport(0);
        state.counters["joins"] = double(report.joins.size());
        state.counters["conflicts"] = double(report.conflicts.size());
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_JoinSpaceReport)->Unit(benchmark::kMillisecond);

// The checker's way: every join of the project collected and sorted afresh.
void BM_CollectJoinsAfresh(benchmark::State& state) {
    const std::vector<JoinIndex::Zone> zones = project(100, 50, 2);
    std::vector<JoinZone> plain;
    for (const JoinIndex::Zone& z : zones)
        plain.push_back({z.id, z.name, z.document.get()});
    for (auto _ : state) {
        JoinReport report = collectJoins(plain);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_CollectJoinsAfresh)->Unit(benchmark::kMillisecond);

} // namespace
