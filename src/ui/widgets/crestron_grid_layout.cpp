/*
 * Places items in equal-width columns, filling them row by row, with each row as tall as its
 * tallest item. doLayout serves both uses: with apply false it only measures, for heightForWidth
 * and sizeHint, and with apply true it also sets every visible item's geometry. Hidden items are
 * left out before any cell is counted.
 */
#include "ui/widgets/crestron_grid_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace norel::ui {

CrestronGridLayout::CrestronGridLayout(Options options, QWidget* parent)
    : QLayout(parent), m_options(options) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(options.spacing);
}

CrestronGridLayout::~CrestronGridLayout() {
    // takeAt removes each item from the list, and each one is then deleted, so the layout owns its
    // items.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CrestronGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}
int CrestronGridLayout::count() const {
    return int(m_items.size());
}
QLayoutItem* CrestronGridLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}
QLayoutItem* CrestronGridLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}
Qt::Orientations CrestronGridLayout::expandingDirections() const {
    // Grows only sideways; its height follows the width through heightForWidth.
    return Qt::Horizontal;
}
bool CrestronGridLayout::hasHeightForWidth() const {
    return true;
}

int CrestronGridLayout::columnsFor(int width) const {
    if (m_options.fixedColumns > 0)
        return m_options.fixedColumns;
    const int gap = spacing();
    // n columns need n-1 gaps, hence the extra gap: with width 440, gap 10 and a 140 minimum,
    // (440+10)/150 = 3 columns; narrower widths still give 1.
    return std::max(1, (width + gap) / (m_options.minColumnWidth + gap));
}

int CrestronGridLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize CrestronGridLayout::minimumSize() const {
    // The minimum is the fixed column count at the widest item minimum, or else one column of at
    // least minColumnWidth.
    const int columns = m_options.fixedColumns > 0 ? m_options.fixedColumns : 1;
    int cellWidth = m_options.fixedColumns > 0 ? 0 : m_options.minColumnWidth;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        cellWidth = std::max(cellWidth, item->minimumSize().width());
        height = std::max(height, item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return {columns * cellWidth + (columns - 1) * spacing() + m.left() + m.right(),
            height + m.top() + m.bottom()};
}

QSize CrestronGridLayout::sizeHint() const {
    // With automatic columns, the hint asks for room for three minimum-width columns.
    const int columns = m_options.fixedColumns > 0 ? m_options.fixedColumns : 3;
    const int width = columns * m_options.minColumnWidth + (columns - 1) * spacing();
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

void CrestronGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int CrestronGridLayout::doLayout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    const int columns = columnsFor(area.width());
    // Integer division leaves spare pixels at the right: an area of 440 with gap 10 and 3 columns
    // gives cells of (440-20)/3 = 140.
    const int cellWidth = std::max(0, (area.width() - gap * (columns - 1)) / columns);

    std::vector<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            visible.push_back(item);

    auto heightOf = [cellWidth](QLayoutItem* item) {
        // Each item is measured at the cell width it will be given.
        return item->hasHeightForWidth() ? item->heightForWidth(cellWidth) : item->sizeHint().height();
    };

    int y = area.y();
    for (std::size_t rowStart = 0; rowStart < visible.size(); rowStart += std::size_t(columns)) {
        const std::size_t rowEnd = std::min(visible.size(), rowStart + std::size_t(columns));
        int rowHeight = 0;
        for (std::size_t i = rowStart; i < rowEnd; ++i)
            rowHeight = std::max(rowHeight, heightOf(visible[i]));
        if (apply) {
            for (std::size_t i = rowStart; i < rowEnd; ++i) {
                const int h = heightOf(visible[i]);
                const int x = area.x() + int(i - rowStart) * (cellWidth + gap);
                // Bottom alignment moves shorter items down by the difference from the row height.
                const int top = m_options.alignTop ? y : y + rowHeight - h;
                visible[i]->setGeometry(QRect(x, top, cellWidth, h));
            }
        }
        y += rowHeight + gap;
    }
    // Removes the gap added after the last row.
    if (!visible.empty())
        y -= gap;
    const QMargins m = contentsMargins();
    // area.y() already includes the top margin, so this returns the full height with both margins;
    // an empty grid returns just the margins.
    return y - rect.y() + m.bottom();
}

} // namespace norel::ui
