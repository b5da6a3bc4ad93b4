/*
 * Walks one zone document in a fixed order and appends an issue for each missing or malformed
 * value: the room name, address and zone id first, then each device list kind by kind, then the
 * light presets, then the global commands. A Validator holds the zone's Location and the caller's
 * issue list. Each device or source gets a child Location whose id prefix and path extend its
 * parent's, and each issue id is that prefix plus a suffix. A check that meets an unreadable shape
 * returns false, and validateZone then gives nullopt instead of the partial list. countIssues
 * tallies issues by the two severity strings the validator writes.
 */
#include "validation/validation.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "validation/rule_tables.h"
#include "validation/value_tests.h"

#include <array>
#include <charconv>
#include <span>

namespace norel {

namespace {

constexpr std::string_view kErrorSeverity = "error";
constexpr std::string_view kWarningSeverity = "warning";
constexpr std::string_view kPathSeparator = " > ";

constexpr std::string_view kNameMissing = "Nom manquant";

const DeviceKind& kindOf(SelectionType type) {
    return *findDeviceKind(type); // every type named here is a device kind
}

constexpr std::string_view kSourceIdPart = "-source-";
constexpr std::string_view kSourceFallbackWord = "Source #";

// Writes the value in base 10 with no sign or separator, e.g. 12 appends "12"; only the span up to
// `end` is appended.
void appendDecimal(std::string& out, std::size_t value) {
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ec; // 24 characters always hold a size_t
    out.append(digits.data(), end);
}

// Builds the result in one allocation; used for issue ids (prefix plus suffix) and the global
// commands' id prefix.
std::string joined(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}

// The id prefix and path shared by every issue of one device or source.
struct Location {
    std::string idPrefix;
    std::string path;
};

// The id prefix is the parent prefix, then idPart, then the index counted from 0. The path is the
// parent path, an optional separator and segment, then a separator and the displayed name.
// Example: under a video zone with prefix P and path Q, source 2 with no segment and name "Source
// #3" gives prefix "P-source-2" and path "Q > Source #3".
Location childLocation(const Location& parent, std::string_view idPart, std::size_t index,
                       std::string_view pathSegment, const std::string& displayed) {
    Location out;
    // The extra 20 characters cover the most decimal digits a 64-bit size_t can take.
    out.idPrefix.reserve(parent.idPrefix.size() + idPart.size() + 20);
    out.idPrefix.append(parent.idPrefix).append(idPart);
    appendDecimal(out.idPrefix, index);
    const bool hasSegment = !pathSegment.empty();
    // Two separators are reserved when a segment is present (one before the segment, one before
    // the name), one otherwise; this only reserves, and the appends below decide the text.
    out.path.reserve(parent.path.size() + pathSegment.size() + displayed.size() +
                     (hasSegment ? 2 : 1) * kPathSeparator.size());
    out.path.append(parent.path);
    if (hasSegment)
        out.path.append(kPathSeparator).append(pathSegment);
    out.path.append(kPathSeparator).append(displayed);
    return out;
}

// Walks one document; every check returns false when the document has a shape
// that cannot be validated, which ends the walk.
class Validator {
  public:
    // The zone's Location takes the file name as its id prefix and the zone name as its path, so
    // every issue id starts with the file name.
    Validator(std::string_view zoneName, std::string_view zoneFilename, IssueList& out)
        : m_zone{std::string(zoneFilename), std::string(zoneName)}, m_zoneFilename(zoneFilename),
          m_issues(out) {}

    // A null document or a false from checkZone ends the walk with false. A falsy or absent
    // `devices` ends it with true, so such a zone keeps only its zone-level issues.
    bool run(const Json& document) {
        if (document.is_null())
            return false;
        if (!checkZone(document))
            return false;
        const Json* devices = findMember(document, key::devices);
        if (values::isFalsy(devices))
            return true;
        return checkDevices(*devices);
    }

  private:
    // Severity is always one of the two constants countIssues compares against. m_zoneFilename
    // views the caller's string, which must outlive the Validator.
    void add(const Location& at, std::string_view suffix, std::string_view field, bool error,
             std::string_view message) {
        ValidationIssue& issue = m_issues.emplace_back();
        issue.id = joined(at.idPrefix, suffix);
        issue.path = at.path;
        issue.field = field;
        issue.message = message;
        issue.severity = error ? kErrorSeverity : kWarningSeverity;
        issue.zoneFilename = m_zoneFilename;
    }

    // Applies the text test; false when the value can be read by no test.
    bool checkText(const Location& at, const Json& record, std::string_view member, std::string_view suffix,
                   bool error, std::string_view message) {
        // Missing records an issue but still returns true so the walk goes on; only Unreadable, a
        // non-falsy value that is not text such as 5 or an object, stops it.
        switch (values::textTest(findMember(record, member))) {
        case values::TextVerdict::Present:
            return true;
        case values::TextVerdict::Missing:
            add(at, suffix, member, error, message);
            return true;
        case values::TextVerdict::Unreadable:
            break;
        }
        return false;
    }

    // Each rule reads commands > group > field. When the commands object or the group is absent,
    // every rule's join reads as missing, so a record with no commands gets one issue per rule.
    // This check never stops the walk.
    void checkJoins(const Location& at, const Json& record, std::span<const rules::JoinRule> joinRules) {
        const Json* commands = findMember(record, key::commands);
        for (const rules::JoinRule& rule : joinRules) {
            const Json* group = commands ? findMember(*commands, rule.group) : nullptr;
            const Json* join = group ? findMember(*group, rule.field) : nullptr;
            if (values::joinMissing(join))
                add(at, rule.suffix, rule.field, rule.error, rule.message);
        }
    }

    bool checkZone(const Json& document) {
        // The room name comes first: an unreadable one returns before the address is read, and no
        // issue is added for it.
        if (!checkText(m_zone, document, key::roomName, "-room_name", true, "Nom de la pièce manquant"))
            return false;
        const Json* wsUrl = findMember(document, key::wsUrl);
        switch (values::textTest(wsUrl)) {
        case values::TextVerdict::Missing:
            add(m_zone, "-ws_url", key::wsUrl, true, "URL WebSocket manquante");
            break;
        case values::TextVerdict::Present:
            // Present implies the value is text, so get_ref reads a string here.
            if (!isWebSocketUrl(wsUrl->get_ref<const std::string&>()))
                add(m_zone, "-ws_url-invalid", key::wsUrl, false,
                    "URL WebSocket invalide (doit commencer par ws:// ou wss://)");
            break;
        case values::TextVerdict::Unreadable:
            return false;
        }
        // Only absent or null count as missing here, so a zone_id of 0, false or "" passes.
        if (values::presenceMissing(findMember(document, key::zoneId)))
            add(m_zone, "-zone_id", key::zoneId, true, "ID de zone manquant");
        return true;
    }

    // The list of a device kind: nullptr when it is to be skipped, false when
    // it is neither a list nor a value that skips it.
    static bool deviceList(const Json& devices, std::string_view listKey, const Json::array_t*& list) {
        // The output is reset first so the caller can tell three results apart: skip (true with a
        // null list), a list (true with a non-null list) and an unreadable shape (false). Example:
        // a list key holding 0 skips, while an object or "x" returns false.
        list = nullptr;
        const Json* value = findMember(devices, listKey);
        if (values::isFalsy(value))
            return true;
        if (!value->is_array())
            return false;
        list = &value->get_ref<const Json::array_t&>();
        return true;
    }

    bool checkDevices(const Json& devices) {
        // Kinds run in deviceRules order (lights, blinds, audio, video, HVAC), then presets, then
        // global, and the issue list follows that order. The first unreadable list or record
        // returns at once.
        for (const rules::KindRules& kindRules : rules::deviceRules) {
            const Json::array_t* list = nullptr;
            if (!deviceList(devices, kindOf(kindRules.kind).listKey, list))
                return false;
            if (list && !checkKind(kindRules, *list))
                return false;
        }
        const DeviceKind& presetKind = kindOf(SelectionType::lightPresets);
        const Json::array_t* presets = nullptr;
        if (!deviceList(devices, presetKind.listKey, presets))
            return false;
        if (presets) {
            for (std::size_t i = 0; i < presets->size(); ++i) {
                if (!checkPreset(presetKind, (*presets)[i], i))
                    return false;
            }
        }
        const DeviceKind& globalKind = kindOf(SelectionType::global);
        const Json* global = findMember(devices, globalKind.listKey);
        if (!values::isFalsy(global)) {
            // The global object is not a list, so its location has no index: the id prefix is the
            // zone prefix plus the kind's id part, and the path is the zone path plus the kind's
            // segment. Its joins are warnings only, since globalJoins marks none as an error.
            const Location at{joined(m_zone.idPrefix, globalKind.issueIdPart),
                              std::string(m_zone.path).append(kPathSeparator).append(globalKind.pathSegment)};
            checkJoins(at, *global, rules::globalJoins);
        }
        return true;
    }

    bool checkKind(const rules::KindRules& kindRules, const Json::array_t& list) {
        const DeviceKind& kind = kindOf(kindRules.kind);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& record = list[i];
            // A null record ends the whole walk. The display name is worked out before the name
            // check, so a record with a missing name is located by the kind's fallback word and
            // its position counted from 1.
            if (record.is_null())
                return false;
            const Location at = childLocation(m_zone, kind.issueIdPart, i, kind.pathSegment,
                                              displayName(record, kind.fallbackWord, i));
            if (!checkText(at, record, key::name, "-name", false, kNameMissing))
                return false;
            checkJoins(at, record, kindRules.joins);
            // RGB joins are checked when is_rgb is truthy by isFalsy's rule: 1 or "yes" count as
            // RGB, while 0, "" or false do not.
            if (kindRules.kind == SelectionType::lights && !values::isFalsy(findMember(record, key::isRgb)))
                checkJoins(at, record, rules::rgbJoins);
            if (kindRules.kind == SelectionType::video && !checkSources(at, record))
                return false;
        }
        return true;
    }

    bool checkSources(const Location& videoZone, const Json& record) {
        const Json* sources = findMember(record, key::sources);
        if (values::isFalsy(sources))
            return true;
        if (sources->is_string())
            return false; // a non-empty text; the empty one is falsy
        if (!sources->is_array())
            return true; // no other shape holds sources: there are none to check
        const auto& list = sources->get_ref<const Json::array_t&>();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& source = list[i];
            // A null source ends the walk just as a null device does.
            if (source.is_null())
                return false;
            const Location at =
                childLocation(videoZone, kSourceIdPart, i, {}, displayName(source, kSourceFallbackWord, i));
            // The id is tested before the name, so an id issue is already recorded even when an
            // unreadable name then ends the walk.
            if (values::presenceMissing(findMember(source, key::id)))
                add(at, "-id", key::id, true, "ID de source manquant");
            if (!checkText(at, source, key::name, "-name", false, "Nom de source manquant"))
                return false;
        }
        return true;
    }

    bool checkPreset(const DeviceKind& kind, const Json& record, std::size_t index) {
        // Presets test the name, then the presence of join_id (only absent or null count as
        // missing, unlike device joins), then the icon. The icon's verdict becomes the return
        // value.
        if (record.is_null())
            return false;
        const Location at = childLocation(m_zone, kind.issueIdPart, index, kind.pathSegment,
                                          displayName(record, kind.fallbackWord, index));
        if (!checkText(at, record, key::name, "-name", false, "Nom du preset manquant"))
            return false;
        if (values::presenceMissing(findMember(record, key::joinId)))
            add(at, "-join_id", key::joinId, true, "ID Crestron 'join_id' manquant");
        return checkText(at, record, key::icon, "-icon", false, "Icône SF Symbol manquante");
    }

    const Location m_zone;
    const std::string_view m_zoneFilename;
    IssueList& m_issues;
};

} // namespace

// Issues gathered before a false return are dropped with the local list, so the caller gets either
// every issue or nullopt.
std::optional<IssueList> validateZone(std::string_view zoneName, std::string_view zoneFilename,
                                      const Json& document) {
    IssueList issues;
    Validator validator(zoneName, zoneFilename, issues);
    if (!validator.run(document))
        return std::nullopt;
    return issues;
}

// An issue whose severity is neither of the two strings is counted in neither tally.
IssueCounts countIssues(const IssueList& issues) {
    IssueCounts counts;
    for (const ValidationIssue& issue : issues) {
        if (issue.severity == kErrorSeverity)
            ++counts.errors;
        else if (issue.severity == kWarningSeverity)
            ++counts.warnings;
    }
    return counts;
}

bool isWebSocketUrl(std::string_view text) {
    return text.starts_with("ws://") || text.starts_with("wss://");
}

// Example: with no name, fallback "Source #" and index 2, the result is "Source #3". A name of "
// " is non-empty text and is returned as it is, even though textTest counts it as missing.
std::string displayName(const Json& record, std::string_view fallbackWord, std::size_t index) {
    const Json* name = findMember(record, key::name);
    if (name && name->is_string() && !name->get_ref<const std::string&>().empty())
        return name->get_ref<const std::string&>();
    // Any other name, including a non-text one that validation refuses, falls back.
    std::string out;
    out.reserve(fallbackWord.size() + 20);
    out.append(fallbackWord);
    appendDecimal(out, index + 1);
    return out;
}

} // namespace norel
