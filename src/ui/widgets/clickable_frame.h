#pragma once

#include <QFrame>

namespace norel::ui {

// A frame that acts like a button: pressed with the mouse, or with Space or
// Enter once it has the keyboard focus.
class ClickableFrame : public QFrame {
    Q_OBJECT
  public:
    explicit ClickableFrame(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool m_pressed = false;
};

} // namespace norel::ui
