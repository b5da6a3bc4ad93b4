/*
 * Implements PanelTest. SetUp builds a workspace on a fake host and manual scheduler, with device
 * operations and project joins over it. openZone writes a one-zone project and opens it through
 * the scripted chooser. showPanel places the panel for a selection type inside a scroll area and
 * subscribes it to workspace changes, so that each change calls sync and is counted. It then waits
 * until every lazy list in the panel has settled. Accessors read zone 1's document and issues from
 * workspace state, and TearDown undoes the setup in reverse order.
 */
#include "support/panel_fixture.h"

#include "model/device_kinds.h"
#include "support/ui_driver.h"
#include "ui/panels/zone_panel_factory.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/lazy_list.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui::test {

const char kRichZone[] = R"({
  "zone_id": 3,
  "room_name": "Salon",
  "ws_url": "http://192.168.1.100:9494/server",
  "devices": {
    "lights": [
      {"name": "Plafonnier", "is_rgb": false,
       "commands": {"digital": {"power_on": 12, "power_off": null}, "ushort": {"intensity": 0}}},
      {"name": "", "is_rgb": true,
       "commands": {"digital": {"power_on": 20, "power_off": 21}, "ushort": {"intensity": 22, "red": 23}}}
    ],
    "light_presets": [
      {"name": "Morning", "join_id": 40, "icon": "sunrise.fill"},
      {"name": "", "join_id": null, "icon": ""}
    ],
    "blinds": [
      {"name": "Fenêtre salon", "commands": {"digital": {"up": 30, "stop": null, "down": 32}}}
    ],
    "audio_zones": [
      {"name": "Salon Audio", "commands": {"digital": {"mute_toggle": 50}, "ushort": {"volume": null}}}
    ],
    "video_zones": [
      {"name": "TV Salon", "commands": {"ushort": {"source_select": 60},
        "digital": {"arrow_up": 61, "arrow_down": 62, "play": 70}},
       "sources": [
         {"id": 1, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false},
         {"id": 0, "name": "", "icon": "", "show_keypad": true}
       ]},
      {"commands": {"ushort": {"source_select": null}}}
    ],
    "hvac": [
      {"name": "", "commands": {"ushort": {"setpoint_temperature": null, "current_temperature": 81}}}
    ],
    "global": {"commands": {"digital": {"power_on": 90}}}
  }
})";

void PanelTest::SetUp() {
    TextCatalogue::instance().setLanguage(Language::French);
    // devices and joins are built over *workspace, so TearDown resets them before it.
    workspace = std::make_unique<Workspace>(host, scheduler, reporter);
    devices = std::make_unique<DeviceOperations>(*workspace, reporter);
    joins = std::make_unique<ProjectJoins>(*workspace);
}

void PanelTest::TearDown() {
    // Removed first because the callback dereferences panel, which belongs to window and is freed
    // by the next line.
    if (subscription >= 0)
        workspace->unsubscribe(subscription);
    window.reset();
    // Cards dropped by a deletion are freed once the event is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    joins.reset();
    devices.reset();
    workspace.reset();
    TextCatalogue::instance().setLanguage(Language::French);
}

void PanelTest::openZone(const std::string& zoneFileText) {
    dir.write("zones.config.json",
              R"({"zones": [{"id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill"}]})");
    dir.write("Salon.json", zoneFileText);
    host.setChooserAnswer(dir.path());
    bool done = false;
    // The check on done right after this call expects the open to finish before openProject
    // returns, with the fake host answering at once; done is captured by reference.
    workspace->openProject([&done] { done = true; });
    ASSERT_TRUE(done);
    ASSERT_EQ(workspace->state().currentView, "editor");
}

ContentPanel* PanelTest::showPanel(SelectionType type, ZoneId zoneId) {
    window = std::make_unique<QScrollArea>();
    window->setWidgetResizable(true);
    window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // content has no parent here; setWidget makes the scroll area its owner.
    auto* content = new QWidget;
    // Qt paints the Window palette colour only when auto-fill is on, so without it bg-primary
    // would not show.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, tokenColor("bg-primary"));
    content->setPalette(palette);
    auto* layout = new QVBoxLayout(content);
    window->setWidget(content);
    setRoles(window.get(), {QStringLiteral("main-content")});
    panel = createZonePanel(type, PanelContext{*workspace, *devices, host, zoneId, joins.get()}, content);
    // EXPECT rather than ASSERT, so the null result is still returned to the test, and the failure
    // message names the selection.
    EXPECT_NE(panel, nullptr) << selectionName(type);
    if (!panel)
        return nullptr;
    layout->addWidget(panel);
    // The id is kept so that TearDown can remove the callback; syncCount lets a test see how many
    // workspace changes reached the panel.
    subscription = workspace->subscribe([this] {
        ++syncCount;
        panel->sync();
    });
    window->resize(920, 800);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The first cards are painted, then the turns of a long list make those
    // within reach of the view.
    EXPECT_TRUE(norel::test::ui_driver::waitUntil(
        [this] {
            const QList<LazyList*> lists = panel->findChildren<LazyList*>();
            return std::all_of(lists.begin(), lists.end(), [](const LazyList* l) { return l->settled(); });
        },
        5000));
    return panel;
}

const Json& PanelTest::doc() const {
    // An empty static Json is returned when zone 1 is not loaded or has no data, so callers always
    // get a valid reference.
    static const Json none;
    // Always zone 1, whatever zoneId was passed to showPanel.
    const LoadedZone* zone = workspace->state().loadedZones.find(1);
    return zone && zone->data ? *zone->data : none;
}

const IssueList& PanelTest::issues() const {
    static const IssueList none;
    const LoadedZone* zone = workspace->state().loadedZones.find(1);
    return zone && zone->errors ? *zone->errors : none;
}

const Json& PanelTest::list(const char* key) const {
    static const Json none;
    const Json& d = doc();
    // Both the devices object and the key must exist; otherwise the shared empty Json is returned
    // instead of indexing a missing member.
    if (!d.contains("devices") || !d["devices"].contains(key))
        return none;
    return d["devices"][key];
}

QWidget* PanelTest::card(int index) const {
    return find(QStringLiteral("card%1").arg(index));
}

QLineEdit* PanelTest::joinField(int cardIndex, const char* member) const {
    QWidget* input = inCard(cardIndex, QString::fromLatin1(member));
    // Each join input is the child named after the member, and its line edit is the child named
    // field.
    return input ? input->findChild<QLineEdit*>(QStringLiteral("field")) : nullptr;
}

int PanelTest::cardCount() const {
    int count = 0;
    // Counts consecutive names from card0 and stops at the first missing one, so a gap hides later
    // cards: with card0, card1 and card3 present, the result is 2.
    while (card(count))
        ++count;
    return count;
}

QStringList PanelTest::issueLines(QWidget* c) const {
    QStringList lines;
    if (!c)
        return lines;
    QWidget* block = c->findChild<QWidget*>(QStringLiteral("issues"));
    // A hidden issues block yields no lines, even if its labels hold text.
    if (!block || !block->isVisible())
        return lines;
    // Reads issue0, issue1 and so on up to the first missing name; hidden lines are skipped but do
    // not end the scan.
    for (int i = 0;; ++i) {
        auto* line = block->findChild<QLabel*>(QStringLiteral("issue%1").arg(i));
        if (!line)
            break;
        if (line->isVisible())
            lines << line->text();
    }
    return lines;
}

void PanelTest::click(QWidget* widget) {
    norel::test::ui_driver::click(widget);
}

void PanelTest::type(QLineEdit* field, const QString& text) {
    norel::test::ui_driver::type(field, text);
}

void PanelTest::retype(QLineEdit* field, const QString& text) {
    norel::test::ui_driver::retype(field, text);
}

bool PanelTest::hasRole(const QWidget* widget, const char* role) {
    return widget && norel::ui::hasRole(widget, QString::fromLatin1(role));
}

// The zone and every device kind of the table: each has its panel.
std::vector<SelectionType> zonePanelTypes() {
    std::vector<SelectionType> types{SelectionType::zone};
    // After the zone itself, there is one panel type for each entry of deviceKinds.
    for (const DeviceKind& kind : deviceKinds())
        types.push_back(kind.selection);
    return types;
}

std::string panelTestName(SelectionType type) {
    std::string name = selectionName(type);
    // gtest parameter names may hold only letters, digits and underscores, so each hyphen becomes
    // an underscore: a-b gives a_b.
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

} // namespace norel::ui::test
