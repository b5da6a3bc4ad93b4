#pragma once

#include "validation/validation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Which of a zone's issues each device card shows. Every function reads the
// issue list once, so a panel of many cards stays cheap to redraw; each card's
// issues keep the order of the zone's list.
namespace norel::ui {

using CardIssues = std::vector<const ValidationIssue*>;

// Cards of lights, blinds, audio zones and HVAC units: the issues whose path
// ends with " > ", the kind word, " > " and the card's display name. Matching
// is on whole segments, so "Spot" never takes the issues of "Spot 2"; the
// zone name at the head of the path is not compared.
std::vector<CardIssues> matchDeviceIssues(const IssueList& issues, std::string_view kindWord,
                                          const std::vector<std::string>& displayNames);

// Video zone cards: as devices under the kind word "Video", plus the issues
// whose path continues past the display name (those of its sources).
std::vector<CardIssues> matchVideoIssues(const IssueList& issues,
                                         const std::vector<std::string>& displayNames);

// Light preset cards: the issues whose id holds "-preset-", the preset's
// index and a hyphen, so preset 2 never takes the issues of preset 11.
std::vector<CardIssues> matchPresetIssues(const IssueList& issues, std::size_t presetCount);

// The global commands card: the issues whose path has exactly two segments,
// the second being "Global".
CardIssues matchGlobalIssues(const IssueList& issues);

} // namespace norel::ui
