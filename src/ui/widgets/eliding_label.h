#pragma once

#include "ui/widgets/label_sizes.h"

#include <QLabel>
#include <QString>

namespace norel::ui {

// A one-line label of plain text that ends its text with "…" when it is
// given less room than the text needs, and then carries the whole text as
// its tooltip. It never asks for more width than a few letters, so a long
// name or path never widens its panel.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(QWidget* parent);

    // The text as drawn at the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }
    // The width the whole text needs, margins included.
    int fullWidth() const;

    // Measured as a QLabel measures it, once for every label of the same
    // text, font and box (see label_sizes.h): a card's title holds a colour
    // emoji, and a list makes many cards of the same few titles.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect textArea() const;
    void updateToolTip();
};

} // namespace norel::ui
