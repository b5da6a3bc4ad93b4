#include "tools/join_report.h"

#include "model/keys.h"
#include "model/members.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace norel::tools {

namespace {

// The device lists whose records carry their joins in `commands`, in the
// order of a zone file.
constexpr const char* kCommandLists[] = {key::lights, key::blinds, key::audioZones, key::videoZones,
                                         key::hvac};
constexpr const char* kGroups[] = {key::digital, key::ushort};

bool isJoinNumber(const Json& value) {
    return value.is_number_integer(); // signed or unsigned, never a fraction
}

struct ZoneInfo {
    std::size_t position;
    Json id;
    std::string name;
};

void addCommandJoins(const ZoneInfo& zone, const char* kind, std::optional<std::size_t> index,
                     const std::string& device, const Json& record, std::vector<JoinUse>& out) {
    const Json* commands = findMember(record, key::commands);
    if (!commands)
        return;
    for (const char* group : kGroups) {
        const Json* members = findMember(*commands, group);
        if (!members || !members->is_object())
            continue;
        for (const auto& [command, join] : members->items())
            if (isJoinNumber(join))
                out.push_back({zone.position, zone.id, zone.name, kind, index, device, group, command, join});
    }
}

void addZoneJoins(const ZoneInfo& zone, const Json& document, std::vector<JoinUse>& out) {
    const Json* devices = findMember(document, key::devices);
    if (!devices)
        return;
    for (const char* kind : kCommandLists) {
        const Json* list = findMember(*devices, kind);
        if (!list || !list->is_array())
            continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& record = (*list)[i];
            addCommandJoins(zone, kind, i, memberText(record, key::name), record, out);
        }
    }
    if (const Json* presets = findMember(*devices, key::lightPresets); presets && presets->is_array()) {
        for (std::size_t i = 0; i < presets->size(); ++i) {
            const Json& preset = (*presets)[i];
            const Json* join = findMember(preset, key::joinId);
            if (join && isJoinNumber(*join))
                out.push_back({zone.position, zone.id, zone.name, key::lightPresets, i,
                               memberText(preset, key::name), key::digital, key::joinId, *join});
        }
    }
    if (const Json* global = findMember(*devices, key::global))
        addCommandJoins(zone, key::global, std::nullopt, std::string(), *global, out);
}

std::string indexText(const JoinUse& use) {
    return use.index ? std::to_string(*use.index) : std::string("-");
}

// Width on a terminal, counted in code points.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string dumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace

JoinReport collectJoins(const WorkspaceState& state) {
    JoinReport report;
    // The join space of each zone: its controller address, or the zone alone.
    std::vector<std::optional<std::string>> spaceUrl;
    std::size_t position = 0;
    for (const auto& [id, zone] : state.loadedZones) {
        const ZoneInfo info{position++, memberOrNull(zone->config, key::id),
                            memberText(zone->config, key::name)};
        std::optional<std::string> url;
        if (zone->data) {
            addZoneJoins(info, *zone->data, report.joins);
            const Json* wsUrl = findMember(*zone->data, key::wsUrl);
            if (wsUrl && wsUrl->is_string() && !wsUrl->get_ref<const std::string&>().empty())
                url = wsUrl->get<std::string>();
        }
        spaceUrl.push_back(std::move(url));
    }

    std::stable_sort(report.joins.begin(), report.joins.end(), [](const JoinUse& a, const JoinUse& b) {
        return std::tie(a.zonePosition, a.group, a.join) < std::tie(b.zonePosition, b.group, b.join);
    });

    // (join space, group, number) -> its uses; a space is a shared address
    // or a zone's place.
    using SpaceKey = std::tuple<std::string, std::size_t, std::string, std::string>;
    std::map<SpaceKey, std::vector<std::size_t>> uses;
    for (std::size_t i = 0; i < report.joins.size(); ++i) {
        const JoinUse& use = report.joins[i];
        const std::optional<std::string>& url = spaceUrl[use.zonePosition];
        const SpaceKey space =
            url ? SpaceKey{*url, 0, use.group, use.join.dump()}
                : SpaceKey{std::string(), use.zonePosition + 1, use.group, use.join.dump()};
        uses[space].push_back(i);
    }
    for (auto& [space, places] : uses) {
        if (places.size() < 2)
            continue;
        const JoinUse& first = report.joins[places.front()];
        report.conflicts.push_back(
            {first.group, first.join, spaceUrl[first.zonePosition], std::move(places)});
    }
    std::sort(report.conflicts.begin(), report.conflicts.end(),
              [](const JoinConflict& a, const JoinConflict& b) { return a.uses.front() < b.uses.front(); });
    return report;
}

std::string describeUse(const JoinUse& use) {
    std::string text = use.zoneName + " #" + valueText(&use.zoneId) + " " + use.kind;
    if (use.index)
        text += "[" + std::to_string(*use.index) + "]";
    return text + "." + use.command;
}

std::string renderJoinsText(const JoinReport& report) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"ZONE", "NAME", "KIND", "INDEX", "DEVICE", "GROUP", "COMMAND", "JOIN"});
    for (const JoinUse& use : report.joins)
        rows.push_back({valueText(&use.zoneId), use.zoneName, use.kind, indexText(use), use.device, use.group,
                        use.command, use.join.dump()});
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
        out += "conflict: " + conflict.group + " " + conflict.join.dump();
        if (conflict.wsUrl)
            out += " on " + *conflict.wsUrl;
        out += ":";
        for (std::size_t i = 0; i < conflict.uses.size(); ++i)
            out += (i == 0 ? " " : ", ") + describeUse(report.joins[conflict.uses[i]]);
        out += "\n";
    }
    return out;
}

std::string renderJoinsJson(const JoinReport& report) {
    const auto useJson = [](const JoinUse& use) {
        return Json{{"zoneId", use.zoneId},
                    {"zoneName", use.zoneName},
                    {"kind", use.kind},
                    {"index", use.index ? Json(*use.index) : Json(nullptr)},
                    {"device", use.index ? Json(use.device) : Json(nullptr)},
                    {"group", use.group},
                    {"command", use.command},
                    {"join", use.join}};
    };
    Json joins = Json::array();
    for (const JoinUse& use : report.joins)
        joins.push_back(useJson(use));
    Json conflicts = Json::array();
    for (const JoinConflict& conflict : report.conflicts) {
        Json uses = Json::array();
        for (const std::size_t place : conflict.uses)
            uses.push_back(useJson(report.joins[place]));
        conflicts.push_back(Json{{"group", conflict.group},
                                 {"join", conflict.join},
                                 {"wsUrl", conflict.wsUrl ? Json(*conflict.wsUrl) : Json(nullptr)},
                                 {"uses", std::move(uses)}});
    }
    return dumpJson(Json{{"joins", std::move(joins)}, {"conflicts", std::move(conflicts)}}, 2) + "\n";
}

std::string renderJoinsCsv(const JoinReport& report) {
    // The other uses of each conflicting join, by its place in the table.
    std::vector<std::string> others(report.joins.size());
    for (const JoinConflict& conflict : report.conflicts) {
        for (const std::size_t place : conflict.uses) {
            for (const std::size_t other : conflict.uses) {
                if (other == place)
                    continue;
                if (!others[place].empty())
                    others[place] += "; ";
                others[place] += describeUse(report.joins[other]);
            }
        }
    }
    std::string out = "zone_id,zone_name,kind,index,device,group,command,join,conflict\n";
    for (std::size_t i = 0; i < report.joins.size(); ++i) {
        const JoinUse& use = report.joins[i];
        const std::string fields[] = {valueText(&use.zoneId),
                                      use.zoneName,
                                      use.kind,
                                      use.index ? std::to_string(*use.index) : std::string(),
                                      use.device,
                                      use.group,
                                      use.command,
                                      use.join.dump(),
                                      others[i]};
        for (std::size_t f = 0; f < std::size(fields); ++f)
            out += (f == 0 ? "" : ",") + csvField(fields[f]);
        out += "\n";
    }
    return out;
}

} // namespace norel::tools
