#pragma once

#include <QString>
#include <span>

class QColor;

namespace norel::ui {

// One design token: a colour ("#rrggbb" or "#rrggbbaa", alpha last) or a size.
struct DesignToken {
    const char* name;
    const char* value;
};
// The tokens of the theme and the fixed colours and tints the roles use.
std::span<const DesignToken> designTokens();
// The value of a token by name ("bg-primary" gives "#0a0a0b"); "" when unknown.
QString tokenValue(const char* name);
// A token's colour by name, or a colour written out ("#rrggbbaa", alpha last).
QColor tokenColor(const char* name);
// A token's value as a style sheet writes it: colours with alpha become rgba().
QString sheetValue(const DesignToken& token);

// The theme's sizes that views lay out with themselves (px): the role table
// and the sheet give the roles the same, so a view never writes them again.
inline constexpr int kSidebarWidth = 280;       // sidebar
inline constexpr int kErrorPanelWidth = 320;    // error-panel
inline constexpr int kMainContentPadding = 24;  // main-content
inline constexpr int kWelcomeLogoSide = 120;    // welcome-logo
inline constexpr int kCrestronGridSpacing = 12; // crestron-grid
inline constexpr int kCompactGridSpacing = 8;   // compact-grid, keypad-grid
inline constexpr int kSearchOverlayRadius = 12; // search-overlay's rounded corners
// The least room the header's title keeps before the actions show only their
// emoji: a few letters and the ellipsis.
inline constexpr int kHeaderTitleLeastWidth = 72; // main-header-title

} // namespace norel::ui
