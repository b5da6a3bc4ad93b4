#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

class QTextLayout;

namespace norel::ui {

// A label of plain text that wraps at spaces and, where a word (a path, a
// long name) is wider than the label, inside the word, so that it never asks
// for more width than a few letters. It remembers its height for the last
// width: Qt lays the text out again at every layout pass otherwise, which in
// a panel of hundreds of cards is most of the cost of adding one.
class WrappingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit WrappingLabel(QWidget* parent);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The text laid out in `width` pixels; returns its height.
    int layOut(QTextLayout& layout, int width) const;
    int chromeWidth() const;
    QString shownText() const;
    int chromeHeight() const;

    mutable int m_width = -1;
    mutable int m_height = 0;
    mutable QSize m_chrome;
    mutable QString m_text;
    mutable QFont m_font;
};

} // namespace norel::ui
