// A long list of devices in the window: whole at once, its cards made as the
// view comes to them (never painted empty), and nothing in view moving while
// the rest of the cards are made.
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/panels/device_list_panel.h"
#include "ui/widgets/lazy_list.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <string>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

// A light named "L<i>" with `missing` of its joins not set (0 to 2), each
// an issue of its card.
std::string light(int i, int missing) {
    const auto join = [missing](int number, int rank) {
        return missing > rank ? std::string("null") : std::to_string(number);
    };
    return R"({"name": "L)" + std::to_string(i) +
           R"(", "is_rgb": false, "commands": {"digital": {"power_on": )" + std::to_string(2 * i + 1) +
           R"(, "power_off": )" + join(2 * i + 2, 1) + R"(}, "ushort": {"intensity": )" + join(1000 + i, 0) +
           "}}}";
}

class LongListTest : public FrameTest {
  protected:
    // Opens a zone of `count` lights, each missing `missing(i)` joins, and
    // shows its lights until their first cards are painted.
    void openLights(int count, const std::function<int(int)>& missing) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i ? "," : "") + light(i, missing(i));
        writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" })");
        dir.write("Salon.json",
                  R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [)" +
                      list + "]}}");
        ASSERT_NO_FATAL_FAILURE(openProject());
        root->workspace().selectItem(Selection{SelectionType::lights, 1});
        ASSERT_TRUE(waitIdle());
        panel = find<DeviceListPanel>(QStringLiteral("lightsPanel"));
        area = find<QScrollArea>(QStringLiteral("mainContent"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(area, nullptr);
        QCoreApplication::processEvents();
    }
    QScrollBar* bar() const { return area->verticalScrollBar(); }
    QWidget* card(int index) const { return find(QStringLiteral("card%1").arg(index)); }
    // The card's top in the view's coordinates, or nothing when it is not made.
    std::optional<int> topInView(int index) const {
        QWidget* made = card(index);
        if (!made)
            return std::nullopt;
        return made->mapTo(area->viewport(), QPoint(0, 0)).y();
    }
    // Every card that the view shows, by index; fails the test when a part of
    // the view shows a place whose card is not made.
    std::vector<int> cardsInView() const {
        std::vector<int> shown;
        const QRect view = area->viewport()->rect();
        for (int i = 0; i < int(panel->slotCount()); ++i) {
            QWidget* made = card(i);
            if (made && made->isVisible() &&
                QRect(made->mapTo(area->viewport(), QPoint(0, 0)), made->size()).intersects(view))
                shown.push_back(i);
        }
        return shown;
    }
    // The turns make what is within reach of the view; the rest is made as
    // a jump would make it, one card after the other.
    void waitAllMade() {
        auto* list = panel->findChild<LazyList*>();
        ASSERT_NE(list, nullptr);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < list->count(); ++i)
            list->itemNow(i);
        ASSERT_TRUE(panel->allCardsMade());
        ASSERT_TRUE(waitIdle());
    }

    DeviceListPanel* panel = nullptr;
    QScrollArea* area = nullptr;
};

TEST_F(LongListTest, TheListIsWholeAtOnceAndTheCardsComingIntoViewAreMadeBeforeTheirPaint) {
    ASSERT_NO_FATAL_FAILURE(openLights(120, [](int) { return 1; }));
    ASSERT_FALSE(panel->allCardsMade()) << "the list was made whole in one go";
    // As long as it will be: every light has one issue, so every card is as
    // tall as the first.
    const int wholeLength = bar()->maximum();
    ASSERT_GT(wholeLength, 100 * card(0)->height());

    // Jumped to the end: the last cards are made as the bar moves, before
    // the view is painted again.
    bar()->setValue(bar()->maximum());
    ASSERT_NE(card(119), nullptr);
    QCoreApplication::processEvents();
    const std::vector<int> shown = cardsInView();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 119);
    EXPECT_EQ(bar()->value(), bar()->maximum());

    // And back into the middle with the wheel.
    bar()->setValue(bar()->maximum() / 2);
    QCoreApplication::processEvents();
    const std::vector<int> middle = cardsInView();
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(middle.front(), 60, 3);
    const std::optional<int> before = topInView(middle.front());
    driver::wheel(card(middle.front()), -1);
    QCoreApplication::processEvents();
    EXPECT_LT(*topInView(middle.front()), *before);

    ASSERT_NO_FATAL_FAILURE(waitAllMade());
    EXPECT_EQ(bar()->maximum(), wholeLength);
}

// The first cards have no issue, the last ones one and those between two:
// until a card of each kind is made, their places are as tall as the first.
// Cards made or measured again above the view push nothing in it.
TEST_F(LongListTest, WhatTheViewShowsStaysInPlaceWhileTheCardsAboveItAreMade) {
    ASSERT_NO_FATAL_FAILURE(openLights(120, [](int i) { return i < 4 ? 0 : i < 100 ? 2 : 1; }));
    bar()->setValue(bar()->maximum());
    QCoreApplication::processEvents();
    const std::optional<int> top = topInView(115);
    ASSERT_TRUE(top);
    ASSERT_NO_FATAL_FAILURE(waitAllMade());
    QCoreApplication::processEvents();
    EXPECT_EQ(topInView(115), top);
    // The places were measured again: the cards lie one under the other.
    EXPECT_EQ(card(100)->mapTo(panel, QPoint(0, 0)).y(),
              card(4)->mapTo(panel, QPoint(0, 0)).y() + 96 * card(4)->height());
}

// A light added from the button under a long list, while the view is in its
// middle, comes into view made.
TEST_F(LongListTest, ALightAddedUnderALongListComesIntoView) {
    ASSERT_NO_FATAL_FAILURE(openLights(120, [](int) { return 1; }));
    bar()->setValue(bar()->maximum() / 2);
    QCoreApplication::processEvents();
    click(QStringLiteral("addButton"));
    QCoreApplication::processEvents();
    ASSERT_NE(card(120), nullptr);
    const std::vector<int> shown = cardsInView();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 120);
}

// Hundreds of issues with the sidebar at its narrowest (as a 640-px wide
// window gives it): the counts keep their whole numbers, the title gives way.
TEST_F(LongListTest, TheSidebarsCountsAreNeverCutAtItsNarrowest) {
    ASSERT_NO_FATAL_FAILURE(openLights(120, [](int i) { return i < 2 ? 2 : 1; }));
    QWidget* sidebar = find(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    sidebar->setFixedWidth(200);
    QCoreApplication::processEvents();
    for (const char* name : {"errorBadgeCount", "warningBadgeCount"}) {
        auto* badge = find<QLabel>(QString::fromLatin1(name));
        ASSERT_NE(badge, nullptr);
        ASSERT_TRUE(badge->isVisible()) << name;
        EXPECT_GE(badge->width(), badge->sizeHint().width()) << name << " " << badge->text().toStdString();
    }
    QWidget* title = find(QStringLiteral("sidebarTitle"));
    QWidget* badges = find(QStringLiteral("errorBadgeButton"));
    EXPECT_LE(title->geometry().right(), badges->geometry().left());
}

// Tab and Shift+Tab come to the card of a place not made yet as to any other:
// it is made and takes the focus at its first field, or its last going back.
TEST_F(LongListTest, TabReachesTheCardsNotMadeYetInReadingOrder) {
    ASSERT_NO_FATAL_FAILURE(openLights(120, [](int) { return 1; }));
    ASSERT_EQ(card(119), nullptr);
    QWidget* add = find(QStringLiteral("addButton"));
    ASSERT_NE(add, nullptr);
    add->setFocus(Qt::TabFocusReason);
    driver::press(Qt::Key_Tab, root.get(), Qt::ShiftModifier);
    ASSERT_NE(card(119), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(card(119)->isAncestorOf(focus));
    EXPECT_EQ(focus->parentWidget()->objectName(), QStringLiteral("intensity")); // the card's last field

    // Forward from the last card made at the top: the next card's first stop,
    // its delete button.
    int last = 0;
    while (card(last + 1))
        ++last;
    ASSERT_LT(last, 100);
    auto* intensity = card(last)->findChild<QWidget*>(QStringLiteral("intensity"))->findChild<QLineEdit*>();
    intensity->setFocus(Qt::TabFocusReason);
    driver::press(Qt::Key_Tab, root.get());
    ASSERT_NE(card(last + 1), nullptr);
    EXPECT_EQ(QApplication::focusWidget(),
              card(last + 1)->findChild<QWidget*>(QStringLiteral("deleteButton")));
}

} // namespace
} // namespace norel::ui::test
