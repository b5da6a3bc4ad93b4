/*
 * Reads the joins of zone documents into JoinUse records, finds the joins two commands of one join
 * space share, and renders the result as a CSV table or as ranges of free numbers. appendZoneJoins
 * walks the command lists, the light presets and the global commands of one document; collectJoins
 * gathers every zone into a report and sortAndFindConflicts orders it and groups its uses by
 * space. renderJoinsCsv writes the rows, describing for each conflicting row the other uses
 * through describeJoinUse. freeJoinRanges turns sorted used numbers into the gaps between them,
 * and joinRangesText writes those gaps as text.
 */
#include "validation/joins.h"

#include "model/keys.h"
#include "model/members.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace norel {

namespace {

// The device lists whose records carry their joins in `commands`, in the
// order of a zone file.
constexpr const char* kCommandLists[] = {key::lights, key::blinds, key::audioZones, key::videoZones,
                                         key::hvac};
// Digital first, then ushort: the order in which a record's joins are read.
constexpr JoinGroup kGroups[] = {JoinGroup::Digital, JoinGroup::Ushort};

// Group members that are not objects are skipped, and a value that is not an integer (null, a
// fraction, text) is no join, so an unassigned join is not a use.
void addCommandJoins(std::size_t zone, const char* kind, std::optional<std::size_t> index,
                     const std::string& device, const Json& record, std::vector<JoinUse>& out) {
    const Json* commands = findMember(record, key::commands);
    if (!commands)
        return;
    for (const JoinGroup group : kGroups) {
        const Json* members = findMember(*commands, joinGroupName(group));
        if (!members || !members->is_object())
            continue;
        for (const auto& [command, value] : members->items())
            if (const std::optional<JoinNumber> join = JoinNumber::from(value))
                out.push_back({zone, kind, index, device, group, command, *join});
    }
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling its quotes: `a"b,c`
// becomes `"a""b,c"`.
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

} // namespace

// An unsigned value keeps its bits as a non-negative number; any other integer goes through of().
std::optional<JoinNumber> JoinNumber::from(const Json& value) {
    if (value.is_number_unsigned())
        return JoinNumber{true, value.get<std::uint64_t>()};
    if (value.is_number_integer())
        return of(value.get<std::int64_t>());
    return std::nullopt; // fractions are never joins
}

// Bits of a number that is not non-negative are read back as signed.
std::string JoinNumber::text() const {
    return nonNegative ? std::to_string(bits) : std::to_string(static_cast<std::int64_t>(bits));
}

Json JoinNumber::json() const {
    return nonNegative ? Json(bits) : Json(static_cast<std::int64_t>(bits));
}

const char* joinGroupName(JoinGroup group) {
    return group == JoinGroup::Digital ? key::digital : key::ushort;
}

// Uses are appended in this order: the command lists in kCommandLists order, then each preset's
// `join_id` as a digital join, then the global commands with no index and an empty device name.
void appendZoneJoins(const Json& document, std::size_t zone, std::vector<JoinUse>& out) {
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
            const Json* value = findMember(preset, key::joinId);
            if (!value)
                continue;
            if (const std::optional<JoinNumber> join = JoinNumber::from(*value))
                out.push_back({zone, key::lightPresets, i, memberText(preset, key::name), JoinGroup::Digital,
                               key::joinId, *join});
        }
    }
    if (const Json* global = findMember(*devices, key::global))
        addCommandJoins(zone, key::global, std::nullopt, std::string(), *global, out);
}

// An empty address counts as none, so such a zone forms a space alone.
std::optional<std::string> joinSpaceAddress(const Json& document) {
    const std::string* url = memberString(document, key::wsUrl);
    if (!url || url->empty())
        return std::nullopt;
    return *url;
}

// A zone's place in `zones` is its `zone` in the uses; a zone without a document is listed with no
// joins and no address.
JoinReport collectJoins(std::span<const JoinZone> zones) {
    JoinReport report;
    report.zones.reserve(zones.size());
    for (std::size_t place = 0; place < zones.size(); ++place) {
        const JoinZone& zone = zones[place];
        JoinReportZone& info = report.zones.emplace_back(JoinReportZone{zone.id, zone.name, std::nullopt});
        if (zone.document) {
            appendZoneJoins(*zone.document, place, report.joins);
            info.wsUrl = joinSpaceAddress(*zone.document);
        }
    }
    sortAndFindConflicts(report);
    return report;
}

void sortAndFindConflicts(JoinReport& report) {
    // Stable, so uses of one zone, group and number keep file order.
    std::stable_sort(report.joins.begin(), report.joins.end(), [](const JoinUse& a, const JoinUse& b) {
        return std::tie(a.zone, a.group, a.join) < std::tie(b.zone, b.group, b.join);
    });

    // (join space, group, number) -> its uses; a space is a shared address,
    // or a zone's place (counted from 1) for a zone alone.
    using SpaceKey = std::tuple<std::string, std::size_t, JoinGroup, JoinNumber>;
    std::map<SpaceKey, std::vector<std::size_t>> uses;
    for (std::size_t i = 0; i < report.joins.size(); ++i) {
        const JoinUse& use = report.joins[i];
        const std::optional<std::string>& url = report.zones[use.zone].wsUrl;
        // Zones of one address share the key (address, 0, …); a lone zone gets ("", place + 1, …).
        // Since an address is never empty, the two kinds of key never meet: places 0 and 2 without
        // an address give ("", 1, …) and ("", 3, …).
        const SpaceKey space = url ? SpaceKey{*url, 0, use.group, use.join}
                                   : SpaceKey{std::string(), use.zone + 1, use.group, use.join};
        uses[space].push_back(i);
    }
    report.conflicts.clear();
    for (auto& [space, places] : uses) {
        if (places.size() < 2)
            continue;
        // The rows are moved into the conflict; the map is not read again.
        const JoinUse& first = report.joins[places.front()];
        report.conflicts.push_back(
            {first.group, first.join, report.zones[first.zone].wsUrl, std::move(places)});
    }
    std::sort(report.conflicts.begin(), report.conflicts.end(),
              [](const JoinConflict& a, const JoinConflict& b) { return a.uses.front() < b.uses.front(); });
}

// For a zone named "Salon", kind `lights`, index 2 and command `power`, gives "Salon #" then the
// zone id's text, then " lights[2].power"; the global commands have no index, so no brackets.
std::string describeJoinUse(const JoinReport& report, const JoinUse& use) {
    const JoinReportZone& zone = report.zones[use.zone];
    std::string text = zone.name + " #" + valueText(&zone.id) + " " + use.kind;
    if (use.index)
        text += "[" + std::to_string(*use.index) + "]";
    return text + "." + use.command;
}

namespace {

// The other uses of each conflicting join, by its place in the table.
std::vector<std::string> otherUsesText(const JoinReport& report) {
    std::vector<std::string> others(report.joins.size());
    for (const JoinConflict& conflict : report.conflicts) {
        for (const std::size_t place : conflict.uses) {
            for (const std::size_t other : conflict.uses) {
                if (other == place)
                    continue;
                if (!others[place].empty())
                    others[place] += "; ";
                others[place] += describeJoinUse(report, report.joins[other]);
            }
        }
    }
    return others;
}

} // namespace

// An empty `order` writes every row in table order; otherwise the rows in `order`, skipping
// indices beyond the table and writing a repeated index again.
std::string renderJoinsCsv(const JoinReport& report, std::span<const std::size_t> order) {
    const std::vector<std::string> others = otherUsesText(report);
    std::string out = "zone_id,zone_name,kind,index,device,group,command,join,conflict\n";
    const auto row = [&](std::size_t i) {
        const JoinUse& use = report.joins[i];
        const JoinReportZone& zone = report.zones[use.zone];
        const std::string fields[] = {valueText(&zone.id),
                                      zone.name,
                                      use.kind,
                                      use.index ? std::to_string(*use.index) : std::string(),
                                      use.device,
                                      joinGroupName(use.group),
                                      use.command,
                                      use.join.text(),
                                      others[i]};
        for (std::size_t f = 0; f < std::size(fields); ++f)
            out += (f == 0 ? "" : ",") + csvField(fields[f]);
        out += "\n";
    };
    if (order.empty()) {
        for (std::size_t i = 0; i < report.joins.size(); ++i)
            row(i);
    } else {
        for (const std::size_t i : order)
            if (i < report.joins.size())
                row(i);
    }
    return out;
}

// Sorts a copy when needed, then walks up from 1: numbers below 1 and repeats are skipped, and
// each gap before a used number becomes a range. Used [2, 3, 7] gives 1–1, 4–6, then 8 onward with
// no end.
std::vector<JoinRange> freeJoinRanges(std::vector<JoinNumber> used) {
    if (!std::is_sorted(used.begin(), used.end()))
        std::sort(used.begin(), used.end());
    std::vector<JoinRange> ranges;
    std::uint64_t next = 1; // the lowest number not yet known to be taken
    for (const JoinNumber& join : used) {
        if (!join.nonNegative || join.bits < next)
            continue; // below 1, or taken already
        if (join.bits > next)
            ranges.push_back({next, join.bits - 1});
        // Stops at the largest number, where `next` cannot go higher; no open range follows then.
        if (join.bits == std::numeric_limits<std::uint64_t>::max())
            return ranges; // nothing lies above
        next = join.bits + 1;
    }
    ranges.push_back({next, std::nullopt});
    return ranges;
}

// A range with no end ends in "–…", and a single number is written once: 1–1, 4–6, 8 onward give
// "1, 4–6, 8–…".
std::string joinRangesText(std::span<const JoinRange> ranges) {
    std::string text;
    for (const JoinRange& range : ranges) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(range.first);
        if (!range.last)
            text += "–…";
        else if (*range.last != range.first)
            text += "–" + std::to_string(*range.last);
    }
    return text;
}

} // namespace norel
