// The zone panel: load error, settings committed at every keystroke, the
// devices summary and the first five issues.
#include "support/panel_fixture.h"
#include "ui/text/text_catalogue.h"

#include <QLabel>
#include <QTest>

namespace norel::ui::test {
namespace {

// label returns "<no name>" when the label is missing, so a failed comparison names the absent
// widget instead of dereferencing null. shown needs the widget to be found and visible, ancestors
// included.
class ZonePanelTest : public PanelTest {
  protected:
    QString label(const char* name) const {
        auto* l = find<QLabel>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    bool shown(const char* name) const {
        QWidget* w = find(QString::fromLatin1(name));
        return w && w->isVisible();
    }
};

// Nine issues: the room name and the address; the first light's name and
// three joins, the second light's intensity; the video zone's name and join.
const char kNineIssues[] = R"({
  "zone_id": 4,
  "room_name": "",
  "ws_url": "",
  "devices": {
    "lights": [ {}, { "name": "L2", "commands": { "digital": { "power_on": 1, "power_off": 2 } } } ],
    "blinds": [],
    "video_zones": [ {} ]
  }
})";

// With no issue, only the settings and devices cards are shown, and the zone id is read-only with
// its own role.
TEST_F(ZonePanelTest, SettingsShowTheDocumentAndCommitEveryKeystroke) {
    openZone(
        R"({"zone_id": 7, "room_name": "Salon", "ws_url": "wss://10.0.0.2:9494/server", "devices": {}})");
    showPanel(SelectionType::zone);
    auto* room = find<QLineEdit>(QStringLiteral("roomName"));
    auto* url = find<QLineEdit>(QStringLiteral("wsUrl"));
    auto* id = find<QLineEdit>(QStringLiteral("zoneId"));
    ASSERT_TRUE(room && url && id);
    EXPECT_EQ(room->text(), QStringLiteral("Salon"));
    EXPECT_EQ(room->placeholderText(), QStringLiteral("Ex: Salon"));
    EXPECT_EQ(url->text(), QStringLiteral("wss://10.0.0.2:9494/server"));
    EXPECT_EQ(url->placeholderText(), QStringLiteral("Ex: wss://192.168.1.100:9494/server"));
    EXPECT_EQ(id->text(), QStringLiteral("7"));
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_TRUE(hasRole(id, "form-input-readonly"));
    EXPECT_EQ(label("settingsTitle"), QStringLiteral("Nom de la pièce"));
    EXPECT_TRUE(shown("settingsCard"));
    EXPECT_TRUE(shown("devicesCard"));
    EXPECT_FALSE(shown("issuesCard"));
    EXPECT_FALSE(shown("loadErrorCard"));
    EXPECT_FALSE(shown("loadingText"));

    // Type in the middle of the name: every keystroke reaches the document,
    // and the field keeps its focus and cursor.
    room->setFocus();
    // The cursor starts between "Sa" and "lon". Each key inserts there and moves it on, so it
    // reads 3 then 4, and the name ends as "Saxylon".
    room->setCursorPosition(2);
    const QString typed = QStringLiteral("xy");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(room, typed.at(i).toLatin1());
        EXPECT_TRUE(room->hasFocus());
        EXPECT_EQ(room->cursorPosition(), 3 + i);
        EXPECT_EQ(doc()["room_name"], room->text().toStdString());
    }
    EXPECT_EQ(doc()["room_name"], "Saxylon");
    EXPECT_TRUE(workspace->state().hasUnsavedChanges);

    // Emptying the address raises its issue at once.
    retype(url, QString());
    EXPECT_EQ(doc()["ws_url"], "");
    EXPECT_TRUE(shown("issuesCard"));
    // An issue line is the bold path followed by the message, and this issue's path shows as the
    // room name "Salon".
    EXPECT_EQ(label("issueLine0"), QStringLiteral("<b>Salon</b>: URL WebSocket manquante"));

    // Read-only: typing changes nothing.
    id->setFocus();
    QTest::keyClicks(id, QStringLiteral("9"));
    EXPECT_EQ(doc()["zone_id"], 7);
    EXPECT_EQ(id->text(), QStringLiteral("7"));
}

// There is one summary line per device list. A present list shows its count and a noun, "1 vidéo"
// or "2 lumières", and an empty list such as blinds still shows "0 stores". Lists missing from the
// document are hidden.
TEST_F(ZonePanelTest, SummaryListsThePresentListsInOrder) {
    openZone(kNineIssues);
    showPanel(SelectionType::zone);
    EXPECT_EQ(label("devicesTitle"), QStringLiteral("Devices"));
    EXPECT_EQ(label("summary_lights"), QStringLiteral("💡 2 lumières"));
    EXPECT_EQ(label("summary_blinds"), QStringLiteral("🪟 0 stores"));
    EXPECT_EQ(label("summary_video_zones"), QStringLiteral("📺 1 vidéo"));
    EXPECT_TRUE(shown("summary_lights"));
    EXPECT_TRUE(shown("summary_blinds"));
    EXPECT_FALSE(shown("summary_audio_zones"));
    EXPECT_FALSE(shown("summary_hvac"));

    // Switching the catalogue's language rewrites the shown labels in place, the summary and the
    // settings title alike.
    TextCatalogue::instance().setLanguage(Language::English);
    EXPECT_EQ(label("summary_lights"), QStringLiteral("💡 2 lights"));
    EXPECT_EQ(label("summary_blinds"), QStringLiteral("🪟 0 blinds"));
    EXPECT_EQ(label("settingsTitle"), QStringLiteral("Room name"));

    // An added device updates its item; a new list shows a new item.
    devices->addHVAC(1);
    // addHVAC(1) brings in the hvac list, so its hidden line appears with a count of 1.
    EXPECT_EQ(label("summary_hvac"), QStringLiteral("❄️ 1 hvac"));
    EXPECT_TRUE(shown("summary_hvac"));
}

TEST_F(ZonePanelTest, IssuesCardShowsTheFirstFiveAndCountsTheRest) {
    openZone(kNineIssues);
    showPanel(SelectionType::zone);
    ASSERT_EQ(issues().size(), 9u);
    EXPECT_TRUE(shown("issuesCard"));
    EXPECT_EQ(label("issuesTitle"), QStringLiteral("⚠️ Erreurs de validation (9)"));
    for (int i = 0; i < 5; ++i) {
        auto* line = find<QLabel>(QStringLiteral("issueLine%1").arg(i));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        const ValidationIssue& issue = issues()[std::size_t(i)];
        EXPECT_EQ(line->text(), QStringLiteral("<b>%1</b>: %2")
                                    .arg(QString::fromStdString(issue.path).toHtmlEscaped(),
                                         QString::fromStdString(issue.message).toHtmlEscaped()));
        EXPECT_TRUE(hasRole(line, issue.severity == "error" ? "error" : "warning"));
    }
    // The remaining count is 9 - 5 = 4.
    EXPECT_EQ(label("moreIssues"), QStringLiteral("... +4"));

    // Naming the room and giving an address leaves seven: "... +2".
    type(find<QLineEdit>(QStringLiteral("roomName")), QStringLiteral("S"));
    type(find<QLineEdit>(QStringLiteral("wsUrl")), QStringLiteral("ws://x"));
    ASSERT_EQ(issues().size(), 7u);
    EXPECT_EQ(label("issuesTitle"), QStringLiteral("⚠️ Erreurs de validation (7)"));
    EXPECT_EQ(label("moreIssues"), QStringLiteral("... +2"));
}

TEST_F(ZonePanelTest, FewIssuesShowWithoutTheMoreLine) {
    // The only issue here is a warning, so one line shows and the more line stays hidden.
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "http://x", "devices": {}})");
    showPanel(SelectionType::zone);
    EXPECT_EQ(label("issuesTitle"), QStringLiteral("⚠️ Erreurs de validation (1)"));
    EXPECT_TRUE(shown("issueLine0"));
    EXPECT_FALSE(shown("issueLine1"));
    EXPECT_FALSE(shown("moreIssues"));
    EXPECT_TRUE(hasRole(find(QStringLiteral("issueLine0")), "warning"));
}

TEST_F(ZonePanelTest, ZoneThatFailedToLoadShowsOnlyItsError) {
    openZone("{ not json");
    showPanel(SelectionType::zone);
    // The zone is still recorded under id 1 with its load error. The card shows that message after
    // "⚠️ ", and every other card stays hidden.
    const LoadedZone* zone = workspace->state().loadedZones.find(1);
    ASSERT_TRUE(zone && zone->loadError);
    EXPECT_TRUE(shown("loadErrorCard"));
    EXPECT_TRUE(hasRole(find(QStringLiteral("loadErrorCard")), "card-error"));
    EXPECT_EQ(label("loadErrorText"), QStringLiteral("⚠️ ") + QString::fromStdString(*zone->loadError));
    EXPECT_FALSE(shown("settingsCard"));
    EXPECT_FALSE(shown("devicesCard"));
    EXPECT_FALSE(shown("issuesCard"));
    EXPECT_FALSE(shown("loadingText"));
}

TEST_F(ZonePanelTest, UnknownZoneShowsLoading) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {}})");
    // Asking for id 99, which was never loaded, shows the loading text in place of the settings.
    showPanel(SelectionType::zone, 99);
    EXPECT_TRUE(shown("loadingText"));
    EXPECT_EQ(label("loadingText"), QStringLiteral("Loading..."));
    EXPECT_FALSE(shown("settingsCard"));
    EXPECT_FALSE(shown("loadErrorCard"));
}

} // namespace
} // namespace norel::ui::test
