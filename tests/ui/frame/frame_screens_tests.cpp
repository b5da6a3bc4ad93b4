#include "support/frame_fixture.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/theme.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace norel::ui::test {
namespace {

// Pictures of the main screens for people to look at; nothing is asserted on pixels.
using ScreensTest = FrameTest;

void save(QWidget* widget, const char* name) {
    QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
    const QString path = QStringLiteral(NOREL_SCREENS_DIR "/%1.png").arg(QString::fromLatin1(name));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

TEST_F(ScreensTest, SavesTheMainScreens) {
    // Welcome, with an error line.
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("openProjectButton"));
    ASSERT_TRUE(waitIdle());
    save(root.get(), "welcome");

    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
                     { "id": 3, "name": "Garage", "filename": "garage", "icon": "car.fill" })");
    dir.write("Salon.json", kZoneWithIssues);
    dir.write("Cuisine.json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());
    click(QStringLiteral("treeZoneRow_1"));
    click(QStringLiteral("treeZoneRow_3"));
    click(QStringLiteral("treeRootRow"));
    // An unsaved change, a refused one and an open confirmation.
    auto* icon = inCard<QLineEdit>(1, "zoneIconField");
    icon->setFocus();
    QTest::keyClicks(icon, "2");
    auto* id = inCard<QLineEdit>(1, "zoneIdField");
    id->setFocus();
    id->selectAll();
    QTest::keyClicks(id, "1");
    ASSERT_TRUE(waitIdle());
    click(inCard<QPushButton>(2, "zoneDeleteButton"));
    auto* content = find<QScrollArea>("mainContent");
    content->verticalScrollBar()->setValue(0);
    QTest::qWait(50);
    save(root.get(), "editor_registry");

    click(QStringLiteral("addZoneButton"));
    QTest::keyClicks(find<QLineEdit>("newZoneName"), "Salle de bain");
    content->verticalScrollBar()->setValue(content->verticalScrollBar()->maximum());
    QTest::qWait(50);
    save(root.get(), "editor_new_zone");

    click(QStringLiteral("errorBadgeButton"));
    click(QStringLiteral("treeDevice_1_lights"));
    QTest::qWait(50);
    save(root.get(), "editor_error_panel");
}

// The program parses only the sheet's first part before its first paint and
// adds the editor's rules when the editor is first made: both screens look
// exactly as they do with the whole sheet from the start.
TEST_F(ScreensTest, TheSheetsEditorPartComingLaterChangesNoPixel) {
    struct WholeSheetAfter {
        ~WholeSheetAfter() { qApp->setStyleSheet(styleSheet()); }
    } restore;
    const QImage welcomeWhole = root->grab().toImage();

    qApp->setStyleSheet(startStyleSheet());
    QCoreApplication::processEvents();
    EXPECT_TRUE(root->grab().toImage() == welcomeWhole);
    EXPECT_EQ(qApp->styleSheet(), startStyleSheet());

    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_EQ(qApp->styleSheet(), styleSheet());
    click(QStringLiteral("treeZoneRow_1"));
    click(QStringLiteral("treeDevice_1_lights"));
    QTest::qWait(50);
    const QImage editorLater = root->grab().toImage();

    // The same editor, made with the whole sheet from the start.
    root = std::make_unique<RootView>(*host, scheduler, reporter);
    root->resize(1200, 800);
    root->show();
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    ASSERT_NO_FATAL_FAILURE(openProject());
    click(QStringLiteral("treeZoneRow_1"));
    click(QStringLiteral("treeDevice_1_lights"));
    QTest::qWait(50);
    EXPECT_TRUE(root->grab().toImage() == editorLater);
}

} // namespace
} // namespace norel::ui::test
