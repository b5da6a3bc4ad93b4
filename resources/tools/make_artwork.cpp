// Draws the application picture and icons. Run by hand when the artwork
// changes; the PNGs it writes are committed next to the .qrc:
//   g++ -std=c++20 -fPIC make_artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_artwork
//   QT_QPA_PLATFORM=offscreen /tmp/make_artwork resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor kBlue(0x3b, 0x82, 0xf6);
const QColor kCyan(0x22, 0xd3, 0xee);
const QColor kDeep(0x0a, 0x0a, 0x0b);

// The picture on a 1024 canvas: a dark field with a blue glow, a house
// outline drawn in the accent gradient, and inside it a small network of
// rooms (nodes) joined to one controller, the zones of a house.
void drawPicture(QPainter& p, qreal s) {
    p.save();
    p.scale(s / 1024.0, s / 1024.0);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient field(0, 0, 1024, 1024);
    field.setColorAt(0, QColor(0x13, 0x1a, 0x2e));
    field.setColorAt(1, QColor(0x0b, 0x0f, 0x1a));
    p.fillRect(QRectF(0, 0, 1024, 1024), field);

    QRadialGradient glow(QPointF(512, 470), 520);
    glow.setColorAt(0, QColor(0x3b, 0x82, 0xf6, 90));
    glow.setColorAt(0.6, QColor(0x22, 0xd3, 0xee, 25));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, 1024, 1024), glow);

    QLinearGradient accent(QPointF(200, 180), QPointF(824, 860));
    accent.setColorAt(0, kBlue);
    accent.setColorAt(1, kCyan);

    // House outline: roof and walls in one stroke.
    QPainterPath house;
    house.moveTo(212, 470);
    house.lineTo(512, 205);
    house.lineTo(812, 470);
    house.moveTo(282, 420);
    house.lineTo(282, 805);
    house.lineTo(742, 805);
    house.lineTo(742, 420);
    QPen outline(QBrush(accent), 46, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(house);

    // The controller and its zones.
    const QPointF hub(512, 560);
    const QPointF zones[] = {{380, 480}, {644, 480}, {380, 690}, {644, 690}};
    p.setPen(QPen(QColor(0xf4, 0xf4, 0xf5, 170), 14, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& z : zones)
        p.drawLine(hub, z);
    p.setPen(Qt::NoPen);
    for (const QPointF& z : zones) {
        p.setBrush(QColor(0xf4, 0xf4, 0xf5));
        p.drawEllipse(z, 34, 34);
        p.setBrush(accent);
        p.drawEllipse(z, 16, 16);
    }
    p.setBrush(accent);
    p.drawEllipse(hub, 62, 62);
    p.setBrush(kDeep);
    p.drawEllipse(hub, 30, 30);
    p.setBrush(QColor(0xf4, 0xf4, 0xf5));
    p.drawEllipse(hub, 14, 14);
    p.restore();
}

QImage picture(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawPicture(p, side);
    return image;
}

// The icon: the picture inside a rounded square with transparent corners.
QImage icon(int side) {
    const QImage full = picture(side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = side * 0.225;
    shape.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.setClipPath(shape);
    p.drawImage(0, 0, full);
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = save(picture(1024), root + QStringLiteral("/logo.png"));
    for (int side : {32, 128, 256})
        ok = save(icon(side), root + QStringLiteral("/icons/icon-%1.png").arg(side)) && ok;
    ok = save(icon(256), root + QStringLiteral("/icons/icon-128@2x.png")) && ok;
    return ok ? 0 : 1;
}
