#include "ui/widgets/lazy_list_placeholder.h"

#include "ui/widgets/lazy_list.h"

#include <QEvent>
#include <QFocusEvent>

namespace norel::ui {

LazyListPlaceholder::LazyListPlaceholder(LazyList& list, QWidget* parent) : QWidget(parent), m_list(list) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A stop of the Tab order: the item is made when Tab comes to it.
    setFocusPolicy(Qt::TabFocus);
}

void LazyListPlaceholder::setShape(const std::string& shape) {
    if (shape == m_shape)
        return;
    m_shape = shape;
    updateGeometry();
}

int LazyListPlaceholder::heightForWidth(int width) const {
    const QWidget* like = m_list.itemLike(m_shape);
    return like ? LazyList::heightOf(like, width) : 0;
}

QSize LazyListPlaceholder::sizeHint() const {
    const QWidget* like = m_list.itemLike(m_shape);
    return like ? like->sizeHint() : QSize();
}

QSize LazyListPlaceholder::minimumSizeHint() const {
    const QWidget* like = m_list.itemLike(m_shape);
    return like ? like->minimumSizeHint() : QSize();
}

bool LazyListPlaceholder::event(QEvent* event) {
    // It draws nothing, so the style has nothing to set up: a list of
    // thousands of places would otherwise pay the style sheet's matching
    // and memory for each of them as it shows.
    if (event->type() == QEvent::Polish) {
        setAttribute(Qt::WA_WState_Polished);
        return true;
    }
    return QWidget::event(event);
}

void LazyListPlaceholder::focusInEvent(QFocusEvent* event) {
    const bool backward = event->reason() == Qt::BacktabFocusReason;
    m_list.focusItemAt(this, backward);
}

} // namespace norel::ui
