#pragma once

#include "workspace/workspace_state.h"

#include <cstddef>

namespace norel::test {

// The key of the first registry entry of that id, as the views find it; a
// key of no entry (0) when there is none.
inline EntryKey entryKeyOf(const WorkspaceState& state, ZoneId id) {
    if (!state.zonesConfig || !state.zonesConfig->is_object() || !state.zonesConfig->contains("zones"))
        return 0;
    const Json& zones = state.zonesConfig->at("zones");
    for (std::size_t i = 0; i < zones.size() && i < state.entryKeys.size(); ++i)
        if (zones[i].is_object() && zones[i].contains("id") && zones[i]["id"].is_number_integer() &&
            zones[i]["id"].get<ZoneId>() == id)
            return state.entryKeys[i];
    return 0;
}

} // namespace norel::test
