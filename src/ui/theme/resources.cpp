/*
 * Builds the welcome screen's logo pictures, plain and with a glow, for a given size and device
 * pixel ratio. Each one is either read from a PNG made ahead for that exact pixel side or drawn
 * from the full application picture. readWelcomeLogosAhead starts those PNG reads on threads of
 * their own and files them in a mutex-guarded map keyed by resource path. readPng takes a pending
 * read out of that map, so each read made ahead is used at most once, or decodes on the spot.
 * Glowing pictures are kept per size and ratio for later callers; plain logos are rebuilt on each
 * call.
 */
#include "ui/theme/resources.h"

#include "ui/theme/tokens.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <future>
#include <iterator>
#include <map>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initNorelResources() {
    Q_INIT_RESOURCE(norel);
}

namespace norel::ui {

void initResources() {
    // The static's initialiser runs once, even with several threads calling, so the resources are
    // registered a single time however often this is called.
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
    // The corner radius scales with the side, 24 at 120 px: at 240 it is 48.
    const qreal radius = 24.0 * side / 120.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // Cropped to fill: the shorter side fits, the longer one is cut.
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The offsets are zero or negative so the overflow is cut evenly: a 200×100 source at side 120
    // scales to 240×120 and is drawn at x = -60.
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    painter.end();
    return image;
}

namespace {

// Only the sides in kPresizedLogoSides have drawings made ahead; any other side, such as 180 at
// ratio 1.5, has no resource to read.
bool isPresized(int side) {
    return std::find(std::begin(kPresizedLogoSides), std::end(kPresizedLogoSides), side) !=
           std::end(kPresizedLogoSides);
}

QImage decodePng(const QString& path) {
    // Named as PNG: guessing the format would load the image plugins.
    QImage image;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    reader.read(&image);
    return image;
}

// Pictures being read ahead on threads of their own, by resource path.
std::mutex readAheadMutex;
// A function-local static, so the map exists before its first use. Callers hold readAheadMutex
// around every access.
std::map<QString, std::shared_future<QImage>>& readAhead() {
    static std::map<QString, std::shared_future<QImage>> pictures;
    return pictures;
}

// The future is taken out under the lock but waited on outside it, so a slow decode does not block
// other callers. Removing it means a second request for the same path decodes again.
QImage readPng(const QString& path) {
    std::shared_future<QImage> ahead;
    {
        const std::lock_guard<std::mutex> lock(readAheadMutex);
        const auto found = readAhead().find(path);
        if (found != readAhead().end()) {
            ahead = found->second;
            readAhead().erase(found);
        }
    }
    return ahead.valid() ? ahead.get() : decodePng(path);
}

} // namespace

void readWelcomeLogosAhead(int size, qreal devicePixelRatio) {
    initResources();
    // The side is counted in device pixels: 120 at ratio 2 gives 240, which has a drawing made
    // ahead.
    const int side = qRound(size * devicePixelRatio);
    if (!isPresized(side))
        return;
    const std::lock_guard<std::mutex> lock(readAheadMutex);
    // Both the plain and the glowing picture are started, and a read already pending for a path is
    // not started again.
    for (const QString& path : {presizedLogoResource(side), presizedGlowingLogoResource(side)})
        if (!readAhead().count(path))
            readAhead()[path] = std::async(std::launch::async, [path] { return decodePng(path); }).share();
}

QString presizedGlowingLogoResource(int side) {
    return QStringLiteral(":/norel/welcome-logo-glow-%1.png").arg(side);
}

// Worked at 120 px: moved down by 8 and grown by 32, the square spans x -32..151 and y -24..159,
// giving margins of 32 left, 24 top, 32 right and 40 bottom. The same margins are used whatever
// size the logo is drawn at.
QMargins logoGlowMargins() {
    // As the drop shadow reaches: the square moved down, grown by the blur.
    const QRect logo(0, 0, 120, 120);
    const QRect glow = logo.united(
        logo.translated(0, kLogoGlowOffsetY)
            .adjusted(-kLogoGlowBlurRadius, -kLogoGlowBlurRadius, kLogoGlowBlurRadius, kLogoGlowBlurRadius));
    return QMargins(logo.left() - glow.left(), logo.top() - glow.top(), glow.right() - logo.right(),
                    glow.bottom() - logo.bottom());
}

QImage drawGlowingWelcomeLogo(const QImage& logo, qreal devicePixelRatio) {
    QPixmap source = QPixmap::fromImage(logo);
    source.setDevicePixelRatio(devicePixelRatio);
    QGraphicsScene scene;
    auto* item = scene.addPixmap(source);
    // setGraphicsEffect gives the effect to the item, which deletes it along with the scene.
    auto* glow = new QGraphicsDropShadowEffect;
    glow->setOffset(0, kLogoGlowOffsetY);
    glow->setBlurRadius(kLogoGlowBlurRadius);
    glow->setColor(tokenColor("logo-glow"));
    item->setGraphicsEffect(glow);
    // In device-independent units the area is the logo plus its glow: at 120 px it starts at (-32,
    // -24) and measures 184×184, so at ratio 2 the picture is 368×368 pixels.
    const QRectF area = QRectF(source.rect().topLeft(), source.deviceIndependentSize())
                            .marginsAdded(QMarginsF(logoGlowMargins()));
    QImage image((area.size() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    // The ratio is set back to 1 so the picture's size reads in pixels. Callers put the ratio back
    // on the pixmap they make from it.
    image.setDevicePixelRatio(1.0);
    return image;
}

QPixmap glowingWelcomeLogoPixmap(int size, qreal devicePixelRatio) {
    // Pictures rather than pixmaps: they may outlive the application object.
    static QHash<QPair<int, qreal>, QImage> drawn;
    const auto key = qMakePair(size, devicePixelRatio);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd()) {
        QPixmap pixmap = QPixmap::fromImage(*found);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    initResources();
    const int side = qRound(size * devicePixelRatio);
    // A picture made ahead is accepted only if it has exactly this size, 184×184 at 120 px and
    // ratio 1. A failed read gives a null, 0×0 picture, so it falls through to drawing.
    const QSize expected =
        (QSizeF(QRectF(0, 0, size, size).marginsAdded(QMarginsF(logoGlowMargins())).size()) *
         devicePixelRatio)
            .toSize();
    QImage image;
    if (isPresized(side))
        image = readPng(presizedGlowingLogoResource(side));
    if (image.size() != expected)
        image = drawGlowingWelcomeLogo(welcomeLogoPixmap(size, devicePixelRatio).toImage(), devicePixelRatio);
    // The picture is stored in one pixel format whether it was read or drawn.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    drawn.insert(key, image);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap welcomeLogoPixmap(int size, qreal devicePixelRatio) {
    initResources();
    const int side = qRound(size * devicePixelRatio);
    QImage image;
    if (isPresized(side))
        image = readPng(presizedLogoResource(side));
    // A missing read or a file of the wrong side is replaced by drawing from the full picture,
    // decoded at its full size on this path.
    if (image.size() != QSize(side, side))
        image = drawWelcomeLogo(QImage(QString::fromLatin1(kLogoResource)), side);
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace norel::ui
