#pragma once

#include "validation/joins.h"
#include "workspace/workspace_state.h"

#include <string>

// The join report of norel-check, over the project's join model
// (validation/joins.h).
namespace norel::tools {

// Every assigned join of every loaded zone of the opened project.
JoinReport collectJoins(const WorkspaceState& state);

// A table with a heading row, then "N joins, M conflicts" and one line per
// conflict.
std::string renderJoinsText(const JoinReport& report);
// {"joins": [{"zoneId", "zoneName", "kind", "index", "device", "group",
// "command", "join"}], "conflicts": [{"group", "join", "wsUrl", "uses": [...]}]}
std::string renderJoinsJson(const JoinReport& report);

} // namespace norel::tools
