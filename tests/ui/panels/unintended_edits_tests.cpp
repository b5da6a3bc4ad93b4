// Nothing in a panel changes that the user did not mean: the wheel over a
// number field, a key after a delete button, what a number field shows once
// left, numbers too large for a document, and records that cannot be edited.
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "ui/text/text_catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace norel::ui::test {
namespace {

// One device of every kind, with joins and a source, and enough cards to
// make the page scroll.
constexpr char kZone[] = R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.0.2:9494", "devices": {
  "lights": [
    {"name": "Plafonnier", "is_rgb": false, "commands": {"digital": {"power_on": 5, "power_off": 6}, "ushort": {"intensity": 7}}},
    {"name": "Spot", "is_rgb": false, "commands": {"digital": {"power_on": 8, "power_off": 9}, "ushort": {"intensity": 10}}}
  ],
  "blinds": [
    {"name": "Volet", "commands": {"digital": {"up": 1, "stop": 2, "down": 3}}},
    {"name": "Store", "commands": {"digital": {"up": 4, "stop": 5, "down": 6}}}
  ],
  "audio_zones": [
    {"name": "Audio", "commands": {"digital": {"mute_toggle": 1}, "ushort": {"volume": 2}}},
    {"name": "Cuisine", "commands": {"digital": {"mute_toggle": 3}, "ushort": {"volume": 4}}}
  ],
  "hvac": [
    {"name": "Clim", "commands": {"ushort": {"setpoint_temperature": 1, "current_temperature": 2}}},
    {"name": "Chauffage", "commands": {"ushort": {"setpoint_temperature": 3, "current_temperature": 4}}}
  ],
  "video_zones": [
    {"name": "TV", "commands": {"ushort": {"source_select": 1}, "digital": {"arrow_up": 2}},
     "sources": [{"id": 4, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false},
                 {"id": 5, "name": "BluRay", "icon": "tv.fill", "show_keypad": false}]},
    {"name": "Projecteur", "commands": {"ushort": {"source_select": 3}}, "sources": []}
  ],
  "light_presets": [
    {"name": "Soir", "join_id": 5, "icon": "moon.fill"},
    {"name": "Matin", "join_id": 6, "icon": "sun.max.fill"}
  ]
}})";

// A number field of a panel and where its value is stored.
struct NumberCase {
    const char* name;
    SelectionType type;
    // The field, found in the panel's first card.
    std::function<QLineEdit*(QWidget* card)> field;
    // The stored value, read from the zone document.
    std::function<Json(const Json& doc)> stored;
};

QLineEdit* joinIn(QWidget* card, const char* input) {
    QWidget* box = card->findChild<QWidget*>(QString::fromLatin1(input));
    return box ? box->findChild<QLineEdit*>(QStringLiteral("field")) : nullptr;
}

const std::vector<NumberCase>& numberCases() {
    static const std::vector<NumberCase> cases{
        {"light join", SelectionType::lights, [](QWidget* c) { return joinIn(c, "power_on"); },
         [](const Json& d) { return d["devices"]["lights"][0]["commands"]["digital"]["power_on"]; }},
        {"blind join", SelectionType::blinds, [](QWidget* c) { return joinIn(c, "up"); },
         [](const Json& d) { return d["devices"]["blinds"][0]["commands"]["digital"]["up"]; }},
        {"video source select", SelectionType::video, [](QWidget* c) { return joinIn(c, "source_select"); },
         [](const Json& d) { return d["devices"]["video_zones"][0]["commands"]["ushort"]["source_select"]; }},
        {"video source id", SelectionType::video,
         [](QWidget* c) {
             QWidget* source = c->findChild<QWidget*>(QStringLiteral("source0"));
             return source ? source->findChild<QLineEdit*>(QStringLiteral("sourceId")) : nullptr;
         },
         [](const Json& d) { return d["devices"]["video_zones"][0]["sources"][0]["id"]; }},
        {"preset join", SelectionType::lightPresets,
         [](QWidget* c) { return c->findChild<QLineEdit*>(QStringLiteral("joinId")); },
         [](const Json& d) { return d["devices"]["light_presets"][0]["join_id"]; }},
    };
    return cases;
}

class NumberFieldTest : public PanelTest, public ::testing::WithParamInterface<NumberCase> {
  protected:
    QLineEdit* shownField() {
        openZone(kZone);
        showPanel(GetParam().type);
        window->resize(920, 300); // the page scrolls
        QCoreApplication::processEvents();
        QWidget* first = card(0);
        QLineEdit* field = first ? GetParam().field(first) : nullptr;
        EXPECT_NE(field, nullptr);
        return field;
    }
    Json stored() const { return GetParam().stored(doc()); }
    // Moves the focus away as a click elsewhere does.
    void leave(QLineEdit* field) {
        auto* name = inCard<QLineEdit>(1, QStringLiteral("name"));
        ASSERT_NE(name, nullptr);
        name->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_FALSE(field->hasFocus());
    }
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

// Saves what the panel shows, for people to look at.
void saveScreen(QScrollArea* window, const QString& name) {
    QCoreApplication::processEvents();
    const QString folder = QStringLiteral(NOREL_PANEL_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->widget()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

QWidget* wheel(QWidget* widget, int notches) {
    return norel::test::ui_driver::wheel(widget, notches);
}

TEST_P(NumberFieldTest, TheWheelScrollsThePageAndLeavesTheValue) {
    QLineEdit* field = shownField();
    ASSERT_NE(field, nullptr);
    const Json before = stored();
    const QString shown = field->text();
    QScrollBar* bar = window->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    // Down the page: the field lets the page have it.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(wheel(field, -1), field);
    EXPECT_EQ(field->text(), shown);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(workspace->state().hasUnsavedChanges);
    EXPECT_GT(bar->value(), 0);
}

TEST_P(NumberFieldTest, OnceLeftTheFieldShowsExactlyWhatIsStored) {
    QLineEdit* field = shownField();
    ASSERT_NE(field, nullptr);
    for (const char* typed : {"1.9", "42abc", "007"}) {
        SCOPED_TRACE(typed);
        retype(field, QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed)); // left as typed while in it
        leave(field);
        const Json value = stored();
        ASSERT_TRUE(value.is_number_integer());
        EXPECT_EQ(field->text(), QString::number(value.get<std::int64_t>()));
    }
}

TEST_P(NumberFieldTest, ANumberTooLargeIsRefusedVisibly) {
    QLineEdit* field = shownField();
    ASSERT_NE(field, nullptr);
    const Json before = stored();
    const QString shown = field->text();
    // Typed key by key: the digits on the way fit, the last ones do not.
    for (const char* typed : {"99999999999999999999", "9223372036854775808", "-9223372036854775809"}) {
        SCOPED_TRACE(typed);
        retype(field, QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(hasRole(field, "out-of-range"));
        if (GetParam().type == SelectionType::lights)
            saveScreen(window.get(), QStringLiteral("out_of_range_join"));
        EXPECT_TRUE(field->toolTip().contains(QStringLiteral("9223372036854775807")))
            << field->toolTip().toStdString();
        // A step key does not turn it into another number either.
        QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(stored(), before);
        leave(field);
        EXPECT_EQ(field->text(), shown);
        EXPECT_FALSE(hasRole(field, "out-of-range"));
        // The range's tooltip goes (a join's tooltip may still name its other uses).
        EXPECT_FALSE(field->toolTip().contains(QStringLiteral("9223372036854775807")))
            << field->toolTip().toStdString();
    }
    // The largest number that fits is stored as typed.
    retype(field, QStringLiteral("9223372036854775807"));
    EXPECT_EQ(stored(), Json(9223372036854775807LL));
    EXPECT_FALSE(hasRole(field, "out-of-range"));
    // Pasted at once, a refused number leaves the stored value alone.
    leave(field);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QStringLiteral("123456789012345678901"));
    QApplication::sendEvent(field, &paste);
    EXPECT_TRUE(hasRole(field, "out-of-range"));
    EXPECT_EQ(stored(), Json(9223372036854775807LL));
}

INSTANTIATE_TEST_SUITE_P(EveryNumberField, NumberFieldTest, ::testing::ValuesIn(numberCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(PanelTest, TheZoneIdIsNotSteppedByTheArrowKeysOrTheWheel) {
    openZone(kZone);
    showPanel(SelectionType::zone);
    auto* id = find<QLineEdit>(QStringLiteral("zoneId"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    id->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(id, Qt::Key_Up);
    QTest::keyClick(id, Qt::Key_Up);
    QTest::keyClick(id, Qt::Key_Down);
    wheel(id, 2);
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    EXPECT_EQ(doc()["zone_id"], Json(1));
    EXPECT_FALSE(workspace->state().hasUnsavedChanges);
}

// A delete button of each panel, its card's first field and the list.
struct DeleteCase {
    const char* name;
    SelectionType type;
    const char* listKey;
};

class DeleteFocusTest : public PanelTest, public ::testing::WithParamInterface<DeleteCase> {
  protected:
    // Types a stray key where the focus is, as the user does.
    void strayKey(char key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key);
        QCoreApplication::processEvents();
    }
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(DeleteFocusTest, AKeyAfterTheDeleteButtonEditsNothing) {
    const DeleteCase& c = GetParam();
    openZone(kZone);
    showPanel(c.type);
    const Json before = doc();
    auto* button = inCard<QPushButton>(0, QStringLiteral("deleteButton"));
    ASSERT_NE(button, nullptr);

    // Pressed with the mouse: the confirmation's "no" takes the focus.
    click(button);
    auto* no = inCard<QPushButton>(0, QStringLiteral("confirmNo"));
    ASSERT_TRUE(no && no->isVisible());
    EXPECT_TRUE(no->hasFocus());
    strayKey('x');
    EXPECT_EQ(doc(), before);
    // Space cancels; the focus goes back to the delete button.
    QTest::keyClick(no, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(no->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->hasFocus());
    strayKey('x');
    EXPECT_EQ(doc(), before);

    // Pressed from the keyboard, then confirmed from the keyboard: the next
    // card moves up under a focus that no key can turn into an edit.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    auto* yes = inCard<QPushButton>(0, QStringLiteral("confirmYes"));
    ASSERT_TRUE(yes && yes->isVisible());
    EXPECT_TRUE(no->hasFocus());
    yes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(yes, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(list(c.listKey).size(), 1u);
    const Json afterDelete = doc();
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    strayKey('x');
    EXPECT_EQ(doc(), afterDelete);

    // The last card deleted: the focus does not fall on a field or an add button.
    auto* last = inCard<QPushButton>(0, QStringLiteral("deleteButton"));
    click(last);
    click(inCard<QPushButton>(0, QStringLiteral("confirmYes")));
    ASSERT_EQ(list(c.listKey).size(), 0u);
    const Json empty = doc();
    strayKey('x');
    strayKey(' ');
    EXPECT_EQ(doc(), empty);
}

// Every panel of device cards, for the suites below.
const DeleteCase kEveryCardPanel[] = {
    {"lights", SelectionType::lights, "lights"},    {"blinds", SelectionType::blinds, "blinds"},
    {"audio", SelectionType::audio, "audio_zones"}, {"hvac", SelectionType::hvac, "hvac"},
    {"video", SelectionType::video, "video_zones"}, {"presets", SelectionType::lightPresets, "light_presets"},
};

std::string caseName(const ::testing::TestParamInfo<DeleteCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, DeleteFocusTest, ::testing::ValuesIn(kEveryCardPanel), caseName);

TEST_F(PanelTest, AKeyAfterASourceDeleteButtonEditsNothing) {
    openZone(kZone);
    showPanel(SelectionType::video);
    QWidget* source = inCard(0, QStringLiteral("source1"));
    ASSERT_NE(source, nullptr);
    auto* button = source->findChild<QPushButton*>(QStringLiteral("sourceDeleteButton"));
    const Json before = doc();
    click(button);
    auto* no = source->findChild<QPushButton*>(QStringLiteral("sourceConfirmNo"));
    ASSERT_TRUE(no && no->isVisible());
    EXPECT_TRUE(no->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), 'x');
    EXPECT_EQ(doc(), before);
    QTest::keyClick(no, Qt::Key_Return);
    EXPECT_TRUE(button->hasFocus());

    // Confirmed: the last source goes, and the focus lands on no field.
    click(button);
    click(source->findChild<QPushButton*>(QStringLiteral("sourceConfirmYes")));
    ASSERT_EQ(doc()["devices"]["video_zones"][0]["sources"].size(), 1u);
    const Json after = doc();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus), nullptr);
    QTest::keyClick(focus ? focus : window.get(), 'x');
    QTest::keyClick(focus ? focus : window.get(), ' ');
    EXPECT_EQ(doc(), after);
}

// Records that are not objects, in every list panel.
constexpr char kOddRecords[] =
    R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.0.2:9494", "devices": {
  "lights": [7, {"name": "Spot", "commands": {"digital": {"power_on": 1}}}],
  "blinds": ["volet"],
  "audio_zones": [0],
  "hvac": [[1, 2]],
  "video_zones": [true],
  "light_presets": [3.5]
}})";

class OddRecordTest : public PanelTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(OddRecordTest, ARecordThatIsNotAnObjectIsShownReadOnly) {
    const DeleteCase& c = GetParam();
    openZone(kOddRecords);
    showPanel(c.type);
    const Json before = doc();
    QWidget* odd = card(0);
    ASSERT_NE(odd, nullptr);
    auto* notice = odd->findChild<QLabel*>(QStringLiteral("notEditable"));
    ASSERT_TRUE(notice && notice->isVisible());
    EXPECT_EQ(notice->text(), t("common.recordNotEditable"));
    saveScreen(window.get(), QStringLiteral("not_editable_") + QString::fromLatin1(c.name));

    const QList<QLineEdit*> fields = odd->findChildren<QLineEdit*>();
    ASSERT_FALSE(fields.isEmpty());
    for (QLineEdit* field : fields) {
        if (!field->isVisible())
            continue;
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->isReadOnly());
        const QString shown = field->text();
        type(field, QStringLiteral("12ab"));
        QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(field->text(), shown);
    }
    for (QCheckBox* box : odd->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(doc(), before);
    EXPECT_FALSE(workspace->state().hasUnsavedChanges);

    // The record can still be deleted.
    click(inCard<QPushButton>(0, QStringLiteral("deleteButton")));
    click(inCard<QPushButton>(0, QStringLiteral("confirmYes")));
    EXPECT_EQ(list(c.listKey).size(), before["devices"][c.listKey].size() - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, OddRecordTest, ::testing::ValuesIn(kEveryCardPanel), caseName);

TEST_F(PanelTest, AnObjectRecordAfterAnOddOneStaysEditable) {
    openZone(kOddRecords);
    showPanel(SelectionType::lights);
    auto* name = inCard<QLineEdit>(1, QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(card(1)->findChild<QLabel*>(QStringLiteral("notEditable")), nullptr);
    type(name, QStringLiteral("s"));
    EXPECT_EQ(list("lights")[1]["name"], Json("Spots"));

    // Once the odd record is deleted, the card in its place shows the object, editable.
    click(inCard<QPushButton>(0, QStringLiteral("deleteButton")));
    click(inCard<QPushButton>(0, QStringLiteral("confirmYes")));
    ASSERT_EQ(list("lights").size(), 1u);
    auto* first = inCard<QLineEdit>(0, QStringLiteral("name"));
    EXPECT_FALSE(first->isReadOnly());
    EXPECT_FALSE(card(0)->findChild<QLabel*>(QStringLiteral("notEditable"))->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("Spots"));
}

} // namespace
} // namespace norel::ui::test
