#pragma once

#include <functional>

class QWidget;

namespace norel::app {

// Runs `work` once, just after `window`'s first paint has been flushed to the
// screen, so that work the first view does not need stays off its path; or a
// second after the window is shown without having painted (opened minimised,
// say). Nothing runs if the window goes first.
void runAfterFirstPaint(QWidget& window, std::function<void()> work);

} // namespace norel::app
