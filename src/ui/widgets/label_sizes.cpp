#include "ui/widgets/label_sizes.h"

#include <QHash>
#include <QLabel>

namespace norel::ui {

namespace {

constexpr qsizetype kMostKept = 2048;

QString sizeText(const QSize& size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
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
    return *known.insert(key, LabelSizes{label->QLabel::sizeHint(), label->QLabel::minimumSizeHint()});
}

} // namespace norel::ui
