#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace norel {
class PreferenceStore;
}

namespace norel::ui {

enum class Language { French, English };

// The preference under which the chosen language is remembered.
inline constexpr char kLanguagePreferenceKey[] = "norel-language";

// One text of a language's table; `text` is UTF-8.
struct CatalogueEntry {
    const char* key;
    const char* text;
};

// The texts that change with the language. Values are plain text, never
// markup. French is the fallback for a key that English lacks.
class TextCatalogue : public QObject {
    Q_OBJECT
  public:
    static TextCatalogue& instance();

    Language language() const { return m_language; }
    // "fr" or "en".
    QString languageCode() const;
    // Makes `language` current, writes it to the preference store (when one
    // is attached) and emits languageChanged. Setting the current language
    // again changes nothing.
    void setLanguage(Language language);

    // Chooses the start language from the stored preference or, failing
    // that, from `systemLanguage` (a tag such as "en-US"), without writing
    // anything, and keeps `store` for the changes the user makes later. The
    // store must outlive the catalogue's use of it (see detachPreferenceStore).
    void initialise(PreferenceStore& store, const QString& systemLanguage);
    void initialise(PreferenceStore& store);
    // Forgets the store given to initialise; later changes are not remembered.
    void detachPreferenceStore();

    // The text of `key` in the current language with each {{name}}
    // placeholder replaced; the key itself when no table holds it.
    QString text(const char* key, std::initializer_list<std::pair<const char*, QString>> params = {}) const;

    // The same text as rich text for a label showing Qt::RichText: every
    // character of the text and of the values is escaped, and only the
    // <strong>…</strong> span of the table shows, as bold in the primary text
    // colour, without its markers.
    QString richText(const char* key,
                     std::initializer_list<std::pair<const char*, QString>> params = {}) const;

  signals:
    void languageChanged();

  private:
    Language m_language = Language::French;
    PreferenceStore* m_store = nullptr;
};

// Shorthand for TextCatalogue::instance().text(...).
QString t(const char* key, std::initializer_list<std::pair<const char*, QString>> params = {});

// The zone deletion warning for `filename`, ready for a rich-text label.
QString deleteWarningRichText(const QString& filename);

// Each language's table, in catalogue order.
std::span<const CatalogueEntry> catalogueTable(Language language);

// Lookup over explicit tables: `current`, then `fallback`, then the key.
QString lookupText(std::span<const CatalogueEntry> current, std::span<const CatalogueEntry> fallback,
                   const char* key, std::initializer_list<std::pair<const char*, QString>> params = {});

// Replaces each {{name}} with its value, verbatim; unknown names stay as they are.
QString fillPlaceholders(QString text, std::initializer_list<std::pair<const char*, QString>> params);

// The start language: a stored "fr" or "en" (exactly), else English when the
// system language tag begins with "en", else French.
Language initialLanguage(const std::optional<std::string>& stored, const QString& systemLanguage);

// The system's preferred user-interface language tag, or "" when it gives none.
QString systemLanguageTag();

QString languageCode(Language language);

} // namespace norel::ui
