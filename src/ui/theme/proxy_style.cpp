/*
 * Defines NorelStyle's overrides and the helpers they use here. ThemeEvents reacts to hover,
 * resize, show and palette events. Overlay children draw the add card's dashed frame and a
 * drop-down's arrow over their owner. refreshHoverAfterScroll re-sends the pointer position after
 * a scroll, and DeferredIconEngine builds an icon on first use. polish attaches these per widget,
 * and unpolish reverts its changes through marker properties. A single ThemeEvents, made on first
 * use and parented to the application, filters every widget it is installed on.
 */
#include "ui/theme/proxy_style.h"

#include "ui/theme/animations.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/role_table.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace norel::ui {

namespace {

// Set on a tree item while the pointer is over it. The item is then unpolished and polished so
// that the sheet reads the new value.
constexpr char kHoveredProperty[] = "hovered";
constexpr char kCursorMarker[] = "_norelCursor";
constexpr char kFontMarker[] = "_norelFont";
// Marks an area whose scroll bars are already connected, so a later polish does not connect them
// again.
constexpr char kHoverFollowsScroll[] = "_norelHoverFollowsScroll";
// Folds several scroll changes in one event-loop turn into a single hover refresh.
constexpr char kHoverRefreshPending[] = "_norelHoverRefreshPending";

void applyTitleGradient(QLabel* label) {
    // A 135° gradient over the text itself, not over the label's full width.
    const QRect area = label->contentsRect();
    // The box is the text's width, capped at the contents width, and one line high. alignedRect
    // places it as the label aligns its text. With a 400 px label and 200 px of centred text, the
    // gradient runs from x 100 to 300. A resize or show recomputes it.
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

// Declared ahead because ThemeEvents calls it.
void keepPlaceholderMuted(QLineEdit* field);

// Reacts to events that the sheet cannot: hover of tree items (for their
// children's colour) and the size of the welcome title (for its gradient).
class ThemeEvents : public QObject {
  public:
    using QObject::QObject;

    // Always returns false, so the watched widget still gets every event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            if (hasRole(widget, QStringLiteral("tree-item"))) {
                const bool hovered = event->type() == QEvent::Enter;
                // Re-polishes only on a real change of hover, so repeated Enter events cost
                // nothing.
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
        // The setPalette inside keepPlaceholderMuted causes another PaletteChange; its own
        // equality check ends the loop.
        case QEvent::PaletteChange:
            if (auto* field = qobject_cast<QLineEdit*>(widget))
                keepPlaceholderMuted(field);
            break;
        default:
            break;
        }
        return false;
    }
};

// The sheet gives a field's placeholder its text colour at half strength;
// the theme's placeholders are text-muted.
void keepPlaceholderMuted(QLineEdit* field) {
    const QColor muted = tokenColor("text-muted");
    QPalette palette = field->palette();
    bool same = true;
    // Returns early only if all three colour groups are already muted; otherwise the colour is set
    // for every group.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        same = same && palette.color(group, QPalette::PlaceholderText) == muted;
    if (same)
        return;
    palette.setColor(QPalette::PlaceholderText, muted);
    field->setPalette(palette);
}

// What the sheet cannot draw, drawn over a widget by a see-through child
// that follows its size and lets the mouse through: the 1 px dashed
// accent-blue frame of an add card (the sheet draws a thin dashed border as
// faint dots) and a drop-down's arrow, on the rounded field itself (the
// sheet either draws the base style's square button or no arrow at all).
class Overlay : public QWidget {
  public:
    // The object names let updateOverlay find an existing overlay of each kind.
    enum class Kind { DashedFrame, DropDownArrow };
    static constexpr char kDashedFrameName[] = "norelDashedFrame";
    static constexpr char kArrowName[] = "norelDropDownArrow";

    // A child of its owner that the mouse and focus pass through. It watches the owner's resizes,
    // covers the owner's rect and is raised above the owner's other children.
    Overlay(QWidget* owner, Kind kind) : QWidget(owner), m_kind(kind) {
        setObjectName(QLatin1String(kind == Kind::DashedFrame ? kDashedFrameName : kArrowName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        owner->installEventFilter(this);
        setGeometry(owner->rect());
        show();
        raise();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the owner's resize moves it, and the owner still receives the event.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override {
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

  private:
    Kind m_kind;
};

void updateOverlay(QWidget* widget, Overlay::Kind kind, bool wanted) {
    const QLatin1String name(kind == Overlay::Kind::DashedFrame ? Overlay::kDashedFrameName
                                                                : Overlay::kArrowName);
    // Looking among direct children by name keeps at most one overlay of each kind. A new overlay
    // is the widget's child and is deleted with it.
    auto* overlay = widget->findChild<Overlay*>(name, Qt::FindDirectChildrenOnly);
    if (wanted && !overlay)
        new Overlay(widget, kind);
    else if (!wanted && overlay)
        delete overlay;
}

void updateOverlays(QWidget* widget) {
    // The dashed frame follows the card-add role. Every drop-down gets the arrow, and this
    // function never removes it.
    updateOverlay(widget, Overlay::Kind::DashedFrame, hasRole(widget, QStringLiteral("card-add")));
    if (qobject_cast<QComboBox*>(widget))
        updateOverlay(widget, Overlay::Kind::DropDownArrow, true);
}

// The window system tells the widgets under the pointer only when the
// pointer moves: when a page scrolls under a still pointer, the card that
// moved away would keep its hover frame. After a scroll, once laid out, the
// window is told of the pointer where it is, as if it had moved there.
void refreshHoverAfterScroll(QAbstractScrollArea* area) {
    if (area->property(kHoverRefreshPending).toBool())
        return;
    area->setProperty(kHoverRefreshPending, true);
    // The guard skips the refresh if the area was deleted before the zero-delay timer fired.
    QPointer<QAbstractScrollArea> guarded(area);
    QTimer::singleShot(0, area, [guarded] {
        if (!guarded)
            return;
        guarded->setProperty(kHoverRefreshPending, false);
        QWindow* window = guarded->window()->windowHandle();
        // Skipped while a mouse button is held, as during a scroll-bar drag, or while the window
        // has no native handle.
        if (!window || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        const QPoint global = QCursor::pos();
        const QPoint local = window->mapFromGlobal(global);
        // A pointer outside the window sends nothing.
        if (!QRect(QPoint(0, 0), window->size()).contains(local))
            return;
        // The synthetic buttonless move, sent to the QWindow, lets Qt recompute enter and leave as
        // it would for a real move.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton,
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(window, &move);
    });
}

void followScrollsWithHover(QAbstractScrollArea* area) {
    if (area->property(kHoverFollowsScroll).toBool())
        return;
    area->setProperty(kHoverFollowsScroll, true);
    // With the area as context, the connections end when the area is destroyed.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, area, [area] { refreshHoverAfterScroll(area); });
}

ThemeEvents& themeEvents() {
    // Made on the first call and parented to the application; every filtered widget shares it.
    static auto* events = new ThemeEvents(qApp);
    return *events;
}

void setMarkedCursor(QWidget* widget, Qt::CursorShape shape) {
    // Only the first call records the original cursor (a shape, or -1 for inherited), so a
    // repeated polish keeps the true original.
    if (!widget->property(kCursorMarker).isValid())
        widget->setProperty(kCursorMarker,
                            widget->testAttribute(Qt::WA_SetCursor) ? int(widget->cursor().shape()) : -1);
    widget->setCursor(shape);
}

void restoreMarkedCursor(QWidget* widget) {
    const QVariant previous = widget->property(kCursorMarker);
    if (!previous.isValid())
        return;
    // A negative record means unset, so the widget inherits its cursor again. The record is then
    // cleared so that the next polish records afresh.
    if (previous.toInt() < 0)
        widget->unsetCursor();
    else
        widget->setCursor(Qt::CursorShape(previous.toInt()));
    widget->setProperty(kCursorMarker, QVariant());
}

// An icon made the first time it is asked for a picture.
class DeferredIconEngine : public QIconEngine {
  public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Before the maker has run, this reports non-null, so the icon is not treated as empty before
    // anyone asks for it.
    bool isNull() override { return m_made ? m_icon.isNull() : false; }
    QString key() const override { return QStringLiteral("norel-deferred"); }
    // The copy takes the maker, the cached icon and the made flag, so a clone of an unmade engine
    // runs the maker itself.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

  private:
    // Runs the maker at most once per engine object and caches the result, even if the result is a
    // null icon.
    const QIcon& icon() {
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

void NorelStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->installEventFilter(&themeEvents());
        keepPlaceholderMuted(field);
    }
    // A label that the sheet gives a box (a margin below it, say) would
    // otherwise indent its text by half an "x": text starts where its box does.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->indent() < 0)
        label->setIndent(0);
    updateOverlays(widget);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        followScrollsWithHover(area);
    // Every widget gets the steps above; only widgets that have roles and pass hasKnownRole
    // continue.
    if (rolesOf(widget).isEmpty() || !hasKnownRole(widget))
        return;
    widget->setAttribute(Qt::WA_Hover, true);
    if (!qobject_cast<QFrame*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
        !widget->inherits("QLineEdit") && !widget->inherits("QAbstractSpinBox"))
        widget->setAttribute(Qt::WA_StyledBackground, true);

    // The pointing-hand cursor wins over the forbidden cursor when a widget would qualify for
    // both.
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
            // A spacing of zero or less sets capitals without overriding the inherited letter
            // spacing.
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
    // Besides form inputs, any widget polished while it holds the focus has its ring recomputed.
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
        // Dropping these resolve bits makes the four attributes inherited again; the font's other
        // attributes are left as they were.
        font.setResolveMask(font.resolveMask() &
                            ~uint(QFont::CapitalizationResolved | QFont::LetterSpacingResolved |
                                  QFont::FamilyResolved | QFont::FamiliesResolved));
        widget->setFont(font);
    }
    dropRoleShadow(widget);
    if (!hasRole(widget, QStringLiteral("card-add")))
        updateOverlay(widget, Overlay::Kind::DashedFrame, false);
    // Form inputs are skipped, because the following polish updates their ring.
    if (!hasRole(widget, QStringLiteral("form-input")))
        updateFocusRing(widget);
    QProxyStyle::unpolish(widget);
}

QIcon NorelStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Asked again when drawn, without the option and widget of this moment.
    const QPointer<const QStyle> base = baseStyle();
    // The base is held by QPointer and the direction is captured now, since the maker runs later
    // without an option or widget.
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
    // Dialog button boxes get no icons on their buttons.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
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
    // Insetting by half a pixel puts the 1 px pen on pixel centres.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Colour precedence: focus first, then hover on an unticked box, then the ticked or unticked
    // colour.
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
        // On the 18 px indicator, the 17 px box less 4 px on each side leaves a 9 px square for
        // the mark.
        const QRectF r = box.adjusted(4, 4, -4, -4);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        } else {
            QPainterPath tick;
            // Tick points in that 9 px square are (0, 4.95), (3.42, 8.28) and (9, 0.9), measured
            // from its top-left.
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
