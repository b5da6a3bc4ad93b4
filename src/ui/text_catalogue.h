#pragma once

#include <QObject>
#include <QString>

#include <initializer_list>
#include <utility>

namespace norel::ui {

enum class Language { French, English };

// The texts that change with the language. Values are plain text, never
// markup. French is the fallback for a key that English lacks.
class TextCatalogue : public QObject {
    Q_OBJECT
public:
    static TextCatalogue& instance();

    Language language() const { return m_language; }
    void setLanguage(Language language);

    // The text of `key` in the current language with each {name} placeholder
    // replaced; the key itself when no table holds it.
    QString text(const char* key,
                 std::initializer_list<std::pair<const char*, QString>> params = {}) const;

signals:
    void languageChanged();

private:
    Language m_language = Language::French;
};

// Shorthand for TextCatalogue::instance().text(...).
QString t(const char* key, std::initializer_list<std::pair<const char*, QString>> params = {});

} // namespace norel::ui
