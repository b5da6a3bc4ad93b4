/*
 * Draws the graphics effects that style roles need and a style sheet cannot: a cached glow behind
 * the welcome logo, a drop shadow under toasts, and a fade-and-rise entry for toasts.
 * castRoleShadow and dropRoleShadow name the effects they install with kShadowName, so
 * dropRoleShadow removes only those. A widget keeps any effect it already has. slideIn puts its
 * opacity effect in the widget's single graphics effect slot and sets the kSlideName property on
 * the widget. castRoleShadow therefore holds back the toast shadow until the animation's finished
 * handler clears both and casts the shadow itself.
 */
#include "ui/theme/animations.h"

#include "ui/theme/resources.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace norel::ui {

namespace {

// Object name given to every effect castRoleShadow installs, so dropRoleShadow can tell them apart
// from effects set elsewhere.
constexpr char kShadowName[] = "norelShadow";
// Used in three ways: as the object name of the opacity effect and of the animation group, and as
// a boolean dynamic property that is true while the slide runs.
constexpr char kSlideName[] = "norelSlideIn";

void applyShadow(QWidget* widget, const char* token, QPointF offset, qreal blur) {
    // A widget holds one graphics effect at a time, so an existing one, such as the slide's
    // opacity effect, is kept rather than replaced.
    if (widget->graphicsEffect())
        return;
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setObjectName(QLatin1String(kShadowName));
    shadow->setOffset(offset);
    shadow->setBlurRadius(blur);
    shadow->setColor(tokenColor(token));
    widget->setGraphicsEffect(shadow);
}

// The welcome logo's glow, drawn with the logo from a picture made once
// rather than blurred at every paint as a drop shadow effect would.
class LogoGlowEffect : public QGraphicsEffect {
  public:
    // m_logo is kept for its width, which decides the size of the cached picture.
    explicit LogoGlowEffect(QWidget* logo) : QGraphicsEffect(logo), m_logo(logo) {}

    QRectF boundingRectFor(const QRectF& rect) const override {
        // Grows the painted area by the glow's margins so the glow around the logo is not clipped
        // to the logo's own rectangle.
        return rect.marginsAdded(QMarginsF(logoGlowMargins()));
    }

  protected:
    void draw(QPainter* painter) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const int size = m_logo->width();
        // The picture is rebuilt only when the logo's width or the device pixel ratio changes, for
        // example when the window moves to a screen with ratio 2. Every other paint reuses it.
        if (m_picture.isNull() || m_size != size || m_ratio != ratio) {
            m_picture = glowingWelcomeLogoPixmap(size, ratio);
            m_size = size;
            m_ratio = ratio;
        }
        const QMargins margins = logoGlowMargins();
        // The cached picture includes the margins, so it is drawn shifted up and left by them from
        // the source's top-left corner.
        const QPointF at = sourceBoundingRect(Qt::LogicalCoordinates).topLeft();
        painter->drawPixmap(at - QPointF(margins.left(), margins.top()), m_picture);
    }

  private:
    QWidget* m_logo;
    QPixmap m_picture;
    int m_size = 0;
    qreal m_ratio = 0;
};

bool isLogo(const QWidget* widget) {
    return hasRole(widget, QStringLiteral("welcome-logo"));
}

bool isToast(const QWidget* widget) {
    return hasRole(widget, QStringLiteral("toast"));
}

} // namespace

void castRoleShadow(QWidget* widget) {
    // The glow is installed once; later calls see the existing effect and leave it, and the effect
    // refreshes its own picture when the size changes.
    if (isLogo(widget) && !widget->graphicsEffect()) {
        auto* glow = new LogoGlowEffect(widget);
        glow->setObjectName(QLatin1String(kShadowName));
        widget->setGraphicsEffect(glow);
    }
    // While the slide runs, the property is true and the opacity effect occupies the slot, so the
    // shadow waits for the slide's finished handler.
    if (isToast(widget) && !widget->property(kSlideName).toBool())
        applyShadow(widget, "toast-shadow", QPointF(0, 4), 12);
}

void dropRoleShadow(QWidget* widget) {
    // Logos and toasts keep their effect. For any other widget, only an effect named kShadowName
    // is removed, and an effect installed elsewhere stays.
    if (isLogo(widget) || isToast(widget))
        return;
    if (widget->graphicsEffect() && widget->graphicsEffect()->objectName() == QLatin1String(kShadowName))
        widget->setGraphicsEffect(nullptr);
}

QAbstractAnimation* slideIn(QWidget* widget) {
    if (!widget)
        return nullptr;
    // Only a direct child group with the slide's name counts, so calling slideIn again restarts
    // the entry rather than running two at once.
    if (auto* previous = widget->findChild<QParallelAnimationGroup*>(QLatin1String(kSlideName),
                                                                     Qt::FindDirectChildrenOnly)) {
        // Finishing the previous entry puts the widget back at its place first.
        previous->setCurrentTime(previous->totalDuration());
        // Deleting the group also deletes its two animations, which are its children.
        delete previous;
    }
    // The position taken before the move is where the widget ends up. For example, a place of
    // (100, 50) starts the rise at (100, 70).
    const QPoint place = widget->pos();
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setObjectName(QLatin1String(kSlideName));
    // Setting this effect replaces any shadow the widget had. It starts fully transparent so the
    // widget does not flash before the first frame.
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    widget->setProperty(kSlideName, true);

    // Both animations belong to the group and run in parallel for 300 ms with the same easing, so
    // the fade and the rise stay in step.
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
    // The widget is moved down at once so it never shows at its final place before the animation
    // starts.
    widget->move(place + QPoint(0, 20));
    // The guard is checked before the handler touches the widget.
    QPointer<QWidget> guard(widget);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [guard] {
        if (!guard)
            return;
        // The flag is cleared first so that castRoleShadow below sees the slide as over. Only the
        // slide's own effect is removed.
        guard->setProperty(kSlideName, QVariant());
        if (guard->graphicsEffect() && guard->graphicsEffect()->objectName() == QLatin1String(kSlideName))
            guard->setGraphicsEffect(nullptr);
        castRoleShadow(guard);
    });
    group->start();
    return group;
}

} // namespace norel::ui
