#pragma once

#include "workspace/workspace_state.h"

#include <chrono>
#include <string>

// The workspace's fixed French texts, the views it names and the usage
// events it reports: every text the workspace shows or sends, in one place.
namespace norel::messages {

inline constexpr char kOpenTitle[] = "Sélectionner un dossier de projet Norel";
inline constexpr char kCreateTitle[] = "Sélectionner un dossier pour le nouveau projet";
inline constexpr char kNoRegistry[] = "Ce dossier ne contient pas de fichier zones.config.json";
inline constexpr char kInvalidRegistry[] = "Le fichier zones.config.json contient du JSON invalide";
inline constexpr char kOpenFailed[] = "Erreur lors de l'ouverture : ";
inline constexpr char kProjectExists[] =
    "Ce dossier contient déjà un projet Norel (zones.config.json existe)";
inline constexpr char kCreateFailed[] = "Erreur lors de la création : ";
inline constexpr char kSaveFailed[] = "Erreur lors de la sauvegarde : ";
inline constexpr char kRenameFailed[] = "Erreur lors du renommage du fichier : ";
inline constexpr char kAddFailed[] = "Erreur lors de la création de la zone : ";
inline constexpr char kNoFreeId[] = "aucun ID libre";
inline constexpr char kDeleteFailed[] = "Erreur lors de la suppression : ";
inline constexpr char kReadFailed[] = "Erreur de lecture: ";
inline constexpr char kSavedToast[] = "✅ Sauvegardé !";
inline constexpr char kInvalidEntry[] = "Nom de fichier invalide dans zones.config.json";

inline std::string idInUse(ZoneId id) {
    return "L'ID " + std::to_string(id) + " est déjà utilisé par une autre zone";
}
inline std::string zoneFileInUse(const std::string& filename) {
    return "Une zone avec le fichier \"" + filename + ".json\" existe déjà";
}
// A file of that name lies in the folder although no entry names it: it is
// never replaced.
inline std::string strayFile(const std::string& filename) {
    return "Un fichier \"" + filename + ".json\" existe déjà dans le dossier";
}
inline std::string missingFile(const std::string& filename) {
    return "Fichier " + filename + ".json introuvable";
}
inline std::string invalidJson(const std::string& filename) {
    return "JSON invalide dans " + filename + ".json";
}
// Load errors of registry entries that cannot be loaded safely.
inline std::string duplicateId(ZoneId id) {
    return "ID " + std::to_string(id) + " en double : zone non chargée";
}
inline std::string sharedFile(const std::string& filename) {
    return "Fichier " + filename + ".json déjà utilisé par une autre zone";
}

// How long the save toast shows.
inline constexpr std::chrono::milliseconds kToastLifetime{3000};

// The views of the window.
inline constexpr char kEditorView[] = "editor";
inline constexpr char kWelcomeView[] = "welcome";

// Usage events and their parameters.
inline constexpr char kEventProjectOpened[] = "project_opened";
inline constexpr char kEventProjectCreated[] = "project_created";
inline constexpr char kEventProjectSaved[] = "project_saved";
inline constexpr char kEventZoneCreated[] = "zone_created";
inline constexpr char kEventZoneDeleted[] = "zone_deleted";
inline constexpr char kParamZoneCount[] = "zone_count";
inline constexpr char kParamZoneName[] = "zone_name";

} // namespace norel::messages
