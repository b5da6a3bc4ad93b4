#include "ui/widgets/label_sizes.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QStyle>

namespace norel::ui {

namespace {

constexpr qsizetype kMostKept = 2048;

QString sizeText(const QSize& size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

// The size QLabel finds for one line of plain text, found as it finds it
// (the text's bounding box in its font, the margin, the indent, the box and
// the least size) but with the text laid out once: QLabel lays it out three
// times, once for its size hint and twice for its least size, which for a
// line of plain text are the same size.
QSize plainLineSize(const QLabel* label) {
    const QFontMetrics metrics = label->fontMetrics();
    const QMargins box = label->contentsMargins();
    const int margin = label->margin();
    int across = 2 * margin;
    int down = across;
    const Qt::Alignment align = QStyle::visualAlignment(
        label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label->alignment());
    // An indent of -1 is the width of an "x" when the label has a frame.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = metrics.horizontalAdvance(QLatin1Char('x')) - margin * 2;
    if (indent > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            across += indent;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            down += indent;
    }
    // Centring is left out so that halving does not round the size.
    const int flags = static_cast<int>((align & ~(Qt::AlignVCenter | Qt::AlignHCenter)).toInt());
    constexpr int kUnwrappedWidth = 2000;
    const int width = kUnwrappedWidth - across - box.left() - box.right();
    const QRect text = metrics.boundingRect(0, 0, width, kUnwrappedWidth, flags, label->text());
    return QSize(text.width() + across + box.left() + box.right(),
                 text.height() + down + box.top() + box.bottom())
        .expandedTo(label->minimumSize());
}

} // namespace

bool measuredAsPlainLine(const QLabel* label) {
    return label->pixmap().isNull() && !label->movie() && label->textFormat() == Qt::PlainText &&
           !label->wordWrap() && !label->buddy() && label->focusPolicy() == Qt::NoFocus &&
           !(label->textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse));
}

QString plainLineKey(const QLabel* label) {
    const QFont& font = label->font();
    const QMargins box = label->contentsMargins();
    const QChar separator(0x1f);
    return label->text() + separator + font.key() + separator + font.families().join(QChar(0x1e)) +
           separator +
           QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 ")
               .arg(box.left())
               .arg(box.top())
               .arg(box.right())
               .arg(box.bottom())
               .arg(label->margin())
               .arg(label->indent())
               .arg(label->frameWidth())
               .arg(int(label->alignment()))
               .arg(int(label->layoutDirection())) +
           sizeText(label->minimumSize()) + QLatin1Char(' ') + sizeText(label->maximumSize()) +
           QLatin1Char(' ') + QString::number(label->logicalDpiY());
}

LabelSizes plainLineSizes(const QLabel* label) {
    static QHash<QString, LabelSizes> known;
    const QString key = plainLineKey(label);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() >= kMostKept)
        known.clear();
    // A label without text is measured by QLabel: cheap, and it tells a
    // label never given a text from one given an empty one.
    if (label->text().isEmpty())
        return *known.insert(key, LabelSizes{label->QLabel::sizeHint(), label->QLabel::minimumSizeHint()});
    const QSize size = plainLineSize(label);
    return *known.insert(key, LabelSizes{size, size});
}

} // namespace norel::ui
