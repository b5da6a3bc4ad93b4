#include "ui/theme/theme.h"

#include "ui/theme/resources.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

namespace norel::ui {

namespace {

constexpr DesignToken kTokens[] = {
    {"bg-primary", "#0a0a0b"},
    {"bg-secondary", "#131316"},
    {"bg-tertiary", "#1c1c21"},
    {"bg-card", "#222228"},
    {"bg-card-hover", "#2a2a32"},
    {"text-primary", "#f4f4f5"},
    {"text-secondary", "#a1a1aa"},
    {"text-muted", "#71717a"},
    {"accent-blue", "#3b82f6"},
    {"accent-blue-hover", "#2563eb"},
    {"accent-green", "#22c55e"},
    {"accent-red", "#ef4444"},
    {"accent-orange", "#f59e0b"},
    {"color-lights", "#fbbf24"},
    {"color-blinds", "#60a5fa"},
    {"color-audio", "#a78bfa"},
    {"color-video", "#f472b6"},
    {"color-hvac", "#22d3ee"},
    {"color-presets", "#34d399"},
    {"color-global", "#fb923c"},
    {"border-color", "#27272a"},
    {"border-radius", "8px"},
    // Fixed colours and tints, alpha last.
    {"white", "#ffffff"},
    {"danger-hover", "#dc2626"},
    {"input-hover-border", "#3f3f46"},
    {"tint-error-card", "#ef44441a"},
    {"tint-welcome-error", "#ef444426"},
    {"tint-warning-card", "#f59e0b1a"},
    {"tint-add-card", "#3b82f60d"},
    {"focus-ring", "#3b82f633"},
    {"focus-ring-error", "#ef444433"},
    {"logo-glow", "#3b82f64d"},
    {"toast-shadow", "#0000004d"},
};

// The sheet, with @token@ for each design token. Modifiers follow their base
// roles: with equal specificity the later rule wins.
constexpr char kSheet[] = R"QSS(
QMainWindow, QDialog { background-color: @bg-primary@; }
QToolTip { color: @text-primary@; background-color: @bg-tertiary@; border: 1px solid @border-color@; padding: 4px 8px; border-radius: 6px; }
QMenuBar { background-color: @bg-secondary@; color: @text-primary@; border-bottom: 1px solid @border-color@; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background-color: @bg-tertiary@; }
QMenu { background-color: @bg-tertiary@; color: @text-primary@; border: 1px solid @border-color@; padding: 4px; }
QMenu::item { padding: 6px 24px 6px 16px; border-radius: 4px; }
QMenu::item:selected { background-color: @accent-blue@; color: @white@; }
QMenu::item:disabled { color: @text-muted@; }
QMenu::separator { height: 1px; background: @border-color@; margin: 4px 8px; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollBar:vertical { width: 8px; background: @bg-secondary@; border: none; margin: 0; }
QScrollBar:horizontal { height: 8px; background: @bg-secondary@; border: none; margin: 0; }
QScrollBar::handle { background: @border-color@; border-radius: 4px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:hover { background: @text-muted@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QComboBox { background-color: @bg-tertiary@; color: @text-primary@; border: 1px solid @border-color@; border-radius: 8px; padding: 6px 8px; }
QComboBox:hover { border-color: @input-hover-border@; }
QComboBox:focus { border-color: @accent-blue@; }
QComboBox QAbstractItemView { background-color: @bg-tertiary@; color: @text-primary@; border: 1px solid @border-color@; selection-background-color: @accent-blue@; selection-color: @white@; }
QCheckBox { color: @text-primary@; spacing: 8px; }

[role~="app"] { background-color: @bg-primary@; }
[role~="sidebar"] { background-color: @bg-secondary@; border: none; border-right: 1px solid @border-color@; min-width: 279px; max-width: 279px; }
[role~="sidebar-header"] { border: none; border-bottom: 1px solid @border-color@; padding: 20px; }
[role~="sidebar-header"] > QLabel, [role~="sidebar-title"] { font-size: 18px; font-weight: 600; color: @text-primary@; }
[role~="sidebar-content"] { background: transparent; border: none; }
[role~="main-panel"] { background-color: @bg-primary@; }
[role~="main-header"] { background-color: @bg-secondary@; border: none; border-bottom: 1px solid @border-color@; padding: 16px 24px; }
[role~="main-header-title"] { font-size: 21px; font-weight: 700; color: @text-primary@; }
[role~="main-header-path"] { font-size: 12px; color: @text-muted@; }
[role~="main-content"] { background: transparent; border: none; }
[role~="error-panel"] { background-color: @bg-secondary@; border: none; border-left: 1px solid @border-color@; min-width: 319px; max-width: 319px; }
[role~="error-panel-header"] { border: none; border-bottom: 1px solid @border-color@; padding: 16px; }
[role~="error-panel-header"] > QLabel, [role~="error-panel-title"] { font-size: 14px; font-weight: 600; color: @accent-orange@; }
[role~="error-panel-content"] { background: transparent; border: none; }

[role~="welcome-screen"] { background-color: @bg-primary@; padding: 40px; }
[role~="welcome-title"] { font-size: 32px; font-weight: 700; qproperty-alignment: AlignCenter; }
[role~="welcome-logo"] { border-radius: 24px; background: transparent; }
[role~="welcome-subtitle"] { color: @text-secondary@; font-size: 16px; qproperty-alignment: AlignCenter; }
[role~="welcome-error"] { padding: 12px 20px; background-color: @tint-welcome-error@; border: 1px solid @accent-red@; border-radius: 8px; color: @accent-red@; font-size: 13px; }

[role~="btn"] { padding: 12px 24px; font-size: 14px; font-weight: 500; border-radius: 8px; border: none; margin: 1px 0; background: transparent; color: @text-primary@; }
[role~="btn-primary"] { background-color: @accent-blue@; color: @white@; border: 1px solid @accent-blue@; }
[role~="btn-primary"]:hover { background-color: @accent-blue-hover@; border-color: @accent-blue-hover@; margin-top: 0; margin-bottom: 2px; }
[role~="btn-secondary"] { background-color: @bg-card@; color: @text-primary@; border: 1px solid @border-color@; }
[role~="btn-secondary"]:hover { background-color: @bg-card-hover@; border-color: @text-muted@; }
[role~="btn-danger"] { background-color: @accent-red@; color: @white@; border: 1px solid @accent-red@; }
[role~="btn-danger"]:hover { background-color: @danger-hover@; border-color: @danger-hover@; }
[role~="btn-small"] { padding: 4px 8px; font-size: 12px; min-width: 0; }
[role~="btn-language"] { background-color: @bg-tertiary@; border: 1px solid @border-color@; color: @text-secondary@; font-size: 12px; padding: 6px 10px; border-radius: 6px; }
[role~="btn-language"]:hover { background-color: @bg-card-hover@; color: @text-primary@; border-color: @accent-blue@; }
[role~="btn-close"] { background: transparent; border: none; color: @text-muted@; font-size: 18px; padding: 4px 8px; border-radius: 4px; }
[role~="btn-close"]:hover { background-color: @bg-tertiary@; color: @text-primary@; }
[role~="error-badge-btn"] { background: transparent; border: none; padding: 4px 8px; border-radius: 6px; }
[role~="error-badge-btn"]:hover { background-color: @bg-tertiary@; }

[role~="tree-item"] { padding: 8px 12px; border-radius: 6px; color: @text-secondary@; margin-bottom: 2px; background: transparent; border: none; text-align: left; }
[role~="tree-item"]:hover, [role~="tree-item"][hovered="true"] { background-color: @bg-tertiary@; color: @text-primary@; }
[role~="tree-item"][role~="active"] { background-color: @accent-blue@; color: @white@; }
[role~="tree-item-icon"] { font-size: 16px; min-width: 20px; max-width: 20px; qproperty-alignment: AlignCenter; }
[role~="tree-icon-lights"] { color: @color-lights@; }
[role~="tree-icon-blinds"] { color: @color-blinds@; }
[role~="tree-icon-audio"] { color: @color-audio@; }
[role~="tree-icon-video"] { color: @color-video@; }
[role~="tree-icon-hvac"] { color: @color-hvac@; }
[role~="tree-icon-presets"] { color: @color-presets@; }
[role~="tree-icon-global"] { color: @color-global@; }
[role~="tree-zone"] { margin-bottom: 4px; }
[role~="tree-group"] { margin-left: 16px; margin-top: 4px; border: none; border-left: 1px solid @border-color@; padding-left: 8px; }
[role~="tree-error"] { color: @accent-red@; font-size: 12px; padding: 8px; }
[role~="badge"] { min-width: 6px; min-height: 18px; max-height: 18px; padding: 0 6px; font-size: 10px; font-weight: 600; border-radius: 9px; margin-left: 4px; color: @white@; qproperty-alignment: AlignCenter; }
[role~="badge-error"] { background-color: @accent-red@; }
[role~="badge-warning"] { background-color: @accent-orange@; }

[role~="card"] { background-color: @bg-card@; border: 1px solid @border-color@; border-radius: 8px; padding: 16px; margin-bottom: 12px; }
[role~="card"]:hover { border-color: @text-muted@; }
[role~="card-header"] { margin-bottom: 12px; }
[role~="card-title"] { font-size: 14px; font-weight: 600; color: @text-primary@; }
[role~="card-has-error"] { border-color: @accent-orange@; border-left-width: 3px; }
[role~="card-has-error"]:hover { border-color: @text-muted@; }
[role~="card-error"] { border: 1px solid @accent-red@; background-color: @tint-error-card@; color: @accent-red@; }
[role~="card-error"] QLabel { color: @accent-red@; margin: 0; }
[role~="card-warning"] { border-color: @accent-orange@; background-color: @tint-warning-card@; }
[role~="card-add"] { border: 1px dashed @accent-blue@; background-color: @tint-add-card@; }
[role~="card-errors"] { margin-top: 12px; padding-top: 12px; border: none; border-top: 1px solid @border-color@; }
[role~="error-text"] { color: @accent-orange@; font-size: 12px; margin-top: 4px; margin-bottom: 4px; }
[role~="device-form"], [role~="zone-form"] { margin-top: 16px; }
[role~="device-summary"] { font-size: 13px; color: @text-secondary@; }
[role~="device-summary"] QLabel { font-size: 13px; color: @text-secondary@; }
[role~="error-list"] { font-size: 13px; }
[role~="error-list"] > QLabel { font-size: 13px; padding: 8px 0; border: none; border-bottom: 1px solid @border-color@; }
[role~="error-list"] > QLabel[role~="last"] { border-bottom: none; }
[role~="error-list"] [role~="error"] { color: @accent-red@; }
[role~="error-list"] [role~="warning"] { color: @accent-orange@; }
[role~="commands-section"] { background-color: @bg-tertiary@; border-radius: 8px; padding: 16px; margin-top: 8px; }
[role~="section-title"] { font-size: 13px; font-weight: 600; color: @text-secondary@; margin-bottom: 12px; padding-top: 12px; border: none; border-top: 1px solid @border-color@; }
[role~="collapsible-section"] { margin-top: 12px; border: 1px solid @border-color@; border-radius: 8px; }
[role~="section-header"] { background-color: @bg-tertiary@; border: none; padding: 10px 14px; color: @text-primary@; font-size: 13px; font-weight: 500; text-align: left; border-radius: 0; }
[role~="collapsible-section"] > [role~="section-header"] { border-top-left-radius: 7px; border-top-right-radius: 7px; }
[role~="section-header"]:hover { background-color: @bg-card-hover@; }
[role~="collapsible-content"] { padding: 12px; background-color: @bg-secondary@; border-bottom-left-radius: 7px; border-bottom-right-radius: 7px; }
[role~="sources-list"] { padding: 12px; background-color: @bg-secondary@; }
[role~="source-item"] { background-color: @bg-card@; border: 1px solid @border-color@; border-radius: 8px; padding: 12px; font-size: 12px; }
[role~="source-header"] { margin-bottom: 12px; }
[role~="source-title"] { color: @text-primary@; font-size: 13px; font-weight: 500; }
[role~="delete-confirm-text"] { color: @accent-red@; font-size: 13px; font-weight: 500; }
[role~="add-buttons"] { margin-top: 16px; }
[role~="delete-warning"] { margin-top: 12px; padding: 16px; background-color: @tint-error-card@; border: 1px solid @accent-red@; border-radius: 8px; }
[role~="delete-warning-title"] { color: @accent-red@; font-weight: 600; font-size: 15px; margin-bottom: 8px; }
[role~="delete-warning-text"] { color: @text-secondary@; font-size: 13px; margin-bottom: 16px; }

[role~="form-group"] { margin-bottom: 16px; }
[role~="device-form"] [role~="form-group"], [role~="source-fields"] [role~="form-group"] { margin-bottom: 0; }
[role~="form-label"] { font-size: 13px; font-weight: 500; color: @text-secondary@; margin-bottom: 6px; }
[role~="label-hint"] { font-size: 11px; font-weight: 400; color: @text-muted@; }
[role~="form-input"] { min-height: 16px; padding: 10px 12px; font-size: 14px; color: @text-primary@; background-color: @bg-tertiary@; border: 1px solid @border-color@; border-radius: 8px; selection-background-color: @accent-blue@; selection-color: @white@; }
[role~="form-input"]:hover:!focus { border-color: @input-hover-border@; }
[role~="form-input"]:focus { border-color: @accent-blue@; }
[role~="form-input"]:disabled { color: @text-muted@; }
[role~="form-input-small"] { min-height: 24px; padding: 6px 8px; font-size: 13px; }
[role~="form-input-readonly"] { background-color: @bg-secondary@; color: @text-muted@; }
[role~="form-input-readonly"]:focus { border-color: @border-color@; }
[role~="form-input"][role~="error"] { border-color: @accent-red@; }
[role~="form-input"][role~="warning"] { border-color: @accent-orange@; }
[role~="form-error"] { color: @accent-red@; font-size: 12px; margin-top: 4px; }
[role~="form-hint"] { color: @text-muted@; font-size: 12px; margin-top: 4px; }
[role~="checkbox-label"] { color: @text-primary@; font-size: 14px; spacing: 8px; }
[role~="filename-extension"] { color: @text-muted@; font-size: 14px; padding: 0 8px; }

[role~="crestron-label"] { color: @text-secondary@; font-size: 11px; font-weight: 500; }
[role~="input-warning"] { color: @accent-orange@; font-size: 12px; background: transparent; }

[role~="error-item"] { padding: 10px 12px; border-radius: 6px; margin-bottom: 4px; background-color: @bg-tertiary@; border: none; text-align: left; }
[role~="error-item"][role~="error"] { border-left: 3px solid @accent-red@; }
[role~="error-item"][role~="warning"] { border-left: 3px solid @accent-orange@; }
[role~="error-item"]:hover { background-color: @bg-card@; }
[role~="error-path"] { font-size: 11px; color: @text-muted@; margin-bottom: 4px; }
[role~="error-message"] { font-size: 13px; color: @text-primary@; }
[role~="unsaved-indicator"] { color: @accent-orange@; font-size: 12px; font-weight: 500; }
[role~="toast"] { padding: 12px 24px; border-radius: 8px; background-color: @accent-green@; color: @white@; font-size: 14px; font-weight: 600; }
[role~="text-muted"] { color: @text-muted@; }
QLabel[role~="text-center"] { qproperty-alignment: AlignCenter; }
)QSS";

// Roles that only lay out their children (the sheet gives them no look).
constexpr const char* kLayoutOnlyRoles[] = {
    "header-actions",
    "welcome-actions",
    "welcome-language",
    "tree-item-label",
    "card-header",
    "delete-confirm",
    "delete-warning-actions",
    "form-group-inline",
    "filename-input-group",
    "icon-input-group",
    "crestron-grid",
    "compact-grid",
    "keypad-grid",
    "crestron-input-group",
    "compact",
    "source-fields",
    "source-header",
    "active",
    "error",
    "warning",
};

struct Spacing {
    const char* role;
    int spacing;
};
// Gaps between children; modifiers after their base roles.
constexpr Spacing kSpacings[] = {
    {"app", 0},
    {"sidebar", 0},
    {"main-panel", 0},
    {"error-panel", 0},
    {"header-actions", 16},
    {"welcome-screen", 0},
    {"welcome-actions", 16},
    {"error-badge-btn", 4},
    {"tree-item", 10},
    {"tree-zone", 0},
    {"tree-group", 0},
    {"device-form", 16},
    {"zone-form", 16},
    {"device-summary", 16},
    {"card-header", 12},
    {"sources-list", 12},
    {"source-item", 8},
    {"source-header", 12},
    {"source-fields", 12},
    {"delete-confirm", 8},
    {"add-buttons", 12},
    {"delete-warning-actions", 12},
    {"form-group", 6},
    {"form-group-inline", 8},
    {"checkbox-label", 8},
    {"filename-input-group", 4},
    {"icon-input-group", 8},
    {"crestron-grid", 12},
    {"compact-grid", 8},
    {"keypad-grid", 8},
    {"crestron-input-group", 4},
    {"compact", 2},
    {"collapsible-section", 0},
};

struct ScrollPadding {
    const char* role;
    int padding;
};
constexpr ScrollPadding kScrollPaddings[] = {
    {"sidebar-content", 12},
    {"main-content", 24},
    {"error-panel-content", 8},
};

constexpr const char* kPointerRoles[] = {"btn",       "btn-language",   "btn-close",  "error-badge-btn",
                                         "tree-item", "section-header", "error-item", "checkbox-label"};
constexpr const char* kCapitalRoles[] = {"form-label", "section-title"};
// Roles that descendant rules depend on: changing them re-polishes the subtree.
constexpr const char* kContextRoles[] = {
    "card-error",         "device-form",         "source-fields",  "error-list", "sidebar-header",
    "error-panel-header", "collapsible-section", "device-summary", "tree-item",  "active"};

constexpr char kRoleProperty[] = "role";
constexpr char kHoveredProperty[] = "hovered";
constexpr char kCursorMarker[] = "_norelCursor";
constexpr char kFontMarker[] = "_norelFont";
constexpr char kFocusRingName[] = "norelFocusRing";
constexpr char kShadowName[] = "norelShadow";
constexpr char kPulseName[] = "norelPulse";
constexpr char kSlideName[] = "norelSlideIn";

bool contains(std::span<const char* const> list, const QString& role) {
    return std::any_of(list.begin(), list.end(), [&role](const char* r) { return role == QLatin1String(r); });
}

bool hasAnyRole(const QWidget* widget, std::span<const char* const> list) {
    const QStringList roles = widget->property(kRoleProperty).toStringList();
    return std::any_of(roles.begin(), roles.end(), [list](const QString& r) { return contains(list, r); });
}

// "#rrggbbaa" (alpha last) as the sheet writes colours with alpha.
QString qssColour(const QString& value) {
    if (value.size() == 9 && value.startsWith(u'#')) {
        const QColor c = tokenColor(value.toLatin1().constData());
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha());
    }
    return value;
}

QColor parseColour(const QString& value) {
    if (value.size() == 9 && value.startsWith(u'#')) {
        bool ok = false;
        const uint rgba = value.mid(1).toUInt(&ok, 16);
        if (!ok)
            return {};
        return QColor(int((rgba >> 24) & 0xff), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff),
                      int(rgba & 0xff));
    }
    return QColor(value);
}

bool isWidgetWithRoles(const QWidget* widget) {
    return !widget->property(kRoleProperty).toStringList().isEmpty();
}

bool knowsAnyRole(const QWidget* widget) {
    static const QStringList known = styleRoles();
    const QStringList roles = widget->property(kRoleProperty).toStringList();
    return std::any_of(roles.begin(), roles.end(), [](const QString& r) { return known.contains(r); });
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

// The focus ring: a band 3 px wide around the focused field's rounded
// frame. A widget cannot paint outside its parent, and fields often fill
// theirs, so the ring is a separate see-through widget laid over the field
// in the nearest scrolling viewport (or the window), following its moves.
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

void removeOurShadow(QWidget* widget) {
    if (widget->graphicsEffect() && widget->graphicsEffect()->objectName() == QLatin1String(kShadowName))
        widget->setGraphicsEffect(nullptr);
}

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
// children's colour), the size of the welcome title (for its gradient) and
// focus changes (for the rings).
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

    void focusChanged(QWidget* old, QWidget* now) {
        if (old)
            updateFocusRing(formInputOf(old));
        if (now)
            updateFocusRing(formInputOf(now));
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

void applyLayout(QWidget* widget) {
    const QStringList roles = widget->property(kRoleProperty).toStringList();
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        for (const auto& p : kScrollPaddings)
            if (roles.contains(QLatin1String(p.role)) && area->widget() && area->widget()->layout())
                area->widget()->layout()->setContentsMargins(p.padding, p.padding, p.padding, p.padding);
        return;
    }
    QLayout* layout = widget->layout();
    if (!layout)
        return;
    if (qobject_cast<QFrame*>(widget)) {
        // The frame already insets its contents by the sheet's box.
        layout->setContentsMargins(0, 0, 0, 0);
    } else {
        QStyleOption option;
        option.initFrom(widget);
        option.rect = QRect(0, 0, 4000, 4000);
        const QRect inner = widget->style()->subElementRect(QStyle::SE_FrameContents, &option, widget);
        if (inner.isValid() && option.rect.contains(inner))
            layout->setContentsMargins(inner.left(), inner.top(), option.rect.right() - inner.right(),
                                       option.rect.bottom() - inner.bottom());
        else
            layout->setContentsMargins(0, 0, 0, 0);
    }
    int spacing = -1;
    for (const auto& s : kSpacings)
        if (roles.contains(QLatin1String(s.role)))
            spacing = s.spacing;
    if (spacing >= 0)
        layout->setSpacing(spacing);
}

// The base style under the sheet: polishes what the sheet cannot say, and
// draws check boxes as 18 px boxes ticked in the accent colour.
class NorelStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (!isWidgetWithRoles(widget) || !knowsAnyRole(widget))
            return;
        widget->setAttribute(Qt::WA_Hover, true);
        if (!qobject_cast<QFrame*>(widget) && !qobject_cast<QAbstractButton*>(widget) &&
            !widget->inherits("QLineEdit") && !widget->inherits("QAbstractSpinBox"))
            widget->setAttribute(Qt::WA_StyledBackground, true);

        if (hasAnyRole(widget, kPointerRoles))
            setMarkedCursor(widget, Qt::PointingHandCursor);
        else if (hasRole(widget, QStringLiteral("form-input-readonly")))
            setMarkedCursor(widget, Qt::ForbiddenCursor);

        const bool capitals = hasAnyRole(widget, kCapitalRoles);
        const bool mono = hasRole(widget, QStringLiteral("filename-extension"));
        if (capitals || mono) {
            // Only these attributes become the widget's own: size and weight
            // keep coming from the sheet.
            QFont font = widget->font();
            if (capitals) {
                font.setCapitalization(QFont::AllUppercase);
                font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
            }
            if (mono)
                font.setFamilies(monospaceFontFamilies());
            widget->setProperty(kFontMarker, true);
            widget->setFont(font);
        }

        if (hasRole(widget, QStringLiteral("welcome-logo")))
            applyShadow(widget, "logo-glow", QPointF(0, 8), 32);
        if (hasRole(widget, QStringLiteral("toast")) && !widget->property(kSlideName).toBool())
            applyShadow(widget, "toast-shadow", QPointF(0, 4), 12);

        if (hasRole(widget, QStringLiteral("tree-item")) || hasRole(widget, QStringLiteral("welcome-title")))
            widget->installEventFilter(&themeEvents());
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && hasRole(label, QStringLiteral("welcome-title")))
            applyTitleGradient(label);
        if (hasRole(widget, QStringLiteral("form-input")))
            updateFocusRing(widget);

        applyLayout(widget);
    }

    void unpolish(QWidget* widget) override {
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
        if (!hasRole(widget, QStringLiteral("welcome-logo")) && !hasRole(widget, QStringLiteral("toast")))
            removeOurShadow(widget);
        if (!hasRole(widget, QStringLiteral("form-input")))
            updateFocusRing(widget);
        QProxyStyle::unpolish(widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 18;
        case PM_CheckBoxLabelSpacing:
            return 8;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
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
};

bool needsSubtreePolish(const QStringList& before, const QStringList& after) {
    for (const char* role : kContextRoles) {
        const QLatin1String r(role);
        if (before.contains(r) != after.contains(r))
            return true;
    }
    return false;
}

void repolish(QWidget* widget, bool subtree) {
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    if (subtree) {
        const auto children = widget->findChildren<QWidget*>();
        for (QWidget* child : children) {
            child->style()->unpolish(child);
            child->style()->polish(child);
        }
    }
    widget->update();
}

} // namespace

void setRoles(QWidget* widget, const QStringList& roles) {
    if (!widget)
        return;
    const QStringList before = widget->property(kRoleProperty).toStringList();
    if (before == roles && widget->property(kRoleProperty).isValid())
        return;
    widget->setProperty(kRoleProperty, roles);
    repolish(widget, needsSubtreePolish(before, roles));
}

void addRole(QWidget* widget, const QString& role) {
    if (!widget || hasRole(widget, role))
        return;
    QStringList roles = widget->property(kRoleProperty).toStringList();
    roles.append(role);
    setRoles(widget, roles);
}

void removeRole(QWidget* widget, const QString& role) {
    if (!widget || !hasRole(widget, role))
        return;
    QStringList roles = widget->property(kRoleProperty).toStringList();
    roles.removeAll(role);
    setRoles(widget, roles);
}

bool hasRole(const QWidget* widget, const QString& role) {
    return widget && widget->property(kRoleProperty).toStringList().contains(role);
}

std::span<const DesignToken> designTokens() {
    return kTokens;
}

QString tokenValue(const char* name) {
    for (const auto& token : kTokens)
        if (std::strcmp(token.name, name) == 0)
            return QString::fromLatin1(token.value);
    return {};
}

QColor tokenColor(const char* name) {
    const QString value = name && name[0] == '#' ? QString::fromLatin1(name) : tokenValue(name);
    return parseColour(value);
}

QString styleSheet() {
    static const QString sheet = [] {
        QString text = QString::fromLatin1(kSheet);
        // Longest names first, so "bg-card-hover" is not read as "bg-card".
        std::vector<const DesignToken*> tokens;
        for (const auto& token : kTokens)
            tokens.push_back(&token);
        std::sort(tokens.begin(), tokens.end(), [](const DesignToken* a, const DesignToken* b) {
            return std::strlen(a->name) > std::strlen(b->name);
        });
        for (const DesignToken* token : tokens)
            text.replace(QLatin1Char('@') + QLatin1String(token->name) + QLatin1Char('@'),
                         qssColour(QString::fromLatin1(token->value)));
        return text;
    }();
    return sheet;
}

QStringList styleRoles() {
    static const QStringList roles = [] {
        QStringList list;
        const QString sheet = QString::fromLatin1(kSheet);
        qsizetype pos = 0;
        const QString marker = QStringLiteral("[role~=\"");
        while ((pos = sheet.indexOf(marker, pos)) >= 0) {
            pos += marker.size();
            const qsizetype end = sheet.indexOf(u'"', pos);
            const QString role = sheet.mid(pos, end - pos);
            if (!list.contains(role))
                list.append(role);
            pos = end;
        }
        for (const char* role : kLayoutOnlyRoles)
            if (!list.contains(QLatin1String(role)))
                list.append(QLatin1String(role));
        return list;
    }();
    return roles;
}

QStringList interfaceFontFamilies() {
    QStringList families{QStringLiteral("Inter")};
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!system.isEmpty() && !families.contains(system))
        families.append(system);
    families << QStringLiteral("Segoe UI") << QStringLiteral("Sans Serif") << QStringLiteral("DejaVu Sans")
             << QStringLiteral("Apple Color Emoji") << QStringLiteral("Noto Color Emoji")
             << QStringLiteral("Segoe UI Emoji");
    return families;
}

QStringList monospaceFontFamilies() {
    return {QStringLiteral("SF Mono"), QStringLiteral("Fira Code"), QStringLiteral("Monospace"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Color Emoji")};
}

void installTheme(QApplication& app) {
    initResources();
    // Colours and fonts set by the sheet reach child widgets, as in CSS.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
    app.setStyle(new NorelStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const char* token) {
        palette.setColor(QPalette::All, role, tokenColor(token));
    };
    set(QPalette::Window, "bg-primary");
    set(QPalette::WindowText, "text-primary");
    set(QPalette::Base, "bg-tertiary");
    set(QPalette::AlternateBase, "bg-secondary");
    set(QPalette::Text, "text-primary");
    set(QPalette::Button, "bg-card");
    set(QPalette::ButtonText, "text-primary");
    set(QPalette::BrightText, "white");
    set(QPalette::Highlight, "accent-blue");
    set(QPalette::HighlightedText, "white");
    set(QPalette::ToolTipBase, "bg-tertiary");
    set(QPalette::ToolTipText, "text-primary");
    set(QPalette::PlaceholderText, "text-muted");
    set(QPalette::Link, "accent-blue");
    set(QPalette::LinkVisited, "accent-blue");
    set(QPalette::Light, "bg-card-hover");
    set(QPalette::Midlight, "bg-card");
    set(QPalette::Mid, "border-color");
    set(QPalette::Dark, "bg-secondary");
    set(QPalette::Shadow, "bg-primary");
    palette.setColor(QPalette::Disabled, QPalette::WindowText, tokenColor("text-muted"));
    palette.setColor(QPalette::Disabled, QPalette::Text, tokenColor("text-muted"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, tokenColor("text-muted"));
    app.setPalette(palette);

    QFont font;
    font.setFamilies(interfaceFontFamilies());
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    app.setFont(font);

    app.setStyleSheet(styleSheet());
    ThemeEvents& events = themeEvents();
    QObject::connect(&app, &QApplication::focusChanged, &events, &ThemeEvents::focusChanged);
}

QAbstractAnimation* startPulse(QWidget* widget) {
    if (!widget)
        return nullptr;
    if (auto* running =
            widget->findChild<QPropertyAnimation*>(QLatin1String(kPulseName), Qt::FindDirectChildrenOnly))
        return running;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setObjectName(QLatin1String(kPulseName));
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setObjectName(QLatin1String(kPulseName));
    animation->setDuration(2000);
    animation->setKeyValueAt(0.0, 1.0);
    animation->setKeyValueAt(0.5, 0.5);
    animation->setKeyValueAt(1.0, 1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setLoopCount(-1);
    animation->start();
    return animation;
}

void stopPulse(QWidget* widget) {
    if (!widget)
        return;
    if (auto* running =
            widget->findChild<QPropertyAnimation*>(QLatin1String(kPulseName), Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
    }
    if (widget->graphicsEffect() && widget->graphicsEffect()->objectName() == QLatin1String(kPulseName))
        widget->setGraphicsEffect(nullptr);
}

bool isPulsing(const QWidget* widget) {
    const auto* running =
        widget ? widget->findChild<QPropertyAnimation*>(QLatin1String(kPulseName), Qt::FindDirectChildrenOnly)
               : nullptr;
    return running && running->state() == QAbstractAnimation::Running;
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
        if (hasRole(guard, QStringLiteral("toast")))
            applyShadow(guard, "toast-shadow", QPointF(0, 4), 12);
    });
    group->start();
    return group;
}

QPixmap welcomeLogoPixmap(int size, qreal devicePixelRatio) {
    initResources();
    const QImage source(QString::fromLatin1(kLogoResource));
    const int side = qRound(size * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (source.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = 24.0 * side / 120.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // Cropped to fill: the shorter side fits, the longer one is cut.
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace norel::ui
