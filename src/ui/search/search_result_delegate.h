#pragma once

#include <QStyledItemDelegate>

namespace norel::ui {

// Draws the rows of a SearchResultsModel on one line each: a zone's header
// (its name and its count), or a hit (the kind's emoji and word, the
// device's name, the field's label and its value with the matched parts
// emphasised, and a join's group at the right end). Colours are the theme's
// tokens; a text that does not fit ends with "…".
class SearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace norel::ui
