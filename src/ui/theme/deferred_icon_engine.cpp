/*
 * Wraps an icon factory as a QIconEngine. The factory is called on the first request for pixels or
 * sizes, and every request is forwarded to the icon it made. icon() holds this once-only step.
 * isNull answers false until then, so the icon counts as present without the build being
 * triggered.
 */
#include "ui/theme/deferred_icon_engine.h"

#include <QPainter>

namespace norel::ui {

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    return icon().pixmap(size, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

bool DeferredIconEngine::isNull() {
    // Before the icon is made the engine claims to hold one; afterwards it reports whatever the
    // made icon reports.
    return m_made ? m_icon.isNull() : false;
}

QString DeferredIconEngine::key() const {
    return QStringLiteral("norel-deferred");
}

QIconEngine* DeferredIconEngine::clone() const {
    // The copy carries the factory, m_made and any icon already made, so a clone taken before
    // first use builds its own icon.
    return new DeferredIconEngine(*this);
}

const QIcon& DeferredIconEngine::icon() {
    if (!m_made) {
        m_icon = m_make();
        m_made = true;
    }
    return m_icon;
}

} // namespace norel::ui
