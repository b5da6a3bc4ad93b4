/*
 * Keeps each widget's roles in its string-list property "role" and answers the theme's questions
 * from fixed role tables: pointer cursor, capitals letter spacing, layout spacing and margins, and
 * scroll-area padding. setRoles, addRole, removeRole and setRole change the property. Only widgets
 * already polished are then re-polished, and their descendants too when a role that descendant
 * rules depend on comes or goes. A widget never polished just has its property set, since its
 * first polish reads the roles. styleRoles joins the sheet's roles with the layout-only ones, and
 * hasKnownRole checks against a set built once from it.
 */
#include "ui/theme/roles.h"

#include "ui/theme/style_sheet.h"
#include "ui/theme/tokens.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <span>

namespace norel::ui {

namespace {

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
    "search-body",
    "join-map-header",
    "join-map-tools",
    "active",
    "error",
    "warning",
};

// applyRoleLayout walks the whole table and keeps the last match. A modifier listed after its base
// therefore wins: a widget with "crestron-grid" and "compact" gets spacing 2.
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
    {"disk-change-bar", 4},
    {"disk-change", 12},
    {"join-map", 8},
    {"join-map-header", 12},
    {"join-map-tools", 8},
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
    {"filename-input-group", 4},
    {"icon-input-group", 8},
    {"crestron-grid", kCrestronGridSpacing},
    {"compact-grid", kCompactGridSpacing},
    {"keypad-grid", kCompactGridSpacing},
    {"crestron-input-group", 4},
    {"compact", 2},
    {"collapsible-section", 0},
    {"search-overlay", 0},
    {"search-body", 8},
};

// Used only for scroll areas. The padding is set on all four margins of the layout of the area's
// inner widget.
struct ScrollPadding {
    const char* role;
    int padding;
};
constexpr ScrollPadding kScrollPaddings[] = {
    {"sidebar-content", 12},
    {"main-content", kMainContentPadding},
    {"error-panel-content", 8},
};

constexpr const char* kPointerRoles[] = {"btn",       "btn-language",   "btn-close",  "error-badge-btn",
                                         "tree-item", "section-header", "error-item", "checkbox-label"};

// capitalsLetterSpacing returns the first match in table order, so a widget with both "form-label"
// and "label-hint" gets 0.5.
struct Capitals {
    const char* role;
    qreal letterSpacing;
};
// A label-hint is part of its label, so in capitals like it, but keeps the
// letters' own spacing (0: none added).
constexpr Capitals kCapitalRoles[] = {{"form-label", 0.5}, {"section-title", 0.5}, {"label-hint", 0}};

// Roles that descendant rules depend on: changing them re-polishes the subtree.
constexpr const char* kContextRoles[] = {
    "card-error",         "device-form",         "source-fields",  "error-list", "sidebar-header",
    "error-panel-header", "collapsible-section", "device-summary", "tree-item",  "active"};

constexpr char kRoleProperty[] = "role";

// The comparison is exact and case-sensitive against each Latin-1 name.
bool contains(std::span<const char* const> list, const QString& role) {
    return std::any_of(list.begin(), list.end(), [&role](const char* r) { return role == QLatin1String(r); });
}

bool hasAnyRole(const QWidget* widget, std::span<const char* const> list) {
    const QStringList roles = rolesOf(widget);
    return std::any_of(roles.begin(), roles.end(), [list](const QString& r) { return contains(list, r); });
}

// Adding or removing any other role re-polishes only the widget itself.
bool needsSubtreePolish(const QStringList& before, const QStringList& after) {
    for (const char* role : kContextRoles) {
        const QLatin1String r(role);
        if (before.contains(r) != after.contains(r))
            return true;
    }
    return false;
}

// Unpolishing before polishing makes the style sheet rules apply again with the new property.
// findChildren searches recursively, so every descendant is re-polished, not only direct children.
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

// A widget without the property gives an empty list.
QStringList rolesOf(const QWidget* widget) {
    return widget->property(kRoleProperty).toStringList();
}

bool hasKnownRole(const QWidget* widget) {
    // Asked at every polish of a widget with roles: a set, not the list.
    static const QSet<QString> known = [] {
        const QStringList roles = styleRoles();
        return QSet<QString>(roles.cbegin(), roles.cend());
    }();
    const QStringList roles = rolesOf(widget);
    return std::any_of(roles.begin(), roles.end(), [](const QString& r) { return known.contains(r); });
}

bool showsPointer(const QWidget* widget) {
    return hasAnyRole(widget, kPointerRoles);
}

std::optional<qreal> capitalsLetterSpacing(const QWidget* widget) {
    const QStringList roles = rolesOf(widget);
    for (const Capitals& c : kCapitalRoles)
        if (roles.contains(QLatin1String(c.role)))
            return c.letterSpacing;
    return std::nullopt;
}

void applyRoleLayout(QWidget* widget) {
    const QStringList roles = rolesOf(widget);
    // A scroll area gets only its inner widget's padding, and nothing is changed when there is no
    // inner widget or layout. The area's own margins and spacing are left as they are.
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
        // The style is asked for the contents rectangle of a 4000×4000 probe, and the gaps give
        // the sheet's box. With padding 12 the inner rectangle is (12,12)-(3987,3987), so right =
        // 3999 - 3987 = 12.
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
    // -1 means no role in the table matched, and the layout's own spacing is kept.
    int spacing = -1;
    for (const auto& s : kSpacings)
        if (roles.contains(QLatin1String(s.role)))
            spacing = s.spacing;
    if (spacing >= 0)
        layout->setSpacing(spacing);
}

void setRoles(QWidget* widget, const QStringList& roles) {
    if (!widget)
        return;
    const QStringList before = rolesOf(widget);
    // An equal list still gets written when the property was never set. An empty list then becomes
    // a set, empty property.
    if (before == roles && widget->property(kRoleProperty).isValid())
        return;
    widget->setProperty(kRoleProperty, roles);
    // A widget not polished yet takes its look from its roles when it is
    // first shown: polishing it now would be done again then.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    repolish(widget, needsSubtreePolish(before, roles));
}

void addRole(QWidget* widget, const QString& role) {
    // Existing roles are kept and no duplicate is added.
    if (!widget || hasRole(widget, role))
        return;
    QStringList roles = rolesOf(widget);
    roles.append(role);
    setRoles(widget, roles);
}

void removeRole(QWidget* widget, const QString& role) {
    if (!widget || !hasRole(widget, role))
        return;
    QStringList roles = rolesOf(widget);
    // removeAll drops every copy of the role, not just the first.
    roles.removeAll(role);
    setRoles(widget, roles);
}

bool hasRole(const QWidget* widget, const QString& role) {
    return widget && rolesOf(widget).contains(role);
}

QStringList styleRoles() {
    // Sheet roles come first, then the layout-only roles not already among them. The list is built
    // once.
    static const QStringList roles = [] {
        QStringList list = sheetRoles();
        for (const char* role : kLayoutOnlyRoles)
            if (!list.contains(QLatin1String(role)))
                list.append(QLatin1String(role));
        return list;
    }();
    return roles;
}

void applyRoles(QWidget* widget, const char* roles) {
    // Empty parts are skipped, so "btn  active" gives ["btn", "active"].
    const QStringList list = QString::fromLatin1(roles).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A widget that has never been polished takes its look when it is first
    // shown: giving it its roles now costs nothing, where re-polishing each
    // new widget of a large panel would cost seconds.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // Goes around setRoles, so neither comparison nor polish happens.
        widget->setProperty("role", list);
        return;
    }
    setRoles(widget, list);
}

void setRole(QWidget* widget, const QString& role, bool on) {
    // Nothing is done when the role is already present or absent as asked.
    if (hasRole(widget, role) == on)
        return;
    // The list is edited and stored directly; the first polish will apply it.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // Not drawn yet: its first polish will see the role.
        QStringList roles = widget->property("role").toStringList();
        if (on)
            roles.append(role);
        else
            roles.removeAll(role);
        widget->setProperty("role", roles);
        return;
    }
    if (on)
        addRole(widget, role);
    else
        removeRole(widget, role);
}

void setRolesIfDifferent(QWidget* widget, const QStringList& roles) {
    // Only a list that differs from the stored property reaches setRoles.
    if (widget->property("role").toStringList() != roles)
        setRoles(widget, roles);
}

} // namespace norel::ui
