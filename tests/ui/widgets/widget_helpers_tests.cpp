// The shared helpers: reading a registry entry's id, and catalogue texts
// bound to widgets following the language.
#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace norel::ui {
namespace {

// An entry as JSON text, and the id it must yield, or none.
struct IdCase {
    const char* entry;
    std::optional<ZoneId> id;
};

// The views read ids as the workspace does: a view never acts on an entry under
// another entry's id.
TEST(EntryId, WholeNumbersAreIdsAndAnythingElseIsNone) {
    // Only an integer-valued number counts, and 3.0 gives 3; fractions, values too large, strings,
    // null, booleans, a missing key and documents that are not objects give none.
    const IdCase cases[] = {
        {R"({"id": 3})", 3},
        {R"({"id": 0})", 0},
        {R"({"id": -4})", -4},
        {R"({"id": 2.7})", {}},
        {R"({"id": 3.0})", 3},
        {R"({"id": 1e30})", {}},
        {R"({"id": 18446744073709551615})", {}},
        {R"({"id": "3"})", {}},
        {R"({"id": null})", {}},
        {R"({"id": true})", {}},
        {R"({"name": "A"})", {}},
        {R"([3])", {}},
        {R"("id")", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryId(Json::parse(c.entry)), c.id) << c.entry;
}

// The catalogue is shared, so each test starts and ends in French whatever the previous test left.
class BoundTextTest : public ::testing::Test {
  protected:
    void SetUp() override { TextCatalogue::instance().setLanguage(Language::French); }
    void TearDown() override { TextCatalogue::instance().setLanguage(Language::French); }
};

TEST_F(BoundTextTest, RetranslateSetsEveryBoundTextOfTheViewAgain) {
    QWidget view;
    auto* label = makeLabel({}, "form-label", &view);
    // The prefix goes in front of the translated text and is kept on each retranslation.
    bindText(label, "common.delete", QStringLiteral("🗑️ "));
    auto* button = makeButton({}, "btn", &view);
    bindText(button, "common.yes");
    bindToolTip(button, "common.delete");
    auto* field = makeTextField({}, &view);
    bindPlaceholder(field, "form.namePlaceholder");
    // Set with a literal rather than bound, so retranslating must leave it alone.
    auto* unbound = makeLabel(QStringLiteral("12 lumières"), "", &view);

    // Bound texts show at once.
    EXPECT_EQ(label->text(), QStringLiteral("🗑️ Supprimer"));
    EXPECT_EQ(button->text(), QStringLiteral("Oui"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Supprimer"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Ex: Salon"));

    TextCatalogue::instance().setLanguage(Language::English);
    // Nothing changes until the view is retranslated; then everything bound does.
    EXPECT_EQ(button->text(), QStringLiteral("Oui"));
    // retranslate walks the view and sets every bound text, tooltip and placeholder again from the
    // current language.
    retranslate(&view);
    EXPECT_EQ(label->text(), QStringLiteral("🗑️ Delete"));
    EXPECT_EQ(button->text(), QStringLiteral("Yes"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("E.g.: Living Room"));
    EXPECT_EQ(unbound->text(), QStringLiteral("12 lumières"));
}

TEST_F(BoundTextTest, RolesOfAWidgetNotYetShownWaitForItsFirstPolish) {
    QWidget view;
    auto* label = makeLabel({}, "card-title text-muted", &view);
    EXPECT_EQ(label->property("role").toStringList(), (QStringList{"card-title", "text-muted"}));
    // Setting a role twice keeps a single entry.
    setRole(label, QStringLiteral("error"), true);
    setRole(label, QStringLiteral("error"), true);
    setRole(label, QStringLiteral("text-muted"), false);
    EXPECT_EQ(label->property("role").toStringList(), (QStringList{"card-title", "error"}));
    // The label was never polished, so the role changes so far only touched the property.
    EXPECT_FALSE(label->testAttribute(Qt::WA_WState_Polished));

    view.ensurePolished();
    // After polishing, setRole still adds the role to the end of the list.
    setRole(label, QStringLiteral("warning"), true);
    EXPECT_EQ(label->property("role").toStringList(), (QStringList{"card-title", "error", "warning"}));
}

} // namespace
} // namespace norel::ui
