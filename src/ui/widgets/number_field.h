#pragma once

#include <QLineEdit>
#include <cstdint>
#include <optional>

namespace norel::ui {

// A number field for typed integers. Up and Down step the value by one
// (bounded below by `minimum` when given); typed text is never limited.
// Every change by the user, typed or stepped, emits textEdited.
class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberField(QWidget* parent = nullptr);
    void setMinimum(std::optional<std::int64_t> minimum) { m_minimum = minimum; }
    void stepBy(int steps);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<std::int64_t> m_minimum;
};

} // namespace norel::ui
