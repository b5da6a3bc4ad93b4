/*
 * Checks the text catalogue against its tables and its public calls. It tests that the French and
 * English tables line up key for key, that lookups return exact strings with emoji selectors and
 * accents, how placeholders are filled, and how missing keys fall back. It also checks how the
 * delete warning becomes rich text and how the starting language is picked from a stored
 * preference and the system locale. The catalogue is one shared instance, so the fixture resets it
 * to French with no preference store around every test; a language left over would change later
 * lookups.
 */
#include "support/memory_preferences.h"
#include "support/test_text.h"
#include "ui/text/text_catalogue.h"

#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norel::ui {
namespace {

// Expected texts are written as UTF-8 literals with escapes, so they must be decoded as UTF-8 to
// compare equal with what the catalogue returns.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Detaching first means the setLanguage call just after cannot write into a store left
        // attached by an earlier test, since an attached store receives every language change.
        TextCatalogue::instance().detachPreferenceStore();
        TextCatalogue::instance().setLanguage(Language::French);
    }
    void TearDown() override {
        TextCatalogue::instance().detachPreferenceStore();
        TextCatalogue::instance().setLanguage(Language::French);
    }
    // Sets the language on the shared instance and looks the key up in it; the language stays set
    // until the next setLanguage or TearDown, so each check names its own language.
    QString in(Language language, const char* key,
               std::initializer_list<std::pair<const char*, QString>> params = {}) {
        TextCatalogue::instance().setLanguage(language);
        return t(key, params);
    }
};

TEST_F(CatalogueTest, BothLanguagesHoldTheSameKeysInTheSameOrder) {
    const auto french = catalogueTable(Language::French);
    const auto english = catalogueTable(Language::English);
    // Both tables are checked index by index below, so they must have the same length; adding or
    // removing an entry in both tables changes this count.
    ASSERT_EQ(french.size(), 169u);
    ASSERT_EQ(english.size(), 169u);
    QSet<QString> keys;
    QStringList namespaces;
    for (std::size_t i = 0; i < french.size(); ++i) {
        EXPECT_STREQ(french[i].key, english[i].key) << "at " << i;
        const QString key = QString::fromLatin1(french[i].key);
        EXPECT_FALSE(keys.contains(key)) << "twice: " << french[i].key;
        keys.insert(key);
        // Each key is "namespace.name" with exactly one dot, so section 0 is always the namespace.
        EXPECT_EQ(key.count(u'.'), 1) << french[i].key;
        const QString space = key.section(u'.', 0, 0);
        // The list keeps namespaces in first-seen order, so the expected list checks the order of
        // the groups in the table, not just which ones exist.
        if (!namespaces.contains(space))
            namespaces.append(space);
        EXPECT_FALSE(QString::fromUtf8(french[i].text).isEmpty()) << french[i].key;
        EXPECT_FALSE(QString::fromUtf8(english[i].text).isEmpty()) << english[i].key;
    }
    EXPECT_EQ(namespaces, test::strings({"app",   "welcome", "sidebar",    "header",       "zonesConfig",
                                         "form",  "zone",    "lights",     "presets",      "blinds",
                                         "audio", "video",   "hvac",       "global",       "common",
                                         "toast", "errors",  "diskChange", "saveQuestion", "closeQuestion",
                                         "about", "loading", "search",     "joins"}));
}

TEST_F(CatalogueTest, TextsKeepTheirEmojiSelectorsAndAccents) {
    struct Case {
        const char* key;
        Language language;
        const char* expected;
    };
    // Each case compares the whole string, so a dropped U+FE0F selector after a symbol or an
    // accent stored in another form makes the texts unequal.
    const Case cases[] = {
        {"zonesConfig.title", Language::French, "\u2699\uFE0F zones.config.json"},
        {"zonesConfig.deleteConfirm", Language::English, "\u26A0\uFE0F Delete this zone?"},
        {"zonesConfig.deleteConfirm", Language::French, "\u26A0\uFE0F Supprimer cette zone ?"},
        {"zonesConfig.deleteButton", Language::French, "\U0001F5D1\uFE0F Supprimer d\u00E9finitivement"},
        {"hvac.title", Language::English, "\u2744\uFE0F HVAC"},
        {"hvac.addHvac", Language::French, "\u2744\uFE0F Ajouter un HVAC"},
        {"header.save", Language::English, "\U0001F4BE Save"},
        {"header.save", Language::French, "\U0001F4BE Sauvegarder"},
        {"header.unsavedChanges", Language::French, "\u25CF Modifications non sauvegard\u00E9es"},
        {"welcome.openProject", Language::French, "\U0001F4C2 Ouvrir un projet"},
        {"welcome.newProject", Language::English, "\u2728 New project"},
        {"blinds.addBlind", Language::English, "\U0001FA9F Add blind"},
        {"zonesConfig.cancel", Language::French, "\u2715 Annuler"},
        {"toast.saved", Language::French, "\u2705 Projet sauvegard\u00E9 !"},
        {"common.selectElement", Language::French,
         "S\u00E9lectionnez un \u00E9l\u00E9ment dans l'arborescence"},
        {"presets.emptyHint", Language::English,
         "Presets allow you to create scenes like \"Morning\", \"Evening\", \"Night\"..."},
        {"form.iconSuggestions", Language::French,
         "Quelques ic\u00F4nes : house.fill, sofa.fill, bed.double.fill, fork.knife, desktopcomputer, "
         "tv.fill"},
        {"global.powerOn", Language::English, "Global Power ON"},
        {"sidebar.errors", Language::French, "erreur(s)"},
        {"video.keypad", Language::French, "Pav\u00E9 num\u00E9rique"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(in(c.language, c.key), u8(c.expected)) << c.key;
}

TEST_F(CatalogueTest, PlaceholdersAreFilledVerbatimInBothLanguages) {
    EXPECT_EQ(in(Language::French, "zonesConfig.zonesCount", {{"count", QString::number(1)}}),
              u8("1 zone(s) configur\u00E9e(s)"));
    EXPECT_EQ(in(Language::English, "zonesConfig.zonesCount", {{"count", QString::number(3)}}),
              u8("3 zone(s) configured"));
    EXPECT_EQ(in(Language::French, "zonesConfig.zoneTitle", {{"id", QStringLiteral("12")}}), u8("Zone #12"));
    EXPECT_EQ(in(Language::English, "zonesConfig.zoneTitle", {{"id", QStringLiteral("12")}}), u8("Zone #12"));
    // Values go in as they are, and are never filled again.
    EXPECT_EQ(in(Language::English, "zonesConfig.zoneTitle", {{"id", QStringLiteral("<b>{{id}}</b>")}}),
              u8("Zone #<b>{{id}}</b>"));
    // Without a value the placeholder stays; an unknown name is ignored.
    EXPECT_EQ(in(Language::English, "zonesConfig.zoneTitle", {{"count", QStringLiteral("3")}}),
              u8("Zone #{{id}}"));
    // Substitution is one pass over the template: a appears twice and both become x, while b's
    // value "{{a}}" goes in as text and is not replaced, giving "x{{a}} x".
    EXPECT_EQ(fillPlaceholders(u8("{{a}}{{b}} {{a}}"), {{"a", u8("x")}, {"b", u8("{{a}}")}}), u8("x{{a}} x"));
}

TEST_F(CatalogueTest, MissingKeysFallBackToFrenchThenToTheKey) {
    const CatalogueEntry french[] = {{"a.one", "un"}, {"a.two", "deux"}};
    const CatalogueEntry english[] = {{"a.one", "one"}};
    // lookupText tries the first table, then the second, then returns the key itself.
    EXPECT_EQ(lookupText(english, french, "a.one"), u8("one"));
    EXPECT_EQ(lookupText(english, french, "a.two"), u8("deux"));
    EXPECT_EQ(lookupText(english, french, "a.three"), u8("a.three"));
    EXPECT_EQ(in(Language::English, "nowhere.toBeFound"), u8("nowhere.toBeFound"));
    // A namespace alone, with no name after it, is not a key and comes back unchanged.
    EXPECT_EQ(in(Language::French, "zonesConfig"), u8("zonesConfig"));
}

TEST_F(CatalogueTest, DeleteWarningEmphasisesTheFileNameAndShowsMarkupAsTyped) {
    struct Case {
        Language language;
        const char* filename;
        const char* shown;
        const char* emphasised;
    };
    const Case cases[] = {
        {Language::French, "salon", "Le fichier salon.json sera supprim\u00E9 d\u00E9finitivement.",
         "salon.json"},
        {Language::English, "salon", "The file salon.json will be permanently deleted.", "salon.json"},
        {Language::English, "<b>x</b>", "The file <b>x</b>.json will be permanently deleted.",
         "<b>x</b>.json"},
        {Language::French, "a</strong>&amp;<strong>b",
         "Le fichier a</strong>&amp;<strong>b.json sera supprim\u00E9 d\u00E9finitivement.",
         "a</strong>&amp;<strong>b.json"},
    };
    for (const Case& c : cases) {
        TextCatalogue::instance().setLanguage(c.language);
        const QString html = deleteWarningRichText(u8(c.filename));
        // Neither the catalogue's own markers nor a tag typed in the file name may survive as a
        // literal <strong>; in the last case the typed tags come back as plain text.
        EXPECT_FALSE(html.contains(u8("<strong>"))) << c.filename;
        QTextDocument document;
        document.setHtml(html);
        EXPECT_EQ(document.toPlainText(), u8(c.shown)) << html.toStdString();
        // Exactly the file name is bold.
        QString bold;
        // Walks every fragment of every block and joins the text of those at bold weight or
        // heavier, so any extra bold text or a bold part missing from the name shows up.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                    bold += it.fragment().text();
        EXPECT_EQ(bold, u8(c.emphasised)) << html.toStdString();

        // A rich-text label must keep the HTML exactly as given.
        QLabel label;
        label.setTextFormat(Qt::RichText);
        label.setText(html);
        EXPECT_EQ(label.text(), html);
    }
    // The plain lookup keeps the markers: it never interprets anything.
    EXPECT_TRUE(in(Language::French, "zonesConfig.deleteWarning", {{"filename", u8("x")}})
                    .contains(u8("<strong>x.json</strong>")));
}

TEST(InitialLanguage, StoredChoiceWinsThenTheSystemLanguage) {
    struct Case {
        std::optional<std::string> stored;
        const char* system;
        Language expected;
    };
    // Stored values match only in lower case: "EN" is ignored and the system decides, so en-GB
    // gives English and fr-FR French. A system locale counts as English only when it starts with
    // lower-case "en", so "EN-us" gives French, and other languages, like an empty locale, fall
    // back to French. An empty stored value also defers to the system, so "en" there gives
    // English.
    const Case cases[] = {
        {"en", "fr-FR", Language::English},
        {"fr", "en-US", Language::French},
        {"de", "en-GB", Language::English},
        {"EN", "en-GB", Language::English},
        {"EN", "fr-FR", Language::French},
        {std::nullopt, "en-GB", Language::English},
        {std::nullopt, "fr-CA", Language::French},
        {std::nullopt, "de-DE", Language::French},
        {std::nullopt, "es-ES", Language::French},
        {std::nullopt, "", Language::French},
        {"", "en", Language::English},
        {std::nullopt, "EN-us", Language::French},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initialLanguage(c.stored, u8(c.system)), c.expected)
            << (c.stored ? *c.stored : "(none)") << " / " << c.system;
}

TEST_F(CatalogueTest, StartReadsThePreferenceWithoutWritingItAndChangesWriteIt) {
    test::MemoryPreferences store;
    store.values[kLanguagePreferenceKey] = "en";
    TextCatalogue& catalogue = TextCatalogue::instance();
    QSignalSpy changed(&catalogue, &TextCatalogue::languageChanged);
    // The stored "en" wins over the system's fr-FR. Reading the preference writes nothing back,
    // and the catalogue, reset to French by the fixture, reports one change.
    catalogue.initialise(store, u8("fr-FR"));
    EXPECT_EQ(catalogue.language(), Language::English);
    EXPECT_EQ(catalogue.languageCode(), u8("en"));
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(changed.count(), 1);

    // The store stays attached after initialise, so a real change is written to it and signalled.
    catalogue.setLanguage(Language::French);
    EXPECT_EQ(store.values[kLanguagePreferenceKey], "fr");
    EXPECT_EQ(changed.count(), 2);
    // Choosing the current language again is no change.
    catalogue.setLanguage(Language::French);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CatalogueTest, UnusablePreferencesLeaveTheChoiceToTheSystemAndStayUnchanged) {
    test::MemoryPreferences unreadable;
    unreadable.failReads = true;
    TextCatalogue& catalogue = TextCatalogue::instance();
    // When reads fail, the system locale en-AU decides, giving English.
    catalogue.initialise(unreadable, u8("en-AU"));
    EXPECT_EQ(catalogue.language(), Language::English);

    test::MemoryPreferences foreign;
    foreign.values[kLanguagePreferenceKey] = "de";
    // An unknown stored "de" defers to fr-BE. The stored value is kept as it was and the store is
    // never written.
    catalogue.initialise(foreign, u8("fr-BE"));
    EXPECT_EQ(catalogue.language(), Language::French);
    EXPECT_EQ(foreign.values[kLanguagePreferenceKey], "de");
    EXPECT_EQ(foreign.writes, 0);

    // A store that cannot write still lets the language change.
    foreign.failWrites = true;
    catalogue.setLanguage(Language::English);
    EXPECT_EQ(catalogue.language(), Language::English);
    // Lookups through t follow the new language even though the write to the store failed.
    EXPECT_EQ(t("header.home"), u8("\U0001F3E0 Home"));
}

} // namespace
} // namespace norel::ui
