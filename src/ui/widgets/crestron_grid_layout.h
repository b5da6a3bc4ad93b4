#pragma once

#include "ui/theme/tokens.h"

#include <QLayout>
#include <QList>

namespace norel::ui {

// The grid of join-number inputs: as many equal columns of at least
// `minColumnWidth` as fit in the width (or exactly `fixedColumns`), items
// filling them row by row. Hidden items take no cell, so showing or hiding
// the colour joins of a light reflows the grid without rebuilding it.
class CrestronGridLayout : public QLayout {
  public:
    struct Options {
        int minColumnWidth = 140;
        int fixedColumns = 0; // 0: as many as fit
        int spacing = kCrestronGridSpacing;
        bool alignTop = true; // cells aligned to the top of their row, else to the bottom
    };

    explicit CrestronGridLayout(Options options, QWidget* parent = nullptr);
    ~CrestronGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    int columnsFor(int width) const;

  private:
    int doLayout(const QRect& rect, bool apply) const;
    Options m_options;
    QList<QLayoutItem*> m_items;
};

} // namespace norel::ui
