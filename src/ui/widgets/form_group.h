#pragma once

#include <QFrame>

class QLabel;

namespace norel::ui {

// A `form-group`: a label (named "label") above a field. Build the field with
// the group as its parent and hand it to setField; anything placed with
// setField after it goes below. With a hint, a muted text in capitals
// (`label-hint`) follows the label on its line.
class FormGroup : public QFrame {
    Q_OBJECT
  public:
    explicit FormGroup(QWidget* parent, bool withHint = false);
    QLabel* label() const { return m_label; }
    // Null for a group made without one.
    QLabel* hint() const { return m_hint; }
    void setField(QWidget* field);

  private:
    QLabel* m_label;
    QLabel* m_hint = nullptr;
};

} // namespace norel::ui
