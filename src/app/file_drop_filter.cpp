/*
 * Refuses every drag that carries URLs at enter, move and drop, so no widget receives it; other
 * events pass through.
 */
#include "app/file_drop_filter.h"

#include <QDropEvent>
#include <QMimeData>

namespace norel::app {

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && drop->mimeData()->hasUrls()) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            // Handled here, so the target widget never gets the event.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace norel::app
