/*
 * An integer line edit that refuses text whose leading number overflows 64 bits, and remembers
 * accepted texts so it can roll the stored value back. Each user edit, typed or stepped through
 * insert, reaches userEdited through textEdited. userEdited checks fits, updates the out-of-range
 * role and tooltip, and then either records the text and emits numberEdited, or emits the value
 * from before the refused run. The owner pushes the stored value with showStored; losing the
 * focus, except to a popup, restores that value and clears the history.
 */
#include "ui/widgets/number_field.h"

#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <limits>

namespace norel::ui {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    allowAnyLength(this);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(this, &QLineEdit::textEdited, this, &NumberField::userEdited);
}

bool NumberField::fits(const QString& text) const {
    return !readLeadingIntegerChecked(toStdString(text)).outOfRange;
}

std::int64_t NumberField::stepBase() const {
    // A text with no leading integer steps from 0, so Up in an empty field gives 1.
    return readLeadingInteger(toStdString(text())).value_or(0);
}

void NumberField::userEdited(const QString& text) {
    const bool refused = !fits(text);
    setOutOfRange(refused);
    if (!refused) {
        // Kept while the field has the focus, to undo the way to a refused number.
        if (m_hasStored) {
            // The history holds at most maxTyped entries; the oldest is dropped first.
            if (m_typed.size() == maxTyped)
                m_typed.erase(m_typed.begin());
            // Recorded before the emit, so storedBefore is the stored value from before this edit
            // reaches the owner.
            m_typed.push_back({text, m_stored});
        }
        emit numberEdited(text);
        return;
    }
    // The numbers typed on the way to the refused one ("9", "99", ... of
    // "999...") are no value the user meant: the stored value goes back to
    // what it was before them.
    std::optional<QString> before;
    // Walks back from the newest entry while each typed text is a prefix of the refused one. For
    // example, with "9" typed over stored "5" and "99" over stored "9", both match and before ends
    // as "5".
    for (auto it = m_typed.rbegin(); it != m_typed.rend() && text.startsWith(it->text); ++it)
        before = it->storedBefore;
    // Nothing is emitted when the owner already holds that value.
    if (before && *before != m_stored)
        emit numberEdited(*before);
}

void NumberField::setOutOfRange(bool on) {
    if (m_outOfRange == on)
        return;
    m_outOfRange = on;
    setRole(this, QStringLiteral("out-of-range"), on);
    showToolTip();
}

void NumberField::setAdvice(const QString& text) {
    if (m_advice == text)
        return;
    m_advice = text;
    showToolTip();
}

void NumberField::showToolTip() {
    // The refusal names the full 64-bit bounds; otherwise the advice, possibly empty, is shown.
    setToolTipIfDifferent(this, m_outOfRange
                                    ? t("form.numberOutOfRange",
                                        {{"min", QString::number(std::numeric_limits<std::int64_t>::min())},
                                         {"max", QString::number(std::numeric_limits<std::int64_t>::max())}})
                                    : m_advice);
}

void NumberField::stepBy(int steps) {
    if (isReadOnly() || !fits(text()))
        return;
    const std::int64_t current = stepBase();
    std::int64_t next = current;
    // The bound checks keep current + steps from overflowing; at INT64_MAX, Up leaves next equal
    // to current and the text unchanged.
    if (steps > 0 && current <= std::numeric_limits<std::int64_t>::max() - steps)
        next = current + steps;
    if (steps < 0 && current >= std::numeric_limits<std::int64_t>::min() - steps)
        next = current + steps;
    // Only a lower bound applies; a value below it is raised to it by either key.
    if (m_minimum && next < *m_minimum)
        next = *m_minimum;
    const QString replacement = QString::number(next);
    if (replacement == text())
        return;
    // insert() keeps the step in the undo history and reports it as an edit.
    selectAll();
    insert(replacement);
}

void NumberField::showStored(const QString& text, bool typedMatches) {
    m_stored = text;
    m_hasStored = true;
    // m_stored is still updated here, so a later focus-out or rollback uses the new value.
    if (hasFocus() && (typedMatches || m_outOfRange))
        return;
    setOutOfRange(false);
    setTextIfDifferent(this, text);
}

void NumberField::showStoredExactly() {
    setOutOfRange(false);
    // The history covers one focus period only.
    m_typed.clear();
    // Before the owner has shown any value, the text is kept as it is.
    if (!m_hasStored)
        return;
    setTextIfDifferent(this, m_stored);
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        event->modifiers() == Qt::NoModifier) {
        // Up or Down with any modifier goes on to QLineEdit.
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu leaves the typing under way.
    if (event->reason() != Qt::PopupFocusReason)
        showStoredExactly();
}

void NumberField::wheelEvent(QWheelEvent* event) {
    // The page under the field scrolls.
    event->ignore();
}

void showStoredNumbers(QWidget* root) {
    // findChildren searches recursively, so nested fields are included.
    for (NumberField* field : root->findChildren<NumberField*>())
        field->showStoredExactly();
}

} // namespace norel::ui
