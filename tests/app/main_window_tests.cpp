/*
 * Drives a MainWindow built over a fake host, a manual scheduler and a recording reporter, through
 * its menus, its close question and the workspace it hosts, then checks what it shows and what
 * ends up in a temporary project folder. Before each test the fixture sets the French text, shows
 * the window and waits until it is active. Its helpers open projects by giving the fake host a
 * chooser answer and then polling until the workspace is no longer busy. Close paths swap the
 * close question for a counting lambda, so the user's answer is scripted. A subclass holds host
 * calls to test leaving while an operation runs; the last tests save pictures and run the built
 * program with an unknown platform.
 */
#include "app/main_window.h"
#include "support/entry_keys.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "support/ui_driver.h"
#include "ui/frame/root_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace norel::app {
namespace {

using test::FakeHost;

// Each test gets a fresh window over fresh fakes and a fresh temporary folder; nothing is shared
// between tests except the text catalogue singleton, whose language SetUp resets.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test starts in French, which is the language later checks compare against (the
        // close question's text, the save error prefix). Tests that switch to English either set
        // French back or rely on this reset.
        ui::TextCatalogue::instance().setLanguage(ui::Language::French);
        window = std::make_unique<MainWindow>(host, scheduler, reporter);
        window->show();
        window->activateWindow();
        // Keyboard focus and the Edit actions need an active window. If activation never comes,
        // the fatal assertion stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Ends the window inside TearDown, while the host, scheduler, reporter and folder it was built
    // over are all still alive.
    void TearDown() override { window.reset(); }

    // Looks up by object name, so the menu and close tests depend on the names the window gives
    // its actions and menus, such as "copyAction" or "fileMenu".
    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }
    QMenu* menu(const char* name) const { return window->findChild<QMenu*>(QLatin1String(name)); }
    Workspace& workspace() const { return window->rootView().workspace(); }
    // Reads the entry key from the current workspace state, so it must be called while the zone
    // with that id is still listed.
    EntryKey keyOf(ZoneId id) const { return test::entryKeyOf(workspace().state(), id); }

    // An open empty project with a change not yet saved.
    void openProjectWithUnsavedChange() {
        // An empty registry opens straight into the editor and leaves only this one file on disk
        // to compare afterwards.
        dir.write("zones.config.json", "{\n  \"zones\": []\n}");
        // The chooser answer lets openProject take this folder without showing a dialog.
        host.setChooserAnswer(dir.path());
        workspace().openProject();
        // Opening may finish later, so the helper polls until the workspace is idle. A fatal
        // failure here only returns from this helper, which is why a caller can wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        ASSERT_EQ(workspace().state().currentView, "editor");
        markUnsaved();
        // Later counts, such as the number of WriteTextFile calls, then see only calls made after
        // the setup.
        host.clearCalls();
    }

    // An edit of a zone that the project does not hold: it changes no file
    // and nothing shown, only the unsaved flag.
    void markUnsaved() {
        workspace().updateZoneData(kAbsentZone, "room_name", "x");
        // Without the flag set, the close paths under test would never reach the question.
        ASSERT_TRUE(workspace().state().hasUnsavedChanges);
    }
    static constexpr ZoneId kAbsentZone = 999;

    // Tests assert on the result, so a condition that never becomes true ends the test rather than
    // letting it hang.
    bool waitUntil(const std::function<bool()>& condition) { return test::ui_driver::waitUntil(condition); }

    // Closes the window the way the title bar's button does.
    void closeWindow() {
        window->close();
        // Lets the close event and any work it posts run before the test checks visibility.
        QApplication::processEvents();
    }

    // A text field in the window with the keyboard focus.
    QLineEdit* focusedField(const QString& text) {
        // Parented to the root view, so the window owns the field and deletes it; the test never
        // deletes it.
        auto* field = new QLineEdit(&window->rootView());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        // The focus is set before typing because the Edit actions act on the focused widget.
        field->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(field, text);
        return field;
    }

    test::TempDir dir;
    FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<MainWindow> window;
};

// No minimum size is set: the window goes as small as the system lets it.
TEST_F(MainWindowTest, OpensAsOneTitledWindowOfTheGivenSizeWithoutAMinimum) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Norel Configurator"));
    EXPECT_EQ(window->centralWidget(), &window->rootView());
    // 1200 by 800 is the size the window gives its content at start.
    EXPECT_EQ(window->rootView().size(), QSize(1200, 800));
    EXPECT_EQ(window->minimumSize(), QSize(0, 0));
    // A size well below that start size is accepted as it is, which shows that no minimum limits
    // it.
    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(300, 200));
    // The window takes no drops; the drop test later checks that a text field inside it takes none
    // either.
    EXPECT_FALSE(window->acceptDrops());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(window->isMaximized());
}

// Only the welcome screen is built for the first paint; the editor comes
// with the first project.
TEST_F(MainWindowTest, BuildsTheEditorWhenAProjectFirstOpens) {
    EXPECT_TRUE(test::ui_driver::shown(window->findChild<QWidget*>(QStringLiteral("welcomeScreen"))));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("editorView")), nullptr);

    ASSERT_NO_FATAL_FAILURE(openProjectWithUnsavedChange());
    QWidget* editor = window->findChild<QWidget*>(QStringLiteral("editorView"));
    EXPECT_TRUE(test::ui_driver::shown(editor));
    EXPECT_FALSE(test::ui_driver::shown(window->findChild<QWidget*>(QStringLiteral("welcomeScreen"))));
    // A single editorView after opening: opening the project builds the editor once and does not
    // add a second one.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("editorView")).size(), 1);
}

TEST_F(MainWindowTest, MenuBarHoldsTheStandardItemsAndNoProjectActions) {
    // Turns a menu into its entry texts, with "-" for each separator, so the separator positions
    // are checked as well.
    const auto items = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    };
    QStringList titles;
    // Only visible titles are counted, so a menu that is hidden drops out of the list.
    for (QAction* a : window->menuBar()->actions())
        if (a->isVisible())
            titles.append(a->text());
#ifdef Q_OS_MACOS
    EXPECT_EQ(titles, test::strings({"&File", "&Edit", "&View", "&Window", "&Help"}));
#else
    // Without a system help menu to fill it, the empty Help menu is not shown.
    EXPECT_EQ(titles, test::strings({"Norel Configurator", "&File", "&Edit", "&View", "&Window"}));
    EXPECT_EQ(items(menu("appMenu")),
              test::strings({"About Norel Configurator", "-", "Quit Norel Configurator"}));
    EXPECT_EQ(items(menu("fileMenu")), test::strings({"Close Window"}));
#endif
    EXPECT_EQ(items(menu("editMenu")),
              test::strings({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(items(menu("viewMenu")), test::strings({"Enter Full Screen"}));
    EXPECT_EQ(items(menu("windowMenu")), test::strings({"Minimize", "Zoom", "-", "Close Window"}));
    EXPECT_TRUE(menu("helpMenu")->actions().isEmpty());

    EXPECT_EQ(action("copyAction")->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(action("quitAction")->menuRole(), QAction::QuitRole);
    // Checks every action in the window, in both languages, for words of project commands; none of
    // them may carry open, save or new.
    for (QAction* a : window->findChildren<QAction*>()) {
        for (const char* word : {"Open", "Save", "New", "Ouvrir", "Sauvegarder", "Nouveau"})
            EXPECT_FALSE(a->text().contains(QLatin1String(word))) << a->text().toStdString();
    }
}

// A box of the app: the app's icon and buttons, the interface's language.
void expectThemedBox(QMessageBox* box) {
    // Each button must carry the generic "btn" role plus exactly one of the primary or secondary
    // roles, whatever its text.
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon); // no stock icon
    for (QAbstractButton* button : box->buttons()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(ui::hasRole(button, QStringLiteral("btn")));
        EXPECT_TRUE(ui::hasRole(button, QStringLiteral("btn-primary")) ||
                    ui::hasRole(button, QStringLiteral("btn-secondary")));
    }
}

TEST_F(MainWindowTest, AboutShowsTheProductNameAndVersionInTheAppsLook) {
    // The box is triggered once per language, so its title follows the language in force at the
    // moment it opens.
    for (const auto& [language, title] : {std::pair{ui::Language::French, "À propos de Norel Configurator"},
                                          std::pair{ui::Language::English, "About Norel Configurator"}}) {
        SCOPED_TRACE(title);
        ui::TextCatalogue::instance().setLanguage(language);
        action("aboutAction")->trigger();
        auto* box = window->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(box->text(), QStringLiteral("Norel Configurator"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("Version 1.0.0"));
        expectThemedBox(box);
        // NOREL_SCREENS_DIR comes from the build. The picture is saved for people to look at, and
        // the save result is not checked here.
        const QString folder = QStringLiteral(NOREL_SCREENS_DIR);
        QDir().mkpath(folder);
        box->grab().save(folder + QStringLiteral("/about_box.png"));
        // Enter presses its button.
        QTest::keyClick(box, Qt::Key_Return);
        // Running deferred deletes lets the closed box be destroyed. The null lookup that follows
        // then shows it was deleted, not just hidden.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChild<QMessageBox*>(QStringLiteral("aboutBox")), nullptr);
    }
}

TEST_F(MainWindowTest, TheCloseQuestionHasTheAppsLookAndLanguage) {
    // Each case pairs a language with its three button texts, and only the cancel answer is
    // exercised.
    struct Case {
        ui::Language language;
        const char* save;
        const char* discard;
        const char* cancel;
    };
    const Case cases[] = {{ui::Language::French, "Sauvegarder", "Ne pas sauvegarder", "Annuler"},
                          {ui::Language::English, "Save", "Don't Save", "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        ui::TextCatalogue::instance().setLanguage(c.language);
        QStringList texts;
        // Answers the question from the event loop it runs.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, &timer, &texts, &c] {
            auto* box = window->findChild<QMessageBox*>(QStringLiteral("closeQuestion"));
            // Ticks that come before the box is visible just return and wait for the next 10 ms
            // tick.
            if (!box || !box->isVisible())
                return;
            // Stopped first, so no later tick enters again while the key click is being handled.
            timer.stop();
            expectThemedBox(box);
            for (QAbstractButton* button : box->buttons())
                texts.append(button->text());
            if (c.language == ui::Language::French) {
                const QString folder = QStringLiteral(NOREL_SCREENS_DIR);
                QDir().mkpath(folder);
                box->grab().save(folder + QStringLiteral("/close_question.png"));
            }
            // Escape answers Cancel.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer.start();
        // askToSave is static and takes the parent widget; the Escape key above turns into the
        // Cancel answer.
        EXPECT_EQ(MainWindow::askToSave(window.get()), MainWindow::CloseAnswer::Cancel);
        // Both lists are sorted because the order of the buttons may differ between platforms.
        texts.sort();
        QStringList expected{QString::fromUtf8(c.save), QString::fromUtf8(c.discard),
                             QString::fromUtf8(c.cancel)};
        expected.sort();
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(MainWindowTest, EditMenuActsOnTheFocusedTextField) {
    QLineEdit* field = focusedField(QStringLiteral("Salon"));
    ASSERT_TRUE(field->hasFocus());
    QClipboard* clipboard = QApplication::clipboard();

    // Each Edit action here reaches the field only because the field holds the focus.
    action("selectAllAction")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("Salon"));
    action("copyAction")->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Salon"));
    action("cutAction")->trigger();
    EXPECT_EQ(field->text(), QString());
    // The clipboard still holds "Salon" after the cut, so pasting twice gives "SalonSalon". Undo
    // then removes only the last paste, and redo puts it back.
    action("pasteAction")->trigger();
    action("pasteAction")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("SalonSalon"));
    action("undoAction")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("Salon"));
    action("redoAction")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("SalonSalon"));

    // A spin box's editor takes the same commands.
    auto* spin = new QSpinBox(&window->rootView());
    // A spin box routes Edit commands to its inner line edit, so copy picks up the displayed value
    // "1234".
    spin->setRange(0, 9999);
    spin->setValue(1234);
    spin->show();
    spin->setFocus();
    QApplication::processEvents();
    action("selectAllAction")->trigger();
    action("copyAction")->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("1234"));

    // Without a text field the commands are off and do nothing.
    window->rootView().setFocus();
    field->clearFocus();
    spin->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(action("pasteAction")->isEnabled());
}

TEST_F(MainWindowTest, ClosingWithNothingUnsavedEndsAtOnceWithoutAQuestion) {
    int asked = 0;
    // Swaps the prompt for a function that returns a fixed answer, so the test plays the user and
    // counts how often it was asked.
    window->setCloseQuestion([&asked](QWidget*) {
        ++asked;
        return MainWindow::CloseAnswer::Cancel;
    });
    closeWindow();
    // With nothing unsaved, the question is never asked and the window simply closes.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, UnsavedChangesAreNotLostWithoutTheUsersAnswer) {
    openProjectWithUnsavedChange();
    struct Case {
        MainWindow::CloseAnswer answer;
        const char* via;
        bool closes;
        bool saves;
    };
    // Three routes with Cancel, which each keep the window and write nothing, then Save through
    // Quit, which writes and closes.
    const Case cases[] = {
        {MainWindow::CloseAnswer::Cancel, "close", false, false},
        {MainWindow::CloseAnswer::Cancel, "quitAction", false, false},
        {MainWindow::CloseAnswer::Cancel, "closeWindowAction", false, false},
        {MainWindow::CloseAnswer::Save, "quitAction", true, true},
    };
    for (const Case& c : cases) {
        // Re-shows the window and marks a change again after a case that closed it, so every case
        // starts from an open window with unsaved work.
        if (!window->isVisible()) {
            window->show();
            markUnsaved();
        }
        host.clearCalls();
        int asked = 0;
        window->setCloseQuestion([&asked, &c](QWidget*) {
            ++asked;
            return c.answer;
        });
        // The "close" case calls close() like the title bar does; the others trigger the menu
        // action by its object name.
        if (QLatin1String(c.via) == QLatin1String("close"))
            window->close();
        else
            action(c.via)->trigger();
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        QApplication::processEvents();
        EXPECT_EQ(asked, 1) << c.via;
        EXPECT_EQ(window->isVisible(), !c.closes) << c.via;
        // A write through the host is the sign of saving: Save leads to at least one write, and
        // Cancel to none.
        EXPECT_EQ(host.count(FakeHost::Call::WriteTextFile) > 0, c.saves) << c.via;
        EXPECT_EQ(workspace().state().hasUnsavedChanges, !c.saves) << c.via;
    }
    // After every case, the Save case included, the registry on disk still reads exactly as it was
    // written at setup.
    EXPECT_EQ(dir.read("zones.config.json"), "{\n  \"zones\": []\n}");
}

// A zone's deletion still on its way when the user closes or goes Home:
// both wait for it (busy cursor, window still live), then go on as usual
// with the state it leaves, so the registry change is never dropped.
class LeavingWhileBusyTest : public MainWindowTest {
  protected:
    // Opens a one-zone project that has no unsaved change, then holds host calls, so the next
    // operation stays in progress until released.
    void SetUp() override {
        MainWindowTest::SetUp();
        dir.write("zones.config.json",
                  R"({"zones": [{"id": 1, "name": "Salon", "filename": "Salon", "icon": ""}]})");
        dir.write("Salon.json", R"({"zone_id": 1, "room_name": "Salon", "devices": {}})");
        host.setChooserAnswer(dir.path());
        workspace().openProject();
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        ASSERT_FALSE(workspace().state().hasUnsavedChanges);
        host.setHolding(true);
    }
    void TearDown() override {
        // Held calls are let go before the base teardown destroys the window, so nothing is still
        // waiting on it.
        host.setHolding(false);
        host.releaseAll();
        MainWindowTest::TearDown();
    }
    static bool busyCursorShown() {
        // The busy cursor counts only when the application's override cursor exists and has that
        // shape.
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    }
    // Lets the held host calls finish, one event loop turn after another.
    void releaseHeld() {
        // Releasing can let the operation issue further calls, which are held in turn, so the loop
        // repeats until none are left.
        while (host.heldCount() > 0) {
            host.releaseAll();
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }
};

TEST_F(LeavingWhileBusyTest, ClosingWaitsForTheDeletionThenAsksAboutItsChange) {
    int asked = 0;
    window->setCloseQuestion([&asked](QWidget*) {
        ++asked;
        return MainWindow::CloseAnswer::Cancel;
    });
    workspace().deleteZoneEntry(keyOf(1));
    // Closing twice while the deletion is pending must give a single wait and, after it, a single
    // question.
    closeWindow();
    closeWindow(); // asked twice: still one wait
    EXPECT_TRUE(window->isVisible());
    // While busy, the window neither asks nor closes; it only shows the busy cursor.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(busyCursorShown());

    releaseHeld();
    EXPECT_FALSE(QApplication::overrideCursor());
    // Once the deletion has finished, the pending close goes on: it asks exactly once, and the
    // Cancel answer keeps the window.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->isVisible());
    // The deletion was not dropped: the zone's file is gone and the in-memory registry is empty,
    // with that change still unsaved.
    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_TRUE(workspace().state().hasUnsavedChanges);
    EXPECT_TRUE(workspace().state().zonesConfig->at("zones").empty());
}

TEST_F(LeavingWhileBusyTest, HomeWaitsForTheDeletionAndStaysWhenItLeftAChange) {
    workspace().deleteZoneEntry(keyOf(1));
    auto* home = window->findChild<QPushButton*>(QStringLiteral("homeButton"));
    ASSERT_TRUE(home && home->isVisible());
    QTest::mouseClick(home, Qt::LeftButton);
    // Home is held back while the deletion runs, so the view is still the editor and the busy
    // cursor shows.
    EXPECT_EQ(workspace().state().currentView, "editor");
    EXPECT_TRUE(busyCursorShown());

    releaseHeld();
    EXPECT_FALSE(QApplication::overrideCursor());
    // The deletion left an unsaved change, so Home stays in the editor after waiting instead of
    // leaving.
    EXPECT_EQ(workspace().state().currentView, "editor");
    EXPECT_TRUE(workspace().state().hasUnsavedChanges);
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(dir.exists("Salon.json"));
}

TEST_F(LeavingWhileBusyTest, HomeGoesOnOnceAnOperationThatChangedNothingHasFinished) {
    // The FileExists check fails, so the deletion stops early and changes nothing.
    host.failOn(FakeHost::Call::FileExists, "", "busy disk");
    workspace().deleteZoneEntry(keyOf(1)); // fails: nothing changes
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("homeButton")), Qt::LeftButton);
    EXPECT_EQ(workspace().state().currentView, "editor");

    releaseHeld();
    EXPECT_FALSE(QApplication::overrideCursor());
    // With nothing left unsaved once the operation finished, Home goes on to the welcome view, and
    // the zone's file is still on disk.
    EXPECT_EQ(workspace().state().currentView, "welcome");
    EXPECT_TRUE(dir.exists("Salon.json"));
}

// A filename typed in a zone's card and not committed yet (the field keeps
// the focus; a click on a button does not take it on every system) is
// committed before the project is taken as it is: the save writes it,
// closing asks about it, Home stays. One that the workspace refuses (in use)
// keeps its text and message and still counts as unsaved.
TEST_F(MainWindowTest, AFilenameTypedWithoutEnterIsCommittedBeforeSavingOrLeaving) {
    using Answer = MainWindow::CloseAnswer;
    struct Case {
        const char* via;
        const char* typed;
        Answer answer;
        bool renamed;
        bool closes;
    };
    // "SalonNeuf" is a free name, so it is renamed. "Cuisine" is already zone 2's file, so it is
    // refused. Each way of leaving is tried with both names, then once with a closing Save.
    const Case cases[] = {
        {"saveButton", "SalonNeuf", Answer::Cancel, true, false},
        {"homeButton", "SalonNeuf", Answer::Cancel, true, false},
        {"close", "SalonNeuf", Answer::Cancel, true, false},
        {"saveButton", "Cuisine", Answer::Cancel, false, false},
        {"homeButton", "Cuisine", Answer::Cancel, false, false},
        {"close", "Cuisine", Answer::Cancel, false, false},
        {"close", "SalonNeuf", Answer::Save, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.via) + " " + c.typed);
        // Each case gets its own folder, so a rename in one case never leaks into the next.
        test::TempDir folder;
        folder.write("zones.config.json", R"({"zones": [
            {"id": 1, "name": "Salon", "filename": "Salon", "icon": ""},
            {"id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": ""}]})");
        folder.write("Salon.json", R"({"zone_id": 1, "room_name": "Salon", "devices": {}})");
        folder.write("Cuisine.json", R"({"zone_id": 2, "room_name": "Cuisine", "devices": {}})");
        // Goes back to the welcome view first, so each case opens its folder from the same
        // starting view.
        workspace().goToWelcome();
        host.setChooserAnswer(folder.path());
        workspace().openProject();
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        QApplication::processEvents();
        // The first card is zone 1 ("Salon"), which is why the checks look for Salon.json and
        // SalonNeuf.json.
        QWidget* card = window->findChild<QWidget*>(QStringLiteral("zoneCard_0"));
        auto* filename = card ? card->findChild<QLineEdit*>(QStringLiteral("zoneFilenameField")) : nullptr;
        ASSERT_NE(filename, nullptr);
        filename->setFocus();
        // The name is selected first so the typed text replaces it. The check that follows shows
        // that typing alone commits nothing.
        filename->selectAll();
        QTest::keyClicks(filename, QString::fromLatin1(c.typed));
        ASSERT_TRUE(filename->hasFocus());
        ASSERT_FALSE(workspace().state().hasUnsavedChanges);

        int asked = 0;
        window->setCloseQuestion([&asked, &c](QWidget*) {
            ++asked;
            return c.answer;
        });
        if (QLatin1String(c.via) == QLatin1String("close"))
            window->close();
        else
            window->findChild<QPushButton*>(QLatin1String(c.via))->click();
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        QApplication::processEvents();

        // The project counts as saved when the Save button was clicked or the close question
        // answered Save.
        const bool saved = QLatin1String(c.via) == QLatin1String("saveButton") || c.answer == Answer::Save;
        EXPECT_EQ(folder.exists("SalonNeuf.json"), c.renamed);
        EXPECT_EQ(folder.exists("Salon.json"), !c.renamed);
        // A rename writes the registry with it: the folder stays a whole project.
        EXPECT_EQ(folder.read("zones.config.json").find("SalonNeuf") != std::string::npos, c.renamed);
        // Only the close route asks; the Save and Home buttons never ask.
        EXPECT_EQ(asked, QLatin1String(c.via) == QLatin1String("close") ? 1 : 0);
        EXPECT_EQ(window->isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_FALSE(workspace().state().hasUnsavedChanges);
            // A closed window ends the loop; the closing Save case is the last one.
            break;
        }
        EXPECT_EQ(workspace().state().currentView, "editor");
        // Trace: a rename through Home or Cancel stays unsaved; the same rename through the Save
        // button does not; a refused name never counts as a committed change in this check.
        EXPECT_EQ(workspace().state().hasUnsavedChanges, c.renamed && !saved);
        if (!c.renamed) {
            EXPECT_EQ(filename->text(), QString::fromLatin1(c.typed));
            if (!saved) {
                // A refused name keeps the typed text in the field, and, unless a save followed,
                // the workspace keeps the French message saying that file is already in use.
                EXPECT_EQ(workspace().state().error.value_or(""),
                          "Une zone avec le fichier \"Cuisine.json\" existe déjà");
            }
        }
    }
}

// A save that fails shows its message where the user is: in a bar above a
// zone's panel, which does not scroll away; in the registry panel's error
// card, brought into view when the page is scrolled down. A refusal of the
// registry panel stays with its form.
TEST_F(MainWindowTest, AFailedSaveShowsItsMessageInTheCurrentView) {
    std::string entries;
    // Eight zones, each with one light, make the editor tall enough to scroll once the window is
    // made shorter.
    for (int i = 1; i <= 8; ++i) {
        const std::string id = std::to_string(i);
        entries += std::string(i > 1 ? "," : "") + R"({"id": )" + id + R"(, "name": "Zone )" + id +
                   R"(", "filename": "Zone)" + id + R"(", "icon": ""})";
        dir.write("Zone" + id + ".json", R"({"zone_id": )" + id + R"(, "room_name": "Zone", "devices": {
            "lights": [{"name": "Spot", "is_rgb": false, "commands": {}}]}})");
    }
    dir.write("zones.config.json", R"({"zones": [)" + entries + "]}");
    host.setChooserAnswer(dir.path());
    workspace().openProject();
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    QApplication::processEvents();
    // Typing 2 into zone 1's id field repeats zone 2's id, so the workspace reports an error
    // there.
    auto* id =
        window->findChild<QWidget*>(QStringLiteral("zoneCard_0"))->findChild<QLineEdit*>("zoneIdField");
    id->setFocus();
    id->selectAll();
    QTest::keyClicks(id, "2");
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    ASSERT_TRUE(workspace().state().error.has_value());
    workspace().selectItem(Selection{SelectionType::lights, ZoneId{1}});
    QApplication::processEvents();
    // That refusal belongs to the registry form, so it stays off the error bar once a zone's
    // lights are selected.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("errorBar"))->isVisible());

    // Every write fails from here on, so every save in the loop fails.
    host.failOn(FakeHost::Call::WriteTextFile, "", "disk full");
    auto* content = window->findChild<QScrollArea*>(QStringLiteral("mainContent"));
    ASSERT_NE(content, nullptr);
    // A widget counts as in view only if it is shown and its whole rectangle, mapped into the
    // viewport, fits inside the viewport.
    const auto inView = [content](const QWidget* widget) {
        const QRect at(widget->mapTo(content->viewport(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && content->viewport()->rect().contains(at);
    };

    struct Case {
        SelectionType type;
        const char* place; // where the message shows
        const char* label;
        const char* hidden; // where it does not
    };
    const Case cases[] = {
        {SelectionType::zone, "errorBar", "errorBarText", "registryError"},
        {SelectionType::lights, "errorBar", "errorBarText", "registryError"},
        {SelectionType::zonesConfig, "registryError", "registryErrorText", "errorBar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(selectionName(c.type));
        workspace().selectItem(c.type == SelectionType::zonesConfig ? Selection{c.type, std::nullopt}
                                                                    : Selection{c.type, ZoneId{1}});
        // Each case makes a change first, so the Save button has something to write.
        workspace().updateZoneData(1, "room_name", "Salon");
        QApplication::processEvents();
        // Resizing to 500 high makes the content scroll, and the page is then scrolled to the
        // bottom before saving.
        window->resize(1200, 500);
        QApplication::processEvents();
        content->verticalScrollBar()->setValue(content->verticalScrollBar()->maximum());

        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
        QApplication::processEvents();
        ASSERT_TRUE(workspace().state().error.has_value());
        // rfind with position 0 returns 0 only if the message starts with the French save-error
        // prefix.
        EXPECT_EQ(workspace().state().error->rfind("Erreur lors de la sauvegarde : ", 0), 0u);
        auto* place = window->findChild<QWidget*>(QLatin1String(c.place));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->isVisible());
        // The label shows the workspace's message with a warning sign and a space in front of it.
        EXPECT_EQ(window->findChild<QLabel*>(QLatin1String(c.label))->text(),
                  QStringLiteral("⚠️ ") + QString::fromStdString(*workspace().state().error));
        auto* other = window->findChild<QWidget*>(QLatin1String(c.hidden));
        EXPECT_FALSE(other && other->isVisible());
        // The registry card lives inside the scrolled page and must be scrolled into view. The
        // error bar lies outside the scroll area, so it cannot scroll away.
        if (c.type == SelectionType::zonesConfig)
            EXPECT_TRUE(waitUntil([&] { return inView(place); }));
        else
            EXPECT_FALSE(content->isAncestorOf(place)); // it stays above the page
    }
}

// A deletion the disk refuses leaves the zone's card, which shows why.
TEST_F(MainWindowTest, AFailedDeletionShowsItsMessageInTheZonesCard) {
    dir.write("zones.config.json",
              R"({"zones": [{"id": 1, "name": "Salon", "filename": "Salon", "icon": ""}]})");
    dir.write("Salon.json", R"({"zone_id": 1, "room_name": "Salon", "devices": {}})");
    host.setChooserAnswer(dir.path());
    workspace().openProject();
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    QApplication::processEvents();
    // Only the removal of Salon.json fails, so the deletion stops with an error and the file
    // stays.
    host.failOn(FakeHost::Call::RemoveFile, "Salon.json", "busy disk");
    QWidget* card = window->findChild<QWidget*>(QStringLiteral("zoneCard_0"));
    ASSERT_NE(card, nullptr);
    // Deleting takes two clicks: the card's delete button, then its confirmation button.
    test::ui_driver::click(card->findChild<QWidget*>(QStringLiteral("zoneDeleteButton")));
    test::ui_driver::click(card->findChild<QWidget*>(QStringLiteral("deleteConfirmButton")));
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    QApplication::processEvents();
    ASSERT_TRUE(workspace().state().error.has_value());
    auto* line = card->findChild<QLabel*>(QStringLiteral("zoneCardError"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("⚠️ ") + QString::fromStdString(*workspace().state().error));
    // The message goes to the zone's card and not to the registry panel's error card.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("registryError"))->isVisible());
    EXPECT_TRUE(dir.exists("Salon.json"));
}

TEST_F(MainWindowTest, DiscardClosesWithoutWriting) {
    openProjectWithUnsavedChange();
    // A Discard answer closes the window without calling the host to write anything.
    window->setCloseQuestion([](QWidget*) { return MainWindow::CloseAnswer::Discard; });
    closeWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(host.count(FakeHost::Call::WriteTextFile), 0u);
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowAndTheChanges) {
    openProjectWithUnsavedChange();
    // Every write fails, so the Save answer cannot finish its save.
    host.failOn(FakeHost::Call::WriteTextFile, "", "disk full");
    window->setCloseQuestion([](QWidget*) { return MainWindow::CloseAnswer::Save; });
    closeWindow();
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    QApplication::processEvents();
    // The failed save keeps both the window and the unsaved changes.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(workspace().state().hasUnsavedChanges);

    // Once the disk works again, answering Save closes.
    host.clearFailures();
    closeWindow();
    // The save runs before the close, so the test waits for the window to disappear instead of
    // checking it at once.
    ASSERT_TRUE(waitUntil([this] { return !window->isVisible(); }));
    EXPECT_FALSE(workspace().state().hasUnsavedChanges);
}

// Saving to close asks first about a file changed on disk; cancelling that
// question keeps the window and the changes.
TEST_F(MainWindowTest, SavingToCloseAsksAboutAFileChangedOnDisk) {
    openProjectWithUnsavedChange();
    // Adding a zone writes the registry at once, and only the icon change after it stays unsaved.
    workspace().addZone("Salon", "sofa.fill");
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    // Adding a zone writes the registry at once; a new icon stays unsaved.
    workspace().updateZoneEntry(workspace().state().entryKeys.front(), "icon", "bed.double.fill");
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    // Writes the registry from outside the app, then waits until the workspace has noticed the
    // change on disk.
    host.writeOutside(dir.file("zones.config.json"), "{\n  \"zones\": [],\n  \"note\": 1\n}");
    ASSERT_TRUE(waitUntil([this] { return !workspace().state().diskChanges.empty(); }));
    window->setCloseQuestion([](QWidget*) { return MainWindow::CloseAnswer::Save; });
    // The save question is searched among top-level widgets by its object name, and only while it
    // is visible.
    const auto question = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("saveQuestion") && widget->isVisible())
                return widget;
        return static_cast<QWidget*>(nullptr);
    };
    const auto answer = [&](const char* button) {
        // Waits for the question, clicks the named button, then waits until the question is gone
        // and the workspace is idle.
        ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
        test::ui_driver::click(question()->findChild<QPushButton*>(QLatin1String(button)));
        ASSERT_TRUE(waitUntil([&] { return question() == nullptr && !workspace().isBusy(); }));
        QApplication::processEvents();
    };

    closeWindow();
    // Cancelling keeps the window and the changes, and the outside edit ("note") stays on disk.
    answer("saveQuestionCancel");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(workspace().state().hasUnsavedChanges);
    EXPECT_NE(dir.read("zones.config.json").find("note"), std::string::npos);

    closeWindow();
    // Overwriting writes the project over the outside edit, so the registry holds "Salon" again
    // and the window closes.
    answer("saveQuestionOverwrite");
    ASSERT_TRUE(waitUntil([this] { return !window->isVisible(); }));
    EXPECT_NE(dir.read("zones.config.json").find("Salon"), std::string::npos);
}

TEST_F(MainWindowTest, ThePlatformQuestionOffersSaveDiscardAndCancel) {
    openProjectWithUnsavedChange();
    QStringList buttons;
    QString question;
    // No close question is swapped in here, so the window's own box opens modal. The zero-delay
    // timer fires inside its loop and answers Cancel.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        question = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons.append(b->text());
        box->button(QMessageBox::Cancel)->click();
    });
    closeWindow();
    EXPECT_EQ(question, QString::fromUtf8("Sauvegarder les modifications du projet avant de fermer ?"));
    buttons.sort();
    EXPECT_EQ(buttons, test::strings({"Annuler", "Ne pas sauvegarder", "Sauvegarder"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(workspace().state().hasUnsavedChanges);
}

TEST_F(MainWindowTest, DroppedFilesChangeNothing) {
    QLineEdit* field = focusedField(QStringLiteral("Salon"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/zones.config.json"))});
    data.setText(QStringLiteral("file:///tmp/zones.config.json"));
    const QPoint at = field->rect().center();
    // Neither the drag entering nor the drop is accepted, so the field keeps its text and no
    // project opens from the dropped file.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(field->text(), QStringLiteral("Salon"));
    EXPECT_EQ(workspace().state().currentView, "welcome");
}

} // namespace
} // namespace norel::app

namespace norel::app {
namespace {

// Pictures of the window for people to look at; nothing checks pixels.
TEST_F(MainWindowTest, SavesPicturesOfTheWelcomeScreen) {
    QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
    for (const auto& [language, name] : {std::pair{ui::Language::French, "app-welcome-fr.png"},
                                         std::pair{ui::Language::English, "app-welcome-en.png"}}) {
        ui::TextCatalogue::instance().setLanguage(language);
        // The short wait lets the new language reach the screen before the picture is taken.
        QTest::qWait(50);
        const QString path = QStringLiteral(NOREL_SCREENS_DIR "/") + QLatin1String(name);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }
    // Puts French back after the English picture.
    ui::TextCatalogue::instance().setLanguage(ui::Language::French);
}

} // namespace
} // namespace norel::app

namespace norel::app {
namespace {

TEST_F(MainWindowTest, SavesPicturesOfTheEditor) {
    dir.write("zones.config.json", R"({
  "zones": [
    { "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
    { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" }
  ]
})");
    dir.write("Salon.json", R"({
  "zone_id": 1,
  "room_name": "Salon",
  "ws_url": "http://192.168.1.10:8080",
  "devices": {
    "lights": [
      { "name": "Plafonnier", "is_rgb": false,
        "commands": { "digital": { "power_on": null, "power_off": 11 }, "ushort": { "intensity": 12 } } },
      { "name": "Ruban", "is_rgb": true,
        "commands": { "digital": { "power_on": 21, "power_off": 22 },
                      "ushort": { "intensity": 23, "red": 24, "green": 25, "blue": 26 } } }
    ],
    "blinds": []
  }
})");
    dir.write("Cuisine.json",
              R"({ "zone_id": 2, "room_name": "Cuisine", "ws_url": "ws://10.0.0.2:8080", "devices": {} })");
    host.setChooserAnswer(dir.path());
    workspace().openProject();
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
    const auto shoot = [this](const char* name) {
        // Every pending layout and deferred build done before the picture,
        // however busy the machine.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QString path = QStringLiteral(NOREL_SCREENS_DIR "/") + QLatin1String(name);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    };
    shoot("app-editor-registry.png");
    // Expands zone 1 and selects its lights, then marks an unsaved change, before the lights
    // picture.
    workspace().toggleZone(1);
    workspace().selectItem(Selection{SelectionType::lights, ZoneId{1}});
    markUnsaved();
    shoot("app-editor-lights.png");
    // A focused field shows its ring; a focused field in warning keeps its frame.
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (field->isVisible() && ui::hasRole(field, QStringLiteral("warning"))) {
            field->setFocus();
            QApplication::processEvents();
            EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("norelFocusRing")), nullptr);
            break;
        }
    }
    shoot("app-editor-focus.png");
    workspace().setShowErrorPanel(true);
    shoot("app-editor-errors.png");
    // Ends by saving, which clears the unsaved flag that markUnsaved set.
    workspace().saveProject();
    ASSERT_TRUE(waitUntil([this] { return !workspace().isBusy(); }));
    EXPECT_FALSE(workspace().state().hasUnsavedChanges);
}

} // namespace
} // namespace norel::app

namespace norel::app {
namespace {

// The program cannot start without a window system: it says why on the error
// stream and ends with the fatal status, whatever arguments it was given.
TEST(Program, AFailedStartEndsWithStatus101AndAMessage) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An unknown platform name makes the program fail at start, before any window can appear.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    // NOREL_APP_PATH comes from the build. The extra arguments check that they do not change the
    // outcome.
    program.start(QStringLiteral(NOREL_APP_PATH), {QStringLiteral("--ignored"), QStringLiteral("argument")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // A normal exit with status 101, together with the message on the error stream, is the
    // failed-start path.
    EXPECT_EQ(program.exitCode(), 101);
    EXPECT_TRUE(program.readAllStandardError().contains("an error occurred while running the application"));
}

} // namespace
} // namespace norel::app
