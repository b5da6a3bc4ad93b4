#pragma once

// The frame's fixed texts: the same in both languages, outside the catalogue.
namespace norel::ui::text {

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
inline constexpr char defaultZoneIcon[] = "house.fill";

} // namespace norel::ui::text
