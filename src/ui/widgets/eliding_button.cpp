/*
 * Draws a push button's text cut with "…" to fit the button's width, and keeps a tooltip of the
 * whole text while it is cut. The room for text is the width minus the chrome, meaning what
 * QPushButton's size hint adds around the text.
 */
#include "ui/widgets/eliding_button.h"

#include "ui/widgets/widget_helpers.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace norel::ui {

ElidingButton::ElidingButton(QWidget* parent) : QPushButton(parent) {
    // It may be given less than its text needs, and then elides.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int ElidingButton::chromeWidth() const {
    // The chrome is the size hint less the text's advance: a hint of 120 for a text of 90 gives
    // 30.
    return QPushButton::sizeHint().width() - qRound(textAdvance(font(), text()));
}

QString ElidingButton::shownText() const {
    // At or above its hinted width the button shows its whole text.
    if (width() >= sizeHint().width())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, width() - chromeWidth());
}

QSize ElidingButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    // The least width is the chrome plus "W…", and never more than the hint, so a short text asks
    // for no more than it needs.
    const int least = chromeWidth() + qRound(textAdvance(font(), QStringLiteral("W…")));
    return {std::min(hint.width(), least), hint.height()};
}

void ElidingButton::paintEvent(QPaintEvent*) {
    updateToolTip();
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void ElidingButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    updateToolTip();
}

void ElidingButton::updateToolTip() {
    // A tooltip of the button's own stays as it is.
    if (!toolTip().isEmpty() && toolTip() != m_autoToolTip)
        return;
    // When the text fits, the tooltip becomes empty, which clears a tooltip left from an earlier,
    // narrower width.
    m_autoToolTip = isElided() ? text() : QString();
    if (toolTip() != m_autoToolTip)
        setToolTip(m_autoToolTip);
}

} // namespace norel::ui
