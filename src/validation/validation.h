#pragma once

#include "model/json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norel {

struct ValidationIssue {
    std::string id;
    std::string path;
    std::string field;
    std::string message;
    std::string severity; // "error" or "warning"
    std::string zoneFilename;

    bool operator==(const ValidationIssue&) const = default;
};

using IssueList = std::vector<ValidationIssue>;

struct IssueCounts {
    int errors = 0;
    int warnings = 0;
    bool operator==(const IssueCounts&) const = default;
};

// The ordered issues of one zone document, or nullopt when the document has
// a shape that validation cannot walk (the zone then counts as invalid JSON).
std::optional<IssueList> validateZone(std::string_view zoneName, std::string_view zoneFilename,
                                      const Json& document);

IssueCounts countIssues(const IssueList& issues);

// True when the text, as stored, begins with "ws://" or "wss://".
bool isWebSocketUrl(std::string_view text);

// How a device or source is named in issue paths: its non-empty text name,
// else the kind's fallback word ("Lumière #") and its position from 1.
std::string displayName(const Json& record, std::string_view fallbackWord, std::size_t index);

} // namespace norel
