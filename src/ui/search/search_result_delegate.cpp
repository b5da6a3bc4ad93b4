/*
 * Paints each search result row by hand on one line: a header gets its emoji, bold zone name and
 * right-aligned hit count; a hit gets a group badge at the right end, then emoji, kind, owner,
 * field label and value with matched spans tinted and bold. Pieces are laid left to right through
 * drawPiece, which moves a shared x and reports when room ran out, so later pieces are skipped
 * once one is elided. Emoji come from a process-wide picture cache.
 */
#include "ui/search/search_result_delegate.h"

#include "ui/search/search_results_model.h"
#include "ui/text/utf8.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/widget_helpers.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace norel::ui {

namespace {

constexpr int kSidePadding = 12;
constexpr int kGap = 8;
constexpr int kVerticalPadding = 8;

// Draws `text` from x on, on the row's middle line, ending with "…" where it
// reaches `right`; moves x past it. False when nothing more fits. Widths are
// the remembered ones (textAdvance): measuring a colour emoji decodes its picture.
bool drawPiece(QPainter* painter, int& x, int right, const QRect& row, const QString& text, const QFont& font,
               const QColor& colour) {
    // An empty piece draws nothing and only reports whether any room is left, so an empty kind or
    // field does not stop the row.
    if (text.isEmpty())
        return x < right;
    const int room = right - x;
    if (room <= 0)
        return false;
    const int width = qCeil(textAdvance(font, text));
    const QString shown = width <= room ? text : QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
    painter->setFont(font);
    painter->setPen(colour);
    const QRect box(x, row.top(), room, row.height());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // x moves by what was drawn: the full width, or the elided text's width when it was cut, and
    // the false return then tells the caller to stop.
    x += width <= room ? width : qCeil(textAdvance(font, shown));
    return width <= room;
}

// An emoji's picture in a font, drawn once and kept: laying out a colour
// emoji decodes its picture at each paint.
QPixmap emojiPicture(const QString& emoji, const QFont& font, qreal ratio) {
    static QHash<QString, QPixmap> pictures;
    // The key joins the font, the pixel ratio and the emoji with a control-character separator, so
    // the same emoji in another font or at another screen density gets its own picture.
    const QString key = font.key() + QChar(0x1f) + QString::number(ratio) + QChar(0x1f) + emoji;
    if (const auto found = pictures.constFind(key); found != pictures.constEnd())
        return *found;
    // At 256 pictures the whole cache is emptied rather than trimmed; the next paints draw their
    // emoji again.
    if (pictures.size() >= 256)
        pictures.clear();
    const QSize size(qCeil(textAdvance(font, emoji)), QFontMetrics(font).height());
    // Sized in device pixels and tagged with the ratio, so on a ratio-2 screen a 20×16 emoji is a
    // 40×32 picture drawn at 20×16.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, emoji);
    painter.end();
    pictures.insert(key, picture);
    return picture;
}

// Draws an emoji from its kept picture and a space after it; moves x past both.
void drawEmoji(QPainter* painter, int& x, int right, const QRect& row, const QString& emoji,
               const QFont& font) {
    if (emoji.isEmpty())
        return;
    const QPixmap picture = emojiPicture(emoji, font, painter->device()->devicePixelRatio());
    const QSize size = picture.deviceIndependentSize().toSize();
    // An emoji that does not fit whole is left out, not cut, and x stays put.
    if (x + size.width() > right)
        return;
    painter->drawPixmap(x, row.center().y() - size.height() / 2, picture);
    x += size.width() + qCeil(textAdvance(font, QStringLiteral(" ")));
}

} // namespace

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // One line of the font plus 8 pixels above and below: a 16-pixel line gives 32-pixel rows, the
    // same for every row, as the list's uniform item sizes expect.
    return {option.rect.width(), QFontMetrics(option.font).height() + 2 * kVerticalPadding};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = static_cast<const SearchResultsModel*>(index.model());
    const SearchResultsModel::RowText text = model->rowText(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool current = option.state & QStyle::State_Selected;
    // Hover tints only hit rows; headers, which the model makes unselectable, never light up.
    if (current || (option.state & QStyle::State_MouseOver && !text.header)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokenColor(current ? "bg-card-hover" : "bg-tertiary"));
        painter->drawRoundedRect(row.adjusted(0, 1, 0, -1), 6, 6);
        if (current) {
            painter->setBrush(tokenColor("accent-blue"));
            painter->drawRoundedRect(QRect(row.left(), row.top() + 6, 3, row.height() - 12), 1.5, 1.5);
        }
    }

    int x = row.left() + kSidePadding;
    int right = row.right() - kSidePadding;
    QFont font = option.font;
    if (text.header) {
        QFont bold = font;
        bold.setWeight(QFont::DemiBold);
        const QString count = QString::number(text.count);
        const int countWidth = qCeil(textAdvance(font, count));
        // The count is measured first and kept at the right edge; the emoji and zone name must end
        // kGap before it.
        drawEmoji(painter, x, right - countWidth - kGap, row, text.emoji, bold);
        drawPiece(painter, x, right - countWidth - kGap, row, text.zone, bold, tokenColor("text-secondary"));
        int countX = right - countWidth;
        drawPiece(painter, countX, right, row, count, font, tokenColor("text-muted"));
        painter->restore();
        return;
    }

    // The group at the right end, kept whole.
    if (!text.group.isEmpty()) {
        QFont small = font;
        // Two pixels smaller than the row font, at least 9: 13 gives 11; a font set in points
        // (pixelSize -1) gives 11.
        small.setPixelSize(std::max(9, font.pixelSize() > 0 ? font.pixelSize() - 2 : 11));
        const QFontMetrics metrics(small);
        const int width = qCeil(textAdvance(small, text.group)) + 12;
        const QRect badge(right - width, row.center().y() - metrics.height() / 2 - 2, width,
                          metrics.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokenColor("bg-tertiary"));
        painter->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setFont(small);
        painter->setPen(tokenColor("text-secondary"));
        painter->drawText(badge, Qt::AlignCenter, text.group);
        // Everything else on the row now ends kGap before the badge, so the group is never elided.
        right = badge.left() - kGap;
    }

    QFont strong = font;
    strong.setWeight(QFont::DemiBold);
    drawEmoji(painter, x, right, row, text.emoji, font);
    // room turns false once a piece is elided, and each later piece is then skipped.
    bool room = drawPiece(painter, x, right, row, text.kind, font, tokenColor("text-muted"));
    x += kGap;
    if (room && !text.owner.isEmpty()) {
        room = drawPiece(painter, x, right, row, text.owner, strong, tokenColor("text-primary"));
        x += kGap;
    }
    if (room)
        room = drawPiece(painter, x, right, row, text.field + QStringLiteral(": "), font,
                         tokenColor("text-muted"));
    // The value, its matched parts on a tint and in bold.
    int at = 0;
    // emphasis holds UTF-16 start and length pairs in order; at is where the last emphasised part
    // ended, so the plain text between parts is drawn first.
    for (const auto& [start, length] : text.emphasis) {
        if (!room)
            break;
        room = drawPiece(painter, x, right, row, text.value.mid(at, start - at), font,
                         tokenColor("text-secondary"));
        if (!room)
            break;
        const QString part = text.value.mid(start, length);
        const QFontMetrics metrics(strong);
        // The tint is clipped to the room left and spread one pixel either side of the text.
        const int width = std::min(qCeil(textAdvance(strong, part)), right - x);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokenColor("focus-ring"));
        painter->drawRoundedRect(
            QRect(x - 1, row.center().y() - metrics.height() / 2, width + 2, metrics.height()), 3, 3);
        room = drawPiece(painter, x, right, row, part, strong, tokenColor("text-primary"));
        at = start + length;
    }
    if (room)
        drawPiece(painter, x, right, row, text.value.mid(at), font, tokenColor("text-secondary"));
    painter->restore();
}

} // namespace norel::ui
