#include "ui/theme/proxy_style.h"

#include "ui/theme/animations.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/role_table.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <algorithm>

namespace norel::ui {

namespace {

constexpr char kHoveredProperty[] = "hovered";
constexpr char kCursorMarker[] = "_norelCursor";
constexpr char kFontMarker[] = "_norelFont";

void applyTitleGradient(QLabel* label) {
    // A 135° gradient over the text itself, not over the label's full width.
    const QRect area = label->contentsRect();
    const int textWidth = std::min(area.width(), label->fontMetrics().horizontalAdvance(label->text()));
    const int textHeight = label->fontMetrics().height();
    const QRect textRect =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), QSize(textWidth, textHeight), area);
    QLinearGradient gradient(textRect.topLeft(), textRect.bottomRight());
    gradient.setColorAt(0, tokenColor("accent-blue"));
    gradient.setColorAt(1, tokenColor("color-hvac"));
    QPalette palette = label->palette();
    palette.setBrush(QPalette::WindowText, QBrush(gradient));
    label->setPalette(palette);
}

// Reacts to events that the sheet cannot: hover of tree items (for their
// children's colour) and the size of the welcome title (for its gradient).
class ThemeEvents : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            if (hasRole(widget, QStringLiteral("tree-item"))) {
                const bool hovered = event->type() == QEvent::Enter;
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
        default:
            break;
        }
        return false;
    }
};

ThemeEvents& themeEvents() {
    static auto* events = new ThemeEvents(qApp);
    return *events;
}

void setMarkedCursor(QWidget* widget, Qt::CursorShape shape) {
    if (!widget->property(kCursorMarker).isValid())
        widget->setProperty(kCursorMarker,
                            widget->testAttribute(Qt::WA_SetCursor) ? int(widget->cursor().shape()) : -1);
    widget->setCursor(shape);
}

void restoreMarkedCursor(QWidget* widget) {
    const QVariant previous = widget->property(kCursorMarker);
    if (!previous.isValid())
        return;
    if (previous.toInt() < 0)
        widget->unsetCursor();
    else
        widget->setCursor(Qt::CursorShape(previous.toInt()));
    widget->setProperty(kCursorMarker, QVariant());
}

} // namespace

void NorelStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (rolesOf(widget).isEmpty() || !hasKnownRole(widget))
        return;
    widget->setAttribute(Qt::WA_Hover, true);
    if (!qobject_cast<QFrame*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
        !widget->inherits("QLineEdit") && !widget->inherits("QAbstractSpinBox"))
        widget->setAttribute(Qt::WA_StyledBackground, true);

    if (showsPointer(widget))
        setMarkedCursor(widget, Qt::PointingHandCursor);
    else if (hasRole(widget, QStringLiteral("form-input-readonly")))
        setMarkedCursor(widget, Qt::ForbiddenCursor);

    const std::optional<qreal> capitals = capitalsLetterSpacing(widget);
    const bool mono = hasRole(widget, QStringLiteral("filename-extension"));
    if (capitals || mono) {
        // Only these attributes become the widget's own: size and weight
        // keep coming from the sheet.
        QFont font = widget->font();
        if (capitals) {
            font.setCapitalization(QFont::AllUppercase);
            if (*capitals > 0)
                font.setLetterSpacing(QFont::AbsoluteSpacing, *capitals);
        }
        if (mono)
            font.setFamilies(monospaceFontFamilies());
        widget->setProperty(kFontMarker, true);
        widget->setFont(font);
    }

    castRoleShadow(widget);

    if (hasRole(widget, QStringLiteral("tree-item")) || hasRole(widget, QStringLiteral("welcome-title")))
        widget->installEventFilter(&themeEvents());
    if (auto* label = qobject_cast<QLabel*>(widget); label && hasRole(label, QStringLiteral("welcome-title")))
        applyTitleGradient(label);
    if (hasRole(widget, QStringLiteral("form-input")) || widget->hasFocus())
        updateFocusRing(widget);

    applyRoleLayout(widget);
}

void NorelStyle::unpolish(QWidget* widget) {
    restoreMarkedCursor(widget);
    if (widget->property(kFontMarker).toBool()) {
        widget->setProperty(kFontMarker, QVariant());
        // Back to inheriting what the polish made the widget's own.
        QFont font = widget->font();
        font.setResolveMask(font.resolveMask() &
                            ~uint(QFont::CapitalizationResolved | QFont::LetterSpacingResolved |
                                  QFont::FamilyResolved | QFont::FamiliesResolved));
        widget->setFont(font);
    }
    dropRoleShadow(widget);
    if (!hasRole(widget, QStringLiteral("form-input")))
        updateFocusRing(widget);
    QProxyStyle::unpolish(widget);
}

int NorelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 18;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void NorelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // Focus shows as the theme's ring (focus_ring.h), not as the base style's dotted box.
    if (element == PE_FrameFocusRect)
        return;
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool ticked = option->state & (State_On | State_NoChange);
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor frame = tokenColor(ticked ? "accent-blue" : "input-hover-border");
    if (!ticked && (option->state & State_MouseOver))
        frame = tokenColor("text-muted");
    if (option->state & State_HasFocus)
        frame = tokenColor("accent-blue");
    painter->setPen(QPen(frame, 1));
    painter->setBrush(tokenColor(ticked ? "accent-blue" : "bg-tertiary"));
    painter->drawRoundedRect(box, 4, 4);
    if (ticked) {
        painter->setPen(QPen(tokenColor("white"), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF r = box.adjusted(4, 4, -4, -4);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        } else {
            QPainterPath tick;
            tick.moveTo(r.left(), r.top() + r.height() * 0.55);
            tick.lineTo(r.left() + r.width() * 0.38, r.bottom() - r.height() * 0.08);
            tick.lineTo(r.right(), r.top() + r.height() * 0.1);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
    }
    painter->restore();
}

} // namespace norel::ui
