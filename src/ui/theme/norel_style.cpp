/*
 * Implements NorelStyle's overrides. polish first applies fixes that every widget gets: a filter
 * and muted placeholder for line edits, zero indent for labels, overlays and scroll-following
 * hover. Only widgets with a known role go on to get hover, a styled background, a cursor, a font,
 * a shadow, filters, the focus ring and the role layout. unpolish reads marker properties left by
 * polish, so it reverts only what polish itself changed. The drawing overrides suppress focus
 * rectangles, paint 18 px check boxes by hand and build the toolbar extension icon only when it is
 * drawn.
 */
#include "ui/theme/norel_style.h"

#include "ui/theme/animations.h"
#include "ui/theme/deferred_icon_engine.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/roles.h"
#include "ui/theme/scroll_hover.h"
#include "ui/theme/style_overlay.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_events.h"
#include "ui/theme/tokens.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOption>

namespace norel::ui {

namespace {

// Dynamic properties that polish leaves on a widget so that unpolish knows what to undo.
constexpr char kCursorMarker[] = "_norelCursor";
constexpr char kFontMarker[] = "_norelFont";

void setMarkedCursor(QWidget* widget, Qt::CursorShape shape) {
    // Only the first call records the original cursor: its shape if set explicitly, or -1 if
    // inherited. A later polish therefore never records the theme's own cursor as the original.
    if (!widget->property(kCursorMarker).isValid())
        widget->setProperty(kCursorMarker,
                            widget->testAttribute(Qt::WA_SetCursor) ? int(widget->cursor().shape()) : -1);
    widget->setCursor(shape);
}

void restoreMarkedCursor(QWidget* widget) {
    const QVariant previous = widget->property(kCursorMarker);
    // A widget that was never marked is left alone. -1 means unset, so the widget inherits its
    // cursor again; the record is then cleared.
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
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->installEventFilter(&ThemeEvents::instance());
        keepPlaceholderMuted(field);
    }
    // A label that the sheet gives a box (a margin below it, say) would
    // otherwise indent its text by half an "x": text starts where its box does.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->indent() < 0)
        label->setIndent(0);
    updateStyleOverlays(widget);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        followScrollsWithHover(area);
    // The steps above run for every widget; a widget without roles, or failing hasKnownRole, stops
    // here.
    if (rolesOf(widget).isEmpty() || !hasKnownRole(widget))
        return;
    widget->setAttribute(Qt::WA_Hover, true);
    // Frames, buttons, line edits and spin boxes are skipped; other role widgets get
    // WA_StyledBackground so that the sheet's background is painted for them.
    if (!qobject_cast<QFrame*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
        !widget->inherits("QLineEdit") && !widget->inherits("QAbstractSpinBox"))
        widget->setAttribute(Qt::WA_StyledBackground, true);

    // A pointer cursor takes precedence over the forbidden one when both would apply.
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
            // With a spacing of zero or less, only capitals are set, and letter spacing stays
            // inherited.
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
        widget->installEventFilter(&ThemeEvents::instance());
    if (auto* label = qobject_cast<QLabel*>(widget); label && hasRole(label, QStringLiteral("welcome-title")))
        applyTitleGradient(label);
    // The ring is updated for form inputs and for any widget that holds the focus while it is
    // being re-polished.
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
        // Clearing these resolve bits makes capitals, spacing and family inherited again, while
        // the font's other attributes keep their state.
        font.setResolveMask(font.resolveMask() &
                            ~uint(QFont::CapitalizationResolved | QFont::LetterSpacingResolved |
                                  QFont::FamilyResolved | QFont::FamiliesResolved));
        widget->setFont(font);
    }
    dropRoleShadow(widget);
    // The dashed frame is removed only once the widget no longer has the card-add role.
    if (!hasRole(widget, QStringLiteral("card-add")))
        updateStyleOverlay(widget, StyleOverlay::Kind::DashedFrame, false);
    // A form input keeps its ring across unpolish, because polish updates it again.
    if (!hasRole(widget, QStringLiteral("form-input")))
        updateFocusRing(widget);
    QProxyStyle::unpolish(widget);
}

QIcon NorelStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Asked again when drawn, without the option and widget of this moment.
    const QPointer<const QStyle> base = baseStyle();
    const Qt::LayoutDirection direction =
        widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine([base, icon, direction] {
        if (!base)
            return QIcon();
        QStyleOption mirrored;
        mirrored.direction = direction;
        return base->standardIcon(icon, &mirrored, nullptr);
    }));
}

int NorelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int NorelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // The check box indicator is 18 px square, matching the box painted below.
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
    // Ticked also covers the partly checked state, which gets a dash instead of a tick.
    const bool ticked = option->state & (State_On | State_NoChange);
    // The half-pixel inset centres the 1 px pen on pixel rows, giving a crisp edge.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Frame colour precedence is focus, then hover (only when unticked), then the ticked or
    // unticked colour.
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
        // On the 18 px indicator, the box is 17 px after the half-pixel inset, so the mark spans 9
        // px.
        const QRectF r = box.adjusted(4, 4, -4, -4);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        } else {
            QPainterPath tick;
            // Tick points are fractions of the 9 px square: (0, 4.95) to (3.42, 8.28) to (9, 0.9),
            // from the square's top-left.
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
