#include "ui/theme/resources.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initNorelResources() {
    Q_INIT_RESOURCE(norel);
}

namespace norel::ui {

void initResources() {
    static const bool done = (initNorelResources(), true);
    (void)done;
}

QPixmap welcomeLogoPixmap(int size, qreal devicePixelRatio) {
    initResources();
    const QImage source(QString::fromLatin1(kLogoResource));
    const int side = qRound(size * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (source.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = 24.0 * side / 120.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // Cropped to fill: the shorter side fits, the longer one is cut.
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace norel::ui
