#include "ui/widgets/wrapping_label.h"

namespace norel::ui {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const {
    if (text() != m_text || font() != m_font) {
        m_heights.fill(Entry{});
        m_text = text();
        m_font = font();
    }
    for (const Entry& entry : m_heights)
        if (entry.width == width)
            return entry.height;
    Entry& entry = m_heights[m_next];
    m_next = (m_next + 1) % m_heights.size();
    entry.width = width;
    entry.height = QLabel::heightForWidth(width);
    return entry.height;
}

} // namespace norel::ui
