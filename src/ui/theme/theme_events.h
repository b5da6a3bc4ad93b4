#pragma once

#include <QObject>

class QLabel;
class QLineEdit;

namespace norel::ui {

// Reacts to events that the sheet cannot: hover of tree items (for their
// children's colour), the size of the welcome title (for its gradient) and a
// field's change of palette (for its placeholder's colour). One for the
// application, installed on the widgets that need it when they are polished.
class ThemeEvents : public QObject {
  public:
    static ThemeEvents& instance();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
};

// The welcome title's 135° gradient, over the text itself, not over the
// label's full width.
void applyTitleGradient(QLabel* label);

// The sheet gives a field's placeholder its text colour at half strength;
// the theme's placeholders are text-muted.
void keepPlaceholderMuted(QLineEdit* field);

} // namespace norel::ui
