#include "ui/theme/animations.h"

#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace norel::ui {

namespace {

constexpr char kShadowName[] = "norelShadow";
constexpr char kSlideName[] = "norelSlideIn";

void applyShadow(QWidget* widget, const char* token, QPointF offset, qreal blur) {
    if (widget->graphicsEffect())
        return;
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setObjectName(QLatin1String(kShadowName));
    shadow->setOffset(offset);
    shadow->setBlurRadius(blur);
    shadow->setColor(tokenColor(token));
    widget->setGraphicsEffect(shadow);
}

bool isLogo(const QWidget* widget) {
    return hasRole(widget, QStringLiteral("welcome-logo"));
}

bool isToast(const QWidget* widget) {
    return hasRole(widget, QStringLiteral("toast"));
}

} // namespace

void castRoleShadow(QWidget* widget) {
    if (isLogo(widget))
        applyShadow(widget, "logo-glow", QPointF(0, 8), 32);
    if (isToast(widget) && !widget->property(kSlideName).toBool())
        applyShadow(widget, "toast-shadow", QPointF(0, 4), 12);
}

void dropRoleShadow(QWidget* widget) {
    if (isLogo(widget) || isToast(widget))
        return;
    if (widget->graphicsEffect() && widget->graphicsEffect()->objectName() == QLatin1String(kShadowName))
        widget->setGraphicsEffect(nullptr);
}

QAbstractAnimation* slideIn(QWidget* widget) {
    if (!widget)
        return nullptr;
    if (auto* previous = widget->findChild<QParallelAnimationGroup*>(QLatin1String(kSlideName),
                                                                     Qt::FindDirectChildrenOnly)) {
        // Finishing the previous entry puts the widget back at its place first.
        previous->setCurrentTime(previous->totalDuration());
        delete previous;
    }
    const QPoint place = widget->pos();
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setObjectName(QLatin1String(kSlideName));
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    widget->setProperty(kSlideName, true);

    auto* group = new QParallelAnimationGroup(widget);
    group->setObjectName(QLatin1String(kSlideName));
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto* rise = new QPropertyAnimation(widget, "pos", group);
    rise->setDuration(300);
    rise->setStartValue(place + QPoint(0, 20));
    rise->setEndValue(place);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(fade);
    group->addAnimation(rise);
    widget->move(place + QPoint(0, 20));
    QPointer<QWidget> guard(widget);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [guard] {
        if (!guard)
            return;
        guard->setProperty(kSlideName, QVariant());
        if (guard->graphicsEffect() && guard->graphicsEffect()->objectName() == QLatin1String(kSlideName))
            guard->setGraphicsEffect(nullptr);
        castRoleShadow(guard);
    });
    group->start();
    return group;
}

} // namespace norel::ui
