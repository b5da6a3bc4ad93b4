/*
 * Ties preferences and Qt's translations to the application: a workspace listener writes the
 * editor's project folder, a reader gives it back, and Qt's translator is reinstalled whenever the
 * interface language changes.
 */
#include "app/desktop_memory.h"

#include "ports/preference_store.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace norel::app {

void rememberOpenedProjects(Workspace& workspace, PreferenceStore& preferences) {
    // Shared: the workspace may copy its listeners.
    auto last = std::make_shared<std::optional<std::string>>();
    workspace.subscribe([&workspace, &preferences, last] {
        const WorkspaceState& state = workspace.state();
        // Only the editor view, with a folder that differs from the last one handled.
        if (state.currentView != "editor" || !state.projectPath || state.projectPath == *last)
            return;
        *last = state.projectPath;
        // A store that cannot write only loses the memory of the folder.
        (void)preferences.set(kLastProjectPreferenceKey, *state.projectPath);
    });
}

std::optional<QString> lastProjectFolder(PreferenceStore& preferences) {
    const Result<std::optional<std::string>> stored = preferences.get(kLastProjectPreferenceKey);
    // A read failure, a missing value and an empty value all give nullopt.
    if (!stored.ok() || !stored.value() || stored.value()->empty())
        return std::nullopt;
    return ui::toQString(*stored.value());
}

void followLanguageWithQtTranslations(QCoreApplication& app) {
    // Lives as long as the application.
    static QTranslator* const translator = new QTranslator(&app);
    const auto load = [&app] {
        // Removed first, so that English, or a failed load, leaves no Qt translator installed.
        QCoreApplication::removeTranslator(translator);
        const ui::Language language = ui::TextCatalogue::instance().language();
        if (language == ui::Language::English)
            return;
        if (translator->load(QStringLiteral("qtbase_") + ui::languageCode(language),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(translator);
    };
    load();
    // The connection has `app` as context, so it ends with the application.
    QObject::connect(&ui::TextCatalogue::instance(), &ui::TextCatalogue::languageChanged, &app, load);
}

} // namespace norel::app
