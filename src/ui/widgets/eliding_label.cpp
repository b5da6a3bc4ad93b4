/*
 * Provides a plain-text label that a layout can make as narrow as it likes; it paints its text cut
 * with "…" to its text area and sets the whole text as its tooltip only while the text is cut.
 * Size hints come from the shared plain-line sizes while measuredAsPlainLine holds for the label,
 * and from QLabel otherwise. The tooltip is brought up to date when the label paints, when it
 * resizes and when a tooltip is asked for.
 */
#include "ui/widgets/eliding_label.h"

#include "ui/widgets/label_sizes.h"
#include "ui/widgets/widget_helpers.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace norel::ui {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets layouts give it less than its hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QRect ElidingLabel::textArea() const {
    const int m = margin();
    // The text area is the contents rectangle less the label's margin on every side.
    return contentsRect().adjusted(m, m, -m, -m);
}

QString ElidingLabel::shownText() const {
    // A text that fits is shown whole, as eliding would leave it.
    const int room = textArea().width();
    if (textAdvance(font(), text()) <= room)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

int ElidingLabel::fullWidth() const {
    const QMargins box = contentsMargins();
    // The whole width counts the text's advance, the contents margins, the margin and the frame on
    // both sides, plus one pixel.
    return qRound(textAdvance(font(), text())) + box.left() + box.right() + 2 * margin() + 2 * frameWidth() +
           1;
}

QSize ElidingLabel::sizeHint() const {
    ensurePolished();
    return measuredAsPlainLine(this) ? plainLineSizes(this).hint : QLabel::sizeHint();
}

QSize ElidingLabel::minimumSizeHint() const {
    ensurePolished();
    QSize size = measuredAsPlainLine(this) ? plainLineSizes(this).least : QLabel::minimumSizeHint();
    // The least width is capped at "W…" plus the contents margins, so a long text never widens its
    // panel.
    size.setWidth(std::min(size.width(), qRound(textAdvance(font(), QStringLiteral("W…"))) +
                                             contentsMargins().left() + contentsMargins().right()));
    return size;
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    updateToolTip();
    const QString shown = shownText();
    if (shown == text()) {
        // A text that fits is painted by QLabel itself.
        QLabel::paintEvent(event);
        return;
    }
    // The frame only: the cut text is drawn below.
    QFrame::paintEvent(event); // NOLINT(bugprone-parent-virtual-call)
    QPainter painter(this);
    // visualAlignment swaps left and right for a right-to-left layout.
    const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, textArea(), flags, palette(), isEnabled(), shown, foregroundRole());
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

bool ElidingLabel::event(QEvent* event) {
    // The tooltip follows the text that is shown when the pointer asks for it.
    if (event->type() == QEvent::ToolTip)
        updateToolTip();
    return QLabel::event(event);
}

void ElidingLabel::updateToolTip() {
    const QString tip = isElided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

} // namespace norel::ui
