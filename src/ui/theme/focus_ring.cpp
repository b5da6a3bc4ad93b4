/*
 * Draws a keyboard focus ring as a separate transparent widget laid over the focused control, so
 * the ring can reach beyond the control's edges. Only one ring exists at a time, held by
 * currentRing. updateFocusRing moves it to the widget being updated, removes it when that widget
 * loses focus, and picks its shape from the widget's roles. Form inputs get a ring whenever focus
 * is within them. Other controls get one only while they hold focus themselves, keyboardInUse is
 * true, and they are tab-reachable controls that do not show focus with a frame.
 * followFocusWithRings drives all of this from the application's focus changes.
 */
#include "ui/theme/focus_ring.h"

#include "ui/theme/keyboard.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionButton>

namespace norel::ui {

namespace {

constexpr char kFocusRingName[] = "norelFocusRing";

// Where a ring lies: a rounded area of the ringed widget (its own
// coordinates; null for the whole widget) and the band between two distances
// from that area's edge, negative inside it.
struct RingShape {
    // A null area stands for the whole widget, so the ring keeps up with the widget's size.
    QRect area;
    qreal radius = 8;
    // The defaults 0 to 3 draw a 3 px band just outside the area.
    int from = 0;
    int to = 3;
    QColor colour;
};

class FocusRing : public QWidget {
  public:
    // The ring is a child of the host, not of the field, so it can extend outside the field's
    // rectangle.
    FocusRing(QWidget* field, QWidget* host) : QWidget(host), m_field(field) {
        setObjectName(QLatin1String(kFocusRingName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setProperty("field", QVariant::fromValue(static_cast<QObject*>(field)));
        // The filter goes on the field and on each ancestor below the host, since moving any of
        // them shifts the field within the host.
        for (QWidget* w = field; w && w != host; w = w->parentWidget())
            w->installEventFilter(this);
        // The ring goes away with its field. Once it is deleted, currentRing's QPointer reads
        // null.
        connect(field, &QObject::destroyed, this, &QObject::deleteLater);
    }

    QWidget* field() const { return m_field; }

    void setShape(const RingShape& shape) {
        m_shape = shape;
        setProperty("colour", shape.colour); // for tests and tools
        follow();
        update();
    }

    void follow() {
        if (!m_field || !parentWidget())
            return;
        // A null area is the whole widget, whatever its size.
        const QRect area = m_shape.area.isNull() ? m_field->rect() : m_shape.area;
        const QPoint at = m_field->mapTo(parentWidget(), area.topLeft());
        // The ring widget grows by the outward reach on each side; bands that lie inside (to ≤ 0)
        // need no margin. For example, a 100×30 button with to = 3 gets a 106×36 ring placed 3 px
        // up and left of it.
        const int out = std::max(m_shape.to, 0);
        setGeometry(QRect(at, area.size()).adjusted(-out, -out, out, out));
        // The ring follows the field's visibility and is raised so that later siblings do not
        // cover it.
        setVisible(m_field->isVisible());
        raise();
    }

  protected:
    // A move, resize, show or hide of any watched widget places the ring again. The event is
    // passed on, never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        const int out = std::max(m_shape.to, 0);
        // Removes the margin added in follow to get back the field's area in the ring's
        // coordinates.
        const QRectF area = QRectF(rect()).adjusted(out, out, -out, -out);
        const auto band = [&](int distance) {
            QPainterPath path;
            const qreal d = distance;
            // The corner radius grows or shrinks with the distance so the band's edges stay
            // concentric, and it never goes below zero. For example, radius 8 with a band from 1
            // to 3 gives an inner radius of 9 and an outer radius of 11.
            const qreal r = std::max<qreal>(0, m_shape.radius + d);
            path.addRoundedRect(area.adjusted(-d, -d, d, d), r, r);
            return path;
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring is the outer rounded path minus the inner one.
        painter.fillPath(band(m_shape.to).subtracted(band(m_shape.from)), m_shape.colour);
    }

  private:
    QPointer<QWidget> m_field;
    RingShape m_shape;
};

QPointer<FocusRing>& currentRing() {
    // The single ring shared by all widgets. The QPointer reads null once that ring is deleted.
    static QPointer<FocusRing> ring;
    return ring;
}

QWidget* ringHost(QWidget* field) {
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        // A scroll area's viewport hosts the ring so it scrolls and clips with the content;
        // failing that, the window hosts it.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return w;
        if (w->isWindow())
            return w;
    }
    // A widget with no parent gets no host, and so no ring.
    return nullptr;
}

QWidget* formInputOf(QWidget* widget) {
    // A spin box's editor takes the focus; the role is on the spin box.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (hasRole(w, QStringLiteral("form-input")))
            return w;
        // The loop checks the widget and then only its parent, so an editor nested deeper does not
        // find an outer form input.
        if (w != widget)
            break;
    }
    if (widget && widget->parentWidget() && hasRole(widget->parentWidget(), QStringLiteral("form-input")))
        return widget->parentWidget();
    return nullptr;
}

// A control that Tab reaches and that shows its focus only with a ring: not
// a text field (its frame turns blue) and not a scrolling area.
bool isRingedControl(const QWidget* widget) {
    // A control needs Tab in its focus policy, and a window never gets a ring.
    if (!widget || widget->isWindow() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    return !qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QAbstractSpinBox*>(widget) &&
           !qobject_cast<const QAbstractScrollArea*>(widget);
}

QWidget* ringTargetOf(QWidget* widget) {
    if (QWidget* input = formInputOf(widget))
        return input;
    return isRingedControl(widget) ? widget : nullptr;
}

qreal controlRadius(const QWidget* widget) {
    struct Corner {
        const char* role;
        qreal radius;
    };
    // The sheet's radius of each ringed role; the first role found wins.
    static constexpr Corner corners[] = {{"btn-close", 4},      {"btn-language", 6}, {"error-badge-btn", 6},
                                         {"tree-item", 6},      {"error-item", 6},   {"btn", 8},
                                         {"section-header", 7}, {"card", 8}};
    // Order matters where a widget has several roles: one with both "btn-close" and "btn" gets
    // radius 4.
    for (const Corner& corner : corners)
        if (hasRole(widget, QLatin1String(corner.role)))
            return corner.radius;
    // A widget with none of these roles gets radius 4.
    return 4;
}

RingShape controlRing(QWidget* widget) {
    RingShape shape;
    shape.radius = controlRadius(widget);
    // A control's band runs from 1 to 3 px outside its edge, leaving a 1 px gap.
    shape.from = 1;
    shape.to = 3;
    shape.colour = tokenColor("accent-blue");
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        // A check box gets a ring only around its indicator, using the rectangle the style gives
        // for it.
        shape.area = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        shape.radius = 4;
    } else if (hasRole(widget, QStringLiteral("tree-item"))) {
        // Rows touch each other: the ring lies inside the row.
        shape.from = -3;
        shape.to = -1;
        if (hasRole(widget, QStringLiteral("active")))
            shape.colour = tokenColor("white");
    }
    return shape;
}

bool hasFocusWithin(const QWidget* widget) {
    const QWidget* focus = widget->focusWidget();
    // Also true when a descendant holds focus, as a spin box's editor does for the spin box.
    return widget->hasFocus() || (focus && focus->hasFocus() && widget->isAncestorOf(focus));
}

void removeRingOf(QWidget* widget) {
    QPointer<FocusRing>& ring = currentRing();
    // Only this widget's ring is removed; a ring that has already moved to another widget stays.
    if (ring && ring->field() == widget)
        delete ring.data();
}

} // namespace

void updateFocusRing(QWidget* widget) {
    if (!widget)
        return;
    QPointer<FocusRing>& ring = currentRing();
    RingShape shape;
    if (hasRole(widget, QStringLiteral("form-input"))) {
        // A form input gets a ring while focus is anywhere inside it, even without keyboard use,
        // unless it is read-only. The error role switches the ring to the error colour.
        if (!hasFocusWithin(widget) || hasRole(widget, QStringLiteral("form-input-readonly"))) {
            removeRingOf(widget);
            return;
        }
        shape.colour =
            tokenColor(hasRole(widget, QStringLiteral("error")) ? "focus-ring-error" : "focus-ring");
    } else {
        // Other widgets get a ring only with focus of their own, while the keyboard is in use, and
        // when isRingedControl accepts them.
        if (!widget->hasFocus() || !keyboardInUse() || !isRingedControl(widget)) {
            removeRingOf(widget);
            return;
        }
        shape = controlRing(widget);
    }
    // A ring on another widget is deleted rather than moved, because its event filters sit on that
    // widget's parent chain.
    if (ring && ring->field() != widget)
        delete ring.data();
    if (!ring) {
        QWidget* host = ringHost(widget);
        if (!host)
            return;
        ring = new FocusRing(widget, host);
    }
    // setShape places and repaints the ring, so calling this again for the same widget refreshes
    // its shape after a role change.
    ring->setShape(shape);
}

void refreshFocusRing() {
    // The focus widget is first mapped to its ring target, so a focused spin box editor puts the
    // ring on its form input.
    if (QWidget* focus = QApplication::focusWidget())
        updateFocusRing(ringTargetOf(focus));
}

void followFocusWithRings(QApplication& app) {
    // The connection lives as long as the application.
    static QObject* const context = new QObject(&app);
    // The old widget is handled first, so its ring is removed before the new one is made.
    // ringTargetOf may return null, which updateFocusRing ignores.
    QObject::connect(&app, &QApplication::focusChanged, context, [](QWidget* old, QWidget* now) {
        if (old)
            updateFocusRing(ringTargetOf(old));
        if (now)
            updateFocusRing(ringTargetOf(now));
    });
}

} // namespace norel::ui
