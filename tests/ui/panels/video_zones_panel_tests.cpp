// The video zones panel: sections shared by all cards, the compact grids,
// the sources with their own confirmation, and the source id field.
#include "support/panel_fixture.h"
#include "ui/widgets/join_number_input.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace norel::ui::test {
namespace {

// Fixture helpers that find widgets by object name inside a card. A section is a "section_<name>"
// box with a "header" button, and a source is a "source<N>" widget counted from 0. A lookup that
// fails gives nullptr or false instead of a widget.
class VideoPanelTest : public PanelTest {
  protected:
    QPushButton* header(int cardIndex, const char* section) const {
        QWidget* box = inCard(cardIndex, QStringLiteral("section_%1").arg(QString::fromLatin1(section)));
        return box ? box->findChild<QPushButton*>(QStringLiteral("header")) : nullptr;
    }
    // A section counts as open when its body is visible. The sources section is judged by its
    // "sourcesList" child and every other section by "content". isVisible also needs every
    // ancestor shown, so a body inside a hidden box reads as closed.
    bool open(int cardIndex, const char* section) const {
        QWidget* box = inCard(cardIndex, QStringLiteral("section_%1").arg(QString::fromLatin1(section)));
        if (!box)
            return false;
        QWidget* content = std::string_view(section) == "sources"
                               ? box->findChild<QWidget*>(QStringLiteral("sourcesList"))
                               : box->findChild<QWidget*>(QStringLiteral("content"));
        return content && content->isVisible();
    }
    QWidget* source(int cardIndex, int sourceIndex) const {
        return inCard(cardIndex, QStringLiteral("source%1").arg(sourceIndex));
    }
    // findChild searches the whole subtree of the source, so T may name a nested widget type. A
    // missing source gives nullptr without a lookup on null.
    template <typename T = QWidget> T* inSource(int cardIndex, int sourceIndex, const char* name) const {
        QWidget* s = source(cardIndex, sourceIndex);
        return s ? s->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Counts indices upward from 0 until one is missing, so it relies on sources being numbered
    // without gaps: sources 0 and 1 present give 2.
    int sourceCount(int cardIndex) const {
        int n = 0;
        while (source(cardIndex, n))
            ++n;
        return n;
    }
};

// The two zones are built to differ. The first is named, has a source_select join, and has two
// sources with ids 0 and 3 and opposite keypad flags. The second has no name, a null source_select
// and one source with an empty name and no id; the issue test below relies on that.
constexpr char kTwoVideoZones[] = R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {
  "video_zones": [
    {"name": "TV", "commands": {"ushort": {"source_select": 1}}, "sources": [
       {"id": 0, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false},
       {"id": 3, "name": "BluRay", "icon": "opticaldisc", "show_keypad": true}]},
    {"commands": {"ushort": {"source_select": null}}, "sources": [ {"name": ""} ]}
  ]}})";

// Open or closed is one state per section for every card. Nav and sources start open, playback and
// keypad start closed, and a header click on any card changes that section everywhere.
TEST_F(VideoPanelTest, SectionsAreSharedByAllCards) {
    openZone(kTwoVideoZones);
    showPanel(SelectionType::video);
    ASSERT_EQ(cardCount(), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(open(c, "nav"));
        EXPECT_FALSE(open(c, "playback"));
        EXPECT_FALSE(open(c, "keypad"));
        EXPECT_TRUE(open(c, "sources"));
        // A closed section's header rounds all four corners.
        EXPECT_TRUE(hasRole(header(c, "keypad"), "collapsed"));
        EXPECT_FALSE(hasRole(header(c, "nav"), "collapsed"));
    }
    // A header reads ▼ when open or ▶ when closed, then the section name. The sources header adds
    // the card's own source count, 2 and 1 here.
    EXPECT_EQ(header(0, "nav")->text(), QStringLiteral("▼ Navigation"));
    EXPECT_EQ(header(0, "playback")->text(), QStringLiteral("▶ Lecture"));
    EXPECT_EQ(header(0, "keypad")->text(), QStringLiteral("▶ Pavé numérique"));
    EXPECT_EQ(header(0, "sources")->text(), QStringLiteral("▼ Sources (2)"));
    EXPECT_EQ(header(1, "sources")->text(), QStringLiteral("▼ Sources (1)"));

    // Closing nav through card 0 also closes it on card 1, whose arrow turns to ▶.
    click(header(0, "nav"));
    EXPECT_FALSE(open(0, "nav"));
    EXPECT_FALSE(open(1, "nav"));
    EXPECT_EQ(header(1, "nav")->text(), QStringLiteral("▶ Navigation"));
    // Opening keypad through card 1 opens it on card 0 as well.
    click(header(1, "keypad"));
    EXPECT_TRUE(open(0, "keypad"));
    EXPECT_TRUE(open(1, "keypad"));

    // A new card opens with the sections as they are now.
    click(find(QStringLiteral("addButton")));
    // The third card copies the present state, with nav closed and keypad open, and it starts with
    // no source.
    ASSERT_EQ(cardCount(), 3);
    EXPECT_FALSE(open(2, "nav"));
    EXPECT_TRUE(open(2, "keypad"));
    EXPECT_FALSE(open(2, "playback"));
    EXPECT_TRUE(open(2, "sources"));
    EXPECT_EQ(header(2, "sources")->text(), QStringLiteral("▼ Sources (0)"));
}

// kTwoVideoZones sets none of the sampled digital joins, since its commands hold only a ushort.
// Each input is expected to be compact, to have no marker and to carry the warning role on its
// field.
TEST_F(VideoPanelTest, CompactGridsEditTheDigitalJoins) {
    openZone(kTwoVideoZones);
    showPanel(SelectionType::video);
    click(header(0, "playback"));
    click(header(0, "keypad"));
    const std::pair<const char*, const char*> labels[] = {
        {"arrow_up", "⬆️ Up"}, {"exit", "✕ Exit"}, {"play", "▶️ Play"},
        {"prev", "⏮️ Prev"},   {"key_0", "0"},     {"key_9", "9"}};
    for (const auto& [member, label] : labels) {
        auto* input = inCard<JoinNumberInput>(0, QString::fromLatin1(member));
        ASSERT_NE(input, nullptr) << member;
        EXPECT_EQ(input->label()->text(), QString::fromUtf8(label));
        EXPECT_TRUE(hasRole(input, "compact"));
        EXPECT_EQ(input->findChild<QLabel*>(QStringLiteral("marker")), nullptr); // no marker here
        EXPECT_TRUE(hasRole(input->field(), "warning"));
    }
    // type appends to the empty field, and the value lands under commands.digital.key_5, a section
    // the fixture did not have.
    type(joinField(0, "key_5"), QStringLiteral("15"));
    EXPECT_EQ(list("video_zones")[0]["commands"]["digital"]["key_5"], 15);
    EXPECT_EQ(list("video_zones")[0]["commands"]["ushort"]["source_select"], 1); // untouched

    // The keypad is five columns: 0-4 on the first row, 5-9 on the second.
    auto y = [&](const char* member) {
        // Each input's origin is mapped into panel coordinates, so inputs in different nested
        // layouts can be compared by y alone.
        return inCard(0, QString::fromLatin1(member))->mapTo(panel, QPoint()).y();
    };
    EXPECT_EQ(y("key_0"), y("key_4"));
    EXPECT_LT(y("key_4"), y("key_5"));
    EXPECT_EQ(y("key_5"), y("key_9"));

    // source_select sits outside the compact grids: it is a full-size input with its own label
    // and, like the grid inputs, no marker.
    auto* select = inCard<JoinNumberInput>(0, QStringLiteral("source_select"));
    EXPECT_EQ(select->label()->text(), QStringLiteral("Sélection source"));
    EXPECT_FALSE(hasRole(select, "compact"));
    EXPECT_EQ(select->findChild<QLabel*>(QStringLiteral("marker")), nullptr);
}

TEST_F(VideoPanelTest, SourcesAddEditAndDelete) {
    openZone(kTwoVideoZones);
    showPanel(SelectionType::video);
    ASSERT_EQ(sourceCount(0), 2);
    // Source titles count from 1, so the source at index 1 is "Source #2", and its id 3 shows as
    // digits.
    EXPECT_EQ(inSource<QLabel>(0, 1, "sourceTitle")->text(), QStringLiteral("Source #2"));
    // Id 0 shows empty; typing 5 stores 5; clearing stores 0.
    auto* id = inSource<QLineEdit>(0, 0, "sourceId");
    EXPECT_EQ(id->text(), QString());
    EXPECT_EQ(id->placeholderText(), QStringLiteral("ID"));
    EXPECT_EQ(inSource<QLineEdit>(0, 1, "sourceId")->text(), QStringLiteral("3"));
    type(id, QStringLiteral("5"));
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["id"], 5);
    // The stored id drops the fraction, so "1.9" stores 1, while the field keeps the typed text
    // instead of being rewritten.
    retype(id, QStringLiteral("1.9"));
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["id"], 1);
    EXPECT_EQ(id->text(), QStringLiteral("1.9"));
    retype(id, QString());
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["id"], 0);
    EXPECT_EQ(id->text(), QString());
    // The field keeps the focus through each of these edits.
    EXPECT_TRUE(id->hasFocus());

    EXPECT_EQ(inSource<QLineEdit>(0, 0, "sourceName")->placeholderText(),
              QStringLiteral("Apple TV, BluRay..."));
    EXPECT_EQ(inSource<QLineEdit>(0, 0, "sourceIcon")->placeholderText(),
              QStringLiteral("tv.fill, applelogo..."));
    // type appends to the current text: the first name gains "+", and "opticaldisc" plus ".fill"
    // becomes "opticaldisc.fill".
    type(inSource<QLineEdit>(0, 0, "sourceName"), QStringLiteral("+"));
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["name"], "Apple TV+");
    type(inSource<QLineEdit>(0, 1, "sourceIcon"), QStringLiteral(".fill"));
    EXPECT_EQ(list("video_zones")[0]["sources"][1]["icon"], "opticaldisc.fill");
    // The checkboxes start from each source's show_keypad, false then true, and a click stores
    // true on the first.
    auto* keypad = inSource<QCheckBox>(0, 0, "sourceKeypad");
    EXPECT_FALSE(keypad->isChecked());
    EXPECT_TRUE(inSource<QCheckBox>(0, 1, "sourceKeypad")->isChecked());
    click(keypad);
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["show_keypad"], true);

    // Add: the new source is the last item, with the next id.
    click(inCard(0, QStringLiteral("addSourceButton")));
    // The new id 4 follows the highest id present, 3, because source 0's id is back to 0 by now.
    // The test with no sources below gets 1 for its first source. The new source also gets the
    // icon "tv.fill", and it is not reported as a device_added.
    ASSERT_EQ(sourceCount(0), 3);
    EXPECT_EQ(header(0, "sources")->text(), QStringLiteral("▼ Sources (3)"));
    const Json& added = list("video_zones")[0]["sources"][2];
    EXPECT_EQ(added["id"], 4);
    EXPECT_EQ(inSource<QLineEdit>(0, 2, "sourceId")->text(), QStringLiteral("4"));
    EXPECT_EQ(inSource<QLineEdit>(0, 2, "sourceIcon")->text(), QStringLiteral("tv.fill"));
    EXPECT_EQ(reporter.count("device_added"), 0);

    // Confirmation: only Yes and No, one source in the whole panel, apart from the cards'.
    click(inSource(0, 0, "sourceDeleteButton"));
    // The source confirmation takes the place of its delete button and, unlike the card's, has no
    // "confirmText" label.
    EXPECT_TRUE(inSource(0, 0, "sourceConfirmYes")->isVisible());
    EXPECT_TRUE(inSource(0, 0, "sourceConfirmNo")->isVisible());
    EXPECT_FALSE(inSource(0, 0, "sourceDeleteButton")->isVisible());
    EXPECT_EQ(source(0, 0)->findChild<QWidget*>(QStringLiteral("confirmText")), nullptr);
    click(inCard(0, QStringLiteral("deleteButton"))); // the card's own confirmation opens too
    // The card's confirmation and the source's are separate, so opening one leaves the other open.
    EXPECT_TRUE(inCard(0, QStringLiteral("confirmText"))->isVisible());
    EXPECT_TRUE(inSource(0, 0, "sourceConfirmYes")->isVisible());
    click(inCard(0, QStringLiteral("confirmNo")));
    click(inSource(1, 0, "sourceDeleteButton")); // moves to the other card's source
    // Only one source confirmation exists in the panel, so opening another source's confirmation
    // closes the first.
    EXPECT_FALSE(inSource(0, 0, "sourceConfirmYes")->isVisible());
    EXPECT_TRUE(inSource(1, 0, "sourceConfirmYes")->isVisible());
    click(inSource(1, 0, "sourceConfirmNo"));
    // Both No clicks leave every source in place, so the second zone keeps its one source.
    EXPECT_EQ(list("video_zones")[1]["sources"].size(), 1u);

    // Deleting the source at index 1, id 3, moves the added source with id 4 into index 1. Its row
    // shows its own id and a delete button rather than a leftover confirmation, and the count
    // drops to 2.
    click(inSource(0, 1, "sourceDeleteButton"));
    click(inSource(0, 1, "sourceConfirmYes"));
    ASSERT_EQ(list("video_zones")[0]["sources"].size(), 2u);
    EXPECT_EQ(list("video_zones")[0]["sources"][1]["id"], 4);
    EXPECT_EQ(sourceCount(0), 2);
    EXPECT_EQ(inSource<QLineEdit>(0, 1, "sourceId")->text(), QStringLiteral("4"));
    EXPECT_TRUE(inSource(0, 1, "sourceDeleteButton")->isVisible());
    EXPECT_EQ(header(0, "sources")->text(), QStringLiteral("▼ Sources (2)"));
}

// Without a "sources" member the card still shows the section with a count of 0 and the add
// button, and the first added source gets id 1.
TEST_F(VideoPanelTest, VideoZoneWithoutSourcesShowsOnlyTheAddButton) {
    openZone(
        R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {"video_zones": [{"name": "TV"}]}})");
    showPanel(SelectionType::video);
    EXPECT_EQ(header(0, "sources")->text(), QStringLiteral("▼ Sources (0)"));
    EXPECT_EQ(sourceCount(0), 0);
    EXPECT_TRUE(inCard(0, QStringLiteral("addSourceButton"))->isVisible());
    click(inCard(0, QStringLiteral("addSourceButton")));
    EXPECT_EQ(list("video_zones")[0]["sources"][0]["id"], 1);
    EXPECT_EQ(sourceCount(0), 1);
}

TEST_F(VideoPanelTest, UnnamedVideoZoneListsItsIssuesAndItsSources) {
    openZone(kTwoVideoZones);
    showPanel(SelectionType::video);
    // With no name, the title falls back to the card's position counted from 1, "Vidéo #2" for the
    // second card.
    EXPECT_EQ(inCard<QLabel>(1, QStringLiteral("title"))->text(), QStringLiteral("📺 📺 Vidéo #2"));
    // Issue lines come in order: the zone's name, its source_select join, then its source's id and
    // name. The first zone has none.
    EXPECT_EQ(issueLines(card(1)),
              (QStringList{QStringLiteral("⚠️ name: Nom manquant"),
                           QStringLiteral("⚠️ source_select: ID Crestron 'source_select' manquant"),
                           QStringLiteral("⚠️ id: ID de source manquant"),
                           QStringLiteral("⚠️ name: Nom de source manquant")}));
    EXPECT_TRUE(issueLines(card(0)).isEmpty());
    // Naming the zone keeps its issues on its card.
    type(inCard<QLineEdit>(1, QStringLiteral("name")), QStringLiteral("Projo"));
    // Naming the zone removes only its name issue, so four lines become three.
    EXPECT_EQ(issueLines(card(1)).size(), 3);
    // Deleting the first zone clears a source confirmation, which no longer points where it did.
    click(inSource(1, 0, "sourceDeleteButton"));
    // Deleting card 0 moves the second zone to index 0. The source confirmation opened on it is
    // gone, so its delete button shows again.
    click(inCard(0, QStringLiteral("deleteButton")));
    click(inCard(0, QStringLiteral("confirmYes")));
    ASSERT_EQ(cardCount(), 1);
    EXPECT_EQ(inCard<QLineEdit>(0, QStringLiteral("name"))->text(), QStringLiteral("Projo"));
    EXPECT_EQ(sourceCount(0), 1);
    EXPECT_TRUE(inSource(0, 0, "sourceDeleteButton")->isVisible());
}

} // namespace
} // namespace norel::ui::test
