#pragma once

#include "validation/joins.h"
#include "workspace/workspace_state.h"

#include <optional>
#include <string>
#include <vector>

// The join report of norel-check, over the project's join model
// (validation/joins.h).
namespace norel::tools {

// Every assigned join of every loaded zone of a project opened to report
// (Workspace::openProjectToReport): each zone document's joins are taken as
// it is read, then placed by the zones of the opened project.
class JoinCollector {
  public:
    // The joins of one zone document, as the workspace's look hands it.
    void look(EntryKey key, const Json& document);
    // The report, zones in registry order, once the project has opened.
    JoinReport report(const WorkspaceState& state);

  private:
    struct ZoneRead {
        EntryKey key = 0;
        std::optional<std::string> wsUrl;
    };
    std::vector<ZoneRead> m_read; // in the order read
    std::vector<JoinUse> m_uses;  // `zone` the place in m_read, until placed
};

// A table with a heading row, then "N joins, M conflicts" and one line per
// conflict.
std::string renderJoinsText(const JoinReport& report);
// {"joins": [{"zoneId", "zoneName", "kind", "index", "device", "group",
// "command", "join"}], "conflicts": [{"group", "join", "wsUrl", "uses": [...]}]}
std::string renderJoinsJson(const JoinReport& report);

} // namespace norel::tools
