#pragma once

#include "validation/validation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norel::testing {

inline Json parse(std::string_view text) {
    return Json::parse(text);
}

// Validates a document that must be walkable; an unwalkable one fails the test.
inline IssueList validate(const Json& document, std::string_view zoneName = "Salon",
                          std::string_view zoneFilename = "Salon") {
    std::optional<IssueList> issues = validateZone(zoneName, zoneFilename, document);
    EXPECT_TRUE(issues.has_value()) << document.dump();
    return issues.value_or(IssueList{});
}

inline IssueList validateText(std::string_view text) {
    return validate(parse(text));
}

inline std::vector<std::string> idsOf(const IssueList& issues) {
    std::vector<std::string> ids;
    ids.reserve(issues.size());
    for (const ValidationIssue& issue : issues)
        ids.push_back(issue.id);
    return ids;
}

inline std::vector<std::string> idsOf(std::string_view text) {
    return idsOf(validateText(text));
}

// A zone whose own fields raise nothing, around the given `devices` member text.
inline std::string zoneWithDevices(std::string_view devices) {
    std::string text = R"({"zone_id": 1, "room_name": "Salon", "ws_url": "wss://hub", "devices": )";
    text.append(devices).append("}");
    return text;
}

} // namespace norel::testing
