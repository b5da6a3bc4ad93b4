#pragma once

// The plain helpers every view shares: making the small widgets with their
// roles, setting what they show only when it changes, and the catalogue texts
// bound to widgets.

#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

class QAbstractButton;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace norel::ui {

// The width of `text` on one line in `font`, as QFontMetricsF gives it,
// remembered for the process: a text with a colour emoji is otherwise laid
// out again, its emoji's picture decoded, at every measure.
qreal textAdvance(const QFont& font, const QString& text);

// Shown texts and states are set only when they differ, so the cursor,
// selection, undo history and focus of a field survive every redraw.
void setTextIfDifferent(QLineEdit* field, const QString& text);
void setTextIfDifferent(QLabel* label, const QString& text);
void setTextIfDifferent(QAbstractButton* button, const QString& text);
void setCheckedIfDifferent(QAbstractButton* box, bool checked);
void setPlaceholderIfDifferent(QLineEdit* field, const QString& text);
void setToolTipIfDifferent(QWidget* widget, const QString& text);
void setVisibleIfDifferent(QWidget* widget, bool visible);
// Shows a label's text in capitals, slightly spaced: style sheets cannot
// change letter case, the font can.

// Catalogue texts that a widget shows: `prefix` + t(key). The binding is kept
// on the widget, and retranslate() sets every bound text of a view again
// after a change of language. Texts that a view composes from its state
// (counts, names) are set by its sync(), which runs after retranslate().
void bindText(QWidget* widget, const char* key, const QString& prefix = {});
void bindPlaceholder(QLineEdit* field, const char* key);
void bindToolTip(QWidget* widget, const char* key);
void retranslate(QWidget* root);

// Makers. Every widget is made with its final parent: moving a built widget
// to another parent makes Qt apply the style sheet to its whole subtree
// again, which costs seconds in a panel of many cards.
//
// A frame that draws its style-sheet background and frame.
QFrame* makeBox(const char* roles, QWidget* parent);
// A label of plain text.
QLabel* makeLabel(const QString& text, const char* roles, QWidget* parent);
// A one-line label of plain text that ends with "…" and carries the whole
// text as tooltip where it gets too little width (an ElidingLabel).
QLabel* makeElidingLabel(const QString& text, const char* roles, QWidget* parent);
// A label of plain text that wraps (a WrappingLabel).
QLabel* makeWrappingLabel(const QString& text, const char* roles, QWidget* parent);
// A button whose text ends with "…" where it gets too little width (an ElidingButton).
QPushButton* makeButton(const QString& text, const char* roles, QWidget* parent);
QLineEdit* makeTextField(const QString& placeholder, QWidget* parent);
// Lifts a line edit's length limit (32,767 by default, which cuts a longer
// text without a word): a field shows and keeps whatever the file holds or
// the user pastes. Every field of the views is made with it.
void allowAnyLength(QLineEdit* field);
// The card shown instead of an empty list: its text centred and muted.
QFrame* makeEmptyCard(const char* textKey, QWidget* parent);

// When the focus lies in `leaving` (a widget about to be hidden or removed),
// gives it to `safe`, or takes it away when there is none, rather than let
// it fall to the next field, where a stray key would edit data.
void moveFocusBeforeRemoval(QWidget* leaving, QWidget* safe);

// Scrolls every scroll area that holds the widget so that it shows whole (or
// its top, when it is taller than the view), once the layout has placed it:
// what opens or takes the focus below the fold comes into view.
void scrollIntoView(QWidget* widget);

// Takes a widget out of the view at once and deletes it later, so that a
// widget whose own signal led here is not destroyed under its feet.
void retire(QWidget* widget);
// Retires every widget of a layout and empties it.
void retireLayoutItems(QLayout* layout);

} // namespace norel::ui
