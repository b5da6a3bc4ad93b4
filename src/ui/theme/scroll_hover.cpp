/*
 * Keeps hover state in step with scrolling. Each value change of an area's scroll bars schedules a
 * mouse move at the pointer's current place. The move is sent to the area's top-level window, and
 * at most one is queued per event-loop turn. Two dynamic properties on the area hold the state:
 * one marks the bars as connected, the other marks a refresh as queued.
 */
#include "ui/theme/scroll_hover.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace norel::ui {

namespace {

constexpr char kHoverFollowsScroll[] = "_norelHoverFollowsScroll";
constexpr char kHoverRefreshPending[] = "_norelHoverRefreshPending";

void refreshHoverAfterScroll(QAbstractScrollArea* area) {
    // A burst of value changes, from both bars or several steps in one turn, queues only one
    // refresh; the flag is cleared when that refresh runs.
    if (area->property(kHoverRefreshPending).toBool())
        return;
    area->setProperty(kHoverRefreshPending, true);
    QPointer<QAbstractScrollArea> guarded(area);
    // The zero delay runs the lambda after the events already queued, so the move is tested
    // against the scrolled positions. The QPointer skips it if the area was deleted meanwhile.
    QTimer::singleShot(0, area, [guarded] {
        if (!guarded)
            return;
        guarded->setProperty(kHoverRefreshPending, false);
        QWindow* window = guarded->window()->windowHandle();
        // No move is sent while any mouse button is held, nor below when the pointer is outside
        // the window.
        if (!window || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        const QPoint global = QCursor::pos();
        const QPoint local = window->mapFromGlobal(global);
        if (!QRect(QPoint(0, 0), window->size()).contains(local))
            return;
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton,
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(window, &move);
    });
}

} // namespace

void followScrollsWithHover(QAbstractScrollArea* area) {
    // The flag keeps a second call from connecting the bars twice.
    if (area->property(kHoverFollowsScroll).toBool())
        return;
    area->setProperty(kHoverFollowsScroll, true);
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, area, [area] { refreshHoverAfterScroll(area); });
}

} // namespace norel::ui
