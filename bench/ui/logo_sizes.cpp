// Writes the welcome logo drawn ahead at the sides the welcome screen asks
// for most, from the full application picture, and the same with its glow,
// into the resources folder:
//   build/bench/bench/ui/norel-logo-sizes resources
// Run it again whenever resources/logo.png or the logo's drawing changes; the
// theme tests check that the drawings match.

#include "ui/theme/resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
        return 2;
    }
    norel::ui::initResources();
    const QImage source(QString::fromLatin1(norel::ui::kLogoResource));
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const auto write = [&folder](const QImage& image, const QString& resource) {
        const QString path = folder.filePath(resource.section(u'/', -1));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("wrote %s\n", qPrintable(path));
        return true;
    };
    for (int side : norel::ui::kPresizedLogoSides) {
        const QImage logo = norel::ui::drawWelcomeLogo(source, side);
        if (!write(logo, norel::ui::presizedLogoResource(side)) ||
            !write(norel::ui::drawGlowingWelcomeLogo(logo, side / 120.0),
                   norel::ui::presizedGlowingLogoResource(side)))
            return 1;
    }
    return 0;
}
