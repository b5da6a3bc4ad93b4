#pragma once

#include <QtGlobal>

class QImage;
class QPixmap;
class QString;

namespace norel::ui {

// The 1024 × 1024 application picture, built into the executable.
inline constexpr char kLogoResource[] = ":/norel/logo.png";
// Application icons for the window and the desktop.
inline constexpr char kIcon32Resource[] = ":/norel/icons/icon-32.png";
inline constexpr char kIcon128Resource[] = ":/norel/icons/icon-128.png";
inline constexpr char kIcon256Resource[] = ":/norel/icons/icon-256.png";
// The alternative text of the logo picture.
inline constexpr char kLogoAltText[] = "Norel Logo";
// The style sheet as written, with its design tokens (see style_sheet.h).
inline constexpr char kStyleSheetResource[] = ":/norel/theme.qss";

// Makes the built-in resources available; needed when the UI library is
// linked statically into a program (the app, the tests). Safe to call again.
void initResources();

// The welcome logo drawn ahead at the sides the welcome screen asks for most
// (120 px at ratios 1 and 2), so that the start does not decode the full
// picture: ":/norel/welcome-logo-<side>.png". bench/ui/logo_sizes.cpp writes
// them from the full picture with drawWelcomeLogo.
inline constexpr int kPresizedLogoSides[] = {120, 240};
QString presizedLogoResource(int side);

// The application picture cropped to a rounded square (radius 24 at 120 px)
// for the welcome screen, drawn for `devicePixelRatio`: the drawing made
// ahead where there is one for that side, else drawn from the full picture.
QPixmap welcomeLogoPixmap(int size = 120, qreal devicePixelRatio = 1.0);

// `source` cropped to fill a rounded square of `side` pixels.
QImage drawWelcomeLogo(const QImage& source, int side);

} // namespace norel::ui
