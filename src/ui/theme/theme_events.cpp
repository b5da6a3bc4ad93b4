/*
 * One application-wide event filter, created on first use and parented to the application, reacts
 * to three kinds of event. Enter and leave on a tree item toggle a dynamic "hovered" property and
 * re-polish the item. Resize and show of a welcome-title label lay the gradient again over the
 * label's text. A line edit's palette change restores the muted placeholder. The filter never
 * consumes an event.
 */
#include "ui/theme/theme_events.h"

#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace norel::ui {

namespace {
constexpr char kHoveredProperty[] = "hovered";
} // namespace

ThemeEvents& ThemeEvents::instance() {
    static auto* events = new ThemeEvents(qApp);
    return *events;
}

bool ThemeEvents::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (hasRole(widget, QStringLiteral("tree-item"))) {
            const bool hovered = event->type() == QEvent::Enter;
            // Comparing first skips work when the state is unchanged. Unpolish then polish makes
            // the sheet test its selectors on the new property value.
            if (widget->property(kHoveredProperty).toBool() != hovered) {
                widget->setProperty(kHoveredProperty, hovered);
                widget->style()->unpolish(widget);
                widget->style()->polish(widget);
                widget->update();
            }
        }
        break;
    case QEvent::Resize:
    case QEvent::Show:
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && hasRole(label, QStringLiteral("welcome-title")))
            applyTitleGradient(label);
        break;
    case QEvent::PaletteChange:
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            keepPlaceholderMuted(field);
        break;
    default:
        break;
    }
    return false;
}

void applyTitleGradient(QLabel* label) {
    const QRect area = label->contentsRect();
    // Text wider than the label is clamped to the label's width. For a 400 px content area and
    // text 250 px wide, centred, the gradient starts at x 75 and spans only the text.
    const int textWidth = std::min(area.width(), label->fontMetrics().horizontalAdvance(label->text()));
    const int textHeight = label->fontMetrics().height();
    const QRect textRect =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), QSize(textWidth, textHeight), area);
    QLinearGradient gradient(textRect.topLeft(), textRect.bottomRight());
    gradient.setColorAt(0, tokenColor("accent-blue"));
    gradient.setColorAt(1, tokenColor("color-hvac"));
    QPalette palette = label->palette();
    // setPalette sends a palette change of its own; since the label is not a QLineEdit, the filter
    // passes it by.
    palette.setBrush(QPalette::WindowText, QBrush(gradient));
    label->setPalette(palette);
}

void keepPlaceholderMuted(QLineEdit* field) {
    const QColor muted = tokenColor("text-muted");
    QPalette palette = field->palette();
    bool same = true;
    // All three groups must already be muted to return early. That early return also ends the
    // palette change which the setPalette below sends back through the filter.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        same = same && palette.color(group, QPalette::PlaceholderText) == muted;
    if (same)
        return;
    palette.setColor(QPalette::PlaceholderText, muted);
    field->setPalette(palette);
}

} // namespace norel::ui
