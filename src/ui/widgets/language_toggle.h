#pragma once

#include <QPushButton>

namespace norel::ui {

// The small button that switches the interface between French and English.
// Its label and tooltip name the other language; every instance acts on the
// one catalogue, so the welcome screen's and the header's stay in step.
class LanguageToggleButton : public QPushButton {
    Q_OBJECT
  public:
    explicit LanguageToggleButton(QWidget* parent = nullptr);

  private:
    void toggle();
    void refresh();
};

} // namespace norel::ui
