/*
 * Stacks items top to bottom at the full inner width with no gaps. Two caches sit behind the const
 * size queries: m_sizes holds the summed hint, minimum and maximum, and m_heights is a ring of
 * four width-to-height answers. invalidate() clears both, and every change to the item list calls
 * it. setGeometry measures each visible item the same way heightForWidth does, so the height
 * placed matches the height reported.
 */
#include "ui/widgets/column_layout.h"

#include <QWidget>
#include <algorithm>

namespace norel::ui {

ColumnLayout::ColumnLayout(QWidget* parent) : QLayout(parent) {
    // Zero margins and spacing by default; the sums below still add margins when a caller sets
    // them.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ColumnLayout::~ColumnLayout() {
    // Owns its items, including the QWidgetItemV2 wrappers made here; the widgets themselves are
    // not deleted by this.
    qDeleteAll(m_items);
}

void ColumnLayout::insertWidget(int index, QWidget* widget) {
    // Reparents the widget to the layout's widget before it is wrapped.
    addChildWidget(widget);
    auto* item = new QWidgetItemV2(widget);
    if (index < 0 || index > m_items.size())
        m_items.append(item);
    else
        m_items.insert(index, item);
    invalidate();
}

void ColumnLayout::replace(QWidget* from, QWidget* to) {
    const int index = indexOf(from);
    if (index < 0)
        return;
    addChildWidget(to);
    // Deletes only the wrapper item; `from` keeps its parent.
    delete m_items[index];
    m_items[index] = new QWidgetItemV2(to);
    invalidate();
}

void ColumnLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int ColumnLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* ColumnLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* ColumnLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    // A nested layout handed back is detached so it no longer belongs to this one.
    if (QLayout* inner = item->layout(); inner && inner->parent() == this)
        inner->setParent(nullptr);
    invalidate();
    return item;
}

void ColumnLayout::invalidate() {
    m_sizesKnown = false;
    // Measure{} has width -1, which clears every cached height for any real width.
    m_heights.fill(Measure{});
    QLayout::invalidate();
}

const ColumnLayout::Sizes& ColumnLayout::sizes() const {
    if (m_sizesKnown)
        return m_sizes;
    // As a QVBoxLayout without spacing sums them.
    int hintWidth = 0;
    int hintHeight = 0;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = QLAYOUTSIZE_MAX;
    int maxHeight = 0;
    bool horizontal = false;
    bool vertical = false;
    bool heightForWidth = false;
    for (QLayoutItem* item : m_items) {
        const QSize hint = item->sizeHint();
        const QSize minimum = item->minimumSize();
        const QSize maximum = item->maximumSize();
        const Qt::Orientations expanding = item->expandingDirections();
        hintHeight += hint.height();
        minHeight += minimum.height();
        // Capped at QLAYOUTSIZE_MAX so a few unbounded items don't push the sum past the limit.
        maxHeight = std::min(QLAYOUTSIZE_MAX, maxHeight + maximum.height());
        vertical = vertical || (expanding & Qt::Vertical);
        // Widths come only from visible items: the widest minimum and hint, and the narrowest
        // maximum.
        if (!item->isEmpty()) {
            maxWidth = std::min(maxWidth, maximum.width());
            minWidth = std::max(minWidth, minimum.width());
            hintWidth = std::max(hintWidth, hint.width());
            horizontal = horizontal || (expanding & Qt::Horizontal);
        }
        heightForWidth = heightForWidth || item->hasHeightForWidth();
    }
    const QMargins margins = contentsMargins();
    const QSize around(margins.left() + margins.right(), margins.top() + margins.bottom());
    m_sizes.minimum = QSize(minWidth, minHeight);
    // The maximum never falls below the minimum: a minimum width of 100 with a maximum of 80 gives
    // a maximum of 100; the hint is then clamped between the two.
    m_sizes.maximum = QSize(maxWidth, maxHeight).expandedTo(m_sizes.minimum);
    m_sizes.hint = QSize(hintWidth, hintHeight).expandedTo(m_sizes.minimum).boundedTo(m_sizes.maximum);
    m_sizes.minimum += around;
    m_sizes.hint += around;
    // Margins are added after the clamping and the maximum is capped again.
    m_sizes.maximum = (m_sizes.maximum + around).boundedTo(QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX));
    m_sizes.expanding = Qt::Orientations((horizontal ? Qt::Horizontal : 0) | (vertical ? Qt::Vertical : 0));
    m_sizes.heightForWidth = heightForWidth;
    m_sizesKnown = true;
    return m_sizes;
}

QSize ColumnLayout::sizeHint() const {
    return sizes().hint;
}

QSize ColumnLayout::minimumSize() const {
    return sizes().minimum;
}

QSize ColumnLayout::maximumSize() const {
    return sizes().maximum;
}

Qt::Orientations ColumnLayout::expandingDirections() const {
    return sizes().expanding;
}

bool ColumnLayout::hasHeightForWidth() const {
    return sizes().heightForWidth;
}

int ColumnLayout::itemHeight(QLayoutItem* item, int width) {
    if (item->isEmpty())
        return 0;
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int ColumnLayout::heightForWidth(int width) const {
    if (!hasHeightForWidth())
        return -1;
    // A linear scan of at most four remembered widths.
    for (const Measure& known : m_heights)
        if (known.width == width)
            return known.height;
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    for (QLayoutItem* item : m_items)
        height += itemHeight(item, inner);
    // Overwrites the oldest slot: after widths 300, 400, 500 and 600, asking for 700 replaces 300.
    m_heights[m_nextHeight] = Measure{width, height};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return height;
}

int ColumnLayout::minimumHeightForWidth(int width) const {
    return heightForWidth(width);
}

void ColumnLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int top = inner.top();
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Measured within its own bounds, as a QBoxLayout places it.
        const int width = std::clamp(inner.width(), item->minimumSize().width(),
                                     std::max(item->minimumSize().width(), item->maximumSize().width()));
        const int height = itemHeight(item, width);
        // The item's rectangle still spans the whole inner width, whatever width it was measured
        // at.
        item->setGeometry(QRect(inner.left(), top, inner.width(), height));
        top += height;
    }
}

} // namespace norel::ui
