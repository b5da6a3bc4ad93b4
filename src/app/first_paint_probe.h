#pragma once

#include <QObject>

namespace norel::app {

// What the start-up figure measures, printed on standard output: the program
// built as the start-up probe and the empty window it is weighed against
// print the same lines, so that bench_startup reads both alike.

// Prints "mark <step> <ns>": the moment a start-up step ends, on the steady
// clock (shared by every process on the machine).
void markStartupStep(const char* step);

// Watches a window for its first paint; once that paint has been flushed to
// the screen, prints its moment on the steady clock and the resident memory,
// and ends the program.
class FirstPaintProbe : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool m_seen = false;
};

} // namespace norel::app
