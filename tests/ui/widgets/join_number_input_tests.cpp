// The join-number input on its own: what typed text stands for, how values
// show, the warning style and marker, and the step keys.
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/join_number_input.h"
#include "ui/widgets/panel_data.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace norel::ui {
namespace {

// Pairs typed text with the value it must yield; nullptr stands for Json null.
struct TextCase {
    const char* text;
    Json value;
};

// The input has no parent and shows as its own window. Every valueEdited is appended to values in
// order, so tests read the latest edit with values.back().
class JoinNumberInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input = std::make_unique<JoinNumberInput>(QStringLiteral("Power ON"), JoinNumberInput::Options{},
                                                  nullptr);
        QObject::connect(input.get(), &JoinNumberInput::valueEdited,
                         [this](const Json& value) { values.push_back(value); });
        input->resize(200, 70);
        input->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(input.get()));
    }
    // warningShown requires both the field's "warning" role and a visible marker; noWarningShown
    // requires neither. A conflict alone, with the role and no marker, satisfies neither helper.
    bool warningShown() const {
        auto* marker = input->findChild<QLabel*>(QStringLiteral("marker"));
        return hasRole(input->field(), QStringLiteral("warning")) && marker && marker->isVisible();
    }
    bool noWarningShown() const {
        auto* marker = input->findChild<QLabel*>(QStringLiteral("marker"));
        return !hasRole(input->field(), QStringLiteral("warning")) && (!marker || !marker->isVisible());
    }

    std::unique_ptr<JoinNumberInput> input;
    std::vector<Json> values;
};

TEST(JoinText, LeadingIntegerIsTheValue) {
    const TextCase cases[] = {
        {"12", 12},      {"1.9", 1},       {"-3", -3},
        {"", nullptr},   {"abc", nullptr}, {"0", 0},
        {"-0", 0},       {"-", nullptr},   {"-5", -5},
        {"007", 7},      {"12abc", 12},    {" 12", nullptr},
        {"+4", nullptr}, {"--1", nullptr}, {"9223372036854775807", 9223372036854775807LL},
    };
    // Only an optional minus followed by digits at the very start counts. "1.9" gives 1, "12abc"
    // gives 12, "007" gives 7 and "-0" gives 0. A leading space, "+", "--", a lone "-" or empty
    // text give null.
    for (const auto& c : cases)
        EXPECT_EQ(joinValueFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(JoinText, ANumberBeyond64BitsIsOutOfRangeNotTheNearestThatFits) {
    struct RangeCase {
        const char* text;
        bool outOfRange;
    };
    const RangeCase cases[] = {
        {"9223372036854775807", false},     {"-9223372036854775808", false},
        {"9223372036854775808", true},      {"-9223372036854775809", true},
        {"99999999999999999999", true},     {"99999999999999999999.5", true},
        {"00000000000000000000012", false}, {"abc", false},
    };
    for (const auto& c : cases) {
        // Both int64 bounds read back in range; one past either bound is flagged. An overflowing
        // integer part stays flagged even with a fraction after it. Leading zeros do not add to
        // the magnitude, and text with no number is not out of range.
        const LeadingInteger read = readLeadingIntegerChecked(c.text);
        EXPECT_EQ(read.outOfRange, c.outOfRange) << c.text;
        if (c.outOfRange) {
            // An out-of-range number yields no value at all, from the checked and the unchecked
            // reader alike, rather than being clamped.
            EXPECT_FALSE(read.value) << c.text;
            EXPECT_FALSE(readLeadingInteger(c.text)) << c.text;
        }
    }
}

TEST_F(JoinNumberInputTest, TypedTextReachesTheOwnerAsAValue) {
    const TextCase cases[] = {{"12", 12}, {"1.9", 1}, {"-3", -3}, {"abc", nullptr}, {"0", 0}, {"-5", -5}};
    for (const auto& c : cases) {
        values.clear();
        input->field()->setFocus();
        input->field()->selectAll();
        // keyClicks types one character at a time and each edit may emit. Only the last value is
        // checked, for example 1 for "1.9".
        QTest::keyClicks(input->field(), QString::fromLatin1(c.text));
        ASSERT_FALSE(values.empty()) << c.text;
        EXPECT_EQ(values.back(), c.value) << c.text;
    }
    // Deleting everything gives null.
    values.clear();
    input->field()->selectAll();
    // Clearing the whole text emits exactly once, with null.
    QTest::keyClick(input->field(), Qt::Key_Delete);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(values.back().is_null());
}

TEST_F(JoinNumberInputTest, ValuesShowInDecimalAndNullCarriesTheWarning) {
    input->setValue(Json(12));
    EXPECT_EQ(input->field()->text(), QStringLiteral("12"));
    EXPECT_TRUE(noWarningShown());

    input->setValue(Json(0));
    EXPECT_EQ(input->field()->text(), QStringLiteral("0"));
    EXPECT_TRUE(noWarningShown());

    // Null shows as empty text with the "ID" placeholder and brings the warning.
    input->setValue(Json());
    EXPECT_EQ(input->field()->text(), QString());
    EXPECT_EQ(input->field()->placeholderText(), QStringLiteral("ID"));
    EXPECT_TRUE(warningShown());

    // The owner's flag decides when given.
    input->setValue(Json(4), true);
    EXPECT_TRUE(warningShown());
    input->setValue(Json(), false);
    EXPECT_TRUE(noWarningShown());
}

TEST_F(JoinNumberInputTest, AConflictTakesTheWarningStyleQuietlyWithItsTooltip) {
    const QString uses = QStringLiteral("<p>Join 5 also used by:<br>• Cuisine › 🪟 Store › up</p>");
    const auto marker = [this] { return input->findChild<QLabel*>(QStringLiteral("marker")); };
    // A conflict sets the warning role and the tooltip but not the marker, because the value is
    // present.
    input->setValue(Json(5));
    input->setConflict(uses);
    EXPECT_TRUE(hasRole(input->field(), QStringLiteral("warning")));
    EXPECT_TRUE(input->hasWarning());
    EXPECT_TRUE(!marker() || !marker()->isVisible()); // nothing is missing
    EXPECT_EQ(input->field()->toolTip(), uses);

    // Emptied, the value is missing as well: the marker comes, the tooltip
    // stays while the owner says so.
    input->setValue(Json());
    ASSERT_NE(marker(), nullptr);
    EXPECT_TRUE(marker()->isVisible());
    // Clearing the conflict removes its tooltip, but the warning for the missing value remains.
    input->setConflict({});
    EXPECT_TRUE(warningShown());
    EXPECT_EQ(input->field()->toolTip(), QString());

    input->setValue(Json(6));
    EXPECT_TRUE(noWarningShown());

    // A number the field refuses says so first; the conflict's text comes back after.
    input->setConflict(uses);
    input->field()->setFocus();
    input->field()->selectAll();
    // Text too large for 64 bits replaces the conflict tooltip with another text. Typing a valid
    // "6" brings the conflict text back.
    QTest::keyClicks(input->field(), QStringLiteral("99999999999999999999"));
    EXPECT_NE(input->field()->toolTip(), uses);
    input->field()->selectAll();
    QTest::keyClicks(input->field(), QStringLiteral("6"));
    EXPECT_EQ(input->field()->toolTip(), uses);
}

TEST_F(JoinNumberInputTest, TextThatAlreadyMeansTheValueIsLeftAsTyped) {
    input->field()->setFocus();
    QTest::keyClicks(input->field(), QStringLiteral("1.9"));
    input->field()->setCursorPosition(1);
    // The text "1.9" already means 1, so setting 1 keeps the text and the cursor where the user
    // left them.
    input->setValue(Json(1));
    EXPECT_EQ(input->field()->text(), QStringLiteral("1.9"));
    EXPECT_EQ(input->field()->cursorPosition(), 1);

    input->field()->selectAll();
    QTest::keyClicks(input->field(), QStringLiteral("-"));
    // The same rule keeps a lone "-", which reads as null, so typing 5 after it gives -5.
    input->setValue(Json()); // "-" stands for null: typing -5 must stay possible
    EXPECT_EQ(input->field()->text(), QStringLiteral("-"));
    QTest::keyClicks(input->field(), QStringLiteral("5"));
    EXPECT_EQ(values.back(), Json(-5));

    // A value from elsewhere replaces the text.
    input->setValue(Json(42));
    EXPECT_EQ(input->field()->text(), QStringLiteral("42"));
}

TEST_F(JoinNumberInputTest, StepKeysStopAtZeroWhileTypingDoesNot) {
    input->field()->setFocus();
    // From empty, Up gives 1. The two Downs then stop at 0 instead of reaching -1.
    QTest::keyClick(input->field(), Qt::Key_Up);
    EXPECT_EQ(input->field()->text(), QStringLiteral("1"));
    EXPECT_EQ(values.back(), Json(1));
    QTest::keyClick(input->field(), Qt::Key_Down);
    QTest::keyClick(input->field(), Qt::Key_Down);
    EXPECT_EQ(input->field()->text(), QStringLiteral("0"));
    EXPECT_EQ(values.back(), Json(0));

    input->field()->selectAll();
    QTest::keyClicks(input->field(), QStringLiteral("-5"));
    EXPECT_EQ(values.back(), Json(-5));
    // From a typed -5, Up jumps straight to 0 rather than -4: stepping clamps to zero.
    QTest::keyClick(input->field(), Qt::Key_Up);
    EXPECT_EQ(input->field()->text(), QStringLiteral("0"));
    EXPECT_EQ(values.back(), Json(0));

    // A step is one undoable edit.
    QTest::keyClick(input->field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(input->field()->text(), QStringLiteral("-5"));
}

TEST(JoinNumberInputVariants, CompactInputsHaveNoMarker) {
    // Built with Options {false, true}, the input carries the "compact" and "crestron-input-group"
    // roles and never creates a marker, yet the field still gains and loses the warning role with
    // null and non-null values.
    JoinNumberInput compact(QStringLiteral("⬆️ Up"), {false, true}, nullptr);
    EXPECT_TRUE(hasRole(&compact, QStringLiteral("compact")));
    EXPECT_TRUE(hasRole(&compact, QStringLiteral("crestron-input-group")));
    EXPECT_EQ(compact.findChild<QLabel*>(QStringLiteral("marker")), nullptr);
    compact.setValue(Json());
    EXPECT_TRUE(hasRole(compact.field(), QStringLiteral("warning")));
    compact.setValue(Json(3));
    EXPECT_FALSE(hasRole(compact.field(), QStringLiteral("warning")));
}

} // namespace
} // namespace norel::ui
