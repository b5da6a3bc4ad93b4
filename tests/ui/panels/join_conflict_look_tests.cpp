// A join field whose number another command of the join space uses shows it
// quietly, as it is typed: the warning style and a tooltip naming the other
// uses. It is no validation issue.
#include "support/panel_fixture.h"
#include "ui/text/text_catalogue.h"

#include <QLabel>

namespace norel::ui::test {
namespace {

// Salon and Cuisine share one controller; Garage has its own.
constexpr char kSalon[] = R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://hub", "devices": {
  "lights": [
    {"name": "Spot", "is_rgb": false,
     "commands": {"digital": {"power_on": 5, "power_off": 6}, "ushort": {"intensity": 7}}},
    {"name": "", "is_rgb": false,
     "commands": {"digital": {"power_on": 8, "power_off": 11}, "ushort": {"intensity": 12}}}
  ],
  "light_presets": [{"name": "Soir", "join_id": 9, "icon": "moon.fill"}],
  "video_zones": [{"name": "TV", "commands": {"ushort": {"source_select": 7}, "digital": {"play": 13}}}],
  "global": {"commands": {"digital": {"power_on": 6, "power_off": 14}}}
}})";
constexpr char kCuisine[] = R"({"zone_id": 2, "room_name": "Cuisine", "ws_url": "ws://hub", "devices": {
  "blinds": [{"name": "Store", "commands": {"digital": {"up": 5, "stop": 15, "down": 16}}}]
}})";
constexpr char kGarage[] = R"({"zone_id": 3, "room_name": "Garage", "ws_url": "ws://other", "devices": {
  "lights": [{"name": "Néon", "commands": {"digital": {"power_on": 8}}}]
}})";

class JoinConflictLookTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        dir.write("zones.config.json", R"({"zones": [
          {"id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill"},
          {"id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife"},
          {"id": 3, "name": "Garage", "filename": "Garage", "icon": "car.fill"}]})");
        dir.write("Salon.json", kSalon);
        dir.write("Cuisine.json", kCuisine);
        dir.write("Garage.json", kGarage);
        host.setChooserAnswer(dir.path());
        bool done = false;
        workspace->openProject([&done] { done = true; });
        ASSERT_TRUE(done);
    }

    // The number field of a join: in a card, or in the global card (card -1).
    QLineEdit* field(int cardIndex, const char* member) const {
        if (std::string_view(member) == "join_id")
            return inCard<QLineEdit>(cardIndex, QStringLiteral("joinId"));
        QWidget* holder = cardIndex < 0 ? find(QStringLiteral("globalCard")) : card(cardIndex);
        QWidget* input = holder ? holder->findChild<QWidget*>(QString::fromLatin1(member)) : nullptr;
        return input ? input->findChild<QLineEdit*>(QStringLiteral("field")) : nullptr;
    }
    // The uses a field's tooltip names, one per line.
    static QStringList namedUses(const QLineEdit* field) {
        QStringList uses;
        for (const QString& line : field->toolTip().split(QStringLiteral("<br>")))
            if (line.startsWith(QStringLiteral("• ")))
                uses << line.mid(2).remove(QStringLiteral("</p>"));
        return uses;
    }
};

TEST_F(JoinConflictLookTest, FieldsOfSharedNumbersNameTheOtherUses) {
    struct Case {
        SelectionType panel;
        int card;
        const char* member;
        QStringList uses; // empty: no conflict, no warning
    };
    const Case cases[] = {
        // Across zones of one controller.
        {SelectionType::lights, 0, "power_on", {QStringLiteral("Cuisine › 🪟 Store › up")}},
        // Within the zone, against the global commands.
        {SelectionType::lights, 0, "power_off", {QStringLiteral("Salon › ⚡ Global › power_on")}},
        {SelectionType::global, -1, "power_on", {QStringLiteral("Salon › 💡 Spot › power_off")}},
        // An analog number against another analog one; an unnamed light is named as in issue paths.
        {SelectionType::lights, 0, "intensity", {QStringLiteral("Salon › 📺 TV › source_select")}},
        {SelectionType::video, 0, "source_select", {QStringLiteral("Salon › 💡 Spot › intensity")}},
        // Garage's 8 is on another controller; 9 is a preset's, which is digital.
        {SelectionType::lights, 1, "power_on", {}},
        {SelectionType::lights, 1, "intensity", {}},
        {SelectionType::lightPresets, 0, "join_id", {}},
        {SelectionType::global, -1, "power_off", {}},
    };
    for (const Case& c : cases) {
        showPanel(c.panel);
        QLineEdit* join = field(c.card, c.member);
        ASSERT_NE(join, nullptr) << c.member;
        EXPECT_EQ(hasRole(join, "warning"), !c.uses.isEmpty()) << c.member;
        EXPECT_EQ(namedUses(join), c.uses) << c.member;
        if (!c.uses.isEmpty())
            EXPECT_TRUE(join->toolTip().contains(QStringLiteral("aussi utilisé par")))
                << join->toolTip().toStdString();
        else
            EXPECT_EQ(join->toolTip(), QString()) << c.member;
    }
}

TEST_F(JoinConflictLookTest, AConflictShowsAsItIsTypedAndLeavesTheIssuesAlone) {
    showPanel(SelectionType::lights);
    QLineEdit* second = field(1, "power_on");
    ASSERT_NE(second, nullptr);
    const IssueCounts before = workspace->state().totalErrors;
    const IssueList zoneIssues = issues();
    const QStringList cardIssues = issueLines(card(1)); // its missing name

    // The preset's number, digital: a conflict at the keystroke.
    retype(second, QStringLiteral("9"));
    EXPECT_TRUE(hasRole(second, "warning"));
    EXPECT_EQ(namedUses(second), QStringList{QStringLiteral("Salon › 🎨 Soir › join_id")});
    EXPECT_EQ(workspace->state().totalErrors, before);
    EXPECT_EQ(issues(), zoneIssues);
    EXPECT_EQ(issueLines(card(1)), cardIssues);

    // Typed on: 91 is free, the look goes.
    type(second, QStringLiteral("1"));
    EXPECT_FALSE(hasRole(second, "warning"));
    EXPECT_EQ(second->toolTip(), QString());

    // The card of the other use follows too: Spot's power_on (5) and
    // Cuisine's blind; typing 5 in the second light makes three uses.
    retype(second, QStringLiteral("5"));
    EXPECT_EQ(namedUses(second), (QStringList{QStringLiteral("Salon › 💡 Spot › power_on"),
                                              QStringLiteral("Cuisine › 🪟 Store › up")}));
    EXPECT_EQ(namedUses(field(0, "power_on")),
              (QStringList{QStringLiteral("Salon › 💡 Lumière #2 › power_on"),
                           QStringLiteral("Cuisine › 🪟 Store › up")}));

    // In English too.
    TextCatalogue::instance().setLanguage(Language::English);
    panel->sync();
    EXPECT_TRUE(second->toolTip().contains(QStringLiteral("also used by")))
        << second->toolTip().toStdString();

    // Emptied, the field is missing its join: the marker and the issue return.
    retype(second, QString());
    EXPECT_TRUE(hasRole(second, "warning"));
    EXPECT_EQ(second->toolTip(), QString());
    EXPECT_EQ(issueLines(card(1)).size(), cardIssues.size() + 1);
}

TEST_F(JoinConflictLookTest, APresetNumberTypedOverACommandShowsOnThePresetField) {
    showPanel(SelectionType::lightPresets);
    QLineEdit* join = field(0, "join_id");
    ASSERT_NE(join, nullptr);
    EXPECT_FALSE(hasRole(join, "warning"));
    retype(join, QStringLiteral("16"));
    EXPECT_TRUE(hasRole(join, "warning"));
    EXPECT_EQ(namedUses(join), QStringList{QStringLiteral("Cuisine › 🪟 Store › down")});
    // Cleared, a preset's missing join takes no warning style.
    retype(join, QString());
    EXPECT_FALSE(hasRole(join, "warning"));
}

} // namespace
} // namespace norel::ui::test
