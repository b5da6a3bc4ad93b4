// The yardstick of the start-up figure: an empty Qt Widgets window of the
// app's size, which prints the steady-clock moment of its first paint with
// the start-up probe's own printing and ends.

#include "app/first_paint_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    norel::app::markStartupStep("main");
    QApplication app(argc, argv);
    norel::app::markStartupStep("qapplication");
    QWidget window;
    window.resize(1200, 800);
    window.installEventFilter(new norel::app::FirstPaintProbe(&window));
    window.show();
    norel::app::markStartupStep("show");
    return app.exec();
}
