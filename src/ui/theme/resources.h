#pragma once

namespace norel::ui {

// The 1024 × 1024 application picture, built into the executable.
inline constexpr char kLogoResource[] = ":/norel/logo.png";
// Application icons for the window and the desktop.
inline constexpr char kIcon32Resource[] = ":/norel/icons/icon-32.png";
inline constexpr char kIcon128Resource[] = ":/norel/icons/icon-128.png";
inline constexpr char kIcon256Resource[] = ":/norel/icons/icon-256.png";
// The alternative text of the logo picture.
inline constexpr char kLogoAltText[] = "Norel Logo";

// Makes the built-in resources available; needed when the UI library is
// linked statically into a program (the app, the tests). Safe to call again.
void initResources();

} // namespace norel::ui
