// The pointer's hover: a card's hover frame follows the pointer, also when
// the page scrolls under a pointer that does not move.
#include "support/frame_fixture.h"
#include "support/ui_driver.h"

#include <QCursor>
#include <QPointer>
#include <QTest>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

using HoverTest = FrameTest;

TEST_F(HoverTest, ACardsHoverFrameLeavesWithThePointerAndWhenThePageScrollsAway) {
    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
                     { "id": 3, "name": "Garage", "filename": "Garage", "icon": "car.fill" },
                     { "id": 4, "name": "Cave", "filename": "Cave", "icon": "house.fill" })");
    for (const char* name : {"Salon", "Cuisine", "Garage", "Cave"})
        dir.write(std::string(name) + ".json", kCleanZone);
    ASSERT_NO_FATAL_FAILURE(openProject());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QPointer<QWidget> first = zoneCard(0);
    ASSERT_NE(first, nullptr);
    const auto hovered = [](QWidget* card) {
        return card->underMouse() && card->rect().contains(card->mapFromGlobal(QCursor::pos()));
    };

    // In, then out of the card into the page around it.
    const QPoint inside = first->rect().center();
    QTest::mouseMove(first, inside);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->underMouse());
    QWidget* page = first->parentWidget();
    ASSERT_NE(page, nullptr);
    QTest::mouseMove(page, first->mapTo(page, QPoint(inside.x(), -6)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->underMouse());

    // Back on the card, then the wheel scrolls the page: the card under the
    // still pointer is now another one.
    QTest::mouseMove(first, inside);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->underMouse());
    const QPoint pointer = QCursor::pos();
    for (int i = 0; i < 4 && first->rect().contains(first->mapFromGlobal(pointer)); ++i)
        driver::wheel(first, -3);
    ASSERT_FALSE(first->rect().contains(first->mapFromGlobal(pointer))) << "the page did not scroll";
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->underMouse());
    int hoveredCards = 0;
    for (int i = 0; zoneCard(i); ++i)
        hoveredCards += hovered(zoneCard(i));
    EXPECT_EQ(hoveredCards, 1);
}

} // namespace
} // namespace norel::ui::test
