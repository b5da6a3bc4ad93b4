/*
 * Builds the join map's rows from a JoinReport. setReport records, for each join, the conflict it
 * belongs to and resets the row order. applySort fills m_order with report places in the chosen
 * order. Every later lookup goes row → place → join, through m_order. sort() reorders the rows
 * while keeping persistent indexes on the same joins, and languageChanged() tells views to fetch
 * header and cell texts again.
 */
#include "ui/joinmap/join_table_model.h"

#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/project_joins.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace norel::ui {

namespace {

// The other uses a cell names, and its tooltip.
constexpr std::size_t kNamedInCell = 3;
// Past this many other uses, the tooltip ends with a count of the rest.
constexpr std::size_t kNamedInToolTip = 20;

const QString kWarningSign = QStringLiteral("⚠️");

constexpr const char* kHeaderKeys[] = {"joins.zone",  "joins.device", "joins.command",
                                       "joins.group", "joins.join",   "joins.otherUses"};

} // namespace

JoinTableModel::JoinTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_errorColour(tokenColor("accent-red")) {}

void JoinTableModel::setReport(JoinReport report) {
    beginResetModel();
    m_report = std::move(report);
    // Every place starts as no conflict. A place listed in more than one conflict keeps the last
    // one's index.
    m_conflictOf.assign(m_report.joins.size(), -1);
    for (std::size_t c = 0; c < m_report.conflicts.size(); ++c)
        for (const std::size_t place : m_report.conflicts[c].uses)
            m_conflictOf[place] = static_cast<int>(c);
    // m_order becomes the identity permutation 0..n-1, so it holds each place of the new report
    // exactly once.
    m_order.resize(m_report.joins.size());
    std::iota(m_order.begin(), m_order.end(), std::size_t{0});
    // The sort column and order from before the reset are applied to the new rows.
    applySort();
    endResetModel();
}

int JoinTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int JoinTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString JoinTableModel::othersText(std::size_t place, std::size_t named) const {
    // A join that is in no conflict has an empty cell and no tooltip.
    const int conflict = m_conflictOf[place];
    if (conflict < 0)
        return {};
    const std::vector<std::size_t>& uses = m_report.conflicts[std::size_t(conflict)].uses;
    QString text;
    std::size_t shown = 0;
    for (const std::size_t other : uses) {
        if (other == place)
            continue;
        if (shown == named)
            break;
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        const JoinUse& use = m_report.joins[other];
        // Plain names: a row of a conflict of a hundred uses stays light to draw.
        text += joinUseText(m_report.zones[use.zone].name, use, false);
        ++shown;
    }
    // The count of uses left unnamed, not counting this join itself. For example, a conflict of 5
    // uses shown in a cell naming 3 gives 5 - 1 - 3 = 1, so the text ends with "; " and the
    // moreUses text with count 1.
    const std::size_t more = uses.size() - 1 - shown;
    if (more > 0)
        text += QStringLiteral("; ") + t("joins.moreUses", {{"count", QString::number(more)}});
    // The same sign EmojiRole gives for this cell, so a view can draw it apart from the text.
    return kWarningSign + QLatin1Char(' ') + text;
}

QVariant JoinTableModel::data(const QModelIndex& index, int role) const {
    // Indexes from before a reset can point past the current rows.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The row is mapped to its place in the report, so the cells follow the current sort.
    const std::size_t at = place(index.row());
    const JoinUse& use = m_report.joins[at];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ZoneColumn:
            return toQString(m_report.zones[use.zone].name);
        case DeviceColumn:
            return joinDeviceText(use);
        case CommandColumn:
            return toQString(use.command);
        case GroupColumn:
            return joinGroupText(use.group);
        case JoinColumn:
            return toQString(use.join.text());
        case OthersColumn:
            return othersText(at, kNamedInCell);
        default:
            return {};
        }
    case EmojiRole:
        if (index.column() == DeviceColumn)
            return joinDeviceEmoji(use);
        // Only the device cell and the other-uses cell of a conflicting join begin with an emoji.
        return index.column() == OthersColumn && m_conflictOf[at] >= 0 ? QVariant(kWarningSign) : QVariant();
    case Qt::ToolTipRole:
        // The whole list of other uses, however narrow the column.
        return index.column() == OthersColumn ? QVariant(othersText(at, kNamedInToolTip)) : QVariant();
    case Qt::ForegroundRole:
        // Every cell of a conflicting row takes the error colour, not only the other-uses cell.
        return m_conflictOf[at] >= 0 ? QVariant(m_errorColour) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == JoinColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant JoinTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return t(kHeaderKeys[section]);
}

void JoinTableModel::sort(int column, Qt::SortOrder order) {
    // A negative column falls through to the conflicts-first order at the assignment below.
    if (column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Before reordering, the place under each persistent index is recorded, so it can be found
    // again after the sort.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> placesBefore;
    placesBefore.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        placesBefore.push_back(place(index.row()));
    m_sortColumn = column < 0 ? kConflictsFirst : column;
    m_sortOrder = order;
    applySort();
    // Persistent indexes (the current row, the selection) follow their joins.
    std::vector<int> rowOfPlace(m_order.size());
    // The inverse of m_order: for each place, the row that now shows it.
    for (std::size_t row = 0; row < m_order.size(); ++row)
        rowOfPlace[m_order[row]] = static_cast<int>(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(this->index(rowOfPlace[placesBefore[std::size_t(i)]], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void JoinTableModel::applySort() {
    // The report's order is the checker's: zone, group, number.
    std::sort(m_order.begin(), m_order.end());
    const auto& joins = m_report.joins;
    // Conflicts first, the uses of each one together (conflicts in the order
    // of their first use), then the other joins.
    const auto conflictFirst = [this](std::size_t a, std::size_t b) {
        // Non-conflicting joins rank as conflicts.size(), after every conflict.
        const auto rank = [this](std::size_t p) {
            return m_conflictOf[p] >= 0 ? std::size_t(m_conflictOf[p]) : m_report.conflicts.size();
        };
        return rank(a) < rank(b);
    };
    std::function<bool(std::size_t, std::size_t)> less;
    switch (m_sortColumn) {
    case ZoneColumn:
        less = [&joins](std::size_t a, std::size_t b) { return joins[a].zone < joins[b].zone; };
        break;
    case DeviceColumn:
        less = [&joins](std::size_t a, std::size_t b) {
            // A device without an index sorts as index 0 within its zone and kind.
            return std::tuple(joins[a].zone, std::string_view(joins[a].kind), joins[a].index.value_or(0)) <
                   std::tuple(joins[b].zone, std::string_view(joins[b].kind), joins[b].index.value_or(0));
        };
        break;
    case CommandColumn:
        less = [&joins](std::size_t a, std::size_t b) { return joins[a].command < joins[b].command; };
        break;
    case GroupColumn:
        less = [&joins](std::size_t a, std::size_t b) { return joins[a].group < joins[b].group; };
        break;
    case JoinColumn:
        less = [&joins](std::size_t a, std::size_t b) { return joins[a].join < joins[b].join; };
        break;
    default:
        // The conflicts-first order ignores m_sortOrder: it is always ascending.
        std::stable_sort(m_order.begin(), m_order.end(), conflictFirst);
        return;
    }
    // Swapping the comparator's arguments reverses the order, but ties still keep the report's
    // order rather than reversing it.
    if (m_sortOrder == Qt::DescendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&less](std::size_t a, std::size_t b) { return less(b, a); });
    else
        std::stable_sort(m_order.begin(), m_order.end(), less);
}

std::optional<int> JoinTableModel::rowOf(const JoinUse& use) const {
    // A linear search from the top; the first row with the same command wins.
    for (std::size_t row = 0; row < m_order.size(); ++row)
        if (m_report.joins[m_order[row]].sameCommand(use))
            return static_cast<int>(row);
    return std::nullopt;
}

void JoinTableModel::languageChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // With no rows, index(rowCount() - 1, …) would be invalid, so no dataChanged is sent.
    if (!m_order.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole});
}

} // namespace norel::ui
