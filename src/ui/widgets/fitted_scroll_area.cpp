/*
 * Sizes the scroll area's widget itself instead of letting QScrollArea resize it. Event filters on
 * the viewport, for its resizes, and on the widget, for its layout requests, both call fit, which
 * gives the widget the viewport's width and the height its layout needs at that width. m_fitting
 * keeps fit from running again from inside itself when the resize it makes sets off further
 * events.
 */
#include "ui/widgets/fitted_scroll_area.h"

#include <QEvent>
#include <QLayout>

namespace norel::ui {

FittedScrollArea::FittedScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(false);
    // With no horizontal scroll bar, the width is always the viewport's.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->installEventFilter(this);
}

void FittedScrollArea::setFittedWidget(QWidget* widget) {
    setWidget(widget);
    widget->installEventFilter(this);
    fit();
}

bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event) {
    const bool fromViewport = watched == viewport() && event->type() == QEvent::Resize;
    const bool fromWidget = watched == widget() && event->type() == QEvent::LayoutRequest;
    // The base filter runs first and its result is kept, and the widget is fitted afterwards.
    const bool result = QScrollArea::eventFilter(watched, event);
    if (fromViewport || fromWidget)
        fit();
    return result;
}

void FittedScrollArea::fit() {
    QWidget* content = widget();
    // A call made while fitting is under way is dropped.
    if (!content || m_fitting)
        return;
    m_fitting = true;
    const int width = viewport()->width();
    QLayout* layout = content->layout();
    int height = 0;
    if (layout) {
        // The layout is activated first so that its sizes reflect the present contents.
        layout->activate();
        height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                             : layout->totalSizeHint().height();
        height = std::max(height, layout->totalMinimumSize().height());
    } else {
        height = content->sizeHint().height();
    }
    // The widget is never shorter than the viewport, so short content still fills it.
    height = std::max(height, viewport()->height());
    // Resizing only on a change avoids another resize event when the size is unchanged.
    if (content->size() != QSize(width, height))
        content->resize(width, height);
    m_fitting = false;
}

} // namespace norel::ui
