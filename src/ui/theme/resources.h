#pragma once

#include <QMargins>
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
// The style sheet's two parts as written, with their design tokens (see
// style_sheet.h): what the window needs before a project is open, then the
// editor's rules.
inline constexpr char kStyleSheetResource[] = ":/norel/theme.qss";
inline constexpr char kEditorStyleSheetResource[] = ":/norel/theme-editor.qss";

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

// The welcome logo's glow: its shadow in the logo-glow colour, 8 px lower,
// blurred over 32 px, drawn under it as Qt's drop shadow effect draws it.
inline constexpr int kLogoGlowOffsetY = 8;
inline constexpr int kLogoGlowBlurRadius = 32;
// How far the glow reaches past the logo's square on each side.
QMargins logoGlowMargins();

// The welcome logo with its glow, in a picture larger than the logo by
// logoGlowMargins(), drawn once for `devicePixelRatio`: the drawing made
// ahead (":/norel/welcome-logo-glow-<side>.png", from the same sides as the
// logo) where there is one, else drawn now and kept for the next asker.
QPixmap glowingWelcomeLogoPixmap(int size = 120, qreal devicePixelRatio = 1.0);
QString presizedGlowingLogoResource(int side);

// Starts reading the welcome logo drawn ahead, alone and with its glow, for
// `devicePixelRatio` on threads of their own, so that the welcome screen
// finds them read; nothing where no drawing was made ahead for that side.
void readWelcomeLogosAhead(int size = 120, qreal devicePixelRatio = 1.0);

// `logo` (a welcome logo drawn for `devicePixelRatio`) with its glow, drawn by
// Qt's drop shadow effect. Needs the application object of a widgets program.
QImage drawGlowingWelcomeLogo(const QImage& logo, qreal devicePixelRatio);

} // namespace norel::ui
