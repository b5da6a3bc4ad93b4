#pragma once

#include "model/json.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace norel::tools {

// One assigned join of a loaded zone. A join number is an integer value of a
// command member; null, a missing member or any other value assigns none.
struct JoinUse {
    std::size_t zonePosition = 0;     // the zone's place in the registry
    Json zoneId;                      // the registry entry's `id`, as stored
    std::string zoneName;             // the registry entry's `name`
    std::string kind;                 // the device list's key, or "global"
    std::optional<std::size_t> index; // place in that list (from 0); none for `global`
    std::string device;               // the record's `name`; empty for `global`
    std::string group;                // "digital" or "ushort"
    std::string command;              // the command member; "join_id" for a light preset
    Json join;                        // the join number
};

// Two or more different commands that use the same group and number within
// one join space.
struct JoinConflict {
    std::string group;
    Json join;
    std::optional<std::string> wsUrl; // the shared controller address; none for a single zone
    std::vector<std::size_t> uses;    // places in JoinReport::joins, in table order
};

// Every assigned join of every loaded zone, sorted by zone (registry order),
// group and number, and the conflicts among them. A join space is one zone,
// or all the zones whose `ws_url` is the same non-empty text (one controller).
// A light preset's `join_id` counts as `digital`: a scene is recalled by a
// pulse.
struct JoinReport {
    std::vector<JoinUse> joins;
    std::vector<JoinConflict> conflicts; // by the place of their first use
};

JoinReport collectJoins(const WorkspaceState& state);

// A readable reference to one use: "Salon #1 lights[0].power_on".
std::string describeUse(const JoinUse& use);

// A table with a heading row, then "N joins, M conflicts" and one line per
// conflict.
std::string renderJoinsText(const JoinReport& report);
// {"joins": [{"zoneId", "zoneName", "kind", "index", "device", "group",
// "command", "join"}], "conflicts": [{"group", "join", "wsUrl", "uses": [...]}]}
std::string renderJoinsJson(const JoinReport& report);
// One heading row and one row per join (RFC 4180 quoting); the `conflict`
// column names the other uses of a conflicting join, separated by "; ".
std::string renderJoinsCsv(const JoinReport& report);

} // namespace norel::tools
