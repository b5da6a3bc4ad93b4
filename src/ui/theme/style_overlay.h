#pragma once

#include <QWidget>

namespace norel::ui {

// What the sheet cannot draw, drawn over a widget by a see-through child
// that follows its size and lets the mouse through: the 1 px dashed
// accent-blue frame of an add card (the sheet draws a thin dashed border as
// faint dots) and a drop-down's arrow, on the rounded field itself (the
// sheet either draws the base style's square button or no arrow at all).
class StyleOverlay : public QWidget {
  public:
    enum class Kind { DashedFrame, DropDownArrow };
    static constexpr char kDashedFrameName[] = "norelDashedFrame";
    static constexpr char kArrowName[] = "norelDropDownArrow";

    StyleOverlay(QWidget* owner, Kind kind);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind m_kind;
};

// Gives the widget the overlay of that kind, or takes it away.
void updateStyleOverlay(QWidget* widget, StyleOverlay::Kind kind, bool wanted);
// Gives the widget the overlays its roles and class call for.
void updateStyleOverlays(QWidget* widget);

} // namespace norel::ui
