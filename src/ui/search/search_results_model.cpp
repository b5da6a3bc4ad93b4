/*
 * Turns search results into a flat list model: each zone group becomes a header row followed by
 * one row per hit, and each row's texts (kind, owner, field label, value with emphasis in UTF-16
 * positions, join group) are built on demand in rowText. The delegate paints from rowText, the
 * overlay moves among hit rows with the next, previous and last hit helpers, and data joins the
 * same texts for accessibility and tooltips.
 */
#include "ui/search/search_results_model.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"

#include <string_view>
#include <tuple>
#include <utility>

namespace norel::ui {

namespace {

// A field's label: the one its panel shows for a text or a preset's join, a
// join's own member otherwise (as the files and the join map name it).
QString fieldLabel(const SearchHit& hit) {
    // Falls back to the member's own name for any place or member not matched below, such as
    // global commands.
    const std::string_view member = hit.member();
    switch (hit.place()) {
    case SearchPlace::ZoneEntry:
        if (member == key::name)
            return t("form.name");
        if (member == key::filename)
            return t("form.filename");
        return t("form.icon");
    case SearchPlace::ZoneDocument:
        return t(member == key::roomName ? "zone.roomName" : "zone.wsUrl");
    case SearchPlace::VideoSource:
        if (member == key::id)
            return toQString(text::idLabel);
        return t(member == key::name ? "video.name" : "form.icon");
    case SearchPlace::GlobalCommands:
        break;
    case SearchPlace::Device:
        if (member == key::name) {
            // A device's name takes the label of the panel its record belongs to; any other panel
            // gets the lights label.
            switch (hit.record().panel) {
            case SelectionType::lightPresets:
                return t("presets.name");
            case SelectionType::blinds:
                return t("blinds.name");
            case SelectionType::audio:
                return t("audio.name");
            case SelectionType::video:
                return t("video.name");
            case SelectionType::hvac:
                return t("hvac.name");
            default:
                return t("lights.name");
            }
        }
        if (member == key::joinId)
            return t("presets.joinId");
        if (member == key::icon)
            return t("presets.icon");
        break;
    }
    return toQString(std::string(member));
}

// The kind's emoji and word.
std::pair<QString, QString> kindText(const SearchHit& hit) {
    switch (hit.place()) {
    case SearchPlace::ZoneEntry:
        return {toQString(text::registryEmoji), t("sidebar.zonesConfig")};
    case SearchPlace::ZoneDocument:
        return {toQString(text::openZoneEmoji), t("search.zone")};
    case SearchPlace::VideoSource:
        return {toQString(findDeviceKind(SelectionType::video)->emoji), t("search.source")};
    case SearchPlace::Device:
    case SearchPlace::GlobalCommands:
        break;
    }
    // Devices and global commands take the kind of their record's panel; a panel with no kind
    // gives an empty emoji and word.
    const DeviceKind* kind = findDeviceKind(hit.record().panel);
    return kind ? std::pair{toQString(kind->emoji), t(kind->labelKey)} : std::pair<QString, QString>{};
}

// The length in UTF-16 of the first `bytes` bytes of a UTF-8 text.
int utf16Length(const std::string& text, std::size_t bytes) {
    // Converts byte offsets to Qt positions: in "é1" byte 2 is position 1; a byte count past the
    // end is clamped to the text's size.
    return int(QString::fromUtf8(text.data(), qsizetype(std::min(bytes, text.size()))).size());
}

} // namespace

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractListModel(parent) {}

void SearchResultsModel::setResults(SearchResults results) {
    beginResetModel();
    m_results = std::move(results);
    m_rows.clear();
    // Reserves count plus one header per group: groups of 2 and 1 hits give rows header, (0,0),
    // (0,1), header, (1,0).
    m_rows.reserve(m_results.count + m_results.groups.size());
    for (std::size_t g = 0; g < m_results.groups.size(); ++g) {
        m_rows.push_back({g, -1});
        for (std::size_t h = 0; h < m_results.groups[g].hits.size(); ++h)
            m_rows.push_back({g, int(h)});
    }
    endResetModel();
}

void SearchResultsModel::retranslate() {
    // Texts come from the catalogue in rowText, so marking every row changed repaints them in the
    // new language.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
    // Headers are neither enabled nor selectable, so a header cannot be clicked or selected.
    if (!hitAt(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

const SearchHit* SearchResultsModel::hitAt(int row) const {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].hit < 0)
        return nullptr;
    const Row& r = m_rows[std::size_t(row)];
    // The pointer points into m_results and holds until the next setResults.
    return &m_results.groups[r.group].hits[std::size_t(r.hit)];
}

int SearchResultsModel::nextHitRow(int row) const {
    // Starts after row, so -1 yields the first hit.
    for (int r = row + 1; r < int(m_rows.size()); ++r)
        if (m_rows[std::size_t(r)].hit >= 0)
            return r;
    return -1;
}

int SearchResultsModel::previousHitRow(int row) const {
    // row is clamped to the row count, which lets lastHitRow pass the count itself to search from
    // the end.
    for (int r = std::min(row, int(m_rows.size())) - 1; r >= 0; --r)
        if (m_rows[std::size_t(r)].hit >= 0)
            return r;
    return -1;
}

int SearchResultsModel::lastHitRow() const {
    return previousHitRow(int(m_rows.size()));
}

SearchResultsModel::RowText SearchResultsModel::rowText(int row) const {
    RowText text;
    if (row < 0 || row >= int(m_rows.size()))
        return text;
    const Row& r = m_rows[std::size_t(row)];
    const SearchGroup& group = m_results.groups[r.group];
    if (r.hit < 0) {
        text.header = true;
        text.emoji = toQString(text::closedZoneEmoji);
        text.zone = toQString(group.zoneName);
        text.count = int(group.hits.size());
        return text;
    }
    const SearchHit& hit = group.hits[std::size_t(r.hit)];
    // Kept in a local: both the shown text and the emphasis offsets are taken from the same
    // string.
    const std::string value = hit.value();
    std::tie(text.emoji, text.kind) = kindText(hit);
    text.owner = toQString(hit.owner());
    text.field = fieldLabel(hit);
    text.value = toQString(value);
    for (const auto& [begin, end] : hit.emphasis) {
        const int start = utf16Length(value, begin);
        text.emphasis.append({start, utf16Length(value, end) - start});
    }
    // Only digital and ushort joins get a badge; any other group leaves it empty and the delegate
    // draws none.
    if (hit.group() == key::digital)
        text.group = t("search.digital");
    else if (hit.group() == key::ushort)
        text.group = t("search.analog");
    return text;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole))
        return {};
    const RowText text = rowText(index.row());
    // A header reads as its zone and count, e.g. "Lobby (3)".
    if (text.header)
        return QStringLiteral("%1 (%2)").arg(text.zone).arg(text.count);
    QStringList parts{text.emoji + QLatin1Char(' ') + text.kind};
    if (!text.owner.isEmpty())
        parts.append(text.owner);
    parts.append(text.field + QStringLiteral(": ") + text.value);
    if (!text.group.isEmpty())
        parts.append(text.group);
    // Hit parts are joined with a middle dot, the emoji and kind sharing the first part.
    return parts.join(QStringLiteral(" · "));
}

} // namespace norel::ui
