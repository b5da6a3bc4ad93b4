#pragma once

#include <QProxyStyle>

namespace norel::ui {

// The base style under the sheet. Polishing a widget with a role the theme
// knows applies what a style sheet cannot say: hover tracking, pointer
// cursors, capitals with letter spacing, the fixed-width font
// (filename-extension), the role shadows, the welcome title's gradient, the
// colours of a tree item's children while it is hovered or active, the focus
// ring and the layout's margins and spacing (roles.h). Check boxes are
// drawn as 18 px boxes ticked in the accent colour. It also keeps what the
// sheet gets wrong: placeholders in text-muted (the sheet halves the text
// colour), labels with a box not indented, the add card's dashed frame and a
// drop-down's arrow drawn over the widget (style_overlay.h), no dotted focus
// box, and the hover of whatever a scrolling area brings under a still
// pointer (scroll_hover.h). What it reacts to later goes through
// ThemeEvents (theme_events.h).
class NorelStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    // The buttons of dialogs carry no stock icons, as the app's own buttons.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // The menu bar's overflow arrow is read from its pictures only when it is
    // first drawn: every window makes one, few ever show it, and reading them
    // loads every picture format the system has.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

    // Keep the base class's overloads visible.
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
};

} // namespace norel::ui
