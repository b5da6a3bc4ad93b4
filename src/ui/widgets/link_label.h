#pragma once

#include <QLabel>

namespace norel::ui {

// A link in the accent colour, underlined while the pointer is over it;
// pressing it (or Enter / Space while focused) emits activated.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(QWidget* parent = nullptr);

  signals:
    void activated();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setUnderline(bool on);
};

} // namespace norel::ui
