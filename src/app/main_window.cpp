#include "app/main_window.h"

#include "model/product.h"
#include "ui/frame/root_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace norel::shell {

namespace {

// The unsaved-changes question, in the interface's language.
struct QuestionTexts {
    const char* text;
    const char* detail;
    const char* save;
    const char* discard;
    const char* cancel;
};
constexpr QuestionTexts kFrenchQuestion{
    "Sauvegarder les modifications du projet avant de fermer ?",
    "Les modifications non sauvegardées seront perdues si vous ne les sauvegardez pas.", "Sauvegarder",
    "Ne pas sauvegarder", "Annuler"};
constexpr QuestionTexts kEnglishQuestion{"Do you want to save the changes to this project before closing?",
                                         "Your changes will be lost if you don't save them.", "Save",
                                         "Don't Save", "Cancel"};

// The About box, in the interface's language.
struct AboutTexts {
    const char* title;
    const char* version;
};
constexpr AboutTexts kFrenchAbout{"À propos de Norel Configurator", "Version %1"};
constexpr AboutTexts kEnglishAbout{"About Norel Configurator", "Version %1"};

// The standard menu items' own texts.
constexpr char kAboutText[] = "About Norel Configurator";
constexpr char kQuitText[] = "Quit Norel Configurator";
constexpr char kFileMenu[] = "&File";
constexpr char kEditMenu[] = "&Edit";
constexpr char kViewMenu[] = "&View";
constexpr char kWindowMenu[] = "&Window";
constexpr char kHelpMenu[] = "&Help";
constexpr char kCloseWindowText[] = "Close Window";
constexpr char kUndoText[] = "Undo";
constexpr char kRedoText[] = "Redo";
constexpr char kCutText[] = "Cut";
constexpr char kCopyText[] = "Copy";
constexpr char kPasteText[] = "Paste";
constexpr char kSelectAllText[] = "Select All";
constexpr char kEnterFullScreenText[] = "Enter Full Screen";
constexpr char kExitFullScreenText[] = "Exit Full Screen";
constexpr char kMinimizeText[] = "Minimize";
constexpr char kZoomText[] = "Zoom";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

bool inEnglish() {
    return ui::TextCatalogue::instance().language() == ui::Language::English;
}

// A question or notice looks like the rest of the app: the app's own icon
// instead of the system's stock one, and the app's buttons (the default one
// in the accent colour).
void themeMessageBox(QMessageBox& box, QWidget* window) {
    QIcon icon = window ? window->windowIcon() : QApplication::windowIcon();
    if (icon.isNull()) // before the window's icon is set, after the first paint
        icon = QIcon(QString::fromLatin1(ui::kIcon128Resource));
    box.setIconPixmap(icon.pixmap(64, 64));
    for (QAbstractButton* button : box.buttons()) {
        const bool main = button == box.defaultButton() || box.buttonRole(button) == QMessageBox::AcceptRole;
        ui::setRoles(button, {QStringLiteral("btn"),
                              main ? QStringLiteral("btn-primary") : QStringLiteral("btn-secondary")});
        button->setCursor(Qt::PointingHandCursor);
    }
}

enum class EditCommand { Undo, Redo, Cut, Copy, Paste, SelectAll };

template <typename Editor> void runOn(Editor* editor, EditCommand command, bool readOnly) {
    switch (command) {
    case EditCommand::Undo:
        if (!readOnly)
            editor->undo();
        break;
    case EditCommand::Redo:
        if (!readOnly)
            editor->redo();
        break;
    case EditCommand::Cut:
        if (readOnly)
            editor->copy();
        else
            editor->cut();
        break;
    case EditCommand::Copy:
        editor->copy();
        break;
    case EditCommand::Paste:
        if (!readOnly)
            editor->paste();
        break;
    case EditCommand::SelectAll:
        editor->selectAll();
        break;
    }
}

// The text field that an Edit command acts on: the focused line edit, the
// editor of a focused spin box or editable combo box, or a text edit.
QLineEdit* lineEditOf(QWidget* widget) {
    if (!widget)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

bool isTextField(QWidget* widget) {
    return lineEditOf(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

void runEditCommand(EditCommand command) {
    QWidget* focus = QApplication::focusWidget();
    if (QLineEdit* line = lineEditOf(focus)) {
        runOn(line, command, line->isReadOnly());
    } else if (auto* edit = qobject_cast<QTextEdit*>(focus)) {
        runOn(edit, command, edit->isReadOnly());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        runOn(plain, command, plain->isReadOnly());
    }
}

// Files dropped onto the window have no effect: the drop is refused before
// any field can take the file's address as text.
class FileDropFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() && drop->mimeData()->hasUrls()) {
                drop->setDropAction(Qt::IgnoreAction);
                drop->ignore();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

MainWindow::MainWindow(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
                       QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(text(product::name));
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

    // The views are laid out for 640 × 480 and up: the window goes no smaller.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(kMinimumWidth, kMinimumHeight + menuHeight);
}

MainWindow::~MainWindow() {
    // Destroying the children moves the focus; this window no longer listens.
    disconnect(m_focusConnection);
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    auto* about = new QAction(text(kAboutText), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);

    auto* quitAction = new QAction(text(kQuitText), this);
    quitAction->setObjectName(QStringLiteral("quitAction"));
    quitAction->setMenuRole(QAction::QuitRole);
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &MainWindow::quit);

#ifndef Q_OS_MACOS
    // Elsewhere the application menu is one of the window's own.
    QMenu* appMenu = bar->addMenu(text(product::name));
    appMenu->setObjectName(QStringLiteral("appMenu"));
    appMenu->addAction(about);
    appMenu->addSeparator();
    appMenu->addAction(quitAction);
#endif

    QMenu* file = bar->addMenu(text(kFileMenu));
    file->setObjectName(QStringLiteral("fileMenu"));
    auto* closeWindow = file->addAction(text(kCloseWindowText), this, &QWidget::close);
    closeWindow->setObjectName(QStringLiteral("closeWindowAction"));
    closeWindow->setShortcut(QKeySequence::Close);
#ifdef Q_OS_MACOS
    // The system moves these into its application menu.
    file->addAction(about);
    file->addAction(quitAction);
#endif

    QMenu* edit = bar->addMenu(text(kEditMenu));
    edit->setObjectName(QStringLiteral("editMenu"));
    const auto addEdit = [this, edit](const char* label, const char* name, QKeySequence::StandardKey key,
                                      EditCommand command) {
        QAction* action = edit->addAction(text(label));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [command] { runEditCommand(command); });
        return action;
    };
    m_undo = addEdit(kUndoText, "undoAction", QKeySequence::Undo, EditCommand::Undo);
    m_redo = addEdit(kRedoText, "redoAction", QKeySequence::Redo, EditCommand::Redo);
    edit->addSeparator();
    m_cut = addEdit(kCutText, "cutAction", QKeySequence::Cut, EditCommand::Cut);
    m_copy = addEdit(kCopyText, "copyAction", QKeySequence::Copy, EditCommand::Copy);
    m_paste = addEdit(kPasteText, "pasteAction", QKeySequence::Paste, EditCommand::Paste);
    m_selectAll = addEdit(kSelectAllText, "selectAllAction", QKeySequence::SelectAll, EditCommand::SelectAll);
    connect(edit, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);

    QMenu* view = bar->addMenu(text(kViewMenu));
    view->setObjectName(QStringLiteral("viewMenu"));
    m_fullScreen = view->addAction(text(kEnterFullScreenText));
    m_fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    m_fullScreen->setShortcut(QKeySequence::FullScreen);
    connect(m_fullScreen, &QAction::triggered, this, [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });

    QMenu* window = bar->addMenu(text(kWindowMenu));
    window->setObjectName(QStringLiteral("windowMenu"));
    auto* minimize = window->addAction(text(kMinimizeText), this, &QWidget::showMinimized);
    minimize->setObjectName(QStringLiteral("minimizeAction"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    auto* zoom = window->addAction(text(kZoomText), this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    zoom->setObjectName(QStringLiteral("zoomAction"));
    window->addSeparator();
    auto* windowClose = window->addAction(text(kCloseWindowText), this, &QWidget::close);
    windowClose->setObjectName(QStringLiteral("windowCloseAction"));

    QMenu* help = bar->addMenu(text(kHelpMenu));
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
        m_fullScreen->setText(text(isFullScreen() ? kExitFullScreenText : kEnterFullScreenText));
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        updateFullScreenAction();
    QMainWindow::changeEvent(event);
}

void MainWindow::showAbout() {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    const AboutTexts& texts = inEnglish() ? kEnglishAbout : kFrenchAbout;
    box->setWindowTitle(text(texts.title));
    box->setTextFormat(Qt::PlainText);
    box->setText(text(product::name));
    box->setInformativeText(text(texts.version).arg(text(product::version)));
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    themeMessageBox(*box, this);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void MainWindow::quit() {
    close();
}

MainWindow::CloseAnswer MainWindow::askToSave(QWidget* window) {
    const QuestionTexts& texts = inEnglish() ? kEnglishQuestion : kFrenchQuestion;
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("closeQuestion"));
    box.setWindowTitle(text(product::name));
    box.setTextFormat(Qt::PlainText);
    box.setText(text(texts.text));
    box.setInformativeText(text(texts.detail));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(text(texts.save));
    box.button(QMessageBox::Discard)->setText(text(texts.discard));
    box.button(QMessageBox::Cancel)->setText(text(texts.cancel));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    themeMessageBox(box, window);
    box.setWindowModality(Qt::WindowModal);
    switch (box.exec()) {
    case QMessageBox::Save:
        return CloseAnswer::Save;
    case QMessageBox::Discard:
        return CloseAnswer::Discard;
    default:
        return CloseAnswer::Cancel;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Workspace& workspace = m_root->workspace();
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
            QMetaObject::invokeMethod(self.data(), &QWidget::close, Qt::QueuedConnection);
        });
        return;
    }
    if (m_closeApproved || !workspace.state().hasUnsavedChanges) {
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
        // A failed save keeps the flag and its message; the window stays.
        if (self->m_root->workspace().state().hasUnsavedChanges)
            return;
        self->m_closeApproved = true;
        // Later, outside any close under way (the save may finish at once).
        QMetaObject::invokeMethod(self.data(), &QWidget::close, Qt::QueuedConnection);
    });
}

} // namespace norel::shell
