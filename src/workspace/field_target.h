#pragma once

#include "model/device_kinds.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <optional>
#include <string>

namespace norel {

// One field of the project as the editor shows it: the place a view can take
// the user to. It names where the field lives, never a widget, so that the
// core can make one (a search result, a join of the join map) and the views
// find the field from it.
//
// `field` is the member the field edits, as the files name it:
//   a registry entry   "id", "name", "filename", "icon"
//   a zone document    "room_name", "ws_url", "zone_id"
//   a device record    "name", or a command's member ("power_on", "intensity",
//                      "source_select", "arrow_up", "key_0", ...), which is unique
//                      within a record whatever its group
//   a light preset     "name", "join_id", "icon"
//   a video source     "id", "name", "icon"
//   the global commands "power_on", "power_off"
struct FieldTarget {
    // The panel that shows the field: the registry (zonesConfig), the zone's
    // own panel (zone) or the panel of a device kind.
    SelectionType panel = SelectionType::zonesConfig;
    // The zone, for every panel but the registry.
    ZoneId zoneId = 0;
    // The registry entry, for the registry: ids may repeat, keys do not.
    EntryKey entryKey = 0;
    // The device's position in its kind's list (from 0); none for the zone,
    // the registry and the global commands.
    std::optional<std::size_t> device;
    // The video source's position in its video zone's sources.
    std::optional<std::size_t> source;
    std::string field;

    bool operator==(const FieldTarget&) const = default;

    static FieldTarget registryField(EntryKey entry, std::string member) {
        FieldTarget t;
        t.entryKey = entry;
        t.field = std::move(member);
        return t;
    }
    static FieldTarget zoneField(ZoneId zone, std::string member) {
        FieldTarget t;
        t.panel = SelectionType::zone;
        t.zoneId = zone;
        t.field = std::move(member);
        return t;
    }
    // A member of the record at `index` of a kind's list (lights, presets,
    // blinds, audio, video, hvac).
    static FieldTarget deviceField(ZoneId zone, SelectionType kind, std::size_t index, std::string member) {
        FieldTarget t;
        t.panel = kind;
        t.zoneId = zone;
        t.device = index;
        t.field = std::move(member);
        return t;
    }
    static FieldTarget globalField(ZoneId zone, std::string member) {
        FieldTarget t;
        t.panel = SelectionType::global;
        t.zoneId = zone;
        t.field = std::move(member);
        return t;
    }
    static FieldTarget sourceField(ZoneId zone, std::size_t video, std::size_t source, std::string member) {
        FieldTarget t = deviceField(zone, SelectionType::video, video, std::move(member));
        t.source = source;
        return t;
    }
};

} // namespace norel
