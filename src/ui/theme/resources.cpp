#include "ui/theme/resources.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <iterator>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initNorelResources() {
    Q_INIT_RESOURCE(norel);
}

namespace norel::ui {

void initResources() {
    static const bool done = (initNorelResources(), true);
    (void)done;
}

QString presizedLogoResource(int side) {
    return QStringLiteral(":/norel/welcome-logo-%1.png").arg(side);
}

QImage drawWelcomeLogo(const QImage& source, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (source.isNull())
        return image;
    QPainter painter(&image);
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
    return image;
}

QPixmap welcomeLogoPixmap(int size, qreal devicePixelRatio) {
    initResources();
    const int side = qRound(size * devicePixelRatio);
    QImage image;
    if (std::find(std::begin(kPresizedLogoSides), std::end(kPresizedLogoSides), side) !=
        std::end(kPresizedLogoSides)) {
        // Named as PNG: guessing the format would load the image plugins.
        QImageReader reader(presizedLogoResource(side), "png");
        reader.setAutoDetectImageFormat(false);
        reader.read(&image);
    }
    if (image.size() != QSize(side, side))
        image = drawWelcomeLogo(QImage(QString::fromLatin1(kLogoResource)), side);
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace norel::ui
