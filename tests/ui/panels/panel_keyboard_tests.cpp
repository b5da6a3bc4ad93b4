// Every panel driven with the keyboard alone: the Tab order, the focus
// rings, and Escape on the confirmations.
#include "model/device_kinds.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace norel::ui::test {
namespace {

namespace driver = norel::test::ui_driver;

// PanelKeyboardTest adds a key helper aimed at the test window and a way to open every closed
// video section before the focus is checked.
class PanelKeyboardTest : public PanelTest {
  protected:
    void press(Qt::Key key) { driver::press(key, window.get()); }
    // Opens every closed section of the video cards.
    void openAllSections() {
        // Two passes are made because only visible headers are clicked. A header that was hidden
        // during the first pass is caught in the second. Headers whose text starts with ▶ are the
        // closed ones.
        for (int round = 0; round < 2; ++round)
            for (QWidget* box :
                 panel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^section_")))) {
                auto* header = box->findChild<QPushButton*>(QStringLiteral("header"));
                if (header && header->isVisible() && header->text().startsWith(QStringLiteral("▶")))
                    click(header);
            }
    }
};

class PanelTabOrder : public PanelKeyboardTest, public ::testing::WithParamInterface<SelectionType> {};

TEST_P(PanelTabOrder, FollowsTheReadingOrderAndRingsEveryStop) {
    openZone(kRichZone);
    showPanel(GetParam());
    // The window is made tall enough for every widget to be shown. The events are then processed
    // so the layout settles before the chain is read.
    window->resize(900, 3000); // the whole panel in view
    openAllSections();
    QCoreApplication::processEvents();

    window->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> chain = driver::tabChain(window.get());
    ASSERT_GT(chain.size(), 1u);
    // readingOrderBreak returns an empty string when the Tab chain follows the panel's reading
    // order. Otherwise it returns a description of the first break.
    EXPECT_EQ(driver::readingOrderBreak(chain, panel), "");
    for (QWidget* widget : chain) {
        SCOPED_TRACE(driver::describe(widget).toStdString());
        // Each stop is focused with the reason a Tab press gives, so the same focus ring must
        // appear on each one.
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(driver::focusRingProblem(window.get()), "");
    }
}

// Each instance is named after its panel through panelTestName.
INSTANTIATE_TEST_SUITE_P(Panels, PanelTabOrder, ::testing::ValuesIn(zonePanelTypes()),
                         [](const auto& info) { return panelTestName(info.param); });

// A plain light's colour joins are made the first time its box is ticked,
// after every other widget: Tab still reaches them right after its intensity.
TEST_F(PanelKeyboardTest, ColourJoinsMadeByTheTickComeInReadingOrder) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [
      {"name": "Spot"}, {"name": "Lamp"}]}})");
    showPanel(SelectionType::lights);
    window->resize(900, 3000);
    auto* box = panel->findChild<QCheckBox*>(QStringLiteral("isRgb"));
    ASSERT_TRUE(box);
    // findChild returns the first isRgb box, so only the first light is ticked, and that tick
    // makes its colour joins.
    click(box);
    QCoreApplication::processEvents();
    auto* red = panel->findChild<QWidget*>(QStringLiteral("red"));
    ASSERT_TRUE(red && red->isVisible());

    window->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> chain = driver::tabChain(window.get());
    // The colour join's inner line edit must be a stop in the chain, not only a visible widget.
    EXPECT_NE(std::find(chain.begin(), chain.end(), red->findChild<QWidget*>(QStringLiteral("field"))),
              chain.end());
    EXPECT_EQ(driver::readingOrderBreak(chain, panel), "");
}

TEST_F(PanelKeyboardTest, EscapeClosesAConfirmationAndGivesTheFocusBack) {
    struct Case {
        SelectionType type;
        const char* holder; // the object holding the control: a card or a source
        const char* button;
        const char* no;
        const char* yes;
    };
    // The two cases are a device card's delete confirmation and a video source's delete
    // confirmation.
    const Case cases[] = {
        {SelectionType::lights, "card1", "deleteButton", "confirmNo", "confirmYes"},
        {SelectionType::video, "source0", "sourceDeleteButton", "sourceConfirmNo", "sourceConfirmYes"},
    };
    openZone(kRichZone);
    for (const Case& c : cases) {
        SCOPED_TRACE(selectionName(c.type));
        // The previous panel's workspace subscription is dropped before showPanel shows the next
        // panel.
        if (subscription >= 0)
            workspace->unsubscribe(subscription);
        showPanel(c.type);
        openAllSections();
        // This snapshot shows that neither answer, when cancelled with Escape, changed the
        // document.
        const Json before = doc();
        QWidget* holder = find(QString::fromLatin1(c.holder));
        ASSERT_NE(holder, nullptr);
        const auto in = [holder](const char* name) {
            return holder->findChild<QWidget*>(QString::fromLatin1(name));
        };
        for (const char* answer : {c.no, c.yes}) {
            SCOPED_TRACE(answer);
            QWidget* button = in(c.button);
            button->setFocus(Qt::TabFocusReason);
            // Return on the delete button opens the confirmation and puts the focus on its no
            // button.
            press(Qt::Key_Return);
            ASSERT_TRUE(in(c.no)->isVisible());
            EXPECT_TRUE(in(c.no)->hasFocus());
            in(answer)->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(driver::focusRingProblem(window.get()), "");
            // A picture is saved only while the focus is on yes, so the ring on the destructive
            // answer can be looked at.
            if (std::string_view(answer) == c.yes) {
                const QString folder = QStringLiteral(NOREL_PANEL_SCREENS_DIR);
                ASSERT_TRUE(QDir().mkpath(folder));
                window->grab().save(folder + QStringLiteral("/focus_confirm_") +
                                    QString::fromLatin1(selectionName(c.type)) + QStringLiteral(".png"));
            }
            press(Qt::Key_Escape);
            EXPECT_FALSE(in(c.no)->isVisible());
            EXPECT_TRUE(button->isVisible());
            // Escape hides the confirmation and gives the focus back to the delete button, even
            // when yes held the focus.
            EXPECT_TRUE(button->hasFocus());
        }
        EXPECT_EQ(doc(), before);
        // Enter on yes deletes.
        in(c.button)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        in(c.yes)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        // Only this last Return, pressed on yes, changes the document.
        EXPECT_NE(doc(), before);
    }
}

} // namespace
} // namespace norel::ui::test
