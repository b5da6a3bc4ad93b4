#include "ui/widgets/wrapping_label.h"

#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace norel::ui {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// What the frame, the style sheet's box and the margins take around the
// text; the same at every size.
int WrappingLabel::chromeWidth() const {
    return width() - contentsRect().width() + 2 * margin();
}

int WrappingLabel::chromeHeight() const {
    return height() - contentsRect().height() + 2 * margin();
}

int WrappingLabel::layOut(QTextLayout& layout, int width) const {
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(y));
}

std::shared_ptr<WrappingLabel::Sizes> WrappingLabel::sharedSizes(const QString& key) {
    // Bounded: forgotten all at once when full; the labels keep theirs.
    static QHash<QString, std::shared_ptr<Sizes>> known;
    constexpr qsizetype kMostKept = 2048;
    std::shared_ptr<Sizes>& sizes = known[key];
    if (!sizes) {
        if (known.size() > kMostKept) {
            known.clear();
            return sharedSizes(key);
        }
        sizes = std::make_shared<Sizes>();
    }
    return sizes;
}

void WrappingLabel::checkCache() const {
    // Measured in its own font and box, as a label is: the style's are
    // applied first (two labels of one text may differ only there).
    ensurePolished();
    const QSize chrome(chromeWidth(), chromeHeight());
    if (!m_sizes || chrome != m_chrome || text() != m_text || font() != m_font) {
        m_chrome = chrome;
        m_text = text();
        m_font = font();
        const QChar separator(0x1f);
        m_sizes = sharedSizes(m_text + separator + m_font.key() + separator +
                              m_font.families().join(QChar(0x1e)) + separator +
                              QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                  .arg(chrome.width())
                                  .arg(chrome.height())
                                  .arg(margin())
                                  .arg(indent())
                                  .arg(int(alignment()))
                                  .arg(isRichText() ? QLatin1Char('r') : QLatin1Char('p'))
                                  .arg(maximumWidth()));
    }
}

bool WrappingLabel::isRichText() const {
    return textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
}

int WrappingLabel::heightForWidth(int width) const {
    checkCache();
    Sizes& sizes = *m_sizes;
    for (const Height& entry : sizes.heights)
        if (entry.width == width)
            return entry.height;
    int height = 0;
    if (isRichText()) {
        // Rich text (a bold path, say) is laid out and drawn as a label does.
        height = QLabel::heightForWidth(width);
    } else {
        QTextLayout layout(shownText());
        height = layOut(layout, std::max(1, width - m_chrome.width())) + m_chrome.height();
    }
    Height& entry = sizes.heights[sizes.next];
    sizes.next = (sizes.next + 1) % sizes.heights.size();
    entry = Height{width, height};
    return height;
}

QSize WrappingLabel::sizeHint() const {
    checkCache();
    if (m_sizes->hint.isValid())
        return m_sizes->hint;
    if (isRichText()) {
        m_sizes->hint = QLabel::sizeHint();
        return m_sizes->hint;
    }
    // As wide as its text unwrapped, in its own font (capitals and letter
    // spacing included): it wraps only where it must.
    QTextLayout layout(shownText(), font());
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    const int width = static_cast<int>(std::ceil(widest)) + m_chrome.width();
    const QSize hint(width, heightForWidth(width));
    m_sizes->hint = hint;
    return hint;
}

QString WrappingLabel::shownText() const {
    // A line feed ends a line, as in a plain label.
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

QSize WrappingLabel::minimumSizeHint() const {
    checkCache();
    if (m_sizes->minimum.isValid())
        return m_sizes->minimum;
    // A few letters wide: a long word breaks rather than widen the panel.
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(
        std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + chromeWidth()));
    m_sizes->minimum = size;
    return size;
}

void WrappingLabel::paintEvent(QPaintEvent* event) {
    // Selectable text is drawn by the label's own text control.
    if (isRichText() || textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) {
        QLabel::paintEvent(event);
        return;
    }
    // The frame only: the text is drawn below, laid out as measured.
    QFrame::paintEvent(event); // NOLINT(bugprone-parent-virtual-call)
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    QTextLayout layout(shownText());
    const int height = layOut(layout, area.width());
    // Placed in the area as the label places its text.
    int top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace norel::ui
