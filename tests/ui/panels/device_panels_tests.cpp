// The device panels of lights, blinds, audio zones, HVAC units, video zones
// and the global commands: add, edit and delete through the real widgets,
// with the document and the card issues following.
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "ui/panels/device_list_panel.h"
#include "ui/panels/zone_panel_factory.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/join_number_input.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace norel::ui::test {
namespace {

// A zone whose devices object is empty, so each device panel opens with no cards and only the
// empty card shown.
constexpr char kEmptyZone[] =
    R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.0.2:9494", "devices": {}})";

// One row of the add, edit and delete test for a device kind: the selection to show, the key of
// its list in the document, the texts expected on the empty card and on the first new card, and
// one join, named by its member and the command group that holds it in the document (commands,
// then group, then member).
struct KindCase {
    SelectionType type;
    const char* listKey;
    const char* emptyText;
    const char* defaultName;
    const char* firstTitle;
    const char* group;
    const char* member;
    const char* deviceType;
};

// gtest calls PrintTo to print a parameter in its messages; printing only the selection name gives
// a short, readable label instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << selectionName(c.type);
}

// PanelTest with a gtest value parameter, so the single body below runs once for each KindCase
// row.
class DeviceKindTest : public PanelTest, public ::testing::WithParamInterface<KindCase> {};

// Walks one device through its whole life: add it to an empty zone, fill its join, empty and
// refill its name, then delete it through the confirmation row, answering No first and Yes second.
TEST_P(DeviceKindTest, AddEditAndDeleteADevice) {
    const KindCase& kind = GetParam();
    openZone(kEmptyZone);
    showPanel(kind.type);

    // Empty: the empty card and the add button.
    auto* empty = find(QStringLiteral("emptyCard"));
    // The test stops here if the card is missing, since the pointer is used again after the add
    // and after the delete.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyText"))->text(), QString::fromUtf8(kind.emptyText));
    EXPECT_EQ(cardCount(), 0);

    // One click must add exactly one card and one list entry, hide the empty card and give the
    // fixture's reporter one device_added event.
    click(find(QStringLiteral("addButton")));
    ASSERT_EQ(cardCount(), 1);
    ASSERT_EQ(list(kind.listKey).size(), 1u);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(reporter.count("device_added"), 1);
    // The number in the title counts from 1 and follows the card's place in the list.
    EXPECT_EQ(inCard<QLabel>(0, QStringLiteral("title"))->text(), QString::fromUtf8(kind.firstTitle));
    auto* name = inCard<QLineEdit>(0, QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString::fromUtf8(kind.defaultName));

    // A join: its missing issue shows on the card until a number is typed.
    const QString joinLine = QStringLiteral("⚠️ %1: ").arg(QString::fromLatin1(kind.member));
    // Reads the card's issue lines afresh on each call, so every check sees the issues as they
    // stand after the latest edit.
    auto hasLine = [&](const QString& start) {
        for (const QString& line : issueLines(card(0)))
            if (line.startsWith(start))
                return true;
        return false;
    };
    QLineEdit* join = joinField(0, kind.member);
    ASSERT_NE(join, nullptr);
    // A new device has no value for this join, so its field carries the warning role and the card
    // as a whole carries card-has-error.
    EXPECT_TRUE(hasRole(join, "warning"));
    EXPECT_TRUE(hasLine(joinLine));
    EXPECT_TRUE(hasRole(card(0), "card-has-error"));
    // Typing "12" must store a number equal to 12 under the member, and clear both the field's
    // warning and the card's issue line.
    type(join, QStringLiteral("12"));
    EXPECT_EQ(list(kind.listKey)[0]["commands"][kind.group][kind.member], 12);
    EXPECT_FALSE(hasRole(join, "warning"));
    EXPECT_FALSE(hasLine(joinLine));

    // The name: emptied, the card lists the missing name; typed, it goes.
    retype(name, QString());
    EXPECT_EQ(list(kind.listKey)[0]["name"], "");
    EXPECT_TRUE(hasLine(QStringLiteral("⚠️ name: Nom manquant")));
    type(name, QStringLiteral("S"));
    EXPECT_EQ(list(kind.listKey)[0]["name"], "S");
    EXPECT_FALSE(hasLine(QStringLiteral("⚠️ name: ")));
    // None of these edits may take the focus away from the name field.
    EXPECT_TRUE(name->hasFocus());

    // Delete: No keeps it, Yes removes it.
    click(inCard(0, QStringLiteral("deleteButton")));
    auto* question = inCard<QLabel>(0, QStringLiteral("confirmText"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->text(), QStringLiteral("Supprimer ?"));
    EXPECT_FALSE(inCard(0, QStringLiteral("deleteButton"))->isVisible());
    click(inCard(0, QStringLiteral("confirmNo")));
    EXPECT_EQ(list(kind.listKey).size(), 1u);
    EXPECT_TRUE(inCard(0, QStringLiteral("deleteButton"))->isVisible());
    click(inCard(0, QStringLiteral("deleteButton")));
    click(inCard(0, QStringLiteral("confirmYes")));
    // The pointer to the empty card taken at the start still refers to a live widget, which shows
    // again once the list is empty.
    EXPECT_EQ(list(kind.listKey).size(), 0u);
    EXPECT_EQ(cardCount(), 0);
    EXPECT_TRUE(empty->isVisible());
}

// Five kinds with a device list; the global commands have no list and are tested on their own
// further down. Each row's member is a join that a new device of that kind leaves empty, so the
// warning checks above apply to it.
const KindCase kKinds[] = {
    {SelectionType::lights, "lights", "Aucune lumière configurée.", "Nouvelle lumière", "💡 💡 Lumières #1",
     "digital", "power_on", "light"},
    {SelectionType::blinds, "blinds", "Aucun store configuré.", "Nouveau store", "🪟 🪟 Stores #1",
     "digital", "stop", "blind"},
    {SelectionType::audio, "audio_zones", "Aucune zone audio configurée.", "Nouvelle zone audio",
     "🔊 🔊 Audio #1", "ushort", "volume", "audio"},
    {SelectionType::hvac, "hvac", "Aucun HVAC configuré.", "Climatisation", "❄️ ❄️ HVAC #1", "ushort",
     "setpoint_temperature", "hvac"},
    {SelectionType::video, "video_zones", "Aucune zone vidéo configurée.", "Nouvelle zone vidéo",
     "📺 📺 Vidéo #1", "ushort", "source_select", "video"},
};
// The generator names each instance after its selection. gtest needs these names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DeviceKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(selectionName(info.param.type)); });

// Every input of a card reaches the document under its own group and member.
struct RoutingCase {
    // The shown kind, its list key, and the joins to type into, each as a pair of command group
    // and member.
    SelectionType type;
    const char* listKey;
    std::vector<std::pair<const char*, const char*>> joins; // group, member
};

class JoinRoutingTest : public PanelTest, public ::testing::WithParamInterface<RoutingCase> {};

// Each join gets its own value, counting up from 10: for lights, power_on gets 10, power_off 11
// and intensity 12. A field that wrote into another member's slot would leave its own member
// without the expected value.
TEST_P(JoinRoutingTest, EachInputEditsItsOwnMember) {
    const RoutingCase& c = GetParam();
    openZone(kEmptyZone);
    showPanel(c.type);
    click(find(QStringLiteral("addButton")));
    int value = 10;
    for (const auto& [group, member] : c.joins) {
        QLineEdit* field = joinField(0, member);
        ASSERT_NE(field, nullptr) << member;
        type(field, QString::number(value));
        EXPECT_EQ(list(c.listKey)[0]["commands"][group][member], value) << member;
        ++value;
    }
}

// The joins whose routing is checked for each kind, typed in the order listed.
const RoutingCase kRouting[] = {
    {SelectionType::lights,
     "lights",
     {{"digital", "power_on"}, {"digital", "power_off"}, {"ushort", "intensity"}}},
    {SelectionType::blinds, "blinds", {{"digital", "up"}, {"digital", "stop"}, {"digital", "down"}}},
    {SelectionType::audio, "audio_zones", {{"digital", "mute_toggle"}, {"ushort", "volume"}}},
    {SelectionType::hvac, "hvac", {{"ushort", "setpoint_temperature"}, {"ushort", "current_temperature"}}},
    {SelectionType::video,
     "video_zones",
     {{"ushort", "source_select"}, {"digital", "arrow_up"}, {"digital", "exit"}, {"digital", "enter"}}},
};
INSTANTIATE_TEST_SUITE_P(Kinds, JoinRoutingTest, ::testing::ValuesIn(kRouting),
                         [](const auto& info) { return std::string(selectionName(info.param.type)); });

// Adds two card helpers for the lights tests.
class LightsPanelTest : public PanelTest {
  protected:
    // Counts only the visible join inputs of the card, so the colour inputs of a plain light, when
    // hidden, are not counted.
    int visibleJoins(int cardIndex) const {
        int count = 0;
        for (auto* input : card(cardIndex)->findChildren<JoinNumberInput*>())
            if (input->isVisible())
                ++count;
        return count;
    }
    // True only when the input exists, its field has the warning role and its marker label is
    // visible. A missing input yields false instead of a crash, since the input is checked before
    // it is used.
    bool warned(int cardIndex, const char* member) const {
        auto* input = inCard<JoinNumberInput>(cardIndex, QString::fromLatin1(member));
        auto* marker = input ? input->findChild<QLabel*>(QStringLiteral("marker")) : nullptr;
        return input && hasRole(input->field(), "warning") && marker && marker->isVisible();
    }
};

// New lights are added through two buttons on one row: a plain light shows three joins and an RGB
// light six, and every one of them starts in the warning style.
TEST_F(LightsPanelTest, NewLightsShowTheirJoinsInTheWarningStyle) {
    openZone(kEmptyZone);
    showPanel(SelectionType::lights);
    auto* plain = find<QPushButton>(QStringLiteral("addButton"));
    auto* rgb = find<QPushButton>(QStringLiteral("addRgbButton"));
    ASSERT_TRUE(plain && rgb);
    EXPECT_EQ(plain->text(), QStringLiteral("💡 Ajouter une lumière"));
    EXPECT_EQ(rgb->text(), QStringLiteral("🌈 Ajouter une lumière RGB"));
    // Compares the top of each button in panel coordinates; equal heights mean the two buttons sit
    // on one row.
    EXPECT_EQ(plain->mapTo(panel, QPoint()).y(), rgb->mapTo(panel, QPoint()).y()); // side by side

    click(plain);
    click(rgb);
    ASSERT_EQ(cardCount(), 2);
    EXPECT_EQ(reporter.count("device_added"), 2);
    EXPECT_EQ(visibleJoins(0), 3);
    for (const char* member : {"power_on", "power_off", "intensity"})
        EXPECT_TRUE(warned(0, member)) << member;
    // The red input of a plain light may be absent or merely hidden; either way passes.
    const QWidget* red = inCard(0, QStringLiteral("red"));
    EXPECT_TRUE(!red || !red->isVisible());
    EXPECT_EQ(visibleJoins(1), 6);
    for (const char* member : {"power_on", "power_off", "intensity", "red", "green", "blue"})
        EXPECT_TRUE(warned(1, member)) << member;
    EXPECT_EQ(inCard<QLabel>(1, QStringLiteral("title"))->text(), QStringLiteral("💠 💡 Lumières #2"));
    EXPECT_TRUE(inCard<QCheckBox>(1, QStringLiteral("isRgb"))->isChecked());
    EXPECT_EQ(inCard(0, QStringLiteral("deleteButton"))->toolTip(), QStringLiteral("Supprimer"));
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name"))->placeholderText(),
              QStringLiteral("Ex: Plafonnier, LED Strip..."));

    // A join of 0 is present: no warning, no issue.
    type(joinField(0, "power_on"), QStringLiteral("0"));
    EXPECT_EQ(joinField(0, "power_on")->text(), QStringLiteral("0"));
    EXPECT_FALSE(warned(0, "power_on"));
    EXPECT_EQ(list("lights")[0]["commands"]["digital"]["power_on"], 0);
    for (const QString& line : issueLines(card(0)))
        EXPECT_FALSE(line.startsWith(QStringLiteral("⚠️ power_on:")));
}

// Ticking the box sets is_rgb, shows the three colour joins and adds their issues in red, green,
// blue order; unticking hides them and drops the issues while keeping any typed value in the
// document.
TEST_F(LightsPanelTest, RgbToggleShowsAndHidesTheColourJoinsInPlace) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [
      {"name": "Spot", "is_rgb": false, "commands": {"digital": {"power_on": 1, "power_off": 2},
                                                      "ushort": {"intensity": 3}}}]}})");
    showPanel(SelectionType::lights);
    QWidget* lightCard = card(0);
    QLineEdit* name = inCard<QLineEdit>(0, QStringLiteral("name"));
    auto* box = inCard<QCheckBox>(0, QStringLiteral("isRgb"));
    ASSERT_TRUE(box && !box->isChecked());
    EXPECT_EQ(visibleJoins(0), 3);
    EXPECT_TRUE(issueLines(lightCard).isEmpty());
    EXPECT_FALSE(hasRole(lightCard, "card-has-error"));

    click(box);
    EXPECT_EQ(list("lights")[0]["is_rgb"], true);
    EXPECT_EQ(visibleJoins(0), 6);
    EXPECT_TRUE(warned(0, "red"));
    EXPECT_EQ(issueLines(lightCard),
              (QStringList{QStringLiteral("⚠️ red: Lumière RGB : ID 'red' manquant"),
                           QStringLiteral("⚠️ green: Lumière RGB : ID 'green' manquant"),
                           QStringLiteral("⚠️ blue: Lumière RGB : ID 'blue' manquant")}));
    EXPECT_TRUE(hasRole(lightCard, "card-has-error"));
    EXPECT_EQ(inCard<QLabel>(0, QStringLiteral("title"))->text(), QStringLiteral("💠 💡 Lumières #1"));

    // Red is typed as 5 under the ushort group, while green and blue stay empty.
    type(joinField(0, "red"), QStringLiteral("5"));
    click(box); // off: hidden, the value stays in the document
    EXPECT_EQ(list("lights")[0]["is_rgb"], false);
    EXPECT_EQ(visibleJoins(0), 3);
    EXPECT_EQ(list("lights")[0]["commands"]["ushort"]["red"], 5);
    // Green and blue are still empty here, yet the card lists no issue, because colour joins are
    // only required while the light is RGB.
    EXPECT_TRUE(issueLines(lightCard).isEmpty());
    // Ticking the box again shows the stored 5 in red with no warning, while green, still empty,
    // is warned.
    click(box); // on again: the stored value shows
    EXPECT_EQ(joinField(0, "red")->text(), QStringLiteral("5"));
    EXPECT_FALSE(warned(0, "red"));
    EXPECT_TRUE(warned(0, "green"));

    // The same card and fields throughout.
    EXPECT_EQ(card(0), lightCard);
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name")), name);
}

// The cursor starts at 2 in "Lamp", so typing "xyz" gives "Laxyzmp" and leaves the cursor at 2 + 3
// = 5, with the same field widget still in place.
TEST_F(LightsPanelTest, TypingKeepsFocusCursorAndUndo) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [
      {"name": "Spot"}, {"name": "Lamp"}]}})");
    showPanel(SelectionType::lights);
    QLineEdit* name = inCard<QLineEdit>(1, QStringLiteral("name"));
    name->setFocus();
    name->setCursorPosition(2);
    const int before = syncCount;
    QTest::keyClicks(name, QStringLiteral("xyz"));
    EXPECT_EQ(syncCount - before, 3); // one redraw per keystroke
    EXPECT_EQ(list("lights")[1]["name"], "Laxyzmp");
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->cursorPosition(), 5);
    EXPECT_EQ(inCard<QLineEdit>(1, QStringLiteral("name")), name);

    // Selection survives a redraw from elsewhere.
    name->setSelection(0, 2);
    // A change to the first light made outside the panel redraws the panel; the selection held in
    // the second card's field must come through it unchanged.
    devices->updateLight(1, 0, Json{{"name", "Spot!"}});
    EXPECT_EQ(name->selectedText(), QStringLiteral("La"));
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name"))->text(), QStringLiteral("Spot!"));

    // Undo still knows the typing, and reaches the document.
    name->setCursorPosition(5);
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Lamp"));
    EXPECT_EQ(list("lights")[1]["name"], "Lamp");

    // A join field too.
    QLineEdit* join = joinField(1, "intensity");
    join->setFocus();
    QTest::keyClicks(join, QStringLiteral("-5"));
    EXPECT_EQ(list("lights")[1]["commands"]["ushort"]["intensity"], -5);
    EXPECT_EQ(join->text(), QStringLiteral("-5"));
    EXPECT_TRUE(join->hasFocus());
    EXPECT_EQ(join->cursorPosition(), 2);
}

// Issues are matched to cards by the device's path. The two lights named Dup share one path, so
// each of their cards lists both lights' issues, intensity before power_on. The unnamed light
// still gets the title #4 and only the missing-name issue.
TEST_F(LightsPanelTest, EachCardTakesOnlyItsOwnIssues) {
    // Spot misses power_on, Spot 2 misses power_off; the two "Dup" lights
    // share one path; the fourth light is unnamed.
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [
      {"name": "Spot", "commands": {"digital": {"power_on": null, "power_off": 2}, "ushort": {"intensity": 3}}},
      {"name": "Spot 2", "commands": {"digital": {"power_on": 1, "power_off": null}, "ushort": {"intensity": 3}}},
      {"name": "Dup", "commands": {"digital": {"power_on": 1, "power_off": 2}, "ushort": {"intensity": null}}},
      {"commands": {"digital": {"power_on": 1, "power_off": 2}, "ushort": {"intensity": 3}}},
      {"name": "Dup", "commands": {"digital": {"power_on": null, "power_off": 2}, "ushort": {"intensity": 3}}}
    ]}})");
    showPanel(SelectionType::lights);
    EXPECT_EQ(issueLines(card(0)),
              QStringList{QStringLiteral("⚠️ power_on: ID Crestron 'power_on' manquant")});
    EXPECT_EQ(issueLines(card(1)),
              QStringList{QStringLiteral("⚠️ power_off: ID Crestron 'power_off' manquant")});
    const QStringList dup{QStringLiteral("⚠️ intensity: ID Crestron 'intensity' manquant"),
                          QStringLiteral("⚠️ power_on: ID Crestron 'power_on' manquant")};
    EXPECT_EQ(issueLines(card(2)), dup);
    EXPECT_EQ(issueLines(card(4)), dup);
    EXPECT_EQ(inCard<QLabel>(3, QStringLiteral("title"))->text(), QStringLiteral("💡 💡 Lumières #4"));
    EXPECT_EQ(issueLines(card(3)), QStringList{QStringLiteral("⚠️ name: Nom manquant")});

    // Renaming Spot 2 to Spot moves its issue onto both "Spot" cards, keystroke by keystroke.
    QLineEdit* name = inCard<QLineEdit>(1, QStringLiteral("name"));
    name->setFocus();
    // end(false) moves the cursor to the end without selecting. Two Backspaces turn "Spot 2" into
    // "Spot 2" minus its last two characters, which is "Spot", after which both Spot cards list
    // two issues.
    name->end(false);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(list("lights")[1]["name"], "Spot");
    EXPECT_EQ(issueLines(card(0)).size(), 2);
    EXPECT_EQ(issueLines(card(1)).size(), 2);

    // Deleting the first light renumbers the rest, and their issues follow.
    click(inCard(0, QStringLiteral("deleteButton")));
    click(inCard(0, QStringLiteral("confirmYes")));
    EXPECT_EQ(cardCount(), 4);
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name"))->text(), QStringLiteral("Spot"));
    EXPECT_EQ(issueLines(card(0)),
              QStringList{QStringLiteral("⚠️ power_off: ID Crestron 'power_off' manquant")});
    EXPECT_EQ(inCard<QLabel>(2, QStringLiteral("title"))->text(), QStringLiteral("💡 💡 Lumières #3"));
    EXPECT_EQ(issueLines(card(2)), QStringList{QStringLiteral("⚠️ name: Nom manquant")});
}

// Opening the confirmation on one card closes any other that is open and brings back that card's
// delete button. Yes on the third card must delete C, leaving A and B with no confirmation open.
TEST_F(PanelTest, OneConfirmationAtATimeAndYesDeletesThatCard) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"blinds": [
      {"name": "A"}, {"name": "B"}, {"name": "C"}]}})");
    showPanel(SelectionType::blinds);
    auto confirmOpen = [this](int i) {
        QWidget* row = inCard(i, QStringLiteral("deleteConfirm"));
        return row && row->isVisible();
    };
    click(inCard(1, QStringLiteral("deleteButton")));
    EXPECT_TRUE(confirmOpen(1));
    click(inCard(2, QStringLiteral("deleteButton")));
    EXPECT_FALSE(confirmOpen(1));
    EXPECT_TRUE(confirmOpen(2));
    EXPECT_TRUE(inCard(1, QStringLiteral("deleteButton"))->isVisible());
    click(inCard(2, QStringLiteral("confirmNo")));
    EXPECT_FALSE(confirmOpen(2));
    EXPECT_EQ(list("blinds").size(), 3u);

    click(inCard(1, QStringLiteral("deleteButton")));
    click(inCard(2, QStringLiteral("deleteButton")));
    click(inCard(2, QStringLiteral("confirmYes")));
    ASSERT_EQ(list("blinds").size(), 2u);
    EXPECT_EQ(list("blinds")[1]["name"], "B");
    EXPECT_EQ(cardCount(), 2);
    EXPECT_FALSE(confirmOpen(0));
    EXPECT_FALSE(confirmOpen(1));
    EXPECT_EQ(inCard<QLabel>(1, QStringLiteral("title"))->text(), QStringLiteral("🪟 🪟 Stores #2"));
}

// The first blind has no name and its stop join is null; the second blind has a name but no
// commands. The first card must list its own two issues first, then the second blind's three.
TEST_F(PanelTest, UnnamedBlindListsItsOwnIssues) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"blinds": [
      {"commands": {"digital": {"up": 1, "stop": null, "down": 3}}}, {"name": "Store #1"}]}})");
    showPanel(SelectionType::blinds);
    // "Store #1" is also the first blind's display name: the named one shares its path.
    EXPECT_EQ(issueLines(card(0)), (QStringList{QStringLiteral("⚠️ name: Nom manquant"),
                                                QStringLiteral("⚠️ stop: ID Crestron 'stop' manquant"),
                                                QStringLiteral("⚠️ up: ID Crestron 'up' manquant"),
                                                QStringLiteral("⚠️ stop: ID Crestron 'stop' manquant"),
                                                QStringLiteral("⚠️ down: ID Crestron 'down' manquant")}));
    // The up input shows its label and the stored 1, even though the card also lists issues.
    auto* up = inCard<JoinNumberInput>(0, QStringLiteral("up"));
    EXPECT_EQ(up->label()->text(), QStringLiteral("⬆️ Monter"));
    EXPECT_EQ(up->field()->text(), QStringLiteral("1"));
}

// The global card has a title and a description but no delete or add button. A null power_on and
// an absent power_off both count as missing. A light whose name begins with Global must not lend
// its own issue to this card.
TEST_F(PanelTest, GlobalCommandsCardTakesOnlyGlobalIssues) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [
      {"name": "Global Spot", "commands": {"digital": {"power_on": null, "power_off": 2}, "ushort": {"intensity": 3}}}],
      "global": {"commands": {"digital": {"power_on": null}}}}})");
    showPanel(SelectionType::global);
    QWidget* global = find(QStringLiteral("globalCard"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->findChild<QLabel*>(QStringLiteral("title"))->text(),
              QStringLiteral("⚡ Commandes globales"));
    EXPECT_EQ(global->findChild<QWidget*>(QStringLiteral("deleteButton")), nullptr);
    EXPECT_EQ(find(QStringLiteral("addButton")), nullptr);
    EXPECT_EQ(global->findChild<QLabel*>(QStringLiteral("description"))->text(),
              QStringLiteral("Ces commandes contrôlent toute la zone."));
    EXPECT_EQ(issueLines(global),
              (QStringList{QStringLiteral("⚠️ power_on: ID Crestron 'power_on' global manquant"),
                           QStringLiteral("⚠️ power_off: ID Crestron 'power_off' global manquant")}));
    EXPECT_TRUE(hasRole(global, "card-has-error"));

    auto* on = global->findChild<JoinNumberInput*>(QStringLiteral("power_on"));
    auto* off = global->findChild<JoinNumberInput*>(QStringLiteral("power_off"));
    EXPECT_EQ(on->label()->text(), QStringLiteral("🔌 Power ON global"));
    EXPECT_EQ(off->label()->text(), QStringLiteral("⭕ Power OFF global"));
    // Once both joins are typed, the global card loses all its issue lines and its card-has-error
    // role.
    type(on->field(), QStringLiteral("3"));
    type(off->field(), QStringLiteral("4"));
    EXPECT_EQ(list("global")["commands"]["digital"]["power_on"], 3);
    EXPECT_EQ(list("global")["commands"]["digital"]["power_off"], 4);
    EXPECT_TRUE(issueLines(global).isEmpty());
    EXPECT_FALSE(hasRole(global, "card-has-error"));
    // The light's own issue is still there, on the light's card only.
    ASSERT_EQ(issues().size(), 1u);
    EXPECT_EQ(issues()[0].path, "Salon > Lights > Global Spot");
}

// The empty zone has no global object at all; the first typed value must create
// devices.global.commands.digital.power_on with 8.
TEST_F(PanelTest, GlobalCommandsAreCreatedByTheFirstEdit) {
    openZone(kEmptyZone);
    showPanel(SelectionType::global);
    QLineEdit* on = find<JoinNumberInput>(QStringLiteral("power_on"))->field();
    EXPECT_TRUE(hasRole(on, "warning"));
    type(on, QStringLiteral("8"));
    EXPECT_EQ(doc()["devices"]["global"]["commands"]["digital"]["power_on"], 8);
}

// Retyping power_off as empty must save it as null with the key kept. Because saved is checked
// right after saveProject, the callback must already have run by the time saveProject returns.
TEST_F(PanelTest, SaveWritesWhatWasTyped) {
    openZone(kEmptyZone);
    showPanel(SelectionType::lights);
    click(find(QStringLiteral("addButton")));
    retype(inCard<QLineEdit>(0, QStringLiteral("name")), QStringLiteral("Plafonnier"));
    type(joinField(0, "power_on"), QStringLiteral("21"));
    type(joinField(0, "power_off"), QStringLiteral("22"));
    retype(joinField(0, "power_off"), QString());
    bool saved = false;
    workspace->saveProject([&saved] { saved = true; });
    ASSERT_TRUE(saved);
    EXPECT_FALSE(workspace->state().hasUnsavedChanges);
    const Json file = Json::parse(dir.read("Salon.json"));
    const Json& light = file["devices"]["lights"][0];
    EXPECT_EQ(light["name"], "Plafonnier");
    EXPECT_EQ(light["commands"]["digital"]["power_on"], 21);
    ASSERT_TRUE(light["commands"]["digital"].contains("power_off"));
    EXPECT_TRUE(light["commands"]["digital"]["power_off"].is_null());
}

// A zone of forty lights named L0 to L39, without joins.
std::string zoneOfFortyLights() {
    std::string lights;
    for (int i = 0; i < 40; ++i)
        lights += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"("})";
    return R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [)" + lights +
           "]}}";
}

// Typing "x" into the first card while later cards are still being made must still reach the
// document. Once cardsSettled is true, only part of the list exists, more than 3 cards and fewer
// than 40, and scrolling to the end makes the last card within one event turn.
TEST_F(PanelTest, LongListsAreMadeNearTheViewOverAFewTurnsAndStayEditable) {
    openZone(zoneOfFortyLights());
    showPanel(SelectionType::lights);
    // Typing in the first card while the next ones are still being made.
    type(inCard<QLineEdit>(0, QStringLiteral("name")), QStringLiteral("x"));
    EXPECT_EQ(list("lights")[0]["name"], "L0x");
    // The shown lights panel is used as a DeviceListPanel in order to read cardsSettled. If that
    // never turns true, waitUntil fails the assert.
    auto* lights = static_cast<DeviceListPanel*>(panel);
    ASSERT_TRUE(norel::test::ui_driver::waitUntil([lights] { return lights->cardsSettled(); }));
    // Those within a few views of the view; the others wait for it.
    EXPECT_GT(cardCount(), 3);
    EXPECT_LT(cardCount(), 40);
    // Scrolling to the maximum brings the end of the list into view, so the remaining cards are
    // made.
    window->verticalScrollBar()->setValue(window->verticalScrollBar()->maximum());
    QCoreApplication::processEvents(); // the last cards show
    ASSERT_NE(card(39), nullptr);
    EXPECT_EQ(inCard<QLineEdit>(39, QStringLiteral("name"))->text(), QStringLiteral("L39"));
    EXPECT_EQ(inCard<QLabel>(39, QStringLiteral("title"))->text(), QStringLiteral("💡 💡 Lumières #40"));
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name"))->text(), QStringLiteral("L0x"));
    EXPECT_EQ(issueLines(card(39)).size(), 3); // its three missing joins
}

// The first cards of a long list are painted before the next ones are made,
// so that the panel shows at once.
TEST_F(PanelTest, TheFirstCardsOfALongListArePaintedBeforeTheRestAreMade) {
    openZone(zoneOfFortyLights());
    // A separate window, 920 by 800, is shown and exposed before the panel is made, so painting
    // can happen. The panel comes from createZonePanel directly rather than through showPanel.
    QWidget window;
    window.resize(920, 800);
    auto* layout = new QVBoxLayout(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ContentPanel* lightsPanel =
        createZonePanel(SelectionType::lights, PanelContext{*workspace, *devices, host, 1}, &window);
    ASSERT_NE(lightsPanel, nullptr);
    layout->addWidget(lightsPanel);
    // Counts DeviceCard children whose whole name is card followed by digits; the anchors keep
    // other names out of the count.
    const auto cardsMade = [lightsPanel] {
        return lightsPanel->findChildren<DeviceCard*>(QRegularExpression(QStringLiteral("^card\\d+$")))
            .size();
    };
    // The cards made while createZonePanel ran, before any event processing; there must be some,
    // but not all 40.
    const qsizetype firstTurn = cardsMade();
    ASSERT_GT(firstTurn, 0);
    ASSERT_LT(firstTurn, 40);
    QWidget* first = lightsPanel->findChild<QWidget*>(QStringLiteral("card0"));
    ASSERT_NE(first, nullptr);
    // Records the card count when card0 gets its first paint event, with -1 meaning not painted
    // yet. It returns false, so the paint still happens.
    struct FirstPaint : QObject {
        std::function<qsizetype()> count;
        qsizetype cardsThen = -1;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && cardsThen < 0)
                cardsThen = count();
            return false;
        }
    } painted;
    painted.count = cardsMade;
    first->installEventFilter(&painted);
    // Runs at most 100 event turns while waiting for that first paint, then removes the filter. An
    // equal count means no further card was made before the first card painted.
    for (int turn = 0; turn < 100 && painted.cardsThen < 0; ++turn)
        QCoreApplication::processEvents();
    first->removeEventFilter(&painted);
    EXPECT_EQ(painted.cardsThen, firstTurn);
    // All 40 cards must then be made within at most 100 further event turns.
    for (int turn = 0; turn < 100 && cardsMade() < 40; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(cardsMade(), 40);
}

// Switching the catalogue to English must redraw the texts of the panel already shown: the card
// title, the RGB box, the join label, the add button and the delete tooltip.
TEST_F(PanelTest, LanguageChangeRedrawsTexts) {
    openZone(
        R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"lights": [{"name": "A"}]}})");
    showPanel(SelectionType::lights);
    TextCatalogue::instance().setLanguage(Language::English);
    EXPECT_EQ(inCard<QLabel>(0, QStringLiteral("title"))->text(), QStringLiteral("💡 💡 Lights #1"));
    EXPECT_EQ(inCard<QCheckBox>(0, QStringLiteral("isRgb"))->text(), QStringLiteral("RGB Light"));
    EXPECT_EQ(inCard<JoinNumberInput>(0, QStringLiteral("intensity"))->label()->text(),
              QStringLiteral("Intensity"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("addButton"))->text(), QStringLiteral("💡 Add light"));
    EXPECT_EQ(inCard(0, QStringLiteral("deleteButton"))->toolTip(), QStringLiteral("Delete"));
}

} // namespace
} // namespace norel::ui::test
