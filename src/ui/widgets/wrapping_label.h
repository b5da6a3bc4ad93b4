#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

namespace norel::ui {

// A label whose text wraps. It remembers its height for the last width:
// Qt lays the text out again at every layout pass otherwise, which in a
// panel of hundreds of cards is most of the cost of adding one.
class WrappingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit WrappingLabel(QWidget* parent);
    int heightForWidth(int width) const override;

  private:
    mutable int m_width = -1;
    mutable int m_height = 0;
    mutable QString m_text;
    mutable QFont m_font;
};

} // namespace norel::ui
