// Writes the welcome logo drawn ahead at the sides the welcome screen asks
// for most, from the full application picture, into the resources folder:
//   build/bench/bench/ui/norel-logo-sizes resources
// Run it again whenever resources/logo.png or the logo's drawing changes; the
// theme tests check that the drawings match.

#include "ui/theme/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
        return 2;
    }
    norel::ui::initResources();
    const QImage source(QString::fromLatin1(norel::ui::kLogoResource));
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int side : norel::ui::kPresizedLogoSides) {
        const QString name = norel::ui::presizedLogoResource(side).section(u'/', -1);
        const QString path = folder.filePath(name);
        if (!norel::ui::drawWelcomeLogo(source, side).save(path, "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(path));
    }
    return 0;
}
