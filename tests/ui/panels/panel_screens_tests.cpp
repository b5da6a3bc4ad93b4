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

// Each instance shows one zone panel and saves a picture of the scroll area's content widget, not
// of the whole window.
class PanelScreens : public PanelTest, public ::testing::WithParamInterface<SelectionType> {
  protected:
    void save(const QString& name) {
        // Pending events are processed first, so layout and painting are done before the grab.
        QCoreApplication::processEvents();
        QWidget* content = window->widget();
        const QPixmap picture = content->grab();
        const QString folder = QStringLiteral(NOREL_PANEL_SCREENS_DIR);
        // mkpath creates the folder when it is missing; if it fails, the test stops before saving.
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_P(PanelScreens, Save) {
    const SelectionType type = GetParam();
    openZone(kRichZone);
    showPanel(type);
    if (type == SelectionType::lights) {
        // For lights, the confirmation of card 1's delete is left open, and the focus is put in
        // card 0's name field.
        click(inCard(1, QStringLiteral("deleteButton"))); // an open confirmation
        inCard<QLineEdit>(0, QStringLiteral("name"))->setFocus();
    }
    if (type == SelectionType::video) {
        QWidget* playback = inCard(0, QStringLiteral("section_playback"));
        // For video, card 0's playback section is opened, and so is the delete confirmation of its
        // second source.
        click(playback->findChild<QPushButton*>(QStringLiteral("header")));
        click(
            inCard(0, QStringLiteral("source1"))->findChild<QWidget*>(QStringLiteral("sourceDeleteButton")));
    }
    // The picture is named after the panel's selection name.
    save(QString::fromLatin1(selectionName(type)));
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelScreens, ::testing::ValuesIn(zonePanelTypes()),
                         [](const auto& info) { return panelTestName(info.param); });

TEST_F(PanelTest, SaveEmptyStates) {
    openZone(R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://x", "devices": {}})");
    for (SelectionType type : {SelectionType::lights, SelectionType::lightPresets}) {
        // The previous panel's subscription is dropped before showPanel shows the presets panel.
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
