/*
 * Gathers the joins of each zone document as the workspace reads it, then places them among the
 * opened project's zones and renders them as an aligned text table or as JSON. look must run for
 * each document before report. look files the joins under the read's position in m_read, and
 * report turns that position into the zone's place in report.zones, dropping joins of documents
 * the project does not hold. report empties the collector. The renderers index report.zones and
 * report.joins by the places stored in each use and conflict.
 */
#include "tools/join_report.h"

#include "model/keys.h"
#include "model/members.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norel::tools {

namespace {

std::string indexText(const JoinUse& use) {
    // A use without an index shows "-" in the table, where the JSON writes null.
    return use.index ? std::to_string(*use.index) : std::string("-");
}

// Width on a terminal, counted in code points.
std::size_t displayWidth(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "café" is 5 bytes but 4
    // columns. A wide character still counts as one.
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

void JoinCollector::look(EntryKey key, const Json& document) {
    // The joins take m_read.size() as their zone, the position this read gets when pushed on the
    // next line, so these two steps must stay in this order.
    appendZoneJoins(document, m_read.size(), m_uses);
    m_read.push_back({key, joinSpaceAddress(document)});
}

// As norel::collectJoins over the zones with their documents: each zone's
// joins in file order, sorted with the others by zone place, group and number.
JoinReport JoinCollector::report(const WorkspaceState& state) {
    JoinReport report;
    report.zones.reserve(state.loadedZones.size());
    std::unordered_map<EntryKey, std::size_t> places;
    for (const auto& [id, zone] : state.loadedZones) {
        // Maps each zone's entry key to its index in report.zones; if a key appeared twice,
        // emplace keeps the first place.
        places.emplace(zone->entryKey, report.zones.size());
        report.zones.push_back(
            {memberOrNull(zone->config, key::id), memberText(zone->config, key::name), std::nullopt});
    }
    // The place of each zone read; none for one the project does not hold.
    std::vector<std::optional<std::size_t>> placeOfRead(m_read.size());
    for (std::size_t i = 0; i < m_read.size(); ++i)
        if (const auto found = places.find(m_read[i].key); found != places.end()) {
            placeOfRead[i] = found->second;
            report.zones[found->second].wsUrl = std::move(m_read[i].wsUrl);
        }
    report.joins.reserve(m_uses.size());
    for (JoinUse& use : m_uses)
        if (const std::optional<std::size_t> place = placeOfRead[use.zone]) {
            use.zone = *place;
            report.joins.push_back(std::move(use));
        }
    // The moved-from reads and uses are dropped so the collector starts empty; calling report
    // again without new looks gives no joins.
    m_read.clear();
    m_uses.clear();
    // Conflicts hold indices into report.joins, so the joins must not be reordered after this
    // call.
    sortAndFindConflicts(report);
    return report;
}

std::string renderJoinsText(const JoinReport& report) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"ZONE", "NAME", "KIND", "INDEX", "DEVICE", "GROUP", "COMMAND", "JOIN"});
    for (const JoinUse& use : report.joins) {
        const JoinReportZone& zone = report.zones[use.zone];
        rows.push_back({valueText(&zone.id), zone.name, use.kind, indexText(use), use.device,
                        joinGroupName(use.group), use.command, use.join.text()});
    }
    // The heading row counts too, so a column is never narrower than its heading.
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
        // Trims the padding left when the last cells are empty, so no line ends in spaces.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    // For example "1 join, 0 conflicts".
    out += plural(report.joins.size(), "join") + ", " + plural(report.conflicts.size(), "conflict") + "\n";
    for (const JoinConflict& conflict : report.conflicts) {
        out += "conflict: " + std::string(joinGroupName(conflict.group)) + " " + conflict.join.text();
        // The ws_url is printed only when the conflict has one.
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
    // Shared by the joins list and each conflict's uses, so both write the same fields for a use.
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
