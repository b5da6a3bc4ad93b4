#include "support/frame_fixture.h"
#include "workspace/workspace.h"

#include <QDir>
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

} // namespace
} // namespace norel::ui::test
