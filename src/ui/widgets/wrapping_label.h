#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <array>

namespace norel::ui {

// A label whose text wraps. It remembers its height for the last few widths
// it was asked about: Qt lays the text out again at every layout pass
// otherwise, and one pass asks at more than one width (the scroll area's
// minimum and the viewport's), which in a panel of hundreds of cards is most
// of the cost of adding one.
class WrappingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit WrappingLabel(QWidget* parent);
    int heightForWidth(int width) const override;

  private:
    struct Entry {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Entry, 4> m_heights;
    mutable std::size_t m_next = 0;
    mutable QString m_text;
    mutable QFont m_font;
};

} // namespace norel::ui
