#pragma once

#include <QString>
#include <optional>

class QCoreApplication;

namespace norel {
class PreferenceStore;
class Workspace;
} // namespace norel

namespace norel::app {

// The preference that holds the folder of the project last opened.
inline constexpr char kLastProjectPreferenceKey[] = "norel-last-project";

// Writes a project's folder to the preferences each time one opens (the same
// folder opened again is not written again). The store must outlive the
// workspace.
void rememberOpenedProjects(Workspace& workspace, PreferenceStore& preferences);

// The folder last remembered; nullopt when there is none or the store cannot
// be read.
std::optional<QString> lastProjectFolder(PreferenceStore& preferences);

// Qt's own texts (the folder chooser's, the standard buttons') follow the
// interface language: Qt's translations for it are loaded now and again
// each time the language changes. Qt's texts are English, so English needs
// none; a language whose translations are not installed leaves them English.
void followLanguageWithQtTranslations(QCoreApplication& app);

} // namespace norel::app
