// The window driven with the keyboard alone: focus rings, Enter and Escape,
// the tree's arrow keys and the Tab order.
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/widgets/lazy_list_placeholder.h"
#include "ui/widgets/panel_data.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <set>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

// Fixture helpers share one path for keys, focus reads, selection and screenshots, so each test
// reads as a sequence of user actions.
class KeyboardTest : public FrameTest {
  protected:
    // Every key goes through the driver with the root view as its target.
    void press(Qt::Key key) { driver::press(key, root.get()); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QString focusName() const { return focus() ? focus()->objectName() : QStringLiteral("<none>"); }
    // Selects through the workspace instead of a click, then waits until it is idle so the new
    // panel exists. A timeout is a fatal failure, which callers catch with
    // ASSERT_NO_FATAL_FAILURE.
    void select(SelectionType type, ZoneId zone) {
        root->workspace().selectItem(Selection{type, zone});
        ASSERT_TRUE(waitIdle());
    }
    // Writes a picture of the whole root view as focus_<name>.png under NOREL_SCREENS_DIR. A
    // failed mkpath ends the helper, while a failed save only records a failure.
    void saveScreen(const QString& name) {
        const QString folder = QStringLiteral(NOREL_SCREENS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(root->grab().save(folder + QStringLiteral("/focus_") + name + QStringLiteral(".png")));
    }
};

// focusRingProblem returns an empty string when the focused control is marked as the rules expect;
// a non-empty string describes what is wrong.
TEST_F(KeyboardTest, TabShowsARingOnEveryControlAndAMousePressHidesIt) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    ASSERT_NO_FATAL_FAILURE(select(SelectionType::lights, 1));
    root->workspace().setShowErrorPanel(true);
    ASSERT_TRUE(waitIdle());

    // Focus given after a mouse press shows no ring on a button.
    click(QStringLiteral("treeRootRow"));
    ASSERT_NO_FATAL_FAILURE(select(SelectionType::lights, 1));
    // Focus given after a mouse press must show no ring, so a non-empty report is the expected
    // result here.
    find(QStringLiteral("homeButton"))->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(driver::focusRingProblem(root.get()).empty());

    // Collects which kinds of control the chain reached; the set check after the loop needs at
    // least one of each of the four kinds.
    std::set<QString> kinds;
    for (QWidget* widget : driver::tabChain(root.get())) {
        SCOPED_TRACE(driver::describe(widget).toStdString());
        // TabFocusReason makes the focus count as keyboard focus, so a ring is required.
        // processEvents lets the restyle happen before the check.
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(driver::focusRingProblem(root.get()), "");
        // The order matters: deleteButton is also a QPushButton, so it is matched by name before
        // the generic push-button cast.
        if (hasRole(widget, "tree-item"))
            kinds.insert(QStringLiteral("tree row"));
        else if (qobject_cast<QCheckBox*>(widget))
            kinds.insert(QStringLiteral("check box"));
        else if (widget->objectName() == QStringLiteral("deleteButton"))
            kinds.insert(QStringLiteral("delete"));
        else if (qobject_cast<QPushButton*>(widget))
            kinds.insert(QStringLiteral("button"));
        // Screenshots are taken for three chosen controls only.
        if (widget->objectName() == QStringLiteral("treeZoneRow_1"))
            saveScreen(QStringLiteral("tree_row"));
        if (widget->objectName() == QStringLiteral("deleteButton"))
            saveScreen(QStringLiteral("delete_button"));
        if (widget->objectName() == QStringLiteral("saveButton"))
            saveScreen(QStringLiteral("save_button"));
    }
    EXPECT_EQ(kinds, (std::set<QString>{QStringLiteral("tree row"), QStringLiteral("check box"),
                                        QStringLiteral("delete"), QStringLiteral("button")}));

    // A mouse press hides the ring of the control it focuses; the next key shows it again.
    auto* language = find(QStringLiteral("headerLanguage"));
    // Tab-style focus shows the ring. The click keeps the focus but hides the ring.
    language->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(driver::focusRingProblem(root.get()), "");
    click(language);
    EXPECT_TRUE(language->hasFocus());
    EXPECT_FALSE(driver::focusRingProblem(root.get()).empty());
    // Even a modifier key alone counts as keyboard use and shows the ring again.
    press(Qt::Key_Shift);
    EXPECT_EQ(driver::focusRingProblem(root.get()), "");
    click(language);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonAndEscapeClosesWhatItOpened) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    // Snapshot of the zones config, compared at the end to show that neither Escape nor the cancel
    // button changed anything.
    const Json before = *root->workspace().state().zonesConfig;

    // The new-zone form: Enter opens it, Escape closes it and the focus goes back.
    auto* add = find(QStringLiteral("addZoneButton"));
    add->setFocus(Qt::TabFocusReason);
    // Return on the focused add button opens the form, and focus moves into its name field.
    press(Qt::Key_Return);
    ASSERT_TRUE(shown(QStringLiteral("newZoneCard")));
    EXPECT_EQ(focusName(), QStringLiteral("newZoneName"));
    // Text is typed first, so Escape is shown to close a form that holds input.
    type(focus(), QStringLiteral("Cave"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(shown(QStringLiteral("newZoneCard")));
    EXPECT_EQ(focus(), add);
    QCoreApplication::processEvents(); // scrolled back into view
    EXPECT_EQ(driver::focusRingProblem(root.get()), "");
    // Its cancel button, pressed with Enter, does the same.
    press(Qt::Key_Return);
    ASSERT_TRUE(shown(QStringLiteral("newZoneCard")));
    find(QStringLiteral("newZoneCancel"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(shown(QStringLiteral("newZoneCard")));
    EXPECT_EQ(focus(), add);

    // The delete confirmation of a zone card, answered with Escape from either of its buttons.
    for (const char* answer : {"deleteCancelButton", "deleteConfirmButton"}) {
        SCOPED_TRACE(answer);
        auto* button = inCard<QPushButton>(0, QStringLiteral("zoneDeleteButton"));
        button->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        ASSERT_TRUE(shown(QStringLiteral("deleteWarning")));
        EXPECT_EQ(focusName(), QStringLiteral("deleteCancelButton"));
        find(QString::fromLatin1(answer))->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(driver::focusRingProblem(root.get()), "");
        press(Qt::Key_Escape);
        // Waiting for idle before the checks means any deletion the key had started would have
        // finished and shown in the config check.
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(shown(QStringLiteral("deleteWarning")));
        EXPECT_EQ(focus(), button);
    }
    EXPECT_EQ(*root->workspace().state().zonesConfig, before);

    // Enter on the confirming button deletes.
    inCard<QPushButton>(1, QStringLiteral("zoneDeleteButton"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    find(QStringLiteral("deleteConfirmButton"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(registryEntries(root->workspace().state()).size(), 1u);
}

TEST_F(KeyboardTest, ArrowKeysDriveTheTree) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    // Reads the workspace's expandedZones set, so the checks see the model's state and not only
    // which rows are visible.
    const auto expanded = [this](ZoneId id) { return root->workspace().state().expandedZones.count(id) > 0; };
    find(QStringLiteral("treeRootRow"))->setFocus(Qt::TabFocusReason);

    // Down from the root row goes to the first zone.
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_1"));
    // Right opens the zone and keeps the focus on its row, then goes to its first device.
    press(Qt::Key_Right);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(expanded(1));
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_1"));
    // The main content must not scroll while rows are added to the tree.
    EXPECT_EQ(find<QScrollArea>(QStringLiteral("mainContent"))->verticalScrollBar()->value(), 0)
        << "the content moved as the tree changed";
    EXPECT_EQ(driver::focusRingProblem(root.get()), "");
    // A second Right, on a zone already open, moves into its first device row.
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("treeDevice_1_lights"));
    saveScreen(QStringLiteral("tree_device_row"));
    // Down from the lights row lands on zone 2, so lights is zone 1's last visible row.
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_2"));
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("treeDevice_1_lights"));
    // Enter opens the device's panel.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(root->workspace().state().selectedItem.has_value());
    EXPECT_EQ(root->workspace().state().selectedItem->type, SelectionType::lights);
    // Enter selects the device but leaves the focus on its row.
    EXPECT_EQ(focusName(), QStringLiteral("treeDevice_1_lights"));
    // Left goes up to the zone, then closes it.
    press(Qt::Key_Left);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_1"));
    // The first Left only moved up to the zone; this second one closes it.
    press(Qt::Key_Left);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(expanded(1));
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_1"));
    EXPECT_FALSE(shown(QStringLiteral("treeDevice_1_lights")));
    // Home and End, and nothing past either end.
    press(Qt::Key_End);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_2"));
    // Down at the last row and Up at the first leave the focus where it is; there is no
    // wrap-around.
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_2"));
    press(Qt::Key_Home);
    EXPECT_EQ(focusName(), QStringLiteral("treeRootRow"));
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("treeRootRow"));
    // Enter on a zone opens it and shows its panel, as a click does.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(expanded(1));
    EXPECT_EQ(root->workspace().state().selectedItem->type, SelectionType::zone);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_1"));
}

// A long tree has the nodes near its view made; the keys, the scroll bar
// and a jump to an issue reach every other one.
TEST_F(KeyboardTest, TheRowsOfALongTreeAreMadeWhereverTheKeysTheViewOrAJumpGo) {
    // zones sets the tree's length. withIssues is passed to writeNumberedZones, and zone 250 is
    // where the search below expects to land.
    constexpr int zones = 300;
    constexpr int withIssues = 250;
    writeNumberedZones(zones, withIssues);
    ASSERT_NO_FATAL_FAILURE(openProject());
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("treeZoneRow_1")) != nullptr; }));
    // The last row is missing right after opening, which shows that rows are made only near the
    // view.
    EXPECT_EQ(find(QStringLiteral("treeZoneRow_") + QString::number(zones)), nullptr)
        << "every node of a long tree was made at once";

    auto* sidebar = find<QScrollArea>(QStringLiteral("sidebarContent"));
    // A row counts as in view only if it exists, is visible and lies entirely inside the viewport;
    // a partly shown row counts as out.
    const auto inView = [sidebar](const QString& name) {
        QWidget* row = sidebar->findChild<QWidget*>(name);
        if (!row || !row->isVisible())
            return false;
        const QRect place(row->mapTo(sidebar->viewport(), QPoint(0, 0)), row->size());
        return sidebar->viewport()->rect().contains(place);
    };

    // End, Up and Right at the far end of the tree.
    find(QStringLiteral("treeRootRow"))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_300"));
    // End must also bring the far row fully into view. waitUntil allows for the row being made
    // after the key.
    ASSERT_TRUE(waitUntil([&] { return inView(QStringLiteral("treeZoneRow_300")); }));
    press(Qt::Key_Right);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_300"));
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("treeZoneRow_299"));
    press(Qt::Key_Home);
    EXPECT_EQ(focusName(), QStringLiteral("treeRootRow"));

    // The scroll bar dragged anywhere: the rows it shows are made before the paint.
    QScrollBar* bar = sidebar->verticalScrollBar();
    // Three positions, with the last one back up the list, so a jump upward is covered too. For
    // example, a maximum of 12000 gives 6000, 9600 and 3600.
    for (const double at : {0.5, 0.8, 0.3}) {
        bar->setValue(int(bar->maximum() * at));
        // Three sample heights at x 40: the top edge, the middle and the bottom edge of the
        // viewport.
        for (const int y : {1, sidebar->viewport()->height() / 2, sidebar->viewport()->height() - 2}) {
            bool placeholder = false;
            // No events run between setValue and childAt, so the rows must be made while the value
            // changes. A placeholder anywhere up the parent chain means a row is missing.
            for (QWidget* under = sidebar->viewport()->childAt(QPoint(40, y)); under;
                 under = under->parentWidget())
                placeholder = placeholder || dynamic_cast<LazyListPlaceholder*>(under) != nullptr;
            EXPECT_FALSE(placeholder) << "no zone row at " << y << " with the scroll bar at " << at;
        }
    }

    // The search's jump to a light of a zone far down shows its row, open and active.
    bar->setValue(0);
    // Ctrl+F opens the search field; the typed name followed by Return performs the jump.
    driver::press(Qt::Key_F, root.get(), Qt::ControlModifier);
    auto* search = find<QLineEdit>(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    driver::type(search, QStringLiteral("Plafonnier"));
    driver::press(Qt::Key_Return, root.get());
    ASSERT_TRUE(waitIdle());
    const QString row = QStringLiteral("treeZoneRow_") + QString::number(withIssues);
    ASSERT_TRUE(waitUntil([&] { return inView(QStringLiteral("treeDevice_250_lights")); }));
    EXPECT_TRUE(inView(row));
    // The active role marks the selected device row.
    EXPECT_TRUE(hasRole(find(QStringLiteral("treeDevice_250_lights")), QStringLiteral("active")));
}

TEST_F(KeyboardTest, TabFollowsTheReadingOrderOfEachPartOfTheWindow) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    // Opening zone 1, the error panel and the new-zone form gives every part of the window
    // controls to tab through.
    root->workspace().toggleZone(1);
    root->workspace().setShowErrorPanel(true);
    ASSERT_TRUE(waitIdle());
    click(QStringLiteral("addZoneButton")); // the new-zone form open too
    // The four parts in their expected reading order; a part's index is its region number.
    const char* const parts[] = {"sidebar", "mainHeader", "mainContent", "errorPanel"};
    // The same walk runs first on the registry view, then on zone 1's lights panel.
    for (const bool registry : {true, false}) {
        SCOPED_TRACE(registry ? "registry" : "lights");
        if (!registry) {
            ASSERT_NO_FATAL_FAILURE(select(SelectionType::lights, 1));
        }
        find(QStringLiteral("treeRootRow"))->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> chain = driver::tabChain(root.get());
        ASSERT_FALSE(chain.empty());
        // The parts follow each other in reading order, from the sidebar's first control.
        std::vector<int> regions;
        for (QWidget* widget : chain) {
            // in keeps the last matching part; if parts nested, the later one in the list would
            // win.
            int in = -1;
            for (int p = 0; p < 4; ++p)
                if (find(QString::fromLatin1(parts[p]))->isAncestorOf(widget))
                    in = p;
            // Every control in the chain must belong to one of the four parts.
            ASSERT_GE(in, 0) << driver::describe(widget).toStdString();
            regions.push_back(in);
        }
        // The chain is a cycle, so it is rotated to start at the sidebar control whose predecessor
        // lies outside the sidebar. For example, [2,3,0,0,1] gives first=2 and becomes
        // [0,0,1,2,3]. If no such control exists, first reaches n and the assertion fails.
        const std::size_t n = regions.size();
        std::size_t first = 0;
        while (first < n && !(regions[first] == 0 && regions[(first + n - 1) % n] != 0))
            ++first;
        ASSERT_LT(first, n);
        std::rotate(chain.begin(), chain.begin() + std::ptrdiff_t(first), chain.end());
        std::rotate(regions.begin(), regions.begin() + std::ptrdiff_t(first), regions.end());
        // Sorted means each part's controls are contiguous and the parts come in order; the set
        // check means each part has at least one control.
        EXPECT_TRUE(std::is_sorted(regions.begin(), regions.end()));
        EXPECT_EQ(std::set<int>(regions.begin(), regions.end()), (std::set<int>{0, 1, 2, 3}));
        for (const char* name : parts) {
            SCOPED_TRACE(name);
            // Within each part, readingOrderBreak must find no control out of reading order.
            EXPECT_EQ(driver::readingOrderBreak(chain, find(QString::fromLatin1(name))), "");
        }
    }
}

} // namespace
} // namespace norel::ui::test
