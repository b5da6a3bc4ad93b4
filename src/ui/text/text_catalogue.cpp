/*
 * Provides every translatable text in French and English: a key is looked up first in the current
 * language, then in French, and if both miss, the key itself is returned. Placeholders written as
 * {{name}} are filled in one left-to-right pass. `richText` also turns the first
 * <strong>…</strong> span into styled HTML and escapes everything else. `TextCatalogue` is a
 * single shared instance: `initialise` picks the language from the stored preference or the system
 * language and keeps the store, and `setLanguage` writes each later choice to that store and emits
 * `languageChanged`. The two built-in tables are looked up through hashes that are built on the
 * first lookup.
 */
#include "ui/text/text_catalogue.h"

#include "ports/preference_store.h"
#include "ui/text/utf8.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <iterator>

namespace norel::ui {

namespace {

// Both tables hold the same keys in the same order.
constexpr CatalogueEntry kFrench[] = {
    {"app.title", "Norel Configurator"},
    {"app.subtitle", "Configuration domotique"},
    {"welcome.title", "Norel Configurator"},
    {"welcome.subtitle", "Configurez vos fichiers JSON pour votre système domotique Norel"},
    {"welcome.openProject", "📂 Ouvrir un projet"},
    {"welcome.newProject", "✨ Nouveau projet"},
    {"sidebar.zonesConfig", "zones.config"},
    {"sidebar.lights", "Lumières"},
    {"sidebar.presets", "Presets"},
    {"sidebar.blinds", "Stores"},
    {"sidebar.audio", "Audio"},
    {"sidebar.video", "Vidéo"},
    {"sidebar.hvac", "HVAC"},
    {"sidebar.global", "Global"},
    {"sidebar.errors", "erreur(s)"},
    {"sidebar.warnings", "avertissement(s)"},
    {"header.home", "🏠 Accueil"},
    {"header.save", "💾 Sauvegarder"},
    {"header.unsavedChanges", "● Modifications non sauvegardées"},
    {"zonesConfig.title", "⚙️ zones.config.json"},
    {"zonesConfig.emptyProject", "Projet vierge. Ajoutez votre première zone !"},
    {"zonesConfig.zonesCount", "{{count}} zone(s) configurée(s)"},
    {"zonesConfig.zoneTitle", "Zone #{{id}}"},
    {"zonesConfig.addZone", "➕ Ajouter une zone"},
    {"zonesConfig.newZone", "➕ Nouvelle zone"},
    {"zonesConfig.createZone", "✅ Créer la zone"},
    {"zonesConfig.cancel", "✕ Annuler"},
    {"zonesConfig.deleteConfirm", "⚠️ Supprimer cette zone ?"},
    {"zonesConfig.deleteWarning",
     "Le fichier <strong>{{filename}}.json</strong> sera supprimé définitivement."},
    {"zonesConfig.deleteIrreversible", "Cette action est irréversible !"},
    {"zonesConfig.deleteButton", "🗑️ Supprimer définitivement"},
    {"zonesConfig.cancelButton", "Annuler"},
    {"form.id", "ID"},
    {"form.idUsed", "Cet ID est déjà utilisé"},
    {"form.numberOutOfRange",
     "Nombre refusé : il doit être compris entre {{min}} et {{max}}. La valeur enregistrée n'a pas changé."},
    {"form.name", "Nom de la zone"},
    {"form.namePlaceholder", "Ex: Salon"},
    {"form.filename", "Nom du fichier"},
    {"form.filenameHint", "(modifiable, sans .json)"},
    {"form.filenamePlaceholder", "Ex: salon, chambre_enfant..."},
    {"form.filenameCharsHint", "Seuls les lettres, chiffres, tirets et underscores sont autorisés."},
    {"form.fileCreated", "Fichier qui sera créé"},
    {"form.icon", "Icône SF Symbol"},
    {"form.iconHint", "(ex: sofa.fill, bed.double.fill)"},
    {"form.iconPlaceholder", "Ex: house.fill"},
    {"form.iconSuggestions",
     "Quelques icônes : house.fill, sofa.fill, bed.double.fill, fork.knife, desktopcomputer, tv.fill"},
    {"zone.roomName", "Nom de la pièce"},
    {"zone.wsUrl", "URL WebSocket"},
    {"zone.zoneId", "ID de zone (lecture seule)"},
    {"lights.title", "💡 Lumières"},
    {"lights.empty", "Aucune lumière configurée."},
    {"lights.addLight", "💡 Ajouter une lumière"},
    {"lights.addRgbLight", "🌈 Ajouter une lumière RGB"},
    {"lights.name", "Nom"},
    {"lights.isRgb", "Lumière RGB"},
    {"lights.powerOn", "Power ON"},
    {"lights.powerOff", "Power OFF"},
    {"lights.intensity", "Intensité"},
    {"lights.red", "Rouge"},
    {"lights.green", "Vert"},
    {"lights.blue", "Bleu"},
    {"presets.title", "🎨 Presets"},
    {"presets.empty", "Aucun preset lumière configuré."},
    {"presets.emptyHint",
     "Les presets permettent de créer des scènes comme \"Morning\", \"Evening\", \"Night\"..."},
    {"presets.addPreset", "🎨 Ajouter un preset"},
    {"presets.name", "Nom"},
    {"presets.namePlaceholder", "Ex: Morning, Evening, Night..."},
    {"presets.joinId", "Join ID (Crestron)"},
    {"presets.joinIdPlaceholder", "ID Crestron"},
    {"presets.icon", "Icône SF Symbol"},
    {"presets.iconPlaceholder", "Ex: sunrise.fill, moon.stars.fill..."},
    {"presets.iconSuggestions", "Suggestions..."},
    {"presets.sfSymbolsLink", "SF Symbols"},
    {"blinds.title", "🪟 Stores"},
    {"blinds.empty", "Aucun store configuré."},
    {"blinds.addBlind", "🪟 Ajouter un store"},
    {"blinds.name", "Nom"},
    {"blinds.up", "Monter"},
    {"blinds.stop", "Stop"},
    {"blinds.down", "Descendre"},
    {"audio.title", "🔊 Audio"},
    {"audio.empty", "Aucune zone audio configurée."},
    {"audio.addAudio", "🔊 Ajouter une zone audio"},
    {"audio.name", "Nom"},
    {"audio.volume", "Volume"},
    {"audio.muteToggle", "Mute Toggle"},
    {"video.title", "📺 Vidéo"},
    {"video.empty", "Aucune zone vidéo configurée."},
    {"video.addVideo", "📺 Ajouter une zone vidéo"},
    {"video.name", "Nom"},
    {"video.sourceSelect", "Sélection source"},
    {"video.sources", "Sources"},
    {"video.addSource", "➕ Ajouter une source"},
    {"video.noSources", "Aucune source"},
    {"video.navigation", "Navigation"},
    {"video.playback", "Lecture"},
    {"video.keypad", "Pavé numérique"},
    {"hvac.title", "❄️ HVAC"},
    {"hvac.empty", "Aucun HVAC configuré."},
    {"hvac.addHvac", "❄️ Ajouter un HVAC"},
    {"hvac.name", "Nom"},
    {"hvac.setpoint", "Consigne température"},
    {"hvac.current", "Température actuelle"},
    {"global.title", "⚡ Commandes globales"},
    {"global.description", "Ces commandes contrôlent toute la zone."},
    {"global.powerOn", "Power ON global"},
    {"global.powerOff", "Power OFF global"},
    {"common.yes", "Oui"},
    {"common.no", "Non"},
    {"common.delete", "Supprimer"},
    {"common.deleteConfirm", "Supprimer ?"},
    {"common.recordNotEditable", "Cet enregistrement n'est pas un objet : il ne peut pas être modifié ici."},
    {"common.selectElement", "Sélectionnez un élément dans l'arborescence"},
    {"common.panelNotImplemented", "Panneau non implémenté"},
    {"toast.saved", "✅ Projet sauvegardé !"},
    {"toast.zoneCreated", "Zone créée avec succès"},
    {"toast.zoneDeleted", "Zone supprimée"},
    {"errors.title", "Erreurs de validation"},
    {"errors.close", "Fermer"},
    {"diskChange.changed", "{{filename}} a été modifié sur le disque par un autre programme. Vos "
                           "modifications non sauvegardées de ce "
                           "fichier sont toujours là."},
    {"diskChange.removed",
     "{{filename}} a été supprimé du disque par un autre programme. Vos modifications non sauvegardées de ce "
     "fichier sont toujours là."},
    {"diskChange.reload", "↻ Recharger"},
    {"diskChange.keepMine", "Garder ma version"},
    {"saveQuestion.title", "Fichiers modifiés sur le disque"},
    {"saveQuestion.text", "Ces fichiers ont changé sur le disque depuis leur ouverture :"},
    {"saveQuestion.detail",
     "Écraser remplace leur contenu par votre version. Recharger relit ces fichiers et abandonne vos "
     "modifications non sauvegardées de ces fichiers. Les autres fichiers sont sauvegardés dans les deux "
     "cas."},
    {"saveQuestion.registry", "zones.config.json : Écraser fusionne les deux registres — les zones ajoutées "
                              "ou renommées sur le disque "
                              "sont gardées, vos modifications des entrées aussi, et les zones supprimées "
                              "sur le disque reviennent avec "
                              "votre version. Recharger prend le registre du disque et abandonne vos "
                              "modifications non sauvegardées du "
                              "registre. Aucun fichier de zone ne reste sans entrée."},
    {"saveQuestion.overwrite", "Écraser avec ma version"},
    {"saveQuestion.reload", "↻ Recharger depuis le disque"},
    {"saveQuestion.cancel", "Annuler la sauvegarde"},
    {"closeQuestion.text", "Sauvegarder les modifications du projet avant de fermer ?"},
    {"closeQuestion.detail",
     "Les modifications non sauvegardées seront perdues si vous ne les sauvegardez pas."},
    {"closeQuestion.save", "Sauvegarder"},
    {"closeQuestion.discard", "Ne pas sauvegarder"},
    {"closeQuestion.cancel", "Annuler"},
    {"about.title", "À propos de Norel Configurator"},
    {"about.version", "Version {{version}}"},
    {"loading.zones", "⏳ Chargement des zones : {{done}} sur {{total}}"},
    {"search.label", "Rechercher dans le projet"},
    {"search.placeholder", "🔍 Rechercher une zone, un appareil, une adresse, un join…"},
    {"search.noResult", "Aucun résultat"},
    {"search.resultCount", "{{count}} résultat(s)"},
    {"search.zone", "Zone"},
    {"search.source", "Source vidéo"},
    {"search.digital", "Digital"},
    {"search.analog", "Analogique"},
    {"joins.conflict", "⚠️ Join {{join}} ({{group}}) aussi utilisé par :"},
    {"joins.moreUses", "… et {{count}} autre(s)"},
    {"joins.digital", "Digital"},
    {"joins.analog", "Analogique"},
    {"joins.title", "🔗 Carte des joins"},
    {"joins.open", "🔗 Voir la carte des joins"},
    {"joins.sharedSpace", "Contrôleur {{url}} · {{count}} zone(s)"},
    {"joins.aloneSpace", "Zone {{zone}} seule (sans adresse WebSocket)"},
    {"joins.noZone", "Sélectionnez une zone dans l'arborescence pour voir ses joins."},
    {"joins.totals", "{{joins}} join(s), {{conflicts}} conflit(s)"},
    {"joins.free", "{{group}} : premier libre {{first}} · libres {{ranges}}"},
    {"joins.empty", "Aucun join attribué dans cet espace."},
    {"joins.copyCsv", "📋 Copier en CSV"},
    {"joins.copied", "✅ {{count}} ligne(s) copiée(s)"},
    {"joins.close", "Fermer"},
    {"joins.sortBy", "Trier par"},
    {"joins.conflictsFirst", "Conflits d'abord"},
    {"joins.zone", "Zone"},
    {"joins.device", "Appareil"},
    {"joins.command", "Commande"},
    {"joins.group", "Groupe"},
    {"joins.join", "Join"},
    {"joins.otherUses", "Autres usages"},
};

// Holds English texts in the same key order as the French table, so a missing English key falls
// back to its French text rather than to the bare key.
constexpr CatalogueEntry kEnglish[] = {
    {"app.title", "Norel Configurator"},
    {"app.subtitle", "Home automation configuration"},
    {"welcome.title", "Norel Configurator"},
    {"welcome.subtitle", "Configure your JSON files for your Norel home automation system"},
    {"welcome.openProject", "📂 Open project"},
    {"welcome.newProject", "✨ New project"},
    {"sidebar.zonesConfig", "zones.config"},
    {"sidebar.lights", "Lights"},
    {"sidebar.presets", "Presets"},
    {"sidebar.blinds", "Blinds"},
    {"sidebar.audio", "Audio"},
    {"sidebar.video", "Video"},
    {"sidebar.hvac", "HVAC"},
    {"sidebar.global", "Global"},
    {"sidebar.errors", "error(s)"},
    {"sidebar.warnings", "warning(s)"},
    {"header.home", "🏠 Home"},
    {"header.save", "💾 Save"},
    {"header.unsavedChanges", "● Unsaved changes"},
    {"zonesConfig.title", "⚙️ zones.config.json"},
    {"zonesConfig.emptyProject", "Empty project. Add your first zone!"},
    {"zonesConfig.zonesCount", "{{count}} zone(s) configured"},
    {"zonesConfig.zoneTitle", "Zone #{{id}}"},
    {"zonesConfig.addZone", "➕ Add zone"},
    {"zonesConfig.newZone", "➕ New zone"},
    {"zonesConfig.createZone", "✅ Create zone"},
    {"zonesConfig.cancel", "✕ Cancel"},
    {"zonesConfig.deleteConfirm", "⚠️ Delete this zone?"},
    {"zonesConfig.deleteWarning", "The file <strong>{{filename}}.json</strong> will be permanently deleted."},
    {"zonesConfig.deleteIrreversible", "This action is irreversible!"},
    {"zonesConfig.deleteButton", "🗑️ Delete permanently"},
    {"zonesConfig.cancelButton", "Cancel"},
    {"form.id", "ID"},
    {"form.idUsed", "This ID is already in use"},
    {"form.numberOutOfRange",
     "Number refused: it must lie between {{min}} and {{max}}. The stored value has not changed."},
    {"form.name", "Zone name"},
    {"form.namePlaceholder", "E.g.: Living Room"},
    {"form.filename", "File name"},
    {"form.filenameHint", "(editable, without .json)"},
    {"form.filenamePlaceholder", "E.g.: livingroom, kids_room..."},
    {"form.filenameCharsHint", "Only letters, numbers, dashes and underscores are allowed."},
    {"form.fileCreated", "File that will be created"},
    {"form.icon", "SF Symbol Icon"},
    {"form.iconHint", "(e.g.: sofa.fill, bed.double.fill)"},
    {"form.iconPlaceholder", "E.g.: house.fill"},
    {"form.iconSuggestions",
     "Some icons: house.fill, sofa.fill, bed.double.fill, fork.knife, desktopcomputer, tv.fill"},
    {"zone.roomName", "Room name"},
    {"zone.wsUrl", "WebSocket URL"},
    {"zone.zoneId", "Zone ID (read-only)"},
    {"lights.title", "💡 Lights"},
    {"lights.empty", "No lights configured."},
    {"lights.addLight", "💡 Add light"},
    {"lights.addRgbLight", "🌈 Add RGB light"},
    {"lights.name", "Name"},
    {"lights.isRgb", "RGB Light"},
    {"lights.powerOn", "Power ON"},
    {"lights.powerOff", "Power OFF"},
    {"lights.intensity", "Intensity"},
    {"lights.red", "Red"},
    {"lights.green", "Green"},
    {"lights.blue", "Blue"},
    {"presets.title", "🎨 Presets"},
    {"presets.empty", "No light presets configured."},
    {"presets.emptyHint", "Presets allow you to create scenes like \"Morning\", \"Evening\", \"Night\"..."},
    {"presets.addPreset", "🎨 Add preset"},
    {"presets.name", "Name"},
    {"presets.namePlaceholder", "E.g.: Morning, Evening, Night..."},
    {"presets.joinId", "Join ID (Crestron)"},
    {"presets.joinIdPlaceholder", "Crestron ID"},
    {"presets.icon", "SF Symbol Icon"},
    {"presets.iconPlaceholder", "E.g.: sunrise.fill, moon.stars.fill..."},
    {"presets.iconSuggestions", "Suggestions..."},
    {"presets.sfSymbolsLink", "SF Symbols"},
    {"blinds.title", "🪟 Blinds"},
    {"blinds.empty", "No blinds configured."},
    {"blinds.addBlind", "🪟 Add blind"},
    {"blinds.name", "Name"},
    {"blinds.up", "Up"},
    {"blinds.stop", "Stop"},
    {"blinds.down", "Down"},
    {"audio.title", "🔊 Audio"},
    {"audio.empty", "No audio zones configured."},
    {"audio.addAudio", "🔊 Add audio zone"},
    {"audio.name", "Name"},
    {"audio.volume", "Volume"},
    {"audio.muteToggle", "Mute Toggle"},
    {"video.title", "📺 Video"},
    {"video.empty", "No video zones configured."},
    {"video.addVideo", "📺 Add video zone"},
    {"video.name", "Name"},
    {"video.sourceSelect", "Source select"},
    {"video.sources", "Sources"},
    {"video.addSource", "➕ Add source"},
    {"video.noSources", "No sources"},
    {"video.navigation", "Navigation"},
    {"video.playback", "Playback"},
    {"video.keypad", "Keypad"},
    {"hvac.title", "❄️ HVAC"},
    {"hvac.empty", "No HVAC configured."},
    {"hvac.addHvac", "❄️ Add HVAC"},
    {"hvac.name", "Name"},
    {"hvac.setpoint", "Setpoint temperature"},
    {"hvac.current", "Current temperature"},
    {"global.title", "⚡ Global commands"},
    {"global.description", "These commands control the entire zone."},
    {"global.powerOn", "Global Power ON"},
    {"global.powerOff", "Global Power OFF"},
    {"common.yes", "Yes"},
    {"common.no", "No"},
    {"common.delete", "Delete"},
    {"common.deleteConfirm", "Delete?"},
    {"common.recordNotEditable", "This record is not an object: it cannot be edited here."},
    {"common.selectElement", "Select an element from the tree"},
    {"common.panelNotImplemented", "Panel not implemented"},
    {"toast.saved", "✅ Project saved!"},
    {"toast.zoneCreated", "Zone created successfully"},
    {"toast.zoneDeleted", "Zone deleted"},
    {"errors.title", "Validation errors"},
    {"errors.close", "Close"},
    {"diskChange.changed", "{{filename}} was changed on disk by another program. Your unsaved changes to "
                           "this file are still here."},
    {"diskChange.removed", "{{filename}} was deleted from disk by another program. Your unsaved changes to "
                           "this file are still here."},
    {"diskChange.reload", "↻ Reload"},
    {"diskChange.keepMine", "Keep mine"},
    {"saveQuestion.title", "Files changed on disk"},
    {"saveQuestion.text", "These files changed on disk since they were opened:"},
    {"saveQuestion.detail", "Overwrite replaces their content with your version. Reload reads these files "
                            "again and drops your unsaved "
                            "changes to them. The other files are saved either way."},
    {"saveQuestion.registry",
     "zones.config.json: Overwrite merges the two registries — the zones added or renamed on disk are kept, "
     "and so are your changes to the entries; zones deleted on disk come back with your version. Reload "
     "takes "
     "the registry on disk and drops your unsaved registry changes. No zone file is left without an entry."},
    {"saveQuestion.overwrite", "Overwrite with my version"},
    {"saveQuestion.reload", "↻ Reload from disk"},
    {"saveQuestion.cancel", "Cancel the save"},
    {"closeQuestion.text", "Do you want to save the changes to this project before closing?"},
    {"closeQuestion.detail", "Your changes will be lost if you don't save them."},
    {"closeQuestion.save", "Save"},
    {"closeQuestion.discard", "Don't Save"},
    {"closeQuestion.cancel", "Cancel"},
    {"about.title", "About Norel Configurator"},
    {"about.version", "Version {{version}}"},
    {"loading.zones", "⏳ Loading zones: {{done}} of {{total}}"},
    {"search.label", "Search the project"},
    {"search.placeholder", "🔍 Search zones, devices, addresses, joins…"},
    {"search.noResult", "No results"},
    {"search.resultCount", "{{count}} result(s)"},
    {"search.zone", "Zone"},
    {"search.source", "Video source"},
    {"search.digital", "Digital"},
    {"search.analog", "Analog"},
    {"joins.conflict", "⚠️ Join {{join}} ({{group}}) also used by:"},
    {"joins.moreUses", "… and {{count}} more"},
    {"joins.digital", "Digital"},
    {"joins.analog", "Analog"},
    {"joins.title", "🔗 Join map"},
    {"joins.open", "🔗 Show the join map"},
    {"joins.sharedSpace", "Controller {{url}} · {{count}} zone(s)"},
    {"joins.aloneSpace", "Zone {{zone}} alone (no WebSocket address)"},
    {"joins.noZone", "Select a zone in the tree to see its joins."},
    {"joins.totals", "{{joins}} join(s), {{conflicts}} conflict(s)"},
    {"joins.free", "{{group}}: lowest free {{first}} · free {{ranges}}"},
    {"joins.empty", "No join assigned in this join space."},
    {"joins.copyCsv", "📋 Copy as CSV"},
    {"joins.copied", "✅ {{count}} row(s) copied"},
    {"joins.close", "Close"},
    {"joins.sortBy", "Sort by"},
    {"joins.conflictsFirst", "Conflicts first"},
    {"joins.zone", "Zone"},
    {"joins.device", "Device"},
    {"joins.command", "Command"},
    {"joins.group", "Group"},
    {"joins.join", "Join"},
    {"joins.otherUses", "Other uses"},
};

// Only the first pair of these markers in a text is turned into emphasis by `richText`; any other
// occurrence is escaped and shown as literal text.
constexpr char kEmphasisOpen[] = "<strong>";
constexpr char kEmphasisClose[] = "</strong>";
// Bold in the primary text colour.
constexpr char kEmphasisStyle[] = "<b style=\"color:#f4f4f5\">";

using Index = QHash<QByteArray, const char*>;

// Maps each key to a pointer into the table's static storage, so the index stays valid for the
// whole program. `QHash::insert` replaces an existing key, so if a key appears twice, the last
// entry wins.
Index makeIndex(std::span<const CatalogueEntry> table) {
    Index index;
    // The table size is known in advance, so this avoids rehashing while the index is filled.
    index.reserve(static_cast<qsizetype>(table.size()));
    for (const auto& entry : table)
        index.insert(QByteArray(entry.key), entry.text);
    return index;
}

// Returns the text for `key`, or null when the table has no such key. The key must be
// NUL-terminated, because both branches read it as a C string.
const char* find(std::span<const CatalogueEntry> table, const char* key) {
    // The built-in tables are looked up through a hash; others (tests) by scan.
    if (table.data() == kFrench || table.data() == kEnglish) {
        // These are function-local statics, so both indexes are built once, on the first lookup in
        // either table; C++ makes that first initialisation safe even if several threads call at
        // once.
        static const Index french = makeIndex(kFrench);
        static const Index english = makeIndex(kEnglish);
        const Index& index = table.data() == kFrench ? french : english;
        // `fromRawData` wraps the caller's bytes without copying them; this is enough because the
        // wrapper only lives for this single lookup.
        return index.value(QByteArray::fromRawData(key, static_cast<qsizetype>(qstrlen(key))), nullptr);
    }
    // A linear scan returns the first matching entry. For a table with a duplicate key, this can
    // differ from the hash path, which keeps the last one.
    const auto it = std::find_if(table.begin(), table.end(),
                                 [key](const CatalogueEntry& entry) { return qstrcmp(entry.key, key) == 0; });
    return it == table.end() ? nullptr : it->text;
}

} // namespace

// The instance is created on the first call and is the one object that `t` and
// `deleteWarningRichText` also use.
TextCatalogue& TextCatalogue::instance() {
    static TextCatalogue catalogue;
    return catalogue;
}

QString TextCatalogue::languageCode() const {
    return ui::languageCode(m_language);
}

// Choosing the current language again does nothing: nothing is written to the store and no signal
// is emitted.
void TextCatalogue::setLanguage(Language language) {
    if (language == m_language)
        return;
    m_language = language;
    // `m_store` is null before `initialise` and after `detachPreferenceStore`; in both cases the
    // new language holds only for this run.
    if (m_store) {
        // A store that cannot write only loses the memory of the choice.
        (void)m_store->set(kLanguagePreferenceKey, toStdString(ui::languageCode(language)));
    }
    // Emitted after `m_language` has changed, so slots that call `text` already get the new
    // language.
    emit languageChanged();
}

// Reads the stored language but never writes it back, so a language taken from the system is not
// recorded until the user picks one with `setLanguage`.
void TextCatalogue::initialise(PreferenceStore& store, const QString& systemLanguage) {
    m_store = &store;
    const Result<std::optional<std::string>> stored = store.get(kLanguagePreferenceKey);
    const Language language =
        initialLanguage(stored.ok() ? stored.value() : std::optional<std::string>{}, systemLanguage);
    // Emits only when the language actually changes; starting up in the language already set sends
    // no signal.
    if (language != m_language) {
        m_language = language;
        emit languageChanged();
    }
}

void TextCatalogue::initialise(PreferenceStore& store) {
    initialise(store, systemLanguageTag());
}

// After this call, `setLanguage` still switches the language and emits the signal but no longer
// writes to any store.
void TextCatalogue::detachPreferenceStore() {
    m_store = nullptr;
}

// Fills placeholders only when a text was found. When the current language is French, the fallback
// is the same table, so a missing key is looked up twice before the key itself is returned.
QString TextCatalogue::text(const char* key,
                            std::initializer_list<std::pair<const char*, QString>> params) const {
    return lookupText(catalogueTable(m_language), catalogueTable(Language::French), key, params);
}

// For example, the English delete warning with filename "salon" becomes "The file ", then the
// emphasis style, then "salon.json</b> will be permanently deleted.", and the filename is escaped
// wherever it ends up.
QString TextCatalogue::richText(const char* key,
                                std::initializer_list<std::pair<const char*, QString>> params) const {
    // Split on the markers before filling, so that a value holding the
    // marker text cannot open or close the emphasis.
    const QString raw = lookupText(catalogueTable(m_language), catalogueTable(Language::French), key, {});
    const QString open = QString::fromLatin1(kEmphasisOpen);
    const QString close = QString::fromLatin1(kEmphasisClose);
    const qsizetype start = raw.indexOf(open);
    // The closing marker is searched only after the opening one, so a "</strong>" that comes
    // before "<strong>" does not count as a pair.
    const qsizetype end = start < 0 ? -1 : raw.indexOf(close, start + open.size());
    if (start < 0 || end < 0)
        return fillPlaceholders(raw, params).toHtmlEscaped();
    // The text is split into three parts and each is filled on its own, so a placeholder that
    // straddles a marker is left unfilled.
    const QString before = raw.left(start);
    const QString inside = raw.mid(start + open.size(), end - start - open.size());
    const QString after = raw.mid(end + close.size());
    return fillPlaceholders(before, params).toHtmlEscaped() + QString::fromLatin1(kEmphasisStyle) +
           fillPlaceholders(inside, params).toHtmlEscaped() + QStringLiteral("</b>") +
           fillPlaceholders(after, params).toHtmlEscaped();
}

// Short form of `TextCatalogue::instance().text`, so it always follows the language currently
// chosen.
QString t(const char* key, std::initializer_list<std::pair<const char*, QString>> params) {
    return TextCatalogue::instance().text(key, params);
}

QString deleteWarningRichText(const QString& filename) {
    return TextCatalogue::instance().richText("zonesConfig.deleteWarning", {{"filename", filename}});
}

// Any language other than English maps to the French table, which is also the fallback for every
// lookup.
std::span<const CatalogueEntry> catalogueTable(Language language) {
    if (language == Language::English)
        return kEnglish;
    return kFrench;
}

// The order is current table, then fallback, then the key itself. For example, an unknown key
// "foo.bar" comes back as "foo.bar", with its parameters ignored.
QString lookupText(std::span<const CatalogueEntry> current, std::span<const CatalogueEntry> fallback,
                   const char* key, std::initializer_list<std::pair<const char*, QString>> params) {
    const char* text = find(current, key);
    if (!text)
        text = find(fallback, key);
    if (!text)
        return toQString(key);
    return fillPlaceholders(toQString(text), params);
}

QString fillPlaceholders(QString text, std::initializer_list<std::pair<const char*, QString>> params) {
    // Without parameters the text is returned as it is, so any {{name}} in it stays visible.
    if (params.size() == 0)
        return text;
    // One pass from left to right, so a value that itself looks like a
    // placeholder is never filled again.
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        // An opening "{{" with no "}}" after it stops the loop; the rest, from `pos` on, is copied
        // unchanged after the loop.
        const qsizetype open = text.indexOf(QStringLiteral("{{"), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("}}"), open + 2);
        if (close < 0)
            break;
        // The name is compared exactly, without trimming, so "{{ count }}" does not match the
        // parameter "count".
        const QStringView name = QStringView(text).mid(open + 2, close - open - 2);
        // If two parameters share a name, the first one is used.
        const auto param = std::find_if(params.begin(), params.end(),
                                        [name](const auto& p) { return name == QLatin1String(p.first); });
        out += QStringView(text).mid(pos, open - pos);
        if (param != params.end())
            out += param->second;
        else
            out += QStringView(text).mid(open, close + 2 - open);
        // Scanning resumes after the closing braces, so a filled value is never scanned again. For
        // example, "{{done}} of {{total}}" with done "{{total}}" and total "10" becomes "{{total}}
        // of 10".
        pos = close + 2;
    }
    out += QStringView(text).mid(pos);
    return out;
}

// Only the exact stored values "fr" and "en" count; any other value, or no value, falls through to
// the system language.
Language initialLanguage(const std::optional<std::string>& stored, const QString& systemLanguage) {
    if (stored) {
        if (*stored == "fr")
            return Language::French;
        if (*stored == "en")
            return Language::English;
    }
    // Only a prefix is checked: "en-GB" and "en" give English, while "de-DE" or an empty tag give
    // French.
    return systemLanguage.startsWith(QStringLiteral("en")) ? Language::English : Language::French;
}

QString systemLanguageTag() {
    // Takes the first of the user's preferred languages. `value(0)` returns an empty string when
    // the list is empty, and that leads to French.
    return QLocale::system().uiLanguages().value(0);
}

// Returns the codes that `initialLanguage` accepts back, so a choice saved by `setLanguage` is
// recognised on the next start.
QString languageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fr");
}

} // namespace norel::ui
