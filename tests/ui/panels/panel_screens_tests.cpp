// Pictures of every panel with issues showing, saved under the build folder
// for people to look at. Nothing here compares pixels.
#include "support/panel_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace norel::ui::test {
namespace {

constexpr char kRichZone[] = R"({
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

class PanelScreens : public PanelTest, public ::testing::WithParamInterface<SelectionType> {
  protected:
    void save(const QString& name) {
        QCoreApplication::processEvents();
        QWidget* content = window->widget();
        const QPixmap picture = content->grab();
        const QString folder = QStringLiteral(NOREL_PANEL_SCREENS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_P(PanelScreens, Save) {
    const SelectionType type = GetParam();
    openZone(kRichZone);
    showPanel(type);
    if (type == SelectionType::lights) {
        click(inCard(1, QStringLiteral("deleteButton"))); // an open confirmation
        inCard<QLineEdit>(0, QStringLiteral("name"))->setFocus();
    }
    if (type == SelectionType::video) {
        QWidget* playback = inCard(0, QStringLiteral("section_playback"));
        click(playback->findChild<QPushButton*>(QStringLiteral("header")));
        click(
            inCard(0, QStringLiteral("source1"))->findChild<QWidget*>(QStringLiteral("sourceDeleteButton")));
    }
    save(QString::fromLatin1(selectionName(type)));
}

// The zone and every device kind of the table: each has its panel.
std::vector<SelectionType> zonePanelTypes() {
    std::vector<SelectionType> types{SelectionType::zone};
    for (const DeviceKind& kind : deviceKinds())
        types.push_back(kind.selection);
    return types;
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelScreens, ::testing::ValuesIn(zonePanelTypes()), [](const auto& info) {
    std::string name = selectionName(info.param);
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

TEST_F(PanelTest, SaveEmptyStates) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {}})");
    for (SelectionType type : {SelectionType::lights, SelectionType::lightPresets}) {
        if (subscription >= 0)
            workspace->unsubscribe(subscription);
        showPanel(type);
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(NOREL_PANEL_SCREENS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(window->widget()->grab().save(folder + QStringLiteral("/empty_") +
                                                  QString::fromLatin1(selectionName(type)) +
                                                  QStringLiteral(".png")));
    }
}

} // namespace
} // namespace norel::ui::test
