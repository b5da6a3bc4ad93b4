#include "tools/join_report.h"

#include "model/keys.h"
#include "model/members.h"

#include <algorithm>
#include <vector>

namespace norel::tools {

namespace {

std::string indexText(const JoinUse& use) {
    return use.index ? std::to_string(*use.index) : std::string("-");
}

// Width on a terminal, counted in code points.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string dumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace

JoinReport collectJoins(const WorkspaceState& state) {
    std::vector<JoinZone> zones;
    zones.reserve(state.loadedZones.size());
    for (const auto& [id, zone] : state.loadedZones)
        zones.push_back(
            {memberOrNull(zone->config, key::id), memberText(zone->config, key::name), zone->data.get()});
    return norel::collectJoins(zones);
}

std::string renderJoinsText(const JoinReport& report) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"ZONE", "NAME", "KIND", "INDEX", "DEVICE", "GROUP", "COMMAND", "JOIN"});
    for (const JoinUse& use : report.joins) {
        const JoinReportZone& zone = report.zones[use.zone];
        rows.push_back({valueText(&zone.id), zone.name, use.kind, indexText(use), use.device,
                        joinGroupName(use.group), use.command, use.join.text()});
    }
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));

    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line += std::string(widths[c] - displayWidth(row[c]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    out += plural(report.joins.size(), "join") + ", " + plural(report.conflicts.size(), "conflict") + "\n";
    for (const JoinConflict& conflict : report.conflicts) {
        out += "conflict: " + std::string(joinGroupName(conflict.group)) + " " + conflict.join.text();
        if (conflict.wsUrl)
            out += " on " + *conflict.wsUrl;
        out += ":";
        for (std::size_t i = 0; i < conflict.uses.size(); ++i)
            out += (i == 0 ? " " : ", ") + describeJoinUse(report, report.joins[conflict.uses[i]]);
        out += "\n";
    }
    return out;
}

std::string renderJoinsJson(const JoinReport& report) {
    const auto useJson = [&report](const JoinUse& use) {
        const JoinReportZone& zone = report.zones[use.zone];
        return Json{{"zoneId", zone.id},
                    {"zoneName", zone.name},
                    {"kind", use.kind},
                    {"index", use.index ? Json(*use.index) : Json(nullptr)},
                    {"device", use.index ? Json(use.device) : Json(nullptr)},
                    {"group", joinGroupName(use.group)},
                    {"command", use.command},
                    {"join", use.join.json()}};
    };
    Json joins = Json::array();
    for (const JoinUse& use : report.joins)
        joins.push_back(useJson(use));
    Json conflicts = Json::array();
    for (const JoinConflict& conflict : report.conflicts) {
        Json uses = Json::array();
        for (const std::size_t place : conflict.uses)
            uses.push_back(useJson(report.joins[place]));
        conflicts.push_back(Json{{"group", joinGroupName(conflict.group)},
                                 {"join", conflict.join.json()},
                                 {"wsUrl", conflict.wsUrl ? Json(*conflict.wsUrl) : Json(nullptr)},
                                 {"uses", std::move(uses)}});
    }
    return dumpJson(Json{{"joins", std::move(joins)}, {"conflicts", std::move(conflicts)}}, 2) + "\n";
}

} // namespace norel::tools
