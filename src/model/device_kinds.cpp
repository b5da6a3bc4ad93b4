/*
 * Keeps one fixed table of device kinds in tree order and answers lookups into it. findDeviceKind
 * scans for the first entry with the selection type, and selectionName adds the registry's and the
 * zone's own names.
 */
#include "model/device_kinds.h"

#include "model/keys.h"

namespace norel {

namespace {

// Global alone is not a list and has no analytics name or fallback word, since nothing is added to
// it. Its id part ends without a dash because no position follows.
constexpr DeviceKind kDeviceKinds[] = {
    {SelectionType::lights, key::lights, "lights", "light", "-light-", "Lights", "Lumière #",
     "sidebar.lights", "💡", "Lumières", true},
    {SelectionType::lightPresets, key::lightPresets, "light-presets", "light_preset", "-preset-", "Presets",
     "Preset #", "sidebar.presets", "🎨", "Presets", true},
    {SelectionType::blinds, key::blinds, "blinds", "blind", "-blind-", "Blinds", "Store #", "sidebar.blinds",
     "🪟", "Stores", true},
    {SelectionType::audio, key::audioZones, "audio", "audio", "-audio-", "Audio", "Audio #", "sidebar.audio",
     "🔊", "Audio", true},
    {SelectionType::video, key::videoZones, "video", "video", "-video-", "Video", "Video #", "sidebar.video",
     "📺", "Vidéo", true},
    {SelectionType::hvac, key::hvac, "hvac", "hvac", "-hvac-", "HVAC", "HVAC #", "sidebar.hvac", "❄️",
     "HVAC", true},
    {SelectionType::global, key::global, "global", "", "-global", "Global", "", "sidebar.global", "⚡",
     "Global", false},
};

} // namespace

std::span<const DeviceKind> deviceKinds() {
    return kDeviceKinds;
}

const DeviceKind* findDeviceKind(SelectionType type) {
    for (const DeviceKind& kind : kDeviceKinds)
        if (kind.selection == type)
            return &kind;
    return nullptr;
}

const char* selectionName(SelectionType type) {
    switch (type) {
    case SelectionType::zonesConfig:
        return "zones-config";
    case SelectionType::zone:
        return "zone";
    default:
        break;
    }
    const DeviceKind* kind = findDeviceKind(type);
    // Any type outside the table and not named above gives an empty string, not null.
    return kind ? kind->name : "";
}

} // namespace norel
