/*
 * Times validateZone on zone documents built with every join left null and, in some cases, every
 * name left blank. nullJoins makes each join group, device shapes one record of each of seven
 * kinds, and zone deals devices out over the kind lists in turn. run validates the same document
 * on every iteration and reports how many issues the last pass returned.
 */
#include "validation/validation.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using norel::Json;

// Each name becomes a key with a null value, as a join never typed; a repeated name just rewrites
// the same key.
Json nullJoins(std::initializer_list<const char*> names) {
    Json group = Json::object();
    for (const char* name : names)
        group[name] = nullptr;
    return group;
}

// A device record of the given kind, as the forms leave it before any join is
// typed; `named` false also leaves its name empty.
Json device(int kind, bool named) {
    Json record = Json::object();
    record["name"] = named ? "Appareil" : "";
    switch (kind) {
    // Kinds 0 and 1 both get red, green and blue joins, so the RGB flag alone separates them.
    case 0: // light, every other one RGB
    case 1:
        record["is_rgb"] = kind == 1;
        record["commands"]["digital"] = nullJoins({"power_on", "power_off"});
        record["commands"]["ushort"] = nullJoins({"intensity", "red", "green", "blue"});
        break;
    case 2: // blind
        record["commands"]["digital"] = nullJoins({"up", "stop", "down"});
        break;
    case 3: // audio zone
        record["commands"]["digital"] = nullJoins({"mute_toggle"});
        record["commands"]["ushort"] = nullJoins({"volume"});
        break;
    case 4: { // video zone with two sources
        record["commands"]["ushort"] = nullJoins({"source_select"});
        Json digital = Json::object();
        for (const char* key :
             {"arrow_up", "arrow_down", "arrow_left", "arrow_right", "enter", "menu",  "exit",  "play",
              "pause",    "stop",       "next",       "prev",        "key_0", "key_1", "key_2", "key_3",
              "key_4",    "key_5",      "key_6",      "key_7",       "key_8", "key_9"})
            digital[key] = nullptr;
        record["commands"]["digital"] = digital;
        // Both sources are the same copy with a null id, so each one also adds a missing source
        // join.
        Json source = {
            {"id", nullptr}, {"name", named ? "Source" : ""}, {"icon", "tv.fill"}, {"show_keypad", false}};
        record["sources"] = Json::array({source, source});
        break;
    }
    case 5: // HVAC unit
        record["commands"]["ushort"] = nullJoins({"setpoint_temperature", "current_temperature"});
        break;
    default: // light preset
        // A preset replaces the whole record: it has no commands block, only a single join_id.
        record = {{"name", named ? "Preset" : ""}, {"join_id", nullptr}, {"icon", "lightbulb.fill"}};
        break;
    }
    return record;
}

// A zone of `count` devices spread over every kind, every join missing.
Json zone(int count, bool named) {
    // The list is indexed by kind, and "lights" appears twice so kinds 0 and 1 both land in it.
    // For 1000 devices, 1000 = 7 × 142 + 6, so kinds 0 to 5 get 143 each and presets get 142,
    // which puts 286 records in lights.
    static constexpr const char* lists[] = {"lights",      "lights", "blinds",       "audio_zones",
                                            "video_zones", "hvac",   "light_presets"};
    Json devices = Json::object();
    // Every list exists even when count is 0; the repeated "lights" just resets the same empty
    // array.
    for (const char* list : lists)
        devices[list] = Json::array();
    for (int i = 0; i < count; ++i) {
        const int kind = i % 7;
        devices[lists[kind]].push_back(device(kind, named));
    }
    devices["global"]["commands"]["digital"] = nullJoins({"power_on", "power_off"});
    return {
        {"zone_id", 1}, {"room_name", "Salon"}, {"ws_url", "wss://192.168.1.10:8080"}, {"devices", devices}};
}

void run(benchmark::State& state, const Json& document) {
    std::size_t issues = 0;
    for (auto _ : state) {
        auto result = norel::validateZone("Salon", "Salon", document);
        // Only the last pass's count is kept, and an empty result counts as zero issues.
        issues = result ? result->size() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["issues"] = static_cast<double>(issues);
}

void BM_ValidateZone_1000Devices_JoinsMissing(benchmark::State& state) {
    run(state, zone(1000, true));
}
BENCHMARK(BM_ValidateZone_1000Devices_JoinsMissing)->Unit(benchmark::kMillisecond);

void BM_ValidateZone_1000Devices_JoinsAndNamesMissing(benchmark::State& state) {
    run(state, zone(1000, false));
}
BENCHMARK(BM_ValidateZone_1000Devices_JoinsAndNamesMissing)->Unit(benchmark::kMillisecond);

void BM_ValidateZone_1000RgbLights_Unnamed(benchmark::State& state) {
    // An empty zone keeps only its lists and the global block, so every device checked here is an
    // unnamed RGB light.
    Json document = zone(0, false);
    for (int i = 0; i < 1000; ++i)
        document["devices"]["lights"].push_back(device(1, false));
    run(state, document);
}
BENCHMARK(BM_ValidateZone_1000RgbLights_Unnamed)->Unit(benchmark::kMillisecond);

} // namespace
