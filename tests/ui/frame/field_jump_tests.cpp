// Taking the user to a field: the tree, the panel, the card (made when it
// is not yet) and the field with its text selected, and no document touched.
#include "support/frame_fixture.h"
#include "ui/frame/editor_view.h"
#include "workspace/field_target.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <string>
#include <vector>

namespace norel::ui::test {
namespace {

// Forty lights (the last ones not made when the panel opens), the fifth one
// plain but holding a colour join, and one device of each other kind.
std::string salon() {
    // Builds the forty light objects as one comma-joined JSON list, with no comma before light 0:
    // light i gets power_on 100+i, power_off 200+i and intensity 300+i, so light 37 has power_off
    // 237. Only light 5 also gets a "red" join, while its is_rgb stays false.
    std::string lights;
    for (int i = 0; i < 40; ++i) {
        lights += (i ? "," : "") + std::string(R"({"name": "Lampe )") + std::to_string(i) +
                  R"(", "is_rgb": false, "commands": {"digital": {"power_on": )" + std::to_string(100 + i) +
                  R"(, "power_off": )" + std::to_string(200 + i) + R"(}, "ushort": {"intensity": )" +
                  std::to_string(300 + i) + (i == 5 ? R"(, "red": 7)" : "") + "}}}";
    }
    // The lights are spliced into a zone that also has one preset, one video zone with two
    // sources, one HVAC unit and a global block, so each panel the cases below jump to has
    // something in it.
    return R"({"zone_id": 1, "room_name": "Salon", "ws_url": "ws://10.0.4.20:8080", "devices": {
      "lights": [)" +
           lights + R"(],
      "light_presets": [{"name": "Soirée", "join_id": 400, "icon": "moon.fill"}],
      "video_zones": [{"name": "TV", "commands": {"ushort": {"source_select": 50},
                       "digital": {"play": 55}},
                       "sources": [{"id": 1, "name": "Apple TV", "icon": "tv.fill", "show_keypad": false},
                                   {"id": 2, "name": "BluRay", "icon": "opticaldisc", "show_keypad": true}]}],
      "hvac": [{"name": "Clim", "commands": {"ushort": {"setpoint_temperature": 500}}}],
      "global": {"commands": {"digital": {"power_on": 600, "power_off": 601}}}}})";
}

// Opens a project of two registry entries before each test: Salon as zone 1 with the content from
// salon(), and Cuisine as zone 2 with kCleanZone.
class FieldJumpTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        writeRegistry(R"({ "id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill" },
                         { "id": 2, "name": "Cuisine", "filename": "Cuisine", "icon": "fork.knife" })");
        dir.write("Salon.json", salon());
        dir.write("Cuisine.json", kCleanZone);
        // A fatal failure while opening ends SetUp, and the test body is then skipped rather than
        // run without a project.
        ASSERT_NO_FATAL_FAILURE(openProject());
        editor = find<EditorView>("editorView");
        // Every test calls editor->goTo, so a missing view stops the test here instead of
        // dereferencing null.
        ASSERT_NE(editor, nullptr);
    }
    // The widget at the end of a path of object names, each looked up inside the one before.
    QWidget* at(const std::vector<const char*>& path) const {
        // Lookup starts at the window, and findChild searches recursively by default, so each name
        // may sit at any depth under the one before. Once a name is not found, parent becomes null
        // and every later step yields null; an empty path returns null.
        QObject* parent = root.get();
        QWidget* found = nullptr;
        for (const char* name : path) {
            found = parent ? parent->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
            parent = found;
        }
        return found;
    }
    // True only when the widget is visible and its whole rectangle lies inside the viewport of the
    // named scroll area; a widget partly scrolled off gives false, and so does a null widget or a
    // missing area.
    bool wholeInView(QWidget* widget, const char* areaName) const {
        auto* area = find<QScrollArea>(QString::fromLatin1(areaName));
        if (!widget || !area || !widget->isVisible())
            return false;
        // The widget's top-left corner is mapped into viewport coordinates and its size kept,
        // giving the place it takes in the visible area.
        const QRect place(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        return area->viewport()->rect().contains(place);
    }

    EditorView* editor = nullptr;
};

TEST_F(FieldJumpTest, TheFieldTakesTheFocusWithItsTextSelectedInItsCardInView) {
    // Index 1 is the second registry entry, Cuisine, so the registry case targets a different
    // entry from the zone the other cases open; at() throws if there are fewer than two keys.
    const EntryKey cuisine = root->workspace().state().entryKeys.at(1);
    struct Case {
        const char* what;
        FieldTarget target;
        std::vector<const char*> field; // object names down to the field
        // Object name of the tree row that is expected to be marked active and scrolled into the
        // sidebar.
        const char* treeRow;
    };
    // Light 37 is among the lights not made when the panel opens, so its card must be created.
    // Light 5 is plain and has no field for "red", so its isRgb box is expected to take the focus.
    // The play join sits inside a section that starts closed.
    const Case cases[] = {
        {"a registry entry's filename",
         FieldTarget::registryField(cuisine, "filename"),
         {"zoneRegistryPanel", "zoneCard_1", "zoneFilenameField"},
         "treeRootRow"},
        {"a zone's address", FieldTarget::zoneField(1, "ws_url"), {"zonePanel", "wsUrl"}, "treeZoneRow_1"},
        {"a light far down the list",
         FieldTarget::deviceField(1, SelectionType::lights, 37, "power_off"),
         {"lightsPanel", "card37", "power_off", "field"},
         "treeDevice_1_lights"},
        {"a light's name",
         FieldTarget::deviceField(1, SelectionType::lights, 2, "name"),
         {"lightsPanel", "card2", "name"},
         "treeDevice_1_lights"},
        {"the colour join of a plain light: the box that shows it",
         FieldTarget::deviceField(1, SelectionType::lights, 5, "red"),
         {"lightsPanel", "card5", "isRgb"},
         "treeDevice_1_lights"},
        {"a join of a closed video section",
         FieldTarget::deviceField(1, SelectionType::video, 0, "play"),
         {"videoPanel", "card0", "section_playback", "play", "field"},
         "treeDevice_1_video"},
        {"a video source's name",
         FieldTarget::sourceField(1, 0, 1, "name"),
         {"videoPanel", "card0", "source1", "sourceName"},
         "treeDevice_1_video"},
        {"a preset's join",
         FieldTarget::deviceField(1, SelectionType::lightPresets, 0, "join_id"),
         {"lightPresetsPanel", "card0", "joinId"},
         "treeDevice_1_light-presets"},
        {"an HVAC unit's set point",
         FieldTarget::deviceField(1, SelectionType::hvac, 0, "setpoint_temperature"),
         {"hvacPanel", "card0", "setpoint_temperature", "field"},
         "treeDevice_1_hvac"},
        {"a global command",
         FieldTarget::globalField(1, "power_off"),
         {"globalPanel", "power_off", "field"},
         "treeDevice_1_global"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each jump starts from the other zone, closed, with the focus in the tree.
        root->workspace().selectItem(Selection{SelectionType::zone, 2});
        // toggleZone flips the state, so it is called only when zone 1 is open; each goTo must
        // then open the zone itself.
        if (root->workspace().state().expandedZones.count(1))
            root->workspace().toggleZone(1);
        // With the focus in the tree, the focus check below shows that goTo moved it.
        find("treeZoneRow_2")->setFocus();

        // ASSERT returns from the whole test, so a failed jump also skips the cases after it.
        ASSERT_TRUE(editor->goTo(c.target));
        const WorkspaceState& state = root->workspace().state();
        // Navigating alone must not mark the workspace as changed.
        EXPECT_FALSE(state.hasUnsavedChanges);
        // A target whose panel is zonesConfig is expected to leave zone 1 closed; every other
        // target opens it.
        EXPECT_EQ(state.expandedZones.count(1), c.target.panel == SelectionType::zonesConfig ? 0u : 1u);
        EXPECT_TRUE(hasRole(find(QString::fromLatin1(c.treeRow)), "active"));

        QWidget* field = at(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // Only line edits are checked for selected text; other fields, such as the isRgb box, only
        // for focus. The non-empty check keeps an empty field from meeting the selection check
        // trivially.
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            EXPECT_FALSE(edit->text().isEmpty());
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        // Both scroll positions are awaited, not checked at once.
        EXPECT_TRUE(waitUntil([&] { return wholeInView(field, "mainContent"); }));
        EXPECT_TRUE(
            waitUntil([&] { return wholeInView(find(QString::fromLatin1(c.treeRow)), "sidebarContent"); }));
    }
    // No case, nor all of them in a row, may leave the workspace changed.
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
}

TEST_F(FieldJumpTest, AFieldThatIsNoLongerThereLeavesThePanelShownAndTheFocusWhereItWas) {
    const struct {
        const char* what;
        FieldTarget target;
        const char* panel;
    } cases[] = {
        {"a light beyond the list", FieldTarget::deviceField(1, SelectionType::lights, 40, "name"),
         "lightsPanel"},
        {"a source beyond the sources", FieldTarget::sourceField(1, 0, 2, "name"), "videoPanel"},
        {"a member no field edits", FieldTarget::zoneField(1, "devices"), "zonePanel"},
        {"a registry entry gone", FieldTarget::registryField(987654, "name"), "zoneRegistryPanel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike the test above, zone 1 is not closed here, so it may still be open from an
        // earlier case.
        root->workspace().selectItem(Selection{SelectionType::zone, 2});
        find("treeZoneRow_2")->setFocus();
        // The jump fails, yet the panel of the target's kind is still expected to be shown.
        EXPECT_FALSE(editor->goTo(c.target));
        EXPECT_TRUE(shown(QString::fromLatin1(c.panel)));
        // (The tree's row is made again when the zone opens, under its name.)
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("treeZoneRow_2"));
    }
    // A failed jump must not mark anything as changed either.
    EXPECT_FALSE(root->workspace().state().hasUnsavedChanges);
}

} // namespace
} // namespace norel::ui::test
