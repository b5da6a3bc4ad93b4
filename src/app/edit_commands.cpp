/*
 * Edit commands reach the focused widget through its text field: a line edit, found directly or
 * inside a spin box or editable combo box, or else a text edit. runEditCommand passes that field
 * and its read-only state to one template shared by all three editor types, and isTextField uses
 * the same lookup.
 */
#include "app/edit_commands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace norel::app {

namespace {

// On a read-only field Undo, Redo and Paste do nothing, and Cut only copies, leaving the text as
// it is.
template <typename Editor> void runOn(Editor* editor, EditCommand command, bool readOnly) {
    switch (command) {
    case EditCommand::Undo:
        if (!readOnly)
            editor->undo();
        break;
    case EditCommand::Redo:
        if (!readOnly)
            editor->redo();
        break;
    case EditCommand::Cut:
        if (readOnly)
            editor->copy();
        else
            editor->cut();
        break;
    case EditCommand::Copy:
        editor->copy();
        break;
    case EditCommand::Paste:
        if (!readOnly)
            editor->paste();
        break;
    case EditCommand::SelectAll:
        editor->selectAll();
        break;
    }
}

// The text field that an Edit command acts on: the focused line edit, the
// editor of a focused spin box or editable combo box, or a text edit.
QLineEdit* lineEditOf(QWidget* widget) {
    if (!widget)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    // A spin box's editor is its child line edit; if none is found, the widget counts as no field.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

} // namespace

bool isTextField(QWidget* widget) {
    return lineEditOf(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

void runEditCommand(EditCommand command) {
    QWidget* focus = QApplication::focusWidget();
    if (QLineEdit* line = lineEditOf(focus)) {
        runOn(line, command, line->isReadOnly());
    } else if (auto* edit = qobject_cast<QTextEdit*>(focus)) {
        runOn(edit, command, edit->isReadOnly());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        runOn(plain, command, plain->isReadOnly());
    }
}

} // namespace norel::app
