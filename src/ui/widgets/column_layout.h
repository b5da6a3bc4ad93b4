#pragma once

#include <QLayout>
#include <QList>
#include <array>

namespace norel::ui {

// The layout of a long list: its items one under the other at its whole
// width, each as tall as its height for that width (its size hint's height
// when it has none), without gaps; hidden items take no room.
//
// A QVBoxLayout remembers its height for one width only, and asks each item's
// minimum height for a width, which Qt does not remember at all: a list asked
// at two widths (its size hint's and its own, as every layout around it
// does) measures every item of every group again at each change. This one
// remembers its height at a few widths until an item changes, and takes an
// item's minimum height for a width to be its height, as a list is never
// given less than it asks.
class ColumnLayout : public QLayout {
  public:
    explicit ColumnLayout(QWidget* parent = nullptr);
    ~ColumnLayout() override;

    // Inserts at `index`, or at the end when it is out of range.
    void insertWidget(int index, QWidget* widget);
    // Puts `to` in the place of `from`, which leaves the layout (not deleted).
    void replace(QWidget* from, QWidget* to);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

  private:
    struct Sizes {
        QSize hint;
        QSize minimum;
        QSize maximum;
        Qt::Orientations expanding;
        bool heightForWidth = false;
    };
    struct Measure {
        int width = -1;
        int height = 0;
    };

    const Sizes& sizes() const;
    // The height of an item laid out in a width (none when hidden).
    static int itemHeight(QLayoutItem* item, int width);

    QList<QLayoutItem*> m_items;
    mutable Sizes m_sizes;
    mutable bool m_sizesKnown = false;
    mutable std::array<Measure, 4> m_heights; // the heights last asked, at their widths
    mutable std::size_t m_nextHeight = 0;
};

} // namespace norel::ui
