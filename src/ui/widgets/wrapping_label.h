#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <array>

class QTextLayout;

namespace norel::ui {

// A label that wraps plain text at spaces and, where a word (a path, a
// long name) is wider than the label, inside the word, so that it never asks
// for more width than a few letters. It remembers its height for the last few
// widths it was asked about, and its size hint: Qt lays the text out again at
// every layout pass otherwise, and one pass asks at more than one width, which
// in a panel of hundreds of cards is most of the cost of adding one. Rich
// text is laid out and drawn as a word-wrapping label does.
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
    bool isRichText() const;

    // Forgets the remembered sizes when the text, font or box changed.
    void checkCache() const;

    struct Height {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Height, 4> m_heights;
    mutable std::size_t m_next = 0;
    mutable QSize m_hint;
    mutable QSize m_minimum;
    mutable QSize m_chrome;
    mutable QString m_text;
    mutable QFont m_font;
};

} // namespace norel::ui
