#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace norel {
class Workspace;
}

namespace norel::ui {

// Fills the window while no project is open: logo, title, the two project
// buttons, the language toggle in the top right corner and the error line.
class WelcomeScreen : public QFrame {
    Q_OBJECT
  public:
    WelcomeScreen(Workspace& workspace, QWidget* parent = nullptr);

    // Starts reading the logo's pictures for a screen of `devicePixelRatio`
    // while the rest of the start goes on.
    static void readPicturesAhead(qreal devicePixelRatio);

    void sync();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeLanguageToggle();
    void fitError();

    Workspace& m_workspace;
    QWidget* m_language;
    QLabel* m_logo;
    QLabel* m_title;
    QLabel* m_subtitle;
    QPushButton* m_open;
    QPushButton* m_create;
    QLabel* m_error;
};

} // namespace norel::ui
