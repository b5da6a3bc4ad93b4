#pragma once

class QWidget;

namespace norel::app {

// What the Edit menu does: its commands act on the focused text field, as in
// every desktop app; a read-only field only gives its text (Cut copies).
enum class EditCommand { Undo, Redo, Cut, Copy, Paste, SelectAll };

// Runs the command on the focused text field, if any.
void runEditCommand(EditCommand command);

// Whether the widget is a text field that the Edit commands act on: a line
// edit, the editor of a spin box or editable combo box, or a text edit.
bool isTextField(QWidget* widget);

} // namespace norel::app
