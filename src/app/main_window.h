#pragma once

#include "app/message_boxes.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QMenu;

namespace norel {
class HostServices;
class Scheduler;
class EventReporter;
} // namespace norel

namespace norel::ui {
class RootView;
}

namespace norel::app {

// The one main window: the user interface's root view, the standard menu
// bar, and the question about unsaved changes before the window closes.
//
// Object names: rootView (central widget); menus appMenu (not on macOS,
// where the system's application menu takes About and Quit), fileMenu,
// editMenu, viewMenu, windowMenu, helpMenu; actions aboutAction, quitAction,
// closeWindowAction, undoAction, redoAction, cutAction, copyAction,
// pasteAction, selectAllAction, fullScreenAction, minimizeAction, zoomAction,
// windowCloseAction; the About box aboutBox and the question closeQuestion.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    using CloseAnswer = app::CloseAnswer;
    // Asked when the window is about to close while changes are unsaved.
    using CloseQuestion = std::function<CloseAnswer(QWidget* window)>;

    MainWindow(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    ui::RootView& rootView() const { return *m_root; }

    // Replaces the platform's question (tests answer it directly).
    void setCloseQuestion(CloseQuestion question) { m_question = std::move(question); }

    // The platform's standard question: Save, Discard or Cancel.
    static CloseAnswer askToSave(QWidget* window);

    // Shows the About box (window-modal, not waited for).
    void showAbout();

    // What Quit does: the same as closing the window.
    void quit();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildMenus();
    void updateEditActions();
    void updateFullScreenAction();
    void saveThenClose();

    ui::RootView* m_root = nullptr;
    CloseQuestion m_question;
    bool m_closeApproved = false;
    bool m_savingToClose = false;
    bool m_waitingToClose = false; // for the folder operations under way
    bool m_resumingClose = false;  // the close that goes on once they are done

    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_fullScreen = nullptr;
    QMetaObject::Connection m_focusConnection;
};

} // namespace norel::app
