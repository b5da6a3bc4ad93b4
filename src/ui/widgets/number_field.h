#pragma once

#include <QLineEdit>
#include <cstdint>
#include <optional>
#include <vector>

namespace norel::ui {

// A number field for typed integers. Up and Down step the value by one
// (bounded below by `minimum` when given); typed text is never limited. The
// mouse wheel never changes the value: it scrolls the page under the field.
// A read-only field does not step.
//
// Every change by the user, typed or stepped, emits numberEdited, unless the
// text starts with a number that a document cannot hold (beyond 64 bits):
// that change is refused, the field takes the `out-of-range` role and a
// tooltip saying why, and the stored value stays, or goes back to, what it
// was before the numbers typed on the way to it ("9", "99", ... are no value
// the user meant).
//
// The owner tells the field what is stored with showStored. Once the field
// loses the focus, it shows exactly that.
class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberField(QWidget* parent = nullptr);
    void setMinimum(std::optional<std::int64_t> minimum) { m_minimum = minimum; }
    void stepBy(int steps);

    // `text` shows the stored value. While the field has the focus, a typed
    // text that already stands for it (`typedMatches`: "1.9" for 1) or a
    // refused number is left as the user typed it; otherwise the field shows
    // `text`.
    void showStored(const QString& text, bool typedMatches);
    // Shows the stored value exactly, whatever was typed (focus out, a save).
    void showStoredExactly();
    bool isOutOfRange() const { return m_outOfRange; }
    // A word of advice about the value held (rich text), the field's tooltip
    // while it refuses no number; empty for none.
    void setAdvice(const QString& text);
    const QString& advice() const { return m_advice; }

  signals:
    // The user changed the text to one that is not refused.
    void numberEdited(const QString& text);

  protected:
    // The integer the text starts with, as the owner reads it; whether it fits.
    virtual bool fits(const QString& text) const;
    // The value the step keys start from.
    virtual std::int64_t stepBase() const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void userEdited(const QString& text);
    void setOutOfRange(bool on);
    void showToolTip();

    std::optional<std::int64_t> m_minimum;
    QString m_stored;
    bool m_hasStored = false; // until the owner first shows a value
    // The texts typed since the field took the focus, each with the stored
    // text before it.
    struct Typed {
        QString text;
        QString storedBefore;
    };
    std::vector<Typed> m_typed;
    static constexpr std::size_t maxTyped = 64;
    bool m_outOfRange = false;
    QString m_advice;
};

// Shows the stored value exactly in every number field under `root` (after a save).
void showStoredNumbers(QWidget* root);

} // namespace norel::ui
