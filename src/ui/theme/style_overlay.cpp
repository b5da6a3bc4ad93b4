/*
 * Draws over a widget what its style sheet cannot: a dashed frame or a drop-down chevron. Each is
 * drawn by its own transparent child that passes mouse events through and never takes focus.
 * updateStyleOverlays decides from the widget's role and class which overlays it needs.
 * updateStyleOverlay finds an existing overlay by object name among the direct children, so each
 * kind exists at most once per widget. The overlay filters its owner's events to follow its size,
 * and paints itself in token colours.
 */
#include "ui/theme/style_overlay.h"

#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace norel::ui {

StyleOverlay::StyleOverlay(QWidget* owner, Kind kind) : QWidget(owner), m_kind(kind) {
    setObjectName(QLatin1String(kind == Kind::DashedFrame ? kDashedFrameName : kArrowName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // On each resize the filter keeps the geometry equal to the owner's rect; raise puts the
    // overlay above the owner's children that exist now.
    owner->installEventFilter(this);
    setGeometry(owner->rect());
    show();
    raise();
}

void updateStyleOverlay(QWidget* widget, StyleOverlay::Kind kind, bool wanted) {
    const QLatin1String name(kind == StyleOverlay::Kind::DashedFrame ? StyleOverlay::kDashedFrameName
                                                                     : StyleOverlay::kArrowName);
    // The lookup by object name is how a later call finds the overlay made before; deleting it
    // also removes it from the owner's children.
    auto* overlay = widget->findChild<StyleOverlay*>(name, Qt::FindDirectChildrenOnly);
    if (wanted && !overlay)
        new StyleOverlay(widget, kind);
    else if (!wanted && overlay)
        delete overlay;
}

void updateStyleOverlays(QWidget* widget) {
    updateStyleOverlay(widget, StyleOverlay::Kind::DashedFrame, hasRole(widget, QStringLiteral("card-add")));
    // Combo boxes always get the arrow. The dashed frame follows the card-add role both ways, so
    // dropping the role drops the frame.
    if (qobject_cast<QComboBox*>(widget))
        updateStyleOverlay(widget, StyleOverlay::Kind::DropDownArrow, true);
}

bool StyleOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Returning false lets the owner handle every event as usual.
    return false;
}

void StyleOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (m_kind == Kind::DashedFrame) {
        QPen pen(tokenColor("accent-blue"), 1);
        pen.setDashPattern({4, 4});
        painter.setPen(pen);
        // Through the middle of the outermost pixels: crisp along the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        return;
    }
    // A small chevron in the secondary text colour, 12 px from the right edge.
    const QPointF centre(width() - 12.5, height() / 2.0 + 0.5);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-4, -2));
    chevron.lineTo(centre + QPointF(0, 2));
    chevron.lineTo(centre + QPointF(4, -2));
    painter.setPen(QPen(tokenColor("text-secondary"), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

} // namespace norel::ui
