#pragma once

#include "search/project_index.h"

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace norel::ui {

// The rows of a search's results: each zone's header, then its hits. The
// texts of a row are made when it is drawn or read, so that a search of
// thousands of hits costs only the rows in view.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // What a row shows.
    struct RowText {
        bool header = false;
        QString zone;  // a header: the zone's name
        int count = 0; // a header: the zone's hits
        QString emoji; // a header: the zone's; a hit: its kind's ("💡")
        QString kind;  // a hit: its kind's word ("Lumières")
        QString owner; // the device's or source's name; empty for a zone's own fields
        QString field; // the field's label, or a join's member ("power_on")
        QString value;
        QList<QPair<int, int>> emphasis; // start and length in `value`
        QString group;                   // a join's group ("Digital", "Analogique")
    };

    explicit SearchResultsModel(QObject* parent = nullptr);

    void setResults(SearchResults results);
    const SearchResults& results() const { return m_results; }
    // The texts follow the language.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    RowText rowText(int row) const;
    // The hit of a row; null for a header or a row beyond the list.
    const SearchHit* hitAt(int row) const;
    // The hit rows before and after `row` (-1 for the first one of all), or -1.
    int nextHitRow(int row) const;
    int previousHitRow(int row) const;
    int firstHitRow() const { return nextHitRow(-1); }
    int lastHitRow() const;

  private:
    struct Row {
        std::size_t group;
        int hit; // -1 for the zone's header
    };
    SearchResults m_results;
    std::vector<Row> m_rows;
};

} // namespace norel::ui
