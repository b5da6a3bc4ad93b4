#pragma once

#include <QPushButton>
#include <QString>

namespace norel::ui {

// A push button that, given less width than its text needs, ends the text
// with "…" and carries the whole text as its tooltip (unless it has a
// tooltip of its own), rather than widen its panel past the window.
class ElidingButton : public QPushButton {
    Q_OBJECT
  public:
    explicit ElidingButton(QWidget* parent);

    // The text as drawn at the button's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int chromeWidth() const;
    void updateToolTip();

    QString m_autoToolTip; // the tooltip this button set itself
};

} // namespace norel::ui
