#pragma once

#include "ui/widgets/label_sizes.h"

#include <QLabel>
#include <QPixmap>

namespace norel::ui {

// A short text, most often one emoji, drawn once in `font` at `ratio` on a
// transparent picture as wide as its advance and as high as the font, for
// views that draw the same few emoji in many rows (an item view shapes a
// cell's text at each paint). Kept for the life of the program.
QPixmap emojiPicture(const QString& text, const QFont& font, qreal ratio);

// A label of a short plain text, most often an emoji, drawn and measured as
// a QLabel does, from a picture and sizes made once for every label of the
// same text, font, colour and size. A colour emoji's glyph is read from its
// font's PNG picture each time a text holding it is laid out, which a QLabel
// does at each paint and for its size: a tree of hundreds of rows would read
// its few emoji hundreds of times.
class EmojiLabel : public QLabel {
    Q_OBJECT
  public:
    EmojiLabel(const QString& text, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Whether it is drawn as a QLabel draws a plain text without indent.
    bool drawnPlain() const;
    // The key of what decides its look and size besides its rectangle.
    QString key() const;
};

} // namespace norel::ui
