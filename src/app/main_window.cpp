#include "app/main_window.h"

#include "app/edit_commands.h"
#include "app/file_drop_filter.h"
#include "model/product.h"
#include "ui/frame/root_view.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/utf8.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <utility>

namespace norel::app {

MainWindow::MainWindow(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
                       QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(ui::toQString(product::name));
    setAcceptDrops(false);

    m_root = new ui::RootView(host, scheduler, reporter, this);
    if (m_root->objectName().isEmpty())
        m_root->setObjectName(QStringLiteral("rootView"));
    setCentralWidget(m_root);

    buildMenus();

    // The menu bar sits inside the window where it is not the system's, so
    // the root view still gets 1200 × 800.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    resize(1200, 800 + menuHeight);

    qApp->installEventFilter(new FileDropFilter(this));
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateEditActions);
    updateEditActions();

    // No minimum size: the window goes as small as the system lets it, and
    // what the views cannot hold at that size is cut at its right and bottom.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

MainWindow::~MainWindow() {
    // Destroying the children moves the focus; this window no longer listens.
    disconnect(m_focusConnection);
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    auto* about = new QAction(ui::toQString(ui::text::menuAbout), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);

    auto* quitAction = new QAction(ui::toQString(ui::text::menuQuit), this);
    quitAction->setObjectName(QStringLiteral("quitAction"));
    quitAction->setMenuRole(QAction::QuitRole);
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &MainWindow::quit);

#ifndef Q_OS_MACOS
    // Elsewhere the application menu is one of the window's own.
    QMenu* appMenu = bar->addMenu(ui::toQString(product::name));
    appMenu->setObjectName(QStringLiteral("appMenu"));
    appMenu->addAction(about);
    appMenu->addSeparator();
    appMenu->addAction(quitAction);
#endif

    QMenu* file = bar->addMenu(ui::toQString(ui::text::menuFile));
    file->setObjectName(QStringLiteral("fileMenu"));
    auto* closeWindow = file->addAction(ui::toQString(ui::text::menuCloseWindow), this, &QWidget::close);
    closeWindow->setObjectName(QStringLiteral("closeWindowAction"));
    closeWindow->setShortcut(QKeySequence::Close);
#ifdef Q_OS_MACOS
    // The system moves these into its application menu.
    file->addAction(about);
    file->addAction(quitAction);
#endif

    QMenu* edit = bar->addMenu(ui::toQString(ui::text::menuEdit));
    edit->setObjectName(QStringLiteral("editMenu"));
    const auto addEdit = [this, edit](const char* label, const char* name, QKeySequence::StandardKey key,
                                      EditCommand command) {
        QAction* action = edit->addAction(ui::toQString(label));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [command] { runEditCommand(command); });
        return action;
    };
    m_undo = addEdit(ui::text::menuUndo, "undoAction", QKeySequence::Undo, EditCommand::Undo);
    m_redo = addEdit(ui::text::menuRedo, "redoAction", QKeySequence::Redo, EditCommand::Redo);
    edit->addSeparator();
    m_cut = addEdit(ui::text::menuCut, "cutAction", QKeySequence::Cut, EditCommand::Cut);
    m_copy = addEdit(ui::text::menuCopy, "copyAction", QKeySequence::Copy, EditCommand::Copy);
    m_paste = addEdit(ui::text::menuPaste, "pasteAction", QKeySequence::Paste, EditCommand::Paste);
    m_selectAll =
        addEdit(ui::text::menuSelectAll, "selectAllAction", QKeySequence::SelectAll, EditCommand::SelectAll);
    connect(edit, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);

    QMenu* view = bar->addMenu(ui::toQString(ui::text::menuView));
    view->setObjectName(QStringLiteral("viewMenu"));
    m_fullScreen = view->addAction(ui::toQString(ui::text::menuEnterFullScreen));
    m_fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    m_fullScreen->setShortcut(QKeySequence::FullScreen);
    connect(m_fullScreen, &QAction::triggered, this, [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });

    QMenu* window = bar->addMenu(ui::toQString(ui::text::menuWindow));
    window->setObjectName(QStringLiteral("windowMenu"));
    auto* minimize = window->addAction(ui::toQString(ui::text::menuMinimize), this, &QWidget::showMinimized);
    minimize->setObjectName(QStringLiteral("minimizeAction"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    auto* zoom = window->addAction(ui::toQString(ui::text::menuZoom), this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    zoom->setObjectName(QStringLiteral("zoomAction"));
    window->addSeparator();
    auto* windowClose = window->addAction(ui::toQString(ui::text::menuCloseWindow), this, &QWidget::close);
    windowClose->setObjectName(QStringLiteral("windowCloseAction"));

    QMenu* help = bar->addMenu(ui::toQString(ui::text::menuHelp));
    help->setObjectName(QStringLiteral("helpMenu"));
#ifndef Q_OS_MACOS
    // It has no items of ours; only macOS fills it (with its search field).
    help->menuAction()->setVisible(false);
#endif
}

void MainWindow::updateEditActions() {
    const bool field = isTextField(QApplication::focusWidget());
    for (QAction* action : {m_undo, m_redo, m_cut, m_copy, m_paste, m_selectAll})
        if (action)
            action->setEnabled(field);
}

void MainWindow::updateFullScreenAction() {
    if (m_fullScreen)
        m_fullScreen->setText(
            ui::toQString(isFullScreen() ? ui::text::menuExitFullScreen : ui::text::menuEnterFullScreen));
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        updateFullScreenAction();
    QMainWindow::changeEvent(event);
}

void MainWindow::showAbout() {
    showAboutBox(this);
}

void MainWindow::quit() {
    close();
}

MainWindow::CloseAnswer MainWindow::askToSave(QWidget* window) {
    return askToSaveBeforeClosing(window);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Workspace& workspace = m_root->workspace();
    // A close the user asks for (not the one that goes on after a wait)
    // first commits what a field holds: a filename typed and not yet
    // committed becomes a change that the question asks about.
    const bool resuming = std::exchange(m_resumingClose, false);
    if (!m_closeApproved && !m_savingToClose && !m_waitingToClose && !resuming)
        m_root->commitPendingEdits();
    if (!m_closeApproved && !m_savingToClose && workspace.isBusy()) {
        // A zone's file move, addition or deletion under way changes the
        // registry when it finishes: closing waits for it, then asks as usual.
        event->ignore();
        if (m_waitingToClose)
            return;
        m_waitingToClose = true;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        QPointer<MainWindow> self(this);
        workspace.afterQueuedOperations([self] {
            QGuiApplication::restoreOverrideCursor();
            if (!self)
                return;
            self->m_waitingToClose = false;
            self->m_resumingClose = true;
            QMetaObject::invokeMethod(self.data(), &QWidget::close, Qt::QueuedConnection);
        });
        return;
    }
    // A typed filename that the workspace refused is a change not saved either.
    if (m_closeApproved || (!workspace.state().hasUnsavedChanges && !m_root->hasPendingEdits())) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_savingToClose)
        return; // the save under way closes the window when it succeeds
    const CloseAnswer answer = m_question ? m_question(this) : askToSave(this);
    switch (answer) {
    case CloseAnswer::Cancel:
        return;
    case CloseAnswer::Discard:
        m_closeApproved = true;
        event->accept();
        return;
    case CloseAnswer::Save:
        saveThenClose();
        return;
    }
}

void MainWindow::saveThenClose() {
    m_savingToClose = true;
    QPointer<MainWindow> self(this);
    m_root->workspace().saveProject([self] {
        if (!self)
            return;
        self->m_savingToClose = false;
        // A failed save keeps the flag and its message; the window stays, as
        // it does for a typed filename that was refused (its message shows).
        if (self->m_root->workspace().state().hasUnsavedChanges || self->m_root->hasPendingEdits()) {
            self->m_root->revealError();
            return;
        }
        self->m_closeApproved = true;
        // Later, outside any close under way (the save may finish at once).
        QMetaObject::invokeMethod(self.data(), &QWidget::close, Qt::QueuedConnection);
    });
}

} // namespace norel::app
