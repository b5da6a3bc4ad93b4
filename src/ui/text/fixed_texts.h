/*
 * Fixed view texts that stay the same in both languages and never go through the catalogue lookup:
 * titles, symbols, emoji prefixes, example hints, remote-control labels, icon suggestions and menu
 * items. Each is a `constexpr` char array, or for the keypad an array of pointers, so it takes no
 * storage per use and can be turned into a string wherever it is needed.
 */
#pragma once

// The views' fixed texts: the same in both languages, outside the catalogue.
namespace norel::ui::text {

// Emoji and accented letters take several bytes each in these arrays, so `sizeof` and `std::size`
// count bytes rather than the characters a user sees.
inline constexpr char appTitle[] = "🏠 Norel";
inline constexpr char noSelectionTitle[] = "Sélectionnez un élément";
inline constexpr char noSelectionHint[] = "Sélectionnez un élément dans l'arborescence";
inline constexpr char registryTitle[] = "Configuration des zones";
inline constexpr char zoneTitle[] = "Zone";
inline constexpr char zoneNotFound[] = "Zone non trouvée";
inline constexpr char warningPrefix[] = "⚠️ ";
inline constexpr char closeSymbol[] = "✕";
inline constexpr char deleteSymbol[] = "🗑️";
inline constexpr char logoName[] = "Norel Logo";
// An icon name in the same form as the catalogue's icon examples ("house.fill"), not an emoji.
inline constexpr char defaultZoneIcon[] = "house.fill";

// The device panels: section titles, emoji before a join's label, examples
// in empty fields, and the compact joins of a video zone (English, as the
// remote controls print them).
inline constexpr char commandsSection[] = "Commandes";
// These titles use the wording of the catalogue's command groups, but they stay fixed here rather
// than being translated.
inline constexpr char digitalCommandsSection[] = "Commandes Digital";
inline constexpr char digitalOnOffCommandsSection[] = "Commandes Digital (on/off)";
inline constexpr char ushortCommandsSection[] = "Commandes Ushort";
inline constexpr char rgbLightEmoji[] = "💠";
inline constexpr char upPrefix[] = "⬆️ ";
inline constexpr char stopPrefix[] = "⏹️ ";
inline constexpr char downPrefix[] = "⬇️ ";
inline constexpr char mutePrefix[] = "🔇 ";
inline constexpr char volumePrefix[] = "🔊 ";
inline constexpr char setpointPrefix[] = "🌡️ ";
inline constexpr char currentTemperaturePrefix[] = "📊 ";
inline constexpr char powerOnPrefix[] = "🔌 ";
inline constexpr char powerOffPrefix[] = "⭕ ";
// The hints below go into empty fields; all but the source's two start with "Ex: ".
inline constexpr char lightNameExample[] = "Ex: Plafonnier, LED Strip...";
inline constexpr char blindNameExample[] = "Ex: Fenêtre salon, Volet chambre...";
inline constexpr char audioNameExample[] = "Ex: Salon Audio, Enceintes...";
inline constexpr char hvacNameExample[] = "Ex: Climatisation salon, AC chambre...";
inline constexpr char videoNameExample[] = "Ex: TV Salon, Projecteur...";
// Unlike its neighbours, this hint and the next have no "Ex: " prefix.
inline constexpr char sourceNameExample[] = "Apple TV, BluRay...";
inline constexpr char sourceIconExample[] = "tv.fill, applelogo...";
inline constexpr char roomNameExample[] = "Ex: Salon";
inline constexpr char wsUrlExample[] = "Ex: wss://192.168.1.100:9494/server";
inline constexpr char idLabel[] = "ID";
// Ends in "#", so it is meant to be followed directly by a number.
inline constexpr char sourceTitle[] = "Source #";
// Open and closed markers for a collapsible section; both have the same trailing space so the
// title after them does not shift.
inline constexpr char sectionOpenPrefix[] = "▼ ";
inline constexpr char sectionClosedPrefix[] = "▶ ";
inline constexpr char navUp[] = "⬆️ Up";
inline constexpr char navDown[] = "⬇️ Down";
inline constexpr char navLeft[] = "⬅️ Left";
inline constexpr char navRight[] = "➡️ Right";
inline constexpr char navEnter[] = "✅ Enter";
inline constexpr char navMenu[] = "☰ Menu";
inline constexpr char navExit[] = "✕ Exit";
inline constexpr char playbackPlay[] = "▶️ Play";
inline constexpr char playbackPause[] = "⏸️ Pause";
inline constexpr char playbackStop[] = "⏹️ Stop";
inline constexpr char playbackNext[] = "⏭️ Next";
inline constexpr char playbackPrev[] = "⏮️ Prev";
// Ten entries, and each index equals the digit it holds, so `keypadDigits[n]` is the label for
// digit n, for 0 ≤ n ≤ 9.
inline constexpr const char* keypadDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
inline constexpr char loading[] = "Loading...";
inline constexpr char devicesCardTitle[] = "Devices";
// Goes before a count of issues that are not listed, for example "... +3".
inline constexpr char moreIssuesPrefix[] = "... +";

// The light presets' icon suggestions, as the drop-down lists them.
inline constexpr char suggestSunrise[] = "🌅 Sunrise";
inline constexpr char suggestSunMax[] = "☀️ Sun Max";
inline constexpr char suggestSunset[] = "🌇 Sunset";
inline constexpr char suggestMoonStars[] = "🌙 Moon Stars";
inline constexpr char suggestMoon[] = "🌑 Moon";
inline constexpr char suggestPower[] = "⏻ Power";
inline constexpr char suggestLightbulb[] = "💡 Lightbulb";
inline constexpr char suggestSparkles[] = "✨ Sparkles";
inline constexpr char suggestParty[] = "🎉 Party";
inline constexpr char suggestTv[] = "📺 TV";
inline constexpr char suggestBook[] = "📖 Book";
inline constexpr char suggestBed[] = "🛏️ Bed";
inline constexpr char suggestWalk[] = "🚶 Walk";
inline constexpr char suggestHouse[] = "🏠 House";

// The navigation tree's and the registry's symbols.
inline constexpr char registryEmoji[] = "⚙️";
inline constexpr char openZoneEmoji[] = "📂";
inline constexpr char closedZoneEmoji[] = "📁";
// A single character used as a mark, not a translated message.
inline constexpr char loadErrorMark[] = "!";
// Includes the leading dot, so it is appended to a bare file name as it stands.
inline constexpr char zoneFileExtension[] = ".json";

// The menu bar: the standard items' own texts, as every desktop app shows them.
inline constexpr char menuAbout[] = "About Norel Configurator";
inline constexpr char menuQuit[] = "Quit Norel Configurator";
// In Qt, "&" marks the next letter as the menu's keyboard mnemonic; it is not displayed.
inline constexpr char menuFile[] = "&File";
inline constexpr char menuEdit[] = "&Edit";
inline constexpr char menuView[] = "&View";
inline constexpr char menuWindow[] = "&Window";
inline constexpr char menuHelp[] = "&Help";
inline constexpr char menuCloseWindow[] = "Close Window";
inline constexpr char menuUndo[] = "Undo";
inline constexpr char menuRedo[] = "Redo";
inline constexpr char menuCut[] = "Cut";
inline constexpr char menuCopy[] = "Copy";
inline constexpr char menuPaste[] = "Paste";
inline constexpr char menuSelectAll[] = "Select All";
// One of these two labels is shown, depending on whether the window is in full screen.
inline constexpr char menuEnterFullScreen[] = "Enter Full Screen";
inline constexpr char menuExitFullScreen[] = "Exit Full Screen";
inline constexpr char menuMinimize[] = "Minimize";
inline constexpr char menuZoom[] = "Zoom";

} // namespace norel::ui::text
