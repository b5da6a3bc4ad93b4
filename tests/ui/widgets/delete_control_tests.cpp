// The delete control on its own: what it tells its owner, and the two kinds
// of confirmation it opens.
#include "ui/text/text_catalogue.h"
#include "ui/widgets/delete_control.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace norel::ui {
namespace {

// Both SetUp and TearDown select French, so the button texts below match, and any language change
// made in a case never reaches the next one.
class DeleteControlTest : public ::testing::Test {
  protected:
    void SetUp() override { TextCatalogue::instance().setLanguage(Language::French); }
    void TearDown() override { TextCatalogue::instance().setLanguage(Language::French); }

    // A window of its own for each case.
    void newWindow() {
        // Replacing the pointer destroys the previous window and, with it, the previous case's
        // control.
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        layout = new QVBoxLayout(window.get());
    }
    void show() {
        window->show();
        // Waiting for exposure lets isVisible and the mouse clicks below behave as they would on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Refuses a null or hidden widget, so a click never reaches something a user could not press.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

TEST_F(DeleteControlTest, TheRowOpensInPlaceOfTheButtonAndTellsEachAnswer) {
    struct Case {
        bool question;
        DeleteControl::Names names;
    };
    // The first case keeps the default Names and shows a question. The second passes its own
    // object names and shows no question.
    const Case cases[] = {{true, {}}, {false, {"sourceDeleteButton", "sourceConfirmYes", "sourceConfirmNo"}}};
    for (const Case& c : cases) {
        newWindow();
        auto* control = new DeleteControl(c.question, c.names, window.get());
        layout->addWidget(control);
        show();
        QSignalSpy requested(control, &DeleteControl::requested);
        QSignalSpy confirmed(control, &DeleteControl::confirmed);
        QSignalSpy cancelled(control, &DeleteControl::cancelled);

        // The row is made the first time it opens.
        EXPECT_EQ(find("deleteConfirm"), nullptr);
        // Pressing the button only emits requested; the control stays closed until its owner calls
        // setConfirmOpen.
        click(find(c.names.button));
        EXPECT_EQ(requested.count(), 1);
        EXPECT_FALSE(control->isConfirmOpen()); // the owner decides

        control->setConfirmOpen(true);
        EXPECT_FALSE(find(c.names.button)->isVisible());
        EXPECT_TRUE(find("deleteConfirm")->isVisible());
        EXPECT_EQ(find<QPushButton>(c.names.yes)->text(), QStringLiteral("Oui"));
        EXPECT_EQ(find<QPushButton>(c.names.no)->text(), QStringLiteral("Non"));
        auto* question = find<QLabel>("confirmText");
        // The "confirmText" label exists only when the control was built with a question.
        EXPECT_EQ(question != nullptr, c.question);
        if (question) {
            EXPECT_EQ(question->text(), QStringLiteral("Supprimer ?"));
        }

        // Answering does not close the row: "yes" is still visible after "no" was clicked. Only
        // setConfirmOpen(false) closes it.
        click(find(c.names.no));
        EXPECT_EQ(cancelled.count(), 1);
        click(find(c.names.yes));
        EXPECT_EQ(confirmed.count(), 1);

        control->setConfirmOpen(false);
        EXPECT_TRUE(find(c.names.button)->isVisible());
        EXPECT_FALSE(find("deleteConfirm")->isVisible());
    }
}

TEST_F(DeleteControlTest, AWarningBlockTakesThePlaceOfTheWholeControl) {
    newWindow();
    auto* control = new DeleteControl(
        false, {"zoneDeleteButton", "deleteConfirmButton", "deleteCancelButton"}, window.get());
    layout->addWidget(control);
    auto* content = new QLabel(QStringLiteral("content"), window.get());
    layout->addWidget(content);
    // The block is given the window as parent, not the control, so it can show while the control
    // itself is hidden. Its keys map in order to the title, the no button and the yes button.
    QFrame* block = control->makeWarningBlock(
        {"zonesConfig.deleteConfirm", "zonesConfig.cancelButton", "zonesConfig.deleteButton"}, window.get());
    layout->addWidget(block);
    show();
    QSignalSpy confirmed(control, &DeleteControl::confirmed);
    QSignalSpy cancelled(control, &DeleteControl::cancelled);

    EXPECT_EQ(block->objectName(), QStringLiteral("deleteWarning"));
    EXPECT_EQ(block->parentWidget(), window.get());
    EXPECT_FALSE(block->isVisible());
    // A control that uses a warning block never builds the inline row, before or after opening.
    EXPECT_EQ(find("deleteConfirm"), nullptr);

    control->setConfirmOpen(true);
    EXPECT_TRUE(block->isVisible());
    // Opening swaps the two: the block shows and the whole control hides.
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(find("deleteConfirm"), nullptr); // no row besides the block
    EXPECT_EQ(find<QLabel>("deleteWarningTitle")->text(), QString::fromUtf8("⚠️ Supprimer cette zone ?"));
    // warningText hands the owner the block's own label, so the owner can set the message.
    EXPECT_EQ(control->warningText(), find<QLabel>("deleteWarningText"));
    EXPECT_EQ(control->noButton()->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(control->yesButton()->text(), QString::fromUtf8("🗑️ Supprimer définitivement"));

    // The block's answers are still emitted through the control's signals while the control is
    // hidden.
    click(control->noButton());
    EXPECT_EQ(cancelled.count(), 1);
    click(control->yesButton());
    EXPECT_EQ(confirmed.count(), 1);

    // Closing gives the control its place back and hides the block again.
    control->setConfirmOpen(false);
    EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(block->isVisible());
}

} // namespace
} // namespace norel::ui
