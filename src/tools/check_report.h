#pragma once

#include "workspace/workspace_state.h"

#include <string>

namespace norel::tools {

// What norel-check found in an opened project.
struct CheckTotals {
    int errors = 0;   // issues of severity "error", plus zones that failed to load
    int warnings = 0; // issues of severity "warning"
};

CheckTotals countTotals(const WorkspaceState& state);

// One heading per zone ("Zone 1: Salon (Salon.json)"), then one line per
// issue "  severity path: message" (a load error as an error line on the
// zone's name), then the totals.
std::string renderText(const WorkspaceState& state);

// {"zones":[{"id","name","filename","loadError","issues":[...]}],"errors","warnings"}
std::string renderJson(const WorkspaceState& state);

} // namespace norel::tools
