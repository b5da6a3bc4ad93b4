// The layout of long lists: items one under the other, each as tall as its
// height for the column's width, and what it remembers of those heights
// following every change of an item.
#include "ui/widgets/column_layout.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace norel::ui {
namespace {

// A widget as tall as `area` divided by its width: the narrower, the taller.
class Block : public QWidget {
  public:
    Block(int area, QWidget* parent) : QWidget(parent), m_area(area) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setArea(int area) {
        m_area = area;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_area / std::max(1, width); }
    QSize sizeHint() const override { return {100, m_area / 100}; }

  private:
    int m_area;
};

struct Column {
    Column() {
        layout = new ColumnLayout(&window);
        for (int area : {2000, 4000, 6000}) {
            blocks.push_back(new Block(area, &window));
            layout->insertWidget(-1, blocks.back());
        }
        window.resize(200, 400);
        window.show();
        QApplication::processEvents();
    }
    std::vector<int> tops() const {
        std::vector<int> tops;
        for (const Block* block : blocks)
            tops.push_back(block->isVisible() ? block->geometry().top() : -1);
        return tops;
    }
    QWidget window;
    ColumnLayout* layout;
    std::vector<Block*> blocks;
};

TEST(ColumnLayout, StacksItemsAtTheirHeightForTheWidthAndLeavesHiddenOnesOut) {
    Column column;
    EXPECT_EQ(column.layout->heightForWidth(200), 10 + 20 + 30);
    EXPECT_EQ(column.tops(), (std::vector<int>{0, 10, 30}));
    EXPECT_EQ(column.blocks[2]->geometry(), QRect(0, 30, 200, 30));

    column.blocks[1]->hide();
    QApplication::processEvents();
    EXPECT_EQ(column.layout->heightForWidth(200), 10 + 30);
    EXPECT_EQ(column.tops(), (std::vector<int>{0, -1, 10}));

    column.layout->insertWidget(0, new Block(8000, &column.window));
    column.window.findChildren<Block*>().back()->show();
    QApplication::processEvents();
    EXPECT_EQ(column.layout->heightForWidth(200), 40 + 10 + 30);
}

TEST(ColumnLayout, AChangedItemIsMeasuredAgainAtEveryWidthAskedBefore) {
    Column column;
    // Asked at two widths, as the layouts around a list ask.
    ASSERT_EQ(column.layout->heightForWidth(100), 20 + 40 + 60);
    ASSERT_EQ(column.layout->heightForWidth(200), 10 + 20 + 30);

    column.blocks[0]->setArea(10000);
    QApplication::processEvents();
    EXPECT_EQ(column.layout->heightForWidth(100), 100 + 40 + 60);
    EXPECT_EQ(column.layout->heightForWidth(200), 50 + 20 + 30);
    EXPECT_EQ(column.layout->minimumHeightForWidth(200), 50 + 20 + 30);
    EXPECT_EQ(column.tops(), (std::vector<int>{0, 50, 70}));
}

} // namespace
} // namespace norel::ui
