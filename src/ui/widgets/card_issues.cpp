/*
 * Sorts a zone's validation issues into one list per card by reading the text of each issue's path
 * or id. Each match function sizes its result to the card count and walks the issue list once. It
 * hands every candidate name it finds to addToCards, which uses a name-to-positions index so that
 * cards sharing a display name all get the issue. Because one issue is finished before the next
 * begins, an issue's entries in a card's list are always adjacent, so comparing with the list's
 * last entry is enough to drop repeats.
 */
#include "ui/widgets/card_issues.h"

#include <string>
#include <unordered_map>

namespace norel::ui {

namespace {

// Segment separator in issue paths; each marker and the global suffix are built around it.
constexpr std::string_view separator = " > ";

using NameIndex = std::unordered_map<std::string_view, std::vector<std::size_t>>;

// Keys are views into `names`, so the vector must outlive the index; a name used by cards 1 and 4
// maps to {1, 4}.
NameIndex indexNames(const std::vector<std::string>& names) {
    NameIndex index;
    index.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        index[names[i]].push_back(i);
    return index;
}

// Adds the issue to every card named `candidate`; an issue is added to a card
// once even when several readings of its path name that card.
void addToCards(const NameIndex& names, std::string_view candidate, const ValidationIssue& issue,
                std::vector<CardIssues>& cards) {
    // Only exact, whole-string matches count; a candidate that names no card adds nothing.
    auto it = names.find(candidate);
    if (it == names.end())
        return;
    for (std::size_t card : it->second) {
        auto& list = cards[card];
        // Checking only back() works because every push for one issue happens before the next
        // issue is read.
        if (list.empty() || list.back() != &issue)
            list.push_back(&issue);
    }
}

// Calls f(rest) for every place where `marker` (" > Kind > ") occurs in the
// path, with the text that follows it.
template <typename F> void forEachAfter(std::string_view path, std::string_view marker, F&& f) {
    // Each search restarts one character past the previous hit, so overlapping markers are found:
    // "Z > Light > Light > Spot" with " > Light > " tries both "Light > Spot" and "Spot".
    for (std::size_t pos = path.find(marker); pos != std::string_view::npos; pos = path.find(marker, pos + 1))
        f(path.substr(pos + marker.size()));
}

} // namespace

std::vector<CardIssues> matchDeviceIssues(const IssueList& issues, std::string_view kindWord,
                                          const std::vector<std::string>& displayNames) {
    std::vector<CardIssues> cards(displayNames.size());
    const NameIndex names = indexNames(displayNames);
    // For kindWord "Light" the marker is " > Light > ", so the whole text after it must equal a
    // display name.
    const std::string marker = std::string(separator) + std::string(kindWord) + std::string(separator);
    for (const auto& issue : issues)
        forEachAfter(issue.path, marker,
                     [&](std::string_view rest) { addToCards(names, rest, issue, cards); });
    return cards;
}

std::vector<CardIssues> matchVideoIssues(const IssueList& issues,
                                         const std::vector<std::string>& displayNames) {
    std::vector<CardIssues> cards(displayNames.size());
    const NameIndex names = indexNames(displayNames);
    const std::string marker = std::string(separator) + "Video" + std::string(separator);
    for (const auto& issue : issues)
        forEachAfter(issue.path, marker, [&](std::string_view rest) {
            // The name may end the path, or be followed by the source's segments.
            addToCards(names, rest, issue, cards);
            // Tries every prefix that ends before a separator: for rest "TV > Src > 2" the
            // candidates are "TV > Src > 2", "TV" and "TV > Src".
            for (std::size_t cut = rest.find(separator); cut != std::string_view::npos;
                 cut = rest.find(separator, cut + 1))
                addToCards(names, rest.substr(0, cut), issue, cards);
        });
    return cards;
}

std::vector<CardIssues> matchPresetIssues(const IssueList& issues, std::size_t presetCount) {
    std::vector<CardIssues> cards(presetCount);
    constexpr std::string_view marker = "-preset-";
    for (const auto& issue : issues) {
        const std::string_view id = issue.id;
        forEachAfter(id, marker, [&](std::string_view rest) {
            std::size_t digits = 0;
            // Counts the leading decimal digits of the text after "-preset-".
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
                ++digits;
            // Needs at least one digit and a hyphen right after them; "-preset-", "-preset-x" and
            // a trailing "-preset-12" are all skipped.
            if (digits == 0 || digits >= rest.size() || rest[digits] != '-')
                return;
            // The index as the validator writes it: plain decimal, no leading zero.
            if (digits > 1 && rest[0] == '0')
                return;
            // At most 18 digits keeps the value below 10^18, which fits a 64-bit std::size_t.
            if (digits > 18)
                return;
            std::size_t index = 0;
            // "-preset-11-name" gives index 11; with presetCount 12 it goes to the last card, and
            // with 11 it is dropped below.
            for (std::size_t i = 0; i < digits; ++i)
                index = index * 10 + std::size_t(rest[i] - '0');
            if (index >= presetCount)
                return;
            auto& list = cards[index];
            if (list.empty() || list.back() != &issue)
                list.push_back(&issue);
        });
    }
    return cards;
}

CardIssues matchGlobalIssues(const IssueList& issues) {
    CardIssues card;
    const std::string suffix = std::string(separator) + "Global";
    for (const auto& issue : issues) {
        const std::string_view path = issue.path;
        // A path with no separator has a single segment and cannot belong to the global card.
        const std::size_t first = path.find(separator);
        if (first == std::string_view::npos)
            continue;
        // A second separator means three or more segments, so "Kitchen > Global > x" is skipped.
        if (path.find(separator, first + 1) != std::string_view::npos)
            continue;
        // substr(first) keeps the separator, so "Kitchen > Global" is compared as " > Global" and
        // matches.
        if (path.substr(first) == suffix)
            card.push_back(&issue);
    }
    return card;
}

} // namespace norel::ui
