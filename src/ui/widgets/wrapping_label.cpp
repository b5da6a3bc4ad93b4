#include "ui/widgets/wrapping_label.h"

namespace norel::ui {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const {
    if (width != m_width || text() != m_text || font() != m_font) {
        m_height = QLabel::heightForWidth(width);
        m_width = width;
        m_text = text();
        m_font = font();
    }
    return m_height;
}

} // namespace norel::ui
