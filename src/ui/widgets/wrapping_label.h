#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <array>
#include <memory>

class QTextLayout;

namespace norel::ui {

// A label that wraps plain text at spaces and, where a word (a path, a
// long name) is wider than the label, inside the word, so that it never asks
// for more width than a few letters. It remembers its height for the last few
// widths it was asked about, and its size hint: Qt lays the text out again at
// every layout pass otherwise, and one pass asks at more than one width, which
// in a panel of hundreds of cards is most of the cost of adding one. Labels
// of the same text, font and box share what they remember: the cards of a
// list often show the same issue line, and a colour emoji in a text is read
// from its font's PNG picture each time the text is laid out. Rich text is
// laid out and drawn as a word-wrapping label does, its sizes remembered in
// the same way.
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
    // What the labels of one text, font and box remember.
    struct Sizes {
        std::array<Height, 8> heights;
        std::size_t next = 0;
        QSize hint;
        QSize minimum;
    };
    // The sizes shared by the labels of that text, font and box.
    static std::shared_ptr<Sizes> sharedSizes(const QString& key);

    mutable std::shared_ptr<Sizes> m_sizes;
    mutable QSize m_chrome;
    mutable QString m_text;
    mutable QFont m_font;
};

} // namespace norel::ui
