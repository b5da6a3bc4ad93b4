#pragma once

#include <QLabel>
#include <optional>

namespace norel::ui {

// The short confirmation floating at the bottom right of its parent, above
// everything else, while the workspace holds a toast text.
class Toast : public QLabel {
    Q_OBJECT
  public:
    explicit Toast(QWidget* parent);

    // Shows the text (entering with its animation when it appears) or hides.
    void sync(const std::optional<QString>& text);
    // Keeps the toast in the corner when the parent changes size.
    void place();
};

} // namespace norel::ui
