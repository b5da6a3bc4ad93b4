#include "ui/widgets/number_field.h"

#include "ui/widgets/panel_data.h"

#include <QKeyEvent>
#include <limits>

namespace norel::ui {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void NumberField::stepBy(int steps) {
    const std::int64_t current = readLeadingInteger(text().toStdString()).value_or(0);
    std::int64_t next = current;
    if (steps > 0 && current <= std::numeric_limits<std::int64_t>::max() - steps)
        next = current + steps;
    if (steps < 0 && current >= std::numeric_limits<std::int64_t>::min() - steps)
        next = current + steps;
    if (m_minimum && next < *m_minimum)
        next = *m_minimum;
    const QString replacement = QString::number(next);
    if (replacement == text())
        return;
    // insert() keeps the step in the undo history and reports it as an edit.
    selectAll();
    insert(replacement);
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier) {
        stepBy(1);
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        stepBy(-1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace norel::ui
