#pragma once

#include "model/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The joins of a project: every assigned join number, the join spaces they
// live in and the conflicts among them. Conflicts are advice for the person
// who assigns numbers; they are no validation issue.
//
// A join space is one zone, or all the zones whose `ws_url` is the same
// non-empty text (one controller). Joins come in two groups, digital and
// analog (`ushort`); a light preset's `join_id` counts as digital, since a
// scene is recalled by a pulse. Within a space, one group and number used by
// two different commands is a conflict.
namespace norel {

enum class JoinGroup : std::uint8_t { Digital, Ushort };

// A join number as a document holds it: any integer from -2^63 to 2^64 - 1,
// ordered by value.
struct JoinNumber {
    bool nonNegative = true;
    std::uint64_t bits = 0; // the value, in two's complement when negative

    static JoinNumber of(std::int64_t value) { return {value >= 0, static_cast<std::uint64_t>(value)}; }
    // The integer a member holds; none for null, a fraction or anything else.
    static std::optional<JoinNumber> from(const Json& value);

    std::string text() const;
    Json json() const;

    auto operator<=>(const JoinNumber&) const = default;
};

// The group's member name in a zone file: "digital" or "ushort".
const char* joinGroupName(JoinGroup group);

// One assigned join of a zone: a command member (or a preset's `join_id`)
// that holds an integer. Null, a missing member or any other value assigns
// none.
struct JoinUse {
    std::size_t zone = 0;             // the zone's place in the registry
    const char* kind = "";            // the device list's key, or "global"
    std::optional<std::size_t> index; // place in that list (from 0); none for `global`
    std::string device;               // the record's `name` as text; empty for `global`
    JoinGroup group = JoinGroup::Digital;
    std::string command; // the command member; "join_id" for a light preset
    JoinNumber join;

    // The same command of the same device (the number aside).
    bool sameCommand(const JoinUse& other) const {
        return zone == other.zone && index == other.index && group == other.group &&
               std::string_view(kind) == other.kind && command == other.command;
    }
};

// Appends the assigned joins of one zone document in file order: the device
// lists (lights, blinds, audio zones, video zones, HVAC units), the light
// presets, then the global commands.
void appendZoneJoins(const Json& document, std::size_t zone, std::vector<JoinUse>& out);

// The shared address that puts a zone in a join space with others: its
// `ws_url` when that is non-empty text; none when the zone is a space alone.
std::optional<std::string> joinSpaceAddress(const Json& document);

// A zone as the join report names it.
struct JoinZone {
    Json id;                        // the registry entry's `id`, as stored
    std::string name;               // the registry entry's `name` as text
    const Json* document = nullptr; // null when the zone is not loaded
};

// Two or more different commands that use one group and number within one
// join space.
struct JoinConflict {
    JoinGroup group = JoinGroup::Digital;
    JoinNumber join;
    std::optional<std::string> wsUrl; // the shared address; none for a zone alone
    std::vector<std::size_t> uses;    // places in JoinReport::joins, in table order
};

// What the report says of each zone, by its place.
struct JoinReportZone {
    Json id;
    std::string name;
    std::optional<std::string> wsUrl; // the zone's join space address
};

// Assigned joins sorted by zone (registry order), group and number, and the
// conflicts among them, by the place of their first use.
struct JoinReport {
    std::vector<JoinReportZone> zones;
    std::vector<JoinUse> joins;
    std::vector<JoinConflict> conflicts;
};

// The joins of every loaded zone of a project, zones in registry order.
JoinReport collectJoins(std::span<const JoinZone> zones);

// Sorts uses by zone, group and number, keeping file order among equals, and
// lists the conflicts among them (each space's uses must all be there).
void sortAndFindConflicts(JoinReport& report);

// A readable reference to one use: "Salon #1 lights[0].power_on".
std::string describeJoinUse(const JoinReport& report, const JoinUse& use);

// One heading row and one row per join (RFC 4180 quoting); the `conflict`
// column names the other uses of a conflicting join, separated by "; ".
// Rows follow `order` (places in report.joins) when given, else the report.
std::string renderJoinsCsv(const JoinReport& report, std::span<const std::size_t> order = {});

// A run of free join numbers; `last` is none for the open end.
struct JoinRange {
    std::uint64_t first = 1;
    std::optional<std::uint64_t> last;
    bool operator==(const JoinRange&) const = default;
};

// The numbers from 1 up that none of `used` takes, as runs; the last one is
// open. Numbers below 1 take nothing. The first run starts at the lowest free
// number.
std::vector<JoinRange> freeJoinRanges(std::vector<JoinNumber> used);

// "1–40, 57–…": runs joined by ", ", a run of one number as that number.
std::string joinRangesText(std::span<const JoinRange> ranges);

} // namespace norel
