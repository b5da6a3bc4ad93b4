#include "ui/theme/focus_ring.h"

#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace norel::ui {

namespace {

constexpr char kFocusRingName[] = "norelFocusRing";

class FocusRing : public QWidget {
  public:
    FocusRing(QWidget* field, QWidget* host) : QWidget(host), m_field(field) {
        setObjectName(QLatin1String(kFocusRingName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        for (QWidget* w = field; w && w != host; w = w->parentWidget())
            w->installEventFilter(this);
        connect(field, &QObject::destroyed, this, &QObject::deleteLater);
        follow();
        show();
    }

    QWidget* field() const { return m_field; }

    void setColour(const QColor& colour) {
        if (colour == m_colour)
            return;
        m_colour = colour;
        setProperty("colour", colour); // for tests and tools
        update();
    }

    void follow() {
        if (!m_field || !parentWidget())
            return;
        const QPoint at = m_field->mapTo(parentWidget(), QPoint(0, 0));
        setGeometry(QRect(at, m_field->size()).adjusted(-kWidth, -kWidth, kWidth, kWidth));
        setVisible(m_field->isVisible());
        raise();
    }

  protected:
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
        const QRectF field = QRectF(rect()).adjusted(kWidth, kWidth, -kWidth, -kWidth);
        QPainterPath outer;
        outer.addRoundedRect(QRectF(rect()), kRadius + kWidth, kRadius + kWidth);
        QPainterPath inner;
        inner.addRoundedRect(field, kRadius, kRadius);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outer.subtracted(inner), m_colour);
    }

  private:
    static constexpr int kWidth = 3;
    static constexpr qreal kRadius = 8;
    QPointer<QWidget> m_field;
    QColor m_colour;
};

QPointer<FocusRing>& currentRing() {
    static QPointer<FocusRing> ring;
    return ring;
}

QWidget* ringHost(QWidget* field) {
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return w;
        if (w->isWindow())
            return w;
    }
    return nullptr;
}

QWidget* formInputOf(QWidget* widget) {
    // A spin box's editor takes the focus; the role is on the spin box.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (hasRole(w, QStringLiteral("form-input")))
            return w;
        if (w != widget)
            break;
    }
    if (widget && widget->parentWidget() && hasRole(widget->parentWidget(), QStringLiteral("form-input")))
        return widget->parentWidget();
    return nullptr;
}

} // namespace

void updateFocusRing(QWidget* input) {
    if (!input)
        return;
    QPointer<FocusRing>& ring = currentRing();
    const bool focused = input->hasFocus() || (input->focusWidget() && input->focusWidget()->hasFocus() &&
                                               input->isAncestorOf(input->focusWidget()));
    const bool wanted = focused && hasRole(input, QStringLiteral("form-input")) &&
                        !hasRole(input, QStringLiteral("form-input-readonly"));
    if (!wanted) {
        if (ring && ring->field() == input)
            delete ring.data();
        return;
    }
    if (ring && ring->field() != input)
        delete ring.data();
    if (!ring) {
        QWidget* host = ringHost(input);
        if (!host)
            return;
        ring = new FocusRing(input, host);
    }
    ring->setColour(tokenColor(hasRole(input, QStringLiteral("error")) ? "focus-ring-error" : "focus-ring"));
}

void followFocusWithRings(QApplication& app) {
    // The connection lives as long as the application.
    static QObject* const context = new QObject(&app);
    QObject::connect(&app, &QApplication::focusChanged, context, [](QWidget* old, QWidget* now) {
        if (old)
            updateFocusRing(formInputOf(old));
        if (now)
            updateFocusRing(formInputOf(now));
    });
}

} // namespace norel::ui
