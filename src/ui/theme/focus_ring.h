#pragma once

class QApplication;
class QWidget;

namespace norel::ui {

// The focused form-input gets a ring 3 px wide around its rounded frame, red
// on a field in error, none on a read-only one. A widget cannot paint outside
// its parent and fields often fill theirs, so the ring is a see-through widget
// named "norelFocusRing" laid over the field in the nearest scrolling viewport
// (or the window), following its moves. One ring exists at a time.

// Shows, recolours or removes the ring of `input` after a change of its focus
// or of its roles.
void updateFocusRing(QWidget* input);

// Moves the ring with the application's focus.
void followFocusWithRings(QApplication& app);

} // namespace norel::ui
