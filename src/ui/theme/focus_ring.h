#pragma once

class QApplication;
class QWidget;

namespace norel::ui {

// Focus rings. A widget cannot paint outside its parent and fields often fill
// theirs, so a ring is a see-through widget named "norelFocusRing" laid over
// the focused widget in the nearest scrolling viewport (or the window),
// following its moves. One ring exists at a time; its property "field" holds
// the widget it rings and "colour" its colour.
//
// - The focused form-input gets a ring 3 px wide around its rounded frame,
//   red on a field in error, none on a read-only one, however it took the focus.
// - Any other control that Tab reaches (buttons, tree rows, check boxes,
//   links) gets a 2 px accent ring 1 px outside its frame (inside a tree row,
//   white on the active one; around the box of a check box), while the
//   keyboard is in use (keyboard.h): as in native apps, a mouse press hides
//   it until the next key.

// Shows, recolours or removes the ring of `widget` after a change of its
// focus or of its roles.
void updateFocusRing(QWidget* widget);

// Shows or removes the ring of the focused widget once the keyboard comes
// into use or goes out of it (keyboard.h).
void refreshFocusRing();

// Moves the ring with the application's focus.
void followFocusWithRings(QApplication& app);

} // namespace norel::ui
