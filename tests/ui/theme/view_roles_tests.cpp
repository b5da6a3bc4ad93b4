// Every style role the views give their widgets is one the theme knows: a
// role the sheet has no selector for (and no role table lists) styles nothing,
// and one the sheet writes for another class of widget misses it.
#include "support/frame_fixture.h"
#include "ui/theme/roles.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QMap>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace norel::ui::test {
namespace {

// A zone with every kind of device, and issues, so that every panel shows
// its cards, sections and issue blocks.
constexpr char kEveryDeviceZone[] = R"({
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
    "light_presets": [{"name": "", "join_id": null, "icon": ""}],
    "blinds": [{"name": "Fenêtre", "commands": {"digital": {"up": 30, "stop": null, "down": 32}}}],
    "audio_zones": [{"name": "Audio", "commands": {"digital": {"mute_toggle": 50}, "ushort": {"volume": null}}}],
    "video_zones": [
      {"name": "TV", "commands": {"ushort": {"source_select": 60}, "digital": {"arrow_up": 61, "play": 70}},
       "sources": [{"id": 0, "name": "", "icon": "", "show_keypad": true}]}
    ],
    "hvac": [{"name": "", "commands": {"ushort": {"setpoint_temperature": null, "current_temperature": 81}}}],
    "global": {"commands": {"digital": {"power_on": 90}}}
  }
})";

// Collects every role a widget is given while it runs, and every role of the
// widgets it is shown.
class RoleRecorder : public QObject {
  public:
    RoleRecorder() { qApp->installEventFilter(this); }
    ~RoleRecorder() override { qApp->removeEventFilter(this); }

    void collect(const QWidget* root) {
        record(root);
        for (const QWidget* widget : root->findChildren<QWidget*>())
            record(widget);
    }

    // "role (where)" for each role the theme does not know.
    QStringList unknown() const {
        const QStringList known = styleRoles();
        QStringList result;
        for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
            if (!known.contains(it.key()))
                result.append(it.key() + QStringLiteral(" (") + it.value() + QLatin1Char(')'));
        result.sort();
        return result;
    }

    int count() const { return int(m_seen.size()); }

    // "role (where)" for each widget whose role the sheet styles only
    // through classes the widget is not of: the rule would miss it.
    QStringList unmatchedClasses() const {
        QStringList result(m_unmatched.begin(), m_unmatched.end());
        result.sort();
        return result;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "role")
            if (auto* widget = qobject_cast<QWidget*>(watched))
                record(widget);
        return false;
    }

  private:
    void record(const QWidget* widget) {
        static const QMap<QString, QStringList> classes = sheetRoleClasses();
        for (const QString& role : widget->property("role").toStringList()) {
            const auto it = classes.find(role);
            if (it != classes.end() && std::none_of(it->begin(), it->end(), [widget](const QString& name) {
                    return name.isEmpty() || widget->inherits(name.toLatin1().constData());
                }))
                m_unmatched.insert(role + QStringLiteral(" (") +
                                   QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(')'));
        }
        for (const QString& role : widget->property("role").toStringList())
            if (!m_seen.contains(role))
                m_seen.insert(role, QString::fromLatin1(widget->metaObject()->className()) +
                                        QLatin1Char('#') + widget->objectName());
    }

    QMap<QString, QString> m_seen;
    QSet<QString> m_unmatched;
};

using ViewRolesTest = FrameTest;

TEST_F(ViewRolesTest, EveryRoleTheViewsSetIsKnownToTheTheme) {
    RoleRecorder recorder;
    const auto step = [&] {
        QCoreApplication::processEvents();
        recorder.collect(root.get());
    };
    step();
    // The welcome screen with its error line.
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("openProjectButton"));
    ASSERT_TRUE(waitIdle());
    step();

    writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                     { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
                     { "id": 3, "name": "Tout", "filename": "Tout", "icon": "house.fill" },
                     { "id": 4, "name": "Garage", "filename": "garage", "icon": "car.fill" })");
    dir.write("Salon.json", kZoneWithIssues);
    dir.write("Cuisine.json", kCleanZone);
    dir.write("Tout.json", kEveryDeviceZone);
    ASSERT_NO_FATAL_FAILURE(openProject());
    step();
    // Every zone (Garage's file is missing) and every panel of the full one.
    for (const char* row : {"treeZoneRow_1", "treeZoneRow_2", "treeZoneRow_3", "treeZoneRow_4"}) {
        click(QString::fromLatin1(row));
        step();
    }
    for (const char* type : {"lights", "light-presets", "blinds", "audio", "video", "hvac", "global"}) {
        QWidget* row = find(QStringLiteral("treeDevice_3_") + QString::fromLatin1(type));
        ASSERT_NE(row, nullptr) << type;
        click(row);
        step();
    }
    // The video card's sections open, a source's and a card's delete confirmation.
    for (QWidget* header :
         find(QStringLiteral("mainContent"))->findChildren<QWidget*>(QStringLiteral("header")))
        click(header);
    if (QWidget* source = find(QStringLiteral("source0")))
        click(source->findChild<QWidget*>(QStringLiteral("sourceDeleteButton")));
    step();
    click(QStringLiteral("treeDevice_3_lights"));
    click(find(QStringLiteral("card1"))->findChild<QWidget*>(QStringLiteral("deleteButton")));
    step();

    // The registry: a refused id, a zone's delete warning, the new zone card.
    click(QStringLiteral("treeRootRow"));
    step();
    auto* id = inCard<QLineEdit>(1, "zoneIdField");
    ASSERT_NE(id, nullptr);
    id->setFocus();
    id->selectAll();
    QTest::keyClicks(id, "1");
    ASSERT_TRUE(waitIdle());
    click(inCard<QPushButton>(2, "zoneDeleteButton"));
    click(QStringLiteral("addZoneButton"));
    step();
    // The error panel.
    click(QStringLiteral("errorBadgeButton"));
    step();
    // The join map of a zone's space, with its conflicts.
    click(QStringLiteral("treeZoneRow_3"));
    QTest::keyClick(root.get(), Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(find(QStringLiteral("joinMap"))->isVisible());
    step();

    EXPECT_GT(recorder.count(), 60) << "the walk did not reach the views";
    const QStringList unknown = recorder.unknown();
    EXPECT_TRUE(unknown.isEmpty()) << "roles the sheet does not style: " << unknown.join(u", ").toStdString();
    const QStringList unmatched = recorder.unmatchedClasses();
    EXPECT_TRUE(unmatched.isEmpty()) << "roles the sheet styles for other classes only: "
                                     << unmatched.join(u", ").toStdString();
}

} // namespace
} // namespace norel::ui::test
