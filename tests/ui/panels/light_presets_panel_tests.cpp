// The light presets panel: titles, the join id, the icon and its
// suggestions, the SF Symbols link, and issues matched by position.
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "ui/panels/light_presets_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace norel::ui::test {
namespace {

// PresetsPanelTest adds no members of its own, so every test below works only through PanelTest's
// helpers: openZone, showPanel, the card and field lookups, the reporter and the host.
class PresetsPanelTest : public PanelTest {};

TEST_F(PresetsPanelTest, EmptyPanelShowsTextAndHint) {
    // An empty devices object gives the panel no presets at all, so the empty card is shown with
    // its text and hint.
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {}})");
    showPanel(SelectionType::lightPresets);
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyText"))->text(),
              QStringLiteral("Aucun preset lumière configuré."));
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyHint"))->text(),
              QStringLiteral(
                  "Les presets permettent de créer des scènes comme \"Morning\", \"Evening\", \"Night\"..."));
    // Each click on add appends one preset and reports one device_added event, so two clicks give
    // two cards and a count of 2.
    click(find(QStringLiteral("addButton")));
    click(find(QStringLiteral("addButton")));
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(reporter.count("device_added"), 2);
    EXPECT_FALSE(find(QStringLiteral("emptyCard"))->isVisible());
    EXPECT_EQ(inCard<QLineEdit>(1, QStringLiteral("name"))->text(), QStringLiteral("Nouveau preset"));

    // Deleting the first moves the second up, with its title renumbered.
    type(inCard<QLineEdit>(1, QStringLiteral("name")), QStringLiteral(" 2"));
    // Deleting takes two clicks, the delete button and then the confirmation's yes. Card 0 goes,
    // so the preset typed as "Nouveau preset 2" moves up to index 0.
    click(inCard(0, QStringLiteral("deleteButton")));
    click(inCard(0, QStringLiteral("confirmYes")));
    ASSERT_EQ(list("light_presets").size(), 1u);
    EXPECT_EQ(cardCount(), 1);
    // The title is the 🎨 mark followed by the preset's name.
    EXPECT_EQ(inCard<QLabel>(0, QStringLiteral("title"))->text(), QStringLiteral("🎨 Nouveau preset 2"));
    click(inCard(0, QStringLiteral("deleteButton")));
    click(inCard(0, QStringLiteral("confirmYes")));
    EXPECT_TRUE(list("light_presets").empty());
    // The empty card comes back only once the list is empty again.
    EXPECT_TRUE(find(QStringLiteral("emptyCard"))->isVisible());
}

TEST_F(PresetsPanelTest, TitleJoinIdAndIcon) {
    // This preset has no name and a join_id of 0. Its title therefore falls back to "Preset #"
    // plus its 1-based position, and the join field shows "0".
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"light_presets": [
      {"join_id": 0, "icon": "sun.max.fill"}]}})");
    showPanel(SelectionType::lightPresets);
    auto* title = inCard<QLabel>(0, QStringLiteral("title"));
    EXPECT_EQ(title->text(), QStringLiteral("🎨 Preset #1"));
    auto* name = inCard<QLineEdit>(0, QStringLiteral("name"));
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Ex: Morning, Evening, Night..."));
    type(name, QStringLiteral("Soir"));
    EXPECT_EQ(title->text(), QStringLiteral("🎨 Soir"));
    EXPECT_EQ(list("light_presets")[0]["name"], "Soir");

    auto* join = inCard<QLineEdit>(0, QStringLiteral("joinId"));
    EXPECT_EQ(join->text(), QStringLiteral("0"));
    EXPECT_EQ(join->placeholderText(), QStringLiteral("ID Crestron"));
    retype(join, QStringLiteral("12"));
    EXPECT_EQ(list("light_presets")[0]["join_id"], 12);
    // Emptying the field stores null in the document; it does not store 0.
    retype(join, QString());
    EXPECT_TRUE(list("light_presets")[0]["join_id"].is_null());
    EXPECT_FALSE(hasRole(join, "warning")); // no warning style here, only the issue
    EXPECT_EQ(issueLines(card(0)),
              QStringList{QStringLiteral("⚠️ join_id: ID Crestron 'join_id' manquant")});
    // From the empty field, Down stores 0 and does not step below it.
    QTest::keyClick(join, Qt::Key_Down); // the step keys stop at 0
    EXPECT_EQ(list("light_presets")[0]["join_id"], 0);

    auto* icon = inCard<QLineEdit>(0, QStringLiteral("icon"));
    EXPECT_EQ(icon->text(), QStringLiteral("sun.max.fill"));
    EXPECT_EQ(icon->placeholderText(), QStringLiteral("Ex: sunrise.fill, moon.stars.fill..."));
    // The join is 0 again after the Down key, so the cleared icon is the card's only issue.
    retype(icon, QString());
    EXPECT_EQ(issueLines(card(0)), QStringList{QStringLiteral("⚠️ icon: Icône SF Symbol manquante")});
}

TEST_F(PresetsPanelTest, SuggestionSetsTheIconAndTheDropDownReturnsToItsTitle) {
    // "typed.something" matches no suggestion, yet the drop-down still starts on its title entry.
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"light_presets": [
      {"name": "Nuit", "join_id": 3, "icon": "typed.something"}]}})");
    showPanel(SelectionType::lightPresets);
    auto* combo = inCard<QComboBox>(0, QStringLiteral("suggestions"));
    ASSERT_NE(combo, nullptr);
    // There are 15 entries: the "Suggestions..." title at index 0 and 14 icons.
    ASSERT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Suggestions..."));
    EXPECT_EQ(combo->itemText(4), QStringLiteral("🌙 Moon Stars"));
    EXPECT_EQ(combo->itemText(14), QStringLiteral("🏠 House"));
    EXPECT_GE(combo->width(), 150);

    // Pick "🌙 Moon Stars" in the opened list.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup window must be exposed before the click, so that visualRect gives the item's real
    // position on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect rect = view->visualRect(view->model()->index(4, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(list("light_presets")[0]["icon"], "moon.stars.fill");
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("icon"))->text(), QStringLiteral("moon.stars.fill"));
    // After a pick the drop-down goes back to index 0, so its title shows again.
    EXPECT_EQ(combo->currentIndex(), 0);

    // By keyboard too; choosing the title entry changes nothing.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    // Down moves the drop-down from the title to index 1, which sets sunrise.fill; it then returns
    // to index 0.
    EXPECT_EQ(list("light_presets")[0]["icon"], "sunrise.fill");
    EXPECT_EQ(combo->currentIndex(), 0);
    const int syncsBefore = syncCount;
    // Activating the title entry must not change the icon, and must not sync the panel.
    emit combo->activated(0);
    EXPECT_EQ(list("light_presets")[0]["icon"], "sunrise.fill");
    EXPECT_EQ(syncCount, syncsBefore); // no operation was called
}

TEST_F(PresetsPanelTest, LinkOpensTheSymbolsPageThroughTheHost) {
    // Even an empty preset object gets a card with the link.
    openZone(
        R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"light_presets": [{}]}})");
    showPanel(SelectionType::lightPresets);
    auto* link = inCard<QLabel>(0, QStringLiteral("sfSymbolsLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("SF Symbols"));
    click(link);
    ASSERT_EQ(host.openedAddresses().size(), 1u);
    EXPECT_EQ(host.openedAddresses()[0], NOREL_EXPECTED_SF_SYMBOLS_URL);
    EXPECT_EQ(std::string(LightPresetsPanel::sfSymbolsAddress()), NOREL_EXPECTED_SF_SYMBOLS_URL);
    // Opening the page goes through the host only, and it leaves the zone unsaved-free.
    EXPECT_FALSE(workspace->state().hasUnsavedChanges);
}

TEST_F(PresetsPanelTest, TwelvePresetsEachTakeTheirOwnIssues) {
    std::string presets;
    for (int i = 0; i < 12; ++i) {
        const bool second = i == 1;
        const bool eleventh = i == 10;
        // Each preset is named P<i> with join i+1. Index 1 has an empty name and index 10 has a
        // null join; for example, i=1 gives {"name": "", "join_id": 2, "icon": "x"}.
        presets += std::string(i ? "," : "") + R"({"name": ")" + (second ? "" : "P" + std::to_string(i)) +
                   R"(", "join_id": )" + (eleventh ? "null" : std::to_string(i + 1)) + R"(, "icon": "x"})";
    }
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"light_presets": [)" +
             presets + "]}}");
    showPanel(SelectionType::lightPresets);
    norel::test::ui_driver::makeEveryItem(panel);
    ASSERT_EQ(cardCount(), 12);
    // The empty name at index 1 makes the title fall back to its position, #2.
    EXPECT_EQ(inCard<QLabel>(1, QStringLiteral("title"))->text(), QStringLiteral("🎨 Preset #2"));
    EXPECT_EQ(issueLines(card(1)), QStringList{QStringLiteral("⚠️ name: Nom du preset manquant")});
    EXPECT_EQ(issueLines(card(10)),
              QStringList{QStringLiteral("⚠️ join_id: ID Crestron 'join_id' manquant")});
    // The neighbours of the two faulty cards have no issues, so the issues are not shifted onto
    // the wrong card.
    for (int i : {0, 2, 9, 11})
        EXPECT_TRUE(issueLines(card(i)).isEmpty()) << i;
}

} // namespace
} // namespace norel::ui::test
