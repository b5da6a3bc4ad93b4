#pragma once

class QAbstractScrollArea;

namespace norel::ui {

// The window system tells the widgets under the pointer only when the
// pointer moves: when a page scrolls under a still pointer, the card that
// moved away would keep its hover frame. After each scroll of the area, once
// laid out, the window is told of the pointer where it is, as if it had
// moved there. Giving an area this again changes nothing.
void followScrollsWithHover(QAbstractScrollArea* area);

} // namespace norel::ui
