#pragma once

#include <QSize>
#include <QString>

class QLabel;

namespace norel::ui {

// What a QLabel of one line of plain text says of its size: its size hint
// and its least size.
struct LabelSizes {
    QSize hint;
    QSize least;
};

// Whether `label` shows one line of plain text that QLabel measures from its
// text, font and box alone: no picture, no rich or wrapped text, no text
// control. Only such a label's sizes can be remembered by its key.
bool measuredAsPlainLine(const QLabel* label);

// What decides such a label's sizes besides its rectangle: the text, the
// font with its whole list of families (another fallback draws emoji from
// another font), the box, the indent, the alignment and direction, the
// least and most sizes, and the screen's resolution (a font in points is as
// many pixels as the screen makes it).
QString plainLineKey(const QLabel* label);

// The sizes QLabel gives such a label (its own size hint and least size,
// not a subclass's), found as QLabel finds them but with the text laid out
// once, once for every label of its key, and kept for the life of the
// program (a few texts in a few fonts; forgotten all at once when too many).
// A colour emoji's glyph is read from its font's PNG picture each time a text
// holding it is laid out, and QLabel lays its text out three times for its
// sizes after every change of its font, style or box.
LabelSizes plainLineSizes(const QLabel* label);

} // namespace norel::ui
