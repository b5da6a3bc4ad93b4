/*
 * Turns the loaded zones of a workspace into norel-check's issue report, as text or as JSON. Both
 * renderers walk state.loadedZones in its iteration order and list each zone's load error and
 * validation issues. Both end with totals from countTotals, so the text summary line and the JSON
 * "errors" and "warnings" fields agree.
 */
#include "tools/check_report.h"

#include "model/json.h"
#include "model/members.h"

namespace norel::tools {

namespace {

std::string plural(int count, const char* word) {
    // Adds "s" to every count but 1, so 0 gives "0 errors" and 1 gives "1 error".
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Output that is valid UTF-8 even where a file held something else.
std::string dumpJson(const Json& value, int indent) {
    // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD instead of
    // making dump throw; ensure_ascii is off, so other text is written unescaped.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace

CheckTotals countTotals(const WorkspaceState& state) {
    CheckTotals totals;
    for (const auto& [id, zone] : state.loadedZones) {
        if (zone->loadError)
            ++totals.errors;
        // The issue list is dereferenced without a check, so every loaded zone must hold one,
        // empty when it has no issues.
        for (const ValidationIssue& issue : *zone->errors) {
            if (issue.severity == "error")
                ++totals.errors;
            // Severity must match exactly; any other string is listed in the reports but adds to
            // neither total.
            if (issue.severity == "warning")
                ++totals.warnings;
        }
    }
    return totals;
}

std::string renderText(const WorkspaceState& state) {
    std::string out;
    for (const auto& [id, zone] : state.loadedZones) {
        const std::string name = memberText(zone->config, "name");
        out += "Zone " + std::to_string(id) + ": " + name + " (" + memberText(zone->config, "filename") +
               ".json)\n";
        // A load error is printed as an error line under the zone's name, and countTotals counts
        // it as one error.
        if (zone->loadError)
            out += "  error " + name + ": " + *zone->loadError + "\n";
        for (const ValidationIssue& issue : *zone->errors)
            out += "  " + issue.severity + " " + issue.path + ": " + issue.message + "\n";
    }
    const CheckTotals totals = countTotals(state);
    out += plural(totals.errors, "error") + ", " + plural(totals.warnings, "warning") + "\n";
    return out;
}

std::string renderJson(const WorkspaceState& state) {
    Json zones = Json::array();
    for (const auto& [id, zone] : state.loadedZones) {
        Json issues = Json::array();
        for (const ValidationIssue& issue : *zone->errors) {
            issues.push_back(Json{{"id", issue.id},
                                  {"path", issue.path},
                                  {"field", issue.field},
                                  {"message", issue.message},
                                  {"severity", issue.severity},
                                  {"zoneFilename", issue.zoneFilename}});
        }
        zones.push_back(Json{{"id", memberOrNull(zone->config, "id")},
                             {"name", memberOrNull(zone->config, "name")},
                             {"filename", memberOrNull(zone->config, "filename")},
                             {"loadError", zone->loadError ? Json(*zone->loadError) : Json(nullptr)},
                             {"issues", std::move(issues)}});
    }
    const CheckTotals totals = countTotals(state);
    const Json report{{"zones", std::move(zones)}, {"errors", totals.errors}, {"warnings", totals.warnings}};
    return dumpJson(report, 2) + "\n";
}

} // namespace norel::tools
