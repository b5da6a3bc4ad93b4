/*
 * Caches drawn pictures of short texts so that each emoji is laid out and drawn once rather than
 * at every paint. emojiPicture keeps its own hash, keyed by text, font key, font families and
 * ratio. EmojiLabel paints from a second hash shared by all labels, keyed by plainLineKey, area
 * size, ratio, colour and enabled state, and takes its size hints from plainLineSizes. Either hash
 * is emptied whole once it holds kMostKept pictures. A label that is not drawn plain is left
 * entirely to QLabel.
 */
#include "ui/widgets/emoji_label.h"

#include "ui/widgets/label_sizes.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace norel::ui {

namespace {

// Kept for the life of the program: a few texts in a few fonts.
constexpr qsizetype kMostKept = 512;

// Made on first use; within this file only EmojiLabel::paintEvent reads it, since emojiPicture
// keeps a hash of its own.
QHash<QString, QPixmap>& knownPictures() {
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// A size of 40 by 18 gives "40x18".
QString sizeText(const QSize& size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

} // namespace

QPixmap emojiPicture(const QString& text, const QFont& font, qreal ratio) {
    static QHash<QString, QPixmap> pictures;
    // Control characters separate the parts and the family names, so that parts which run into one
    // another cannot make two different inputs share a key.
    const QString known = text + QChar(0x1f) + font.key() + QChar(0x1f) + font.families().join(QChar(0x1e)) +
                          QChar(0x1f) + QString::number(ratio);
    if (const auto found = pictures.constFind(known); found != pictures.constEnd())
        return *found;
    // Reaching the limit empties the whole hash instead of dropping one entry.
    if (pictures.size() >= kMostKept)
        pictures.clear();
    const QFontMetrics metrics(font);
    // Each side is at least 1, so an empty text still gives a usable picture.
    const QSize size(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()));
    // The picture holds size times ratio device pixels: 20 by 16 at ratio 2 is 40 by 32, and
    // setDevicePixelRatio makes it draw at 20 by 16.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter drawing(&picture);
    drawing.setFont(font);
    drawing.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextForceLeftToRight, text);
    drawing.end();
    // insert returns an iterator to the stored picture, which is returned.
    return *pictures.insert(known, picture);
}

EmojiLabel::EmojiLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

// Right-to-left text is left to QLabel too, because the cached picture is always drawn left to
// right.
bool EmojiLabel::drawnPlain() const {
    // A frame or an indent moves the text by the width of an "x"; a wrapped
    // text is measured at its width: those are left to the QLabel.
    return !text().isEmpty() && measuredAsPlainLine(this) && frameWidth() == 0 && indent() <= 0 &&
           !text().isRightToLeft();
}

QString EmojiLabel::key() const {
    return plainLineKey(this);
}

QSize EmojiLabel::sizeHint() const {
    ensurePolished();
    return drawnPlain() ? plainLineSizes(this).hint : QLabel::sizeHint();
}

QSize EmojiLabel::minimumSizeHint() const {
    ensurePolished();
    return drawnPlain() ? plainLineSizes(this).least : QLabel::minimumSizeHint();
}

void EmojiLabel::paintEvent(QPaintEvent* event) {
    if (!drawnPlain()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel::paintEvent draws a plain text, onto a picture drawn once.
    QPainter painter(this);
    // The frame is drawn at each paint; only the text comes from the picture.
    drawFrame(&painter);
    QRect area = contentsRect();
    const int m = margin();
    area.adjust(m, m, -m, -m);
    // When margins leave no room, nothing more is drawn.
    if (area.isEmpty())
        return;
    QStyleOption option;
    option.initFrom(this);
    const int flags = static_cast<int>(QStyle::visualAlignment(Qt::LeftToRight, alignment()).toInt() |
                                       Qt::TextForceLeftToRight);
    const qreal ratio = devicePixelRatioF();
    // The key also holds the area's size, the ratio, the foreground colour and the enabled state,
    // so a change to any of them draws and keeps a new picture.
    const QString known = key() + QChar(0x1f) + sizeText(area.size()) + QLatin1Char(' ') +
                          QString::number(ratio) + QLatin1Char(' ') +
                          option.palette.color(foregroundRole()).name(QColor::HexArgb) +
                          (isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    auto& pictures = knownPictures();
    auto found = pictures.constFind(known);
    if (found == pictures.constEnd()) {
        if (pictures.size() >= kMostKept)
            pictures.clear();
        QPixmap picture(area.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        drawing.setFont(font());
        drawing.setPen(option.palette.color(foregroundRole()));
        drawing.setLayoutDirection(layoutDirection());
        style()->drawItemText(&drawing, QRect(QPoint(0, 0), area.size()), flags, option.palette, isEnabled(),
                              text(), foregroundRole());
        drawing.end();
        found = pictures.insert(known, picture);
    }
    // The picture is drawn at the text area's top left, at its logical size.
    painter.drawPixmap(area.topLeft(), *found);
}

} // namespace norel::ui
