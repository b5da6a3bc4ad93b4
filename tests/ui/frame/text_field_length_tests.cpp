// A text field shows and keeps any text a file holds or the user pastes,
// however long: nothing is cut at a length limit of the field.
#include "model/document_writer.h"
#include "support/frame_fixture.h"
#include "support/ui_driver.h"
#include "ui/widgets/number_field.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace norel::ui::test {
namespace {

using TextFieldLengthTest = FrameTest;

// Longer than the 32,767 characters a line edit keeps by default. The zone's
// name gives the filename "Salon" whatever the dots, so no file moves.
constexpr int kLong = 40000;
const std::string kStored = "Salon" + std::string(kLong - 5, '.');

// Every text member of the zone holds kStored.
std::string longZone() {
    const std::string s = '"' + kStored + '"';
    const std::string light =
        R"({"name": )" + s +
        R"(, "is_rgb": false, "commands": {"digital": {"power_on": 1, "power_off": 2}}})";
    const std::string source =
        R"({"id": 1, "name": )" + s + R"(, "icon": )" + s + R"(, "show_keypad": false})";
    return R"({"zone_id": 1, "room_name": )" + s + R"(, "ws_url": )" + s + R"(, "devices": {"lights": [)" +
           light + R"(], "light_presets": [{"name": )" + s + R"(, "join_id": 3, "icon": )" + s +
           R"(}], "blinds": [{"name": )" + s +
           R"(, "commands": {"digital": {"up": 4}}}], "audio_zones": [{"name": )" + s +
           R"(, "commands": {}}], "video_zones": [{"name": )" + s +
           R"(, "commands": {"ushort": {"source_select": 5}}, "sources": [)" + source +
           R"(]}], "hvac": [{"name": )" + s + R"(, "commands": {}}], "global": {"commands": {}}}})";
}

// The project as the workspace would write it.
std::string projectText(const Workspace& workspace) {
    const WorkspaceState& state = workspace.state();
    std::string text = writeDocument(*state.zonesConfig);
    for (const auto& [id, zone] : state.loadedZones)
        if (zone->data)
            text += writeDocument(*zone->data);
    return text;
}

bool holdsMember(const Workspace& workspace, const QString& value) {
    return projectText(workspace).find('"' + value.toStdString() + '"') != std::string::npos;
}

// The fields of the shown view that take text (number fields take numbers).
std::vector<QLineEdit*> textFields(QWidget* view) {
    std::vector<QLineEdit*> fields;
    for (QLineEdit* field : view->findChildren<QLineEdit*>())
        if (field->isVisible() && !field->isReadOnly() && !qobject_cast<NumberField*>(field))
            fields.push_back(field);
    return fields;
}

TEST_F(TextFieldLengthTest, EveryTextFieldShowsAndKeepsALongText) {
    writeRegistry(R"({ "id": 1, "name": ")" + kStored + R"(", "filename": "Salon", "icon": ")" + kStored +
                  R"(" })");
    dir.write("Salon.json", longZone());
    openProject();
    Workspace& workspace = root->workspace();
    int pastes = 0;
    for (const SelectionType type :
         {SelectionType::zonesConfig, SelectionType::zone, SelectionType::lights, SelectionType::lightPresets,
          SelectionType::blinds, SelectionType::audio, SelectionType::video, SelectionType::hvac}) {
        workspace.selectItem(type == SelectionType::zonesConfig ? Selection{type, std::nullopt}
                                                                : Selection{type, ZoneId{1}});
        QCoreApplication::processEvents();
        QWidget* content = find(QStringLiteral("mainContent"));
        ASSERT_NE(content, nullptr);
        const std::vector<QLineEdit*> fields = textFields(content);
        ASSERT_FALSE(fields.empty()) << selectionName(type);
        for (QLineEdit* field : fields) {
            SCOPED_TRACE(norel::test::ui_driver::describe(field).toStdString());
            const bool filename = field->objectName() == QStringLiteral("zoneFilenameField");
            // The stored text shows whole.
            EXPECT_TRUE(field->text() == QString::fromStdString(filename ? std::string("Salon") : kStored))
                << field->text().size() << " characters shown";
            field->setFocus(Qt::MouseFocusReason);
            if (!filename) {
                // One Backspace at its end removes one letter, not the rest.
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClick(field, Qt::Key_Backspace);
                EXPECT_EQ(field->text().size(), kLong - 1);
                EXPECT_TRUE(holdsMember(workspace, field->text()));
            }
            // A pasted text of 40,000 letters is kept whole.
            QString pasted = QString::fromStdString(kStored);
            pasted[5 + pastes++] = QLatin1Char('-');
            QApplication::clipboard()->setText(pasted);
            field->selectAll();
            QTest::keySequence(field, QKeySequence::Paste);
            QCoreApplication::processEvents();
            EXPECT_TRUE(field->text() == pasted) << field->text().size() << " characters kept";
            if (filename)
                field->setText(QStringLiteral("Salon")); // a name the disk takes, for when the field is left
            else
                EXPECT_TRUE(holdsMember(workspace, pasted));
        }
    }
    EXPECT_EQ(pastes, 14); // every text field of the views
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(workspace.state().error.has_value()) << *workspace.state().error;
}

} // namespace
} // namespace norel::ui::test
