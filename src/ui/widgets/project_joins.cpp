#include "ui/widgets/project_joins.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "validation/validation.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <functional>

namespace norel::ui {

namespace {

constexpr JoinGroup kGroups[] = {JoinGroup::Digital, JoinGroup::Ushort};
// Tooltips name this many uses, then how many more there are.
constexpr std::size_t kNamedUses = 5;

const DeviceKind* kindOfList(std::string_view listKey) {
    for (const DeviceKind& kind : deviceKinds())
        if (listKey == kind.listKey)
            return &kind;
    return nullptr;
}

} // namespace

QString JoinConflicts::textFor(std::string_view group, std::string_view member) const {
    for (const Entry& entry : entries)
        if (entry.group == group && entry.member == member)
            return entry.text;
    return {};
}

ProjectJoins::ProjectJoins(const Workspace& workspace) : m_workspace(workspace) {}

namespace {

// The index's view of the zones: the first `withDocuments` with their document.
std::vector<JoinIndex::Zone> indexZones(const std::vector<LoadedZonePtr>& zones, std::size_t withDocuments) {
    std::vector<JoinIndex::Zone> out;
    out.reserve(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const LoadedZone& zone = *zones[i];
        out.push_back({memberOrNull(zone.config, key::id), memberText(zone.config, key::name),
                       i < withDocuments ? zone.data : nullptr});
    }
    return out;
}

} // namespace

const JoinIndex& ProjectJoins::index() {
    const auto& entries = m_workspace.state().loadedZones.entries();
    bool same = entries.size() == m_seen.size();
    for (std::size_t i = 0; same && i < entries.size(); ++i)
        same = entries[i].second == m_seen[i];
    if (same)
        return m_index;
    m_seen.clear();
    m_seen.reserve(entries.size());
    for (const auto& [id, zone] : entries)
        m_seen.push_back(zone);
    // Whatever a preparation already brought in, the index keeps: only the
    // zones that differ from it are read.
    m_index.update(indexZones(m_seen, m_seen.size()));
    m_preparing.clear();
    m_prepared = 0;
    return m_index;
}

bool ProjectJoins::prepareStep(std::size_t zones) {
    // Once made, the index follows an edit at the cost of the zone edited:
    // only a first making is prepared.
    const auto& entries = m_workspace.state().loadedZones.entries();
    if (!m_seen.empty() || entries.empty())
        return false;
    // An edit meanwhile changes one zone: what was prepared stays, and the
    // next update reads that zone again. Zones that came or went start it over.
    if (entries.size() != m_preparing.size())
        m_prepared = 0;
    m_preparing.clear();
    for (const auto& [id, zone] : entries)
        m_preparing.push_back(zone);
    m_prepared = std::min(m_preparing.size(), m_prepared + zones);
    if (m_prepared == m_preparing.size()) {
        index();
        return false;
    }
    m_index.update(indexZones(m_preparing, m_prepared));
    return true;
}

void ProjectJoins::clear() {
    m_seen.clear();
    m_preparing.clear();
    m_prepared = 0;
    m_index.update({});
}

std::optional<std::size_t> ProjectJoins::placeOf(ZoneId zone) {
    index();
    const auto& entries = m_workspace.state().loadedZones.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == zone)
            return i;
    return std::nullopt;
}

JoinConflicts ProjectJoins::recordConflicts(std::size_t place, const char* kind,
                                            std::optional<std::size_t> index, const Json& record) {
    JoinConflicts conflicts;
    const JoinIndex& joins = this->index();
    if (place >= joins.zoneCount())
        return conflicts;
    const auto check = [&](JoinGroup group, const std::string& member, const Json& value) {
        const std::optional<JoinNumber> join = JoinNumber::from(value);
        // The command itself is one use: a second one is a conflict.
        if (!join || joins.useCount(place, group, *join) < 2)
            return;
        const JoinUse self{place, kind, index, {}, group, member, *join};
        std::vector<const JoinUse*> uses = joins.othersUsing(self);
        // In registry order, and in file order within a zone (a zone's uses
        // are one array).
        std::sort(uses.begin(), uses.end(), [](const JoinUse* a, const JoinUse* b) {
            return a->zone != b->zone ? a->zone < b->zone : std::less<const JoinUse*>()(a, b);
        });
        std::vector<QString> others;
        others.reserve(uses.size());
        for (const JoinUse* other : uses)
            others.push_back(joinUseText(joins.zone(other->zone).name, *other));
        if (!others.empty())
            conflicts.entries.push_back({joinGroupName(group), member, joinConflictTooltip(self, others)});
    };
    if (std::string_view(kind) == key::lightPresets) {
        check(JoinGroup::Digital, key::joinId, memberOrNull(record, key::joinId));
        return conflicts;
    }
    const Json& commands = memberOrNull(record, key::commands);
    for (const JoinGroup group : kGroups) {
        const Json& members = memberOrNull(commands, joinGroupName(group));
        if (!members.is_object())
            continue;
        for (const auto& [member, value] : members.items())
            check(group, member, value);
    }
    return conflicts;
}

QKeySequence joinMapShortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_J);
}

QString joinGroupText(JoinGroup group) {
    return t(group == JoinGroup::Digital ? "joins.digital" : "joins.analog");
}

QString joinDeviceEmoji(const JoinUse& use) {
    const DeviceKind* kind = kindOfList(use.kind);
    return kind ? toQString(kind->emoji) : QString();
}

QString joinDeviceText(const JoinUse& use, bool withEmoji) {
    const DeviceKind* kind = kindOfList(use.kind);
    const QString emoji = kind && withEmoji ? toQString(kind->emoji) + QLatin1Char(' ') : QString();
    if (!use.index)
        return emoji + toQString(kind ? kind->pathSegment : use.kind);
    // Named as validation names it in paths, fallback word included.
    const std::string name =
        !use.device.empty() ? use.device
                            : std::string(kind ? kind->fallbackWord : "#") + std::to_string(*use.index + 1);
    return emoji + toQString(name);
}

QString joinUseText(const std::string& zoneName, const JoinUse& use, bool withEmoji) {
    static const QString separator = QStringLiteral(" › ");
    return toQString(zoneName) + separator + joinDeviceText(use, withEmoji) + separator +
           toQString(use.command);
}

QString joinConflictTooltip(const JoinUse& use, const std::vector<QString>& others) {
    QString html =
        t("joins.conflict", {{"join", toQString(use.join.text())}, {"group", joinGroupText(use.group)}})
            .toHtmlEscaped();
    for (std::size_t i = 0; i < others.size() && i < kNamedUses; ++i)
        html += QStringLiteral("<br>• ") + others[i].toHtmlEscaped();
    if (others.size() > kNamedUses)
        html += QStringLiteral("<br>") +
                t("joins.moreUses", {{"count", QString::number(others.size() - kNamedUses)}}).toHtmlEscaped();
    // One line per use, however long: a tooltip would wrap them narrowly.
    return QStringLiteral("<p style='white-space:pre'>") + html + QStringLiteral("</p>");
}

} // namespace norel::ui
