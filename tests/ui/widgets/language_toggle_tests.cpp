/*
 * Tests the language toggle button against the shared text catalogue. The fixture starts the
 * catalogue in French with an empty in-memory preference store and a French system locale. It then
 * shows a window holding two toggles and a save button whose text is rebuilt on every
 * languageChanged signal. The first test clicks one toggle and checks that the language, the
 * stored preference and every view follow, then re-initialises the catalogue as a restart would
 * and clicks back. The second test checks the toggle's roles, cursor and font, and how much the
 * language role adds to its size hint. TearDown puts the catalogue back so the next test starts
 * from French.
 */
#include "support/memory_preferences.h"
#include "support/test_text.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/language_toggle.h"

#include <QFont>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace norel::ui {
namespace {

// Reads the bytes as UTF-8, so the expected texts with emoji and accented letters compare as the
// catalogue's QStrings do.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class LanguageToggleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The catalogue is a shared singleton, so the language is forced first and an earlier test
        // cannot leave a different starting language behind.
        TextCatalogue::instance().setLanguage(Language::French);
        TextCatalogue::instance().initialise(store, u8("fr-FR"));
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        welcome = new LanguageToggleButton(&window);
        header = new LanguageToggleButton(&window);
        save = new QPushButton(&window);
        layout->addWidget(welcome);
        layout->addWidget(header);
        layout->addWidget(save);
        // A view that draws its texts again on each change of language.
        QObject::connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, save,
                         [this] { save->setText(t("header.save")); });
        // The connection only fires on later changes, so the first text is set by hand.
        save->setText(t("header.save"));
        window.show();
        // A fatal failure here stops the test body, so the clicks below only run on a window that
        // is actually exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        // The catalogue is detached before the fixture's store member goes away at the end of the
        // test.
        TextCatalogue::instance().detachPreferenceStore();
        TextCatalogue::instance().setLanguage(Language::French);
    }

    // Its values map is read and written directly, both to check what the catalogue saved and to
    // seed a remembered choice.
    test::MemoryPreferences store;
    QWidget window;
    LanguageToggleButton* welcome = nullptr;
    LanguageToggleButton* header = nullptr;
    QPushButton* save = nullptr;
};

TEST_F(LanguageToggleTest, PressingSwitchesTheLanguageEverywhereAndRemembersIt) {
    EXPECT_EQ(welcome->text(), u8("\U0001F1EC\U0001F1E7 EN"));
    EXPECT_EQ(welcome->toolTip(), u8("Switch to English"));
    EXPECT_EQ(save->text(), u8("\U0001F4BE Sauvegarder"));
    // With no remembered choice, initialising from the system locale alone writes nothing to the
    // store.
    EXPECT_TRUE(store.values.empty());

    // The click goes to the second toggle, yet both toggles must change, since each one follows
    // the catalogue rather than its own click.
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(TextCatalogue::instance().language(), Language::English);
    EXPECT_EQ(store.values[kLanguagePreferenceKey], "en");
    EXPECT_EQ(save->text(), u8("\U0001F4BE Save"));
    for (LanguageToggleButton* button : {welcome, header}) {
        EXPECT_EQ(button->text(), u8("\U0001F1EB\U0001F1F7 FR"));
        EXPECT_EQ(button->toolTip(), u8("Passer en Fran\u00E7ais"));
    }

    // A restart reads the remembered choice, whatever the system says.
    TextCatalogue::instance().setLanguage(Language::French);
    // The saved value goes back to English while the catalogue sits in French, so only a read of
    // the store can explain the English result below.
    store.values[kLanguagePreferenceKey] = "en";
    TextCatalogue::instance().initialise(store, u8("fr-FR"));
    // The catalogue is in English, so the toggle offers French.
    EXPECT_EQ(welcome->text(), u8("\U0001F1EB\U0001F1F7 FR"));

    QTest::mouseClick(welcome, Qt::LeftButton);
    EXPECT_EQ(TextCatalogue::instance().language(), Language::French);
    EXPECT_EQ(store.values[kLanguagePreferenceKey], "fr");
    EXPECT_EQ(header->text(), u8("\U0001F1EC\U0001F1E7 EN"));
    EXPECT_EQ(save->text(), u8("\U0001F4BE Sauvegarder"));
}

TEST_F(LanguageToggleTest, IsASmallLanguageButtonWhoseLanguageRoleWins) {
    EXPECT_EQ(welcome->property("role").toStringList(), test::strings({"btn", "btn-small", "btn-language"}));
    EXPECT_EQ(welcome->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(welcome->font().pixelSize(), 12);

    // The same text with the small role alone: the language role adds 2 px
    // of padding on each side and a 1 px frame.
    QPushButton small(welcome->text(), &window);
    setRoles(&small, {QStringLiteral("btn"), QStringLiteral("btn-small")});
    small.ensurePolished();
    // Width: the language role's horizontal padding is 10 px against the small role's 8 px, 2 px
    // more on each side, giving 4 px; a 1 px frame on each side adds 2 more, for 6 px in all.
    EXPECT_EQ(welcome->sizeHint().width() - small.sizeHint().width(), 2 * (10 - 8) + 2);
    // Height: the same rule with vertical padding of 6 px against 4 px gives 2 * 2 + 2 = 6 px.
    EXPECT_EQ(welcome->sizeHint().height() - small.sizeHint().height(), 2 * (6 - 4) + 2);
}

} // namespace
} // namespace norel::ui
