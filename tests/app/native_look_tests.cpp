// The window at every size from 640 × 480 to 1920 × 1080, error panel open or
// closed: nothing overlaps, no text is cut, the header title keeps its whole
// text while the actions can still give way, long names end with "…" and a
// tooltip. Pictures of each screen at each size go under the build folder
// for people to look at; nothing is asserted on pixels. Every emoji the
// window shows draws with the colour emoji font.
#include "app/main_window.h"
#include "model/device_kinds.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"
#include "ui/frame/root_view.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/emoji_fonts.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/eliding_button.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/wrapping_label.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>

namespace norel::app {
namespace {

using test::FakeHost;
namespace driver = test::ui_driver;

constexpr QSize kSizes[] = {{640, 480}, {900, 600}, {1200, 800}, {1920, 1080}};

// A name without a single space, longer than any panel is wide.
// The main panel's room below which the window is narrower than the
// editor's layout holds, and the main panel gives way.
constexpr int kMainPanelRoom = 400;
constexpr char kLongName[] = "PlafonnierDuGrandSalonPrincipalAvecSaTerrasseEtSaVerandaCoteJardin";

class NativeLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::TextCatalogue::instance().setLanguage(ui::Language::French);
        window = std::make_unique<MainWindow>(host, scheduler, reporter);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window.reset(); }

    Workspace& workspace() const { return window->rootView().workspace(); }
    template <typename T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }

    // Gives the views `size` (the menu bar, where it is in the window, on top).
    void resizeViews(QSize size) {
        const int menu = window->menuBar()->isNativeMenuBar() ? 0 : window->menuBar()->height();
        window->resize(size.width(), size.height() + menu);
        QTest::qWait(30);
        ASSERT_EQ(window->rootView().size(), size);
    }

    void openProject() {
        dir.write("zones.config.json", std::string(R"({
  "zones": [
    { "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
    { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" },
    { "id": 3, "name": ")") + kLongName + R"(", "filename": "Terrasse", "icon": "sun.max" }
  ]
})");
        dir.write("Salon.json", std::string(R"({
  "zone_id": 1, "room_name": "Salon", "ws_url": "http://192.168.1.10:8080",
  "devices": {
    "lights": [
      { "name": ")") + kLongName + R"(", "is_rgb": false,
        "commands": { "digital": { "power_on": null, "power_off": 11 }, "ushort": { "intensity": 12 } } },
      { "name": "Ruban", "is_rgb": true,
        "commands": { "digital": { "power_on": 21, "power_off": 22 },
                      "ushort": { "intensity": 23, "red": 24, "green": 25, "blue": 26 } } },
      { "name": "Applique", "is_rgb": false,
        "commands": { "digital": { "power_on": 31, "power_off": 32 }, "ushort": { "intensity": 33 } } }
    ],
    "light_presets": [ { "name": "Matin", "join_id": 40, "icon": "sun.max.fill" } ],
    "blinds": [ { "name": "Store", "commands": { "digital": { "up": 1, "stop": 2, "down": 3 } } } ],
    "audio_zones": [ { "name": "Audio", "commands": { "digital": { "mute_toggle": 4 }, "ushort": { "volume": 5 } } } ],
    "hvac": [ { "name": "Clim", "commands": { "ushort": { "setpoint_temperature": 6, "current_temperature": 7 } } } ],
    "global": { "commands": { "digital": { "power_on": 8 } } },
    "video_zones": [
      { "name": "TV Salon", "commands": { "ushort": { "source_select": 60 },
        "digital": { "arrow_up": 61, "arrow_down": 62, "play": 70 } },
        "sources": [ { "id": 1, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false } ] }
    ]
  }
})");
        dir.write(
            "Cuisine.json",
            R"({ "zone_id": 2, "room_name": "Cuisine", "ws_url": "ws://10.0.0.2:8080", "devices": {} })");
        dir.write(
            "Terrasse.json",
            R"({ "zone_id": 3, "room_name": "Terrasse", "ws_url": "ws://10.0.0.3:8080", "devices": {} })");
        host.setChooserAnswer(dir.path());
        workspace().openProject();
        ASSERT_TRUE(driver::waitUntil([this] { return !workspace().isBusy(); }));
        ASSERT_EQ(workspace().state().currentView, "editor");
    }

    void showRegistry() { workspace().selectItem(Selection{SelectionType::zonesConfig, std::nullopt}); }
    void showPanel(SelectionType type) {
        if (!workspace().state().expandedZones.count(1))
            workspace().toggleZone(1);
        workspace().selectItem(Selection{type, ZoneId{1}});
    }

    void save(const QString& name) {
        QTest::qWait(30);
        QDir().mkpath(QStringLiteral(NOREL_SCREENS_DIR));
        const QString path = QStringLiteral(NOREL_SCREENS_DIR "/size-") + name + QStringLiteral(".png");
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

    // The widget's rectangle in the window's coordinates.
    QRect inWindow(const QWidget* widget) const {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }
    bool insideWindow(const QWidget* widget) const { return window->rect().contains(inWindow(widget)); }

    // Every shown label and button whose own box is narrower than its text:
    // a text cut in the middle of a letter. Labels that wrap or elide are
    // checked elsewhere.
    std::string cutTexts() const {
        QStringList cut;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
                label->textFormat() == Qt::RichText || qobject_cast<ui::ElidingLabel*>(label))
                continue;
            const int m = label->margin();
            const int room = label->contentsRect().width() - 2 * m;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (room < needed)
                cut << label->objectName() + QStringLiteral(" \"") + label->text() +
                           QStringLiteral("\" %1<%2").arg(room).arg(needed);
        }
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            if (auto* eliding = qobject_cast<ui::ElidingButton*>(button); eliding && eliding->isElided()) {
                if (eliding->toolTip() != eliding->text())
                    cut << button->objectName() + QStringLiteral(" elided without its tooltip");
                continue;
            }
            if (button->width() < button->sizeHint().width())
                cut << button->objectName() + QStringLiteral(" \"") + button->text() +
                           QStringLiteral("\" %1<%2").arg(button->width()).arg(button->sizeHint().width());
        }
        return cut.join(QStringLiteral("; ")).toStdString();
    }

    // The editor's frame at the present size: the sidebar and the error
    // panel at their widths whatever the window's, the main panel between
    // them giving way; where the main panel keeps room enough for its
    // content, everything inside the window, the header's parts apart and
    // its labels whole unless the header cannot hold them.
    void checkEditorFrame(const QString& where) {
        SCOPED_TRACE(where.toStdString());
        auto* sidebar = find("sidebar");
        auto* main = find("mainPanel");
        auto* errors = find("errorPanel");
        ASSERT_TRUE(sidebar && main && errors);
        EXPECT_EQ(sidebar->width(), ui::kSidebarWidth);
        EXPECT_LE(inWindow(sidebar).right(), inWindow(main).left()) << "the main panel overlaps the sidebar";
        if (errors->isVisible()) {
            EXPECT_EQ(errors->width(), ui::kErrorPanelWidth);
            EXPECT_LE(inWindow(main).right(), inWindow(errors).left());
        }
        const int sides = ui::kSidebarWidth + (errors->isVisible() ? ui::kErrorPanelWidth : 0);
        if (window->rootView().width() - sides < kMainPanelRoom)
            return; // the window is narrower than the layout holds: the main panel gives way
        EXPECT_TRUE(insideWindow(sidebar));
        EXPECT_TRUE(insideWindow(main));
        if (errors->isVisible()) {
            EXPECT_TRUE(insideWindow(errors));
            auto* close = find("errorPanelClose");
            EXPECT_TRUE(driver::shown(close));
            EXPECT_TRUE(insideWindow(close)) << "the error panel's ✕ is off-screen";
            // A long name breaks rather than widen the list past its panel.
            auto* entries = find("errorPanelEntries");
            EXPECT_LE(entries->width(), find<QScrollArea>("errorPanelContent")->viewport()->width());
            for (QLabel* text : entries->findChildren<QLabel*>())
                if (text->isVisible()) {
                    EXPECT_LE(inWindow(text).right(), inWindow(errors).right()) << text->text().toStdString();
                }
        }
        auto* body = find("mainContentBody");
        EXPECT_LE(body->width(), find<QScrollArea>("mainContent")->viewport()->width());

        auto* title = find<ui::ElidingLabel>("headerTitle");
        auto* actions = find("headerActions");
        auto* language = find("headerLanguage");
        ASSERT_TRUE(title && actions && language);
        EXPECT_FALSE(inWindow(title).intersects(inWindow(actions))) << "the title runs under the actions";
        EXPECT_FALSE(inWindow(find("headerPath")).intersects(inWindow(actions)));
        EXPECT_LE(inWindow(actions).right(), inWindow(main).right());
        EXPECT_GE(language->width(), language->sizeHint().width()) << "the language button is squashed";
        auto* home = find<QPushButton>("homeButton");
        auto* save = find<QPushButton>("saveButton");
        const bool compact = save->text() == QStringLiteral("💾");
        if (title->isElided()) {
            EXPECT_EQ(title->toolTip(), title->text());
        }
        if (compact) {
            EXPECT_TRUE(title->isElided()) << "the actions gave way while the title is whole";
            EXPECT_EQ(save->toolTip(), ui::t("header.save"));
            if (home->isVisible()) {
                EXPECT_EQ(home->toolTip(), ui::t("header.home"));
            }
            auto* unsaved = find<QLabel>("unsavedIndicator");
            if (unsaved->isVisible()) {
                EXPECT_EQ(unsaved->text(), QStringLiteral("●"));
                EXPECT_EQ(unsaved->toolTip(), ui::t("header.unsavedChanges"));
            }
        }
        auto* path = find<ui::ElidingLabel>("headerPath");
        if (path->isElided()) {
            EXPECT_EQ(path->toolTip(), path->text());
        }
        EXPECT_EQ(cutTexts(), "");
    }

    test::TempDir dir;
    FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    std::unique_ptr<MainWindow> window;
};

TEST_F(NativeLookTest, WelcomeScreenFitsEverySize) {
    // A folder without a registry: the screen shows why, under its buttons.
    host.setChooserAnswer(dir.path());
    workspace().openProject();
    ASSERT_TRUE(driver::waitUntil([this] { return !workspace().isBusy(); }));
    auto* error = find<QLabel>("welcomeError");
    ASSERT_TRUE(driver::shown(error));
    for (const QSize size : kSizes) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(resizeViews(size));
        save(QStringLiteral("welcome-") + name);
        auto* logo = find("welcomeLogo");
        auto* title = find("welcomeTitle");
        auto* subtitle = find("welcomeSubtitle");
        auto* actions = find("welcomeActions");
        auto* language = find("welcomeLanguage");
        EXPECT_LE(inWindow(logo).bottom(), inWindow(title).top()) << "the title overlaps the logo";
        EXPECT_LE(inWindow(title).bottom(), inWindow(subtitle).top());
        EXPECT_LE(inWindow(subtitle).bottom(), inWindow(actions).top());
        EXPECT_LE(inWindow(actions).bottom(), inWindow(error).top());
        EXPECT_GE(error->height(), error->heightForWidth(error->width()));
        for (QWidget* part : {logo, title, subtitle, actions, language, static_cast<QWidget*>(error)}) {
            EXPECT_TRUE(insideWindow(part)) << part->objectName().toStdString();
        }
        EXPECT_FALSE(inWindow(language).intersects(inWindow(title)));
        EXPECT_EQ(cutTexts(), "");
    }
}

TEST_F(NativeLookTest, EditorFitsEverySizeWithTheErrorPanelOpenOrClosed) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    workspace().updateZoneData(1, "room_name", "Salon"); // an unsaved change: the longest actions
    struct Screen {
        const char* name;
        std::function<void()> show;
        bool errors;
    };
    const std::vector<Screen> screens{
        {"registry-errors", [this] { showRegistry(); }, true},
        {"registry", [this] { showRegistry(); }, false},
        {"lights", [this] { showPanel(SelectionType::lights); }, false},
        {"lights-errors", [this] { showPanel(SelectionType::lights); }, true},
        {"video", [this] { showPanel(SelectionType::video); }, false},
        {"video-errors", [this] { showPanel(SelectionType::video); }, true},
    };
    for (const Screen& screen : screens) {
        screen.show();
        workspace().setShowErrorPanel(screen.errors);
        for (const QSize size : kSizes) {
            const QString name = QStringLiteral("%1-%2x%3")
                                     .arg(QLatin1String(screen.name))
                                     .arg(size.width())
                                     .arg(size.height());
            ASSERT_NO_FATAL_FAILURE(resizeViews(size));
            save(name);
            checkEditorFrame(name);
        }
    }
}

// From the widest window down, the title ends with "…" first; the actions
// keep their whole labels for as long as the header can hold them beside a
// few letters of the title, at 1200 × 800 always, with the error panel open
// and the longest zone name.
TEST_F(NativeLookTest, HeaderKeepsItsLabelsAndTheTitleGivesWayFirst) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    workspace().updateZoneData(1, "room_name", "Salon"); // the unsaved indicator: the longest actions
    showPanel(SelectionType::lights);
    workspace().selectItem(Selection{SelectionType::lights, ZoneId{3}}); // the long zone name
    workspace().setShowErrorPanel(true);
    auto* title = find<ui::ElidingLabel>("headerTitle");
    auto* saveButton = find<QPushButton>("saveButton");
    auto* unsaved = find<QLabel>("unsavedIndicator");
    bool sawElidedWithWholeLabels = false;
    for (int width = 1400; width >= 640; width -= 20) {
        ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(width, 600)));
        const bool compact = saveButton->text() == QStringLiteral("💾");
        if (compact) {
            EXPECT_TRUE(title->isElided()) << width;
        }
        if (!compact) {
            EXPECT_EQ(saveButton->text(), ui::t("header.save"));
            EXPECT_EQ(unsaved->text(), ui::t("header.unsavedChanges"));
            if (title->isElided())
                sawElidedWithWholeLabels = true;
        }
        if (width == 1200) {
            EXPECT_FALSE(compact) << "the labels are cut at the default size";
            EXPECT_TRUE(title->isElided());
            EXPECT_EQ(title->toolTip(), title->text());
        }
    }
    EXPECT_TRUE(sawElidedWithWholeLabels);
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(1200, 800)));
    save(QStringLiteral("header-long-name-errors-1200x800"));
    workspace().setShowErrorPanel(false);
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(1200, 800)));
    save(QStringLiteral("header-long-name-1200x800"));
    EXPECT_EQ(find<QPushButton>("saveButton")->text(), ui::t("header.save"));
}

// No minimum size: the window goes as small as the system lets it, and the
// sidebar and the error panel keep their widths while the main panel gives way.
TEST_F(NativeLookTest, TheWindowHasNoMinimumAndTheSidePanelsKeepTheirWidths) {
    EXPECT_EQ(window->minimumSize(), QSize(0, 0));
    ASSERT_NO_FATAL_FAILURE(openProject());
    workspace().setShowErrorPanel(true);
    workspace().updateZoneData(1, "room_name", ""); // an issue: the error panel shows
    ASSERT_TRUE(driver::shown(find("errorPanel")));
    for (const int width : {1200, 900, 700, 640}) {
        ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(width, 500)));
        EXPECT_EQ(find("sidebar")->width(), ui::kSidebarWidth) << width;
        EXPECT_EQ(find("errorPanel")->width(), ui::kErrorPanelWidth) << width;
        EXPECT_EQ(find("mainPanel")->width(), width - ui::kSidebarWidth - ui::kErrorPanelWidth) << width;
    }
    save(QStringLiteral("editor-errors-640x500"));
}

TEST_F(NativeLookTest, LongNamesEndWithAnEllipsisAndShowWholeInTheirTooltip) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(640, 480)));
    auto* row = find("treeZoneRow_3");
    ASSERT_TRUE(driver::shown(row));
    auto* label = row->findChild<ui::ElidingLabel*>(QStringLiteral("treeZoneLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isElided());
    EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("…")));
    EXPECT_EQ(label->toolTip(), label->text());
    EXPECT_TRUE(label->text().contains(QLatin1String(kLongName)));
    EXPECT_LE(inWindow(row).right(), inWindow(find("sidebar")).right());

    // A short name is whole and has no tooltip of its own.
    auto* shortLabel = find("treeZoneRow_2")->findChild<ui::ElidingLabel*>(QStringLiteral("treeZoneLabel"));
    EXPECT_FALSE(shortLabel->isElided());
    EXPECT_TRUE(shortLabel->toolTip().isEmpty());
}

TEST_F(NativeLookTest, WhatOpensBelowTheFoldIsScrolledIntoView) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(640, 480)));
    auto* content = find<QScrollArea>("mainContent");
    // Whole in the view, or from its top down when it is taller than the view.
    const auto inView = [content](QWidget* widget) {
        const QRect box(widget->mapTo(content->viewport(), QPoint(0, 0)), widget->size());
        const QRect view = content->viewport()->rect();
        return box.top() >= 0 && (view.contains(box) || (box.height() > view.height() && box.top() < 32));
    };
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<QWidget*()> open; // does it and returns what must show
    };
    const std::vector<Case> cases{
        {"new-zone form", [this] { showRegistry(); },
         [this] {
             driver::click(find("addZoneButton"));
             return find("newZoneCard");
         }},
        {"new light card", [this] { showPanel(SelectionType::lights); },
         [this] {
             driver::click(find("addButton"));
             return find("card3");
         }},
        {"delete confirmation of the last light", [this] { showPanel(SelectionType::lights); },
         [this] {
             find("card3")->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
             return find("card3")->findChild<QWidget*>(QStringLiteral("confirmNo"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        QTest::qWait(30);
        content->verticalScrollBar()->setValue(0);
        QWidget* opened = c.open();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(driver::waitUntil([&] { return opened->isVisible() && inView(opened); }, 2000))
            << opened->mapTo(content->viewport(), QPoint(0, 0)).y() << " " << opened->height() << " in "
            << content->viewport()->height();
        EXPECT_GT(content->verticalScrollBar()->value(), 0);
    }
    // The form's field has the focus and shows.
    showRegistry();
    QTest::qWait(30);
    content->verticalScrollBar()->setValue(0);
    driver::click(find("addZoneButton"));
    auto* field = find<QLineEdit>("newZoneName");
    EXPECT_TRUE(driver::waitUntil([&] { return field->hasFocus() && inView(field); }, 2000));
}

// What opens in place takes no more room than what it replaces.
TEST_F(NativeLookTest, NothingJumpsWhenAConfirmationOpensOrTheBadgeComesAndGoes) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(900, 600)));
    showPanel(SelectionType::lights);
    QWidget* card = nullptr;
    ASSERT_TRUE(driver::waitUntil([&] { return (card = find("card1")) && card->isVisible(); }));
    QTest::qWait(50);
    auto* button = card->findChild<QPushButton*>(QStringLiteral("deleteButton"));
    QWidget* title = card->findChild<QWidget*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    const auto boxIn = [card](QWidget* widget) {
        return QRect(widget->mapTo(card, QPoint(0, 0)), widget->size());
    };
    const int height = card->height();
    const QRect buttonBox = boxIn(button);
    const QRect titleBox = boxIn(title);
    driver::click(button);
    QTest::qWait(50);
    auto* no = card->findChild<QPushButton*>(QStringLiteral("confirmNo"));
    ASSERT_TRUE(driver::shown(no));
    save(QStringLiteral("confirmation-900x600"));
    EXPECT_EQ(card->height(), height);
    EXPECT_EQ(boxIn(title).topLeft(), titleBox.topLeft());
    EXPECT_FALSE(static_cast<ui::ElidingLabel*>(title)->isElided());
    // The confirmation stands in the button's row, no taller than it.
    QWidget* row = card->findChild<QWidget*>(QStringLiteral("deleteConfirm"));
    const QRect rowBox = boxIn(row);
    EXPECT_LE(rowBox.right(), buttonBox.right());
    EXPECT_GE(rowBox.width(), buttonBox.width());
    EXPECT_LE(rowBox.height(), std::max(buttonBox.height(), titleBox.height()));
    driver::click(no);
    QTest::qWait(50);
    EXPECT_EQ(card->height(), height);
    EXPECT_EQ(boxIn(title), titleBox);
    EXPECT_TRUE(driver::shown(button));

    // The sidebar header keeps its height with and without the badge button.
    auto* header = find("sidebarHeader");
    auto* badge = find("errorBadgeButton");
    ASSERT_TRUE(driver::shown(badge));
    const int withBadge = header->height();
    // Every issue mended: no badge.
    workspace().updateZoneData(1, "ws_url", "ws://192.168.1.10:8080");
    workspace().updateZoneData(
        1, "devices",
        Json::parse(R"({ "lights": [ { "name": "A", "is_rgb": false, "commands": { "digital": { "power_on": 1,
                         "power_off": 2 }, "ushort": { "intensity": 3 } } } ] })"));
    QTest::qWait(30);
    ASSERT_TRUE(workspace().state().allErrors.empty());
    ASSERT_FALSE(badge->isVisible());
    EXPECT_EQ(header->height(), withBadge);
}

// The family each emoji of `text` is drawn with in `font`, as "emoji: family"
// for those not drawn with `expected` (or, for the power sign, Symbola).
QStringList emojiNotInColour(const QString& text, const QFont& font, const QRawFont& colour,
                             const QString& expected) {
    QStringList wrong;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (qsizetype i = 0; i < text.size(); i += QChar::isHighSurrogate(text[i].unicode()) ? 2 : 1) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : text[i].unicode();
        const bool power = c == 0x23fb;
        if (c < 0x2190 || c == 0xfe0f || (!power && !colour.supportsCharacter(c)))
            continue;
        const int length = c > 0xffff ? 2 : 1;
        const QString want = power ? QStringLiteral("Symbola") : expected;
        for (const QGlyphRun& run : layout.glyphRuns(int(i), length))
            if (run.rawFont().familyName() != want)
                wrong << QString::fromUcs4(&c, 1) + QStringLiteral(": ") + run.rawFont().familyName() +
                             QStringLiteral(" in \"") + text + QLatin1Char('"');
    }
    return wrong;
}

// The emoji of the catalogue, the fixed texts, the suggestions and what a
// user types draw in colour, also those the text font has its own
// one-colour versions of (⚙️ ⚠️ ❄️ ⚡ ⬆️ ▶️ ☀️ 🌑); the power sign, which no
// colour font has, draws with Symbola rather than as a missing glyph.
TEST_F(NativeLookTest, EveryEmojiShownDrawsInColour) {
    const QString family = ui::installedColourEmojiFamily();
    if (family.isEmpty())
        GTEST_SKIP() << "no colour emoji font is installed (Debian: fonts-noto-color-emoji)";
    if (!QFontDatabase::families().contains(QStringLiteral("Symbola")))
        GTEST_SKIP() << "Symbola is not installed (Debian: fonts-symbola)";
    QFont colourFont;
    colourFont.setFamily(family);
    const QRawFont colour = QRawFont::fromFont(colourFont);
    QStringList wrong;

    // The catalogue in both languages and the fixed texts, in the interface font, plain and bold.
    QStringList texts;
    for (ui::Language language : {ui::Language::French, ui::Language::English})
        for (const ui::CatalogueEntry& entry : ui::catalogueTable(language))
            texts << QString::fromUtf8(entry.text);
    for (const char* fixed : {ui::text::appTitle, ui::text::warningPrefix, ui::text::deleteSymbol})
        texts << QString::fromUtf8(fixed);
    for (const DeviceKind& kind : deviceKinds())
        texts << QString::fromUtf8(kind.emoji) + QLatin1Char(' ') + QString::fromUtf8(kind.title);
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        QFont font = QApplication::font();
        font.setWeight(weight);
        for (const QString& text : texts)
            wrong << emojiNotInColour(text, font, colour, family);
    }

    // What every panel shows, in each widget's own font: the fixed texts of
    // the panels and the preset icon suggestions among them.
    ASSERT_NO_FATAL_FAILURE(openProject());
    ASSERT_NO_FATAL_FAILURE(resizeViews(QSize(1200, 800)));
    int seen = 0;
    for (const DeviceKind& kind : deviceKinds()) {
        showPanel(kind.selection);
        QTest::qWait(30);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            QStringList shown;
            if (auto* label = qobject_cast<QLabel*>(widget))
                shown << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                shown << button->text();
            else if (auto* box = qobject_cast<QComboBox*>(widget))
                for (int i = 0; i < box->count(); ++i)
                    shown << box->itemText(i);
            for (const QString& text : shown) {
                wrong << emojiNotInColour(text, widget->font(), colour, family);
                seen += text.contains(QChar(0x2699)) || text.contains(QChar(0x23fb)) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(seen, 1) << "the gear and the power sign are among the texts looked at";

    // Emoji typed into a field.
    showPanel(SelectionType::lights);
    QLineEdit* name = nullptr;
    ASSERT_TRUE(driver::waitUntil([&] {
        QWidget* panel = find("lightsPanel");
        QWidget* card = panel ? panel->findChild<QWidget*>(QStringLiteral("card0")) : nullptr;
        name = card ? card->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr;
        return driver::shown(name);
    }));
    driver::retype(name, QStringLiteral("⚙️ ☀️ 🌑 ▶️"));
    wrong << emojiNotInColour(name->text(), name->font(), colour, family);

    EXPECT_EQ(wrong.join(QStringLiteral("\n")).toStdString(), "");
}

// The program installs the colour emoji font just after its first paint:
// the welcome screen's emoji draw in colour without it, and what is already
// shown follows once it is installed.
TEST_F(NativeLookTest, TheColourEmojiFontCanComeAfterTheFirstPaint) {
    const QString family = ui::installedColourEmojiFamily();
    if (family.isEmpty())
        GTEST_SKIP() << "no colour emoji font is installed (Debian: fonts-noto-color-emoji)";
    QFont colourFont;
    colourFont.setFamily(family);
    const QRawFont colour = QRawFont::fromFont(colourFont);
    const QFont withColour = QApplication::font();
    QFont plain = withColour;
    plain.setFamilies(ui::interfaceFontFamilies());
    QApplication::setFont(plain);

    // What the welcome screen shows at its first paint, in both languages.
    QStringList wrong;
    QStringList firstTexts{QStringLiteral("🇬🇧 EN"), QStringLiteral("🇫🇷 FR")};
    for (ui::Language language : {ui::Language::French, ui::Language::English})
        for (const ui::CatalogueEntry& entry : ui::catalogueTable(language))
            for (const char* key :
                 {"welcome.title", "welcome.subtitle", "welcome.openProject", "welcome.newProject"})
                if (QByteArray(entry.key) == key)
                    firstTexts << QString::fromUtf8(entry.text);
    ASSERT_EQ(firstTexts.size(), 10);
    for (const QString& text : firstTexts)
        wrong << emojiNotInColour(text, plain, colour, family);
    EXPECT_EQ(wrong.join(QStringLiteral("\n")).toStdString(), "");

    QLabel label(QStringLiteral("⚠️ ⚙️ ❄️ ▶️"));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    ui::installColourEmojiFont(*qApp);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::font().families(), withColour.families());
    EXPECT_EQ(
        emojiNotInColour(label.text(), label.font(), colour, family).join(QStringLiteral("\n")).toStdString(),
        "");
}

} // namespace
} // namespace norel::app
