#pragma once

#include "validation/joins.h"

#include <QAbstractTableModel>
#include <QColor>
#include <cstddef>
#include <optional>
#include <vector>

namespace norel::ui {

// The rows of the join map: one per assigned join of a join space (zone,
// device, command, group, join, and the other uses of a conflicting
// number). Rows of conflicting joins come first unless the user sorts by a
// column; their text takes the theme's error colour.
class JoinTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        ZoneColumn,
        DeviceColumn,
        CommandColumn,
        GroupColumn,
        JoinColumn,
        OthersColumn,
        ColumnCount
    };
    // The order of the map when no column is chosen: conflicts first, then
    // as the checker lists joins (zone, group, number).
    static constexpr int kConflictsFirst = -1;
    // The emoji a cell's text begins with, followed by a space (the device's
    // kind, a conflict's warning sign); none for the other cells. A view may
    // draw it as a picture and the rest as text.
    static constexpr int EmojiRole = Qt::UserRole + 1;

    explicit JoinTableModel(QObject* parent = nullptr);

    // Shows the joins of `report`, in the order last chosen.
    void setReport(JoinReport report);
    const JoinReport& report() const { return m_report; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column, or kConflictsFirst (also for the column of other uses); ties
    // keep the checker's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The join of a row, as a place in report().joins.
    std::size_t place(int row) const { return m_order[std::size_t(row)]; }
    const JoinUse& use(int row) const { return m_report.joins[place(row)]; }
    // The row that shows the same command as `use`, if any.
    std::optional<int> rowOf(const JoinUse& use) const;
    bool isConflict(int row) const { return m_conflictOf[place(row)] >= 0; }
    // The places of the rows, top to bottom (for the CSV copy).
    const std::vector<std::size_t>& order() const { return m_order; }

    // The catalogue's texts changed: headers and groups are drawn again.
    void languageChanged();

  private:
    // The other uses of a conflicting join: a few of them for its cell, more
    // for its tooltip, then how many there are besides.
    QString othersText(std::size_t place, std::size_t named) const;
    void applySort();

    JoinReport m_report;
    std::vector<std::size_t> m_order;
    std::vector<int> m_conflictOf; // by place: the conflict it is part of, or -1
    int m_sortColumn = kConflictsFirst;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QColor m_errorColour;
};

} // namespace norel::ui
