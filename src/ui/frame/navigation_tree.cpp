/*
 * Builds and refreshes the sidebar's navigation tree from the workspace state. On each sync,
 * currentShape reduces the registry entries to one ZoneShape per entry, and rebuild compares that
 * list with the last one to remove and insert only the places that differ in the LazyList. The
 * list calls back into makeNode to build a node when its place is due, and into syncZone to redraw
 * the labels, badges and active role of each built node. m_shape, m_zones and the list's places
 * are kept index-aligned, one per registry entry. Keyboard moves first build any node they would
 * enter, so they land on a row that exists.
 */
#include "ui/frame/navigation_tree.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/emoji_label.h"
#include "ui/widgets/lazy_list.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>

namespace norel::ui {

namespace {

// The colour role of a device row's icon is named after its label's key:
// "tree-icon-lights" for "sidebar.lights".
QString iconRole(const DeviceKind& kind) {
    const QString labelKey = QString::fromLatin1(kind.labelKey);
    // When the key has no dot, indexOf gives -1 and mid(0) keeps the whole key, so the role
    // becomes "tree-icon-" followed by the full key.
    return QStringLiteral("tree-icon-") + labelKey.mid(labelKey.indexOf(QLatin1Char('.')) + 1);
}

// A list counts its elements and an object its members; an absent, null or scalar member counts 0.
int countOf(const Json& devices, const char* member) {
    const Json& list = memberOrNull(devices, member);
    return list.is_array() || list.is_object() ? static_cast<int>(list.size()) : 0;
}

// Badges start empty and hidden: syncZone sets their text and shows them only when there is
// something to count.
QLabel* makeBadge(const char* roles, const QString& objectName, QWidget* parent) {
    auto* badge = makeLabel(QString(), roles, parent);
    badge->setObjectName(objectName);
    badge->setAlignment(Qt::AlignCenter);
    badge->hide();
    return badge;
}

// What decides the height of a zone's node besides the tree's width.
std::string heightShape(bool expanded, unsigned deviceKinds, bool hasLoadError) {
    // Only the number of kinds shown counts, not which ones. For example, an open zone with kind
    // bits 0b101 and a load error gives "2+error", while a closed zone gives "0" whatever its
    // kinds.
    return std::to_string(std::popcount(expanded ? deviceKinds : 0u)) +
           (expanded && hasLoadError ? "+error" : "");
}

// Both type and zone must match; the root passes no zone, so a selection carrying a zone id never
// makes the root active.
bool isActive(const WorkspaceState& state, SelectionType type, std::optional<ZoneId> zoneId) {
    if (!state.selectedItem)
        return false;
    return state.selectedItem->type == type && state.selectedItem->zoneId == zoneId;
}

} // namespace

TreeRow::TreeRow(const QString& icon, QWidget* parent) : ClickableFrame(parent) {
    setRoles(this, {QStringLiteral("tree-item")});
    auto* layout = new QHBoxLayout(this);
    // Its emoji is drawn from a picture made once for every row that shows it.
    m_icon = new EmojiLabel(icon, this);
    applyRoles(m_icon, "tree-item-icon");
    m_icon->setObjectName(QStringLiteral("treeItemIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    // The fixed width makes every label start at the same x, whatever the emoji's drawn width.
    m_icon->setFixedWidth(20);
    // A long zone name ends with "…" and shows whole in its tooltip.
    m_label = new ElidingLabel(this);
    applyRoles(m_label, "tree-item-label");
    m_label->setObjectName(QStringLiteral("treeItemLabel"));
    m_badges = new QHBoxLayout;
    m_badges->setContentsMargins(0, 0, 0, 0);
    m_badges->setSpacing(0); // badges set themselves apart with their own margin
    layout->addWidget(m_icon);
    layout->addWidget(m_label, 1);
    layout->addLayout(m_badges);
}

NavigationTree::NavigationTree(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("navigationTree"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_root = new TreeRow(toQString(text::registryEmoji), this);
    m_root->setObjectName(QStringLiteral("treeRootRow"));
    connect(m_root, &TreeRow::clicked, this, [this] {
        m_workspace.selectItem(Selection{SelectionType::zonesConfig, std::nullopt});
    });
    bindText(m_root->label(), "sidebar.zonesConfig");
    m_layout->addWidget(m_root);

    m_empty = makeLabel(QString(), "text-muted", this);
    m_empty->setObjectName(QStringLiteral("treeEmpty"));
    bindText(m_empty, "common.selectElement");
    m_empty->setWordWrap(true);
    // Set off by 12 on every side, in a 12 px font.
    m_empty->setContentsMargins(12, 12, 12, 12);
    // Polishing first makes font() include what the style sheet sets, so only the pixel size is
    // overridden.
    m_empty->ensurePolished();
    QFont font = m_empty->font();
    font.setPixelSize(12);
    m_empty->setFont(font);
    m_layout->addWidget(m_empty);

    m_zonesBox = new QWidget(this);
    auto* boxLayout = new QVBoxLayout(m_zonesBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // The factory reads the place's shape from m_shape and stores the built rows into m_zones at
    // the same index. rebuild must therefore keep both vectors aligned with the list's places.
    m_list = new LazyList(
        [this](std::size_t index, QWidget* parent) {
            m_zones[index] = makeNode(m_shape[index], parent);
            return m_zones[index].node;
        },
        m_zonesBox);
    m_list->setMadeAtOnce(kNodesMadeAtOnce);
    // The list asks for a pass (for example, as the view scrolls toward unbuilt places); the pass
    // builds the due nodes and redraws the built ones.
    connect(m_list, &LazyList::itemsWanted, this, [this] { syncNodes(); });
    boxLayout->addWidget(m_list);
    m_layout->addWidget(m_zonesBox);
    m_layout->addStretch(1);
}

// The lookup by id usually matches. Example: entries with id 7 and keys 11 and 12. get(7) returns
// the zone of key 11, so a request for key 12 falls through to the scan over every loaded zone.
LoadedZonePtr NavigationTree::zoneOf(ZoneId id, EntryKey key) const {
    const LoadedZones& zones = m_workspace.state().loadedZones;
    LoadedZonePtr found = zones.get(id);
    if (found && found->entryKey == key)
        return found;
    // A later entry of an id (rare): looked for by its key.
    for (const auto& [zoneId, zone] : zones)
        if (zone && zone->entryKey == key)
            return zone;
    return nullptr;
}

std::vector<NavigationTree::ZoneShape> NavigationTree::currentShape() const {
    const WorkspaceState& state = m_workspace.state();
    std::vector<ZoneShape> shape;
    const Json& entries = registryEntries(state);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Json& entry = entries[i];
        ZoneShape zone;
        // An entry without a readable id counts as id 0, and a missing entry key as key 0.
        zone.id = entryId(entry).value_or(0);
        zone.key = i < state.entryKeys.size() ? state.entryKeys[i] : 0;
        const LoadedZonePtr loaded = zoneOf(zone.id, zone.key);
        // An entry with no loaded zone counts as first, so it can still be clicked open and
        // selected. A loaded zone counts as first only when it is the very zone the id lookup
        // returns.
        zone.first = !loaded || state.loadedZones.get(zone.id) == loaded;
        zone.expanded = zone.first && state.expandedZones.count(zone.id) > 0;
        zone.hasLoadError = loaded && loaded->loadError.has_value();
        if (zone.expanded) {
            if (const Json* devices = m_workspace.getZoneDevices(zone.id); devices && devices->is_object()) {
                // A kind shows unless its member is absent, null, false, 0 or an empty text.
                for (unsigned k = 0; k < deviceKinds().size(); ++k)
                    if (isSet(memberOrNull(*devices, deviceKinds()[k].listKey)))
                        zone.deviceKinds |= 1u << k;
            }
        }
        shape.push_back(zone);
    }
    return shape;
}

NavigationTree::ZoneRows NavigationTree::makeNode(const ZoneShape& zone, QWidget* parent) {
    // Object names carry the zone id, so sync can find a rebuilt row again by name to give it back
    // the focus.
    const QString suffix = QString::number(zone.id);
    auto* node = new QWidget(parent);
    setRoles(node, {QStringLiteral("tree-zone")});
    auto* nodeLayout = new QVBoxLayout(node);

    ZoneRows rows;
    rows.id = zone.id;
    rows.key = zone.key;
    rows.first = zone.first;
    rows.node = node;
    // The zone's icon is fixed when the node is built: opening or closing changes the shape, so
    // the node is built again with the other emoji.
    rows.row = new TreeRow(toQString(zone.expanded ? text::openZoneEmoji : text::closedZoneEmoji), node);
    rows.row->setObjectName(QStringLiteral("treeZoneRow_") + suffix);
    rows.row->icon()->setObjectName(QStringLiteral("treeZoneIcon"));
    rows.row->label()->setObjectName(QStringLiteral("treeZoneLabel"));
    rows.loadErrorBadge = makeBadge("badge badge-error", QStringLiteral("zoneLoadErrorBadge"), rows.row);
    rows.loadErrorBadge->setText(toQString(text::loadErrorMark));
    rows.errorBadge = makeBadge("badge badge-error", QStringLiteral("zoneErrorBadge"), rows.row);
    rows.warningBadge = makeBadge("badge badge-warning", QStringLiteral("zoneWarningBadge"), rows.row);
    rows.row->badges()->addWidget(rows.loadErrorBadge);
    rows.row->badges()->addWidget(rows.errorBadge);
    rows.row->badges()->addWidget(rows.warningBadge);
    const ZoneId id = zone.id;
    // Only the first entry of an id toggles and selects. A later entry instead emits its own key,
    // so the registry entry can be shown.
    if (zone.first) {
        connect(rows.row, &TreeRow::clicked, this, [this, id] {
            m_workspace.toggleZone(id);
            m_workspace.selectItem(Selection{SelectionType::zone, id});
        });
    } else {
        connect(rows.row, &TreeRow::clicked, this, [this, key = zone.key] { emit entryWanted(key); });
    }
    nodeLayout->addWidget(rows.row);

    if (zone.expanded && zone.deviceKinds != 0) {
        auto* group = new QFrame(node);
        setRoles(group, {QStringLiteral("tree-group")});
        auto* groupLayout = new QVBoxLayout(group);
        // Rows are added in deviceKinds order, and each records its kind index, which syncZone
        // uses to find its label key, count and selection type.
        for (int k = 0; k < static_cast<int>(deviceKinds().size()); ++k) {
            if (!(zone.deviceKinds & (1u << k)))
                continue;
            const DeviceKind& kind = deviceKinds()[std::size_t(k)];
            auto* row = new TreeRow(toQString(kind.emoji), group);
            addRole(row->icon(), iconRole(kind));
            row->setObjectName(
                QStringLiteral("treeDevice_%1_%2").arg(suffix, QString::fromLatin1(kind.name)));
            const SelectionType type = kind.selection;
            connect(row, &TreeRow::clicked, this, [this, id, type] {
                m_workspace.selectItem(Selection{type, id});
            });
            groupLayout->addWidget(row);
            rows.deviceRows.emplace_back(k, row);
        }
        nodeLayout->addWidget(group);
    }
    if (zone.expanded && zone.hasLoadError) {
        auto* group = new QFrame(node);
        setRoles(group, {QStringLiteral("tree-group")});
        auto* groupLayout = new QVBoxLayout(group);
        // The label is left empty here; syncZone fills it with the prefixed error text.
        rows.loadError = makeLabel(QString(), "tree-error", group);
        rows.loadError->setObjectName(QStringLiteral("treeError_") + suffix);
        rows.loadError->setWordWrap(true);
        groupLayout->addWidget(rows.loadError);
        nodeLayout->addWidget(group);
    }
    return rows;
}

void NavigationTree::rebuild(const std::vector<ZoneShape>& shape) {
    // The zones before the first and after the last that changed keep their nodes.
    std::size_t same = 0;
    while (same < shape.size() && same < m_shape.size() && shape[same] == m_shape[same])
        ++same;
    std::size_t sameAtEnd = 0;
    // Both bounds subtract `same`, so the common start and end never overlap. For example, an old
    // [A,A] and a new [A] give same 1 and sameAtEnd 0, removing one place.
    while (sameAtEnd < shape.size() - same && sameAtEnd < m_shape.size() - same &&
           shape[shape.size() - 1 - sameAtEnd] == m_shape[m_shape.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const std::size_t removed = m_shape.size() - same - sameAtEnd;
    const std::size_t added = shape.size() - same - sameAtEnd;

    // The row with the focus is made again under the same name: it takes
    // the focus back once made.
    QWidget* focus = QApplication::focusWidget();
    if (focus && m_zonesBox->isAncestorOf(focus))
        m_focusedRow = focus->objectName();
    // A place whose node was made has its new node made at once, and so
    // have new places among made nodes: what showed still shows.
    std::vector<bool> makeAgain(added, false);
    // The neighbours just before and just after the changed range tell whether the new places sit
    // among nodes that are already built.
    const bool amongMade = (same > 0 && m_zones[same - 1].node) ||
                           (same + removed < m_zones.size() && m_zones[same + removed].node);
    for (std::size_t k = 0; k < added; ++k)
        makeAgain[k] = k < removed ? m_zones[same + k].node != nullptr : amongMade;
    // (The list takes the focus out of a node it removes.)
    m_list->removePlaces(same, removed);
    m_zones.erase(m_zones.begin() + std::ptrdiff_t(same), m_zones.begin() + std::ptrdiff_t(same + removed));

    // The inserted entries carry only id, key and first: their node stays null and drawn stays
    // false until the list's factory builds them.
    std::vector<ZoneRows> places(added);
    for (std::size_t k = 0; k < added; ++k) {
        places[k].id = shape[same + k].id;
        places[k].key = shape[same + k].key;
        places[k].first = shape[same + k].first;
    }
    m_zones.insert(m_zones.begin() + std::ptrdiff_t(same), std::make_move_iterator(places.begin()),
                   std::make_move_iterator(places.end()));
    m_list->insertPlaces(same, added);
    for (std::size_t k = 0; k < added; ++k) {
        const ZoneShape& zone = shape[same + k];
        m_list->setShape(same + k, heightShape(zone.expanded, zone.deviceKinds, zone.hasLoadError));
        if (makeAgain[k])
            m_list->makeInNextPass(same + k);
    }
    // The shape is stored only after the places are in, so that later factory calls read each
    // place's new shape.
    m_shape = shape;
    m_built = true;
}

std::optional<std::size_t> NavigationTree::placeOfRow(const QWidget* row) const {
    // The root row lies outside the zones box, and a row in an unbuilt node has no node to match;
    // both give no place.
    if (!row || !m_zonesBox->isAncestorOf(row))
        return std::nullopt;
    for (std::size_t i = 0; i < m_zones.size(); ++i)
        if (m_zones[i].node && m_zones[i].node->isAncestorOf(row))
            return i;
    return std::nullopt;
}

void NavigationTree::makeNodeNow(std::size_t index) {
    // Built nodes and out-of-range indices are ignored, so callers can pass size() or place + 1
    // without checking.
    if (index < m_zones.size() && !m_zones[index].node)
        m_list->itemNow(index);
}

std::vector<std::pair<TreeRow*, const NavigationTree::ZoneRows*>> NavigationTree::rowsInOrder() const {
    // Zones whose node is not built are skipped, so the focus cannot move into them until
    // makeRowForKey or activeRow builds them.
    std::vector<std::pair<TreeRow*, const ZoneRows*>> rows{{m_root, nullptr}};
    for (const ZoneRows& zone : m_zones) {
        if (!zone.node)
            continue;
        rows.emplace_back(zone.row, &zone);
        for (const auto& [kind, row] : zone.deviceRows)
            rows.emplace_back(row, &zone);
    }
    return rows;
}

QWidget* NavigationTree::activeRow() {
    const WorkspaceState& state = m_workspace.state();
    // The first entry of the selected zone's id is the one that can show the selection, so its
    // node is built before the search.
    if (state.selectedItem && state.selectedItem->zoneId) {
        const auto selected = std::find_if(m_zones.begin(), m_zones.end(), [&](const ZoneRows& zone) {
            return zone.first && zone.id == *state.selectedItem->zoneId;
        });
        if (selected != m_zones.end())
            makeNodeNow(std::size_t(selected - m_zones.begin()));
    }
    // The root comes first in reading order, so it is checked before any zone row.
    for (const auto& [row, zone] : rowsInOrder())
        if (hasRole(row, QStringLiteral("active")))
            return row;
    return nullptr;
}

void NavigationTree::makeRowForKey(int key) {
    if (m_zones.empty())
        return;
    QWidget* focus = QApplication::focusWidget();
    const std::optional<std::size_t> place = placeOfRow(focus);
    const ZoneRows* zone = place ? &m_zones[*place] : nullptr;
    // The last row of a zone is its last device row, or the zone row itself when it has no device
    // rows.
    const bool lastRowOfZone =
        zone && focus == (zone->deviceRows.empty() ? zone->row : zone->deviceRows.back().second);
    // Each case builds the node that the key's next row lies in. Down from the last zone wants
    // place size(), which makeNodeNow ignores. Home needs nothing because the root always exists.
    if (key == Qt::Key_Down && focus == m_root)
        makeNodeNow(0);
    else if (key == Qt::Key_Down && lastRowOfZone)
        makeNodeNow(*place + 1);
    else if (key == Qt::Key_Up && zone && focus == zone->row && *place > 0)
        makeNodeNow(*place - 1);
    else if (key == Qt::Key_End)
        makeNodeNow(m_zones.size() - 1);
}

void NavigationTree::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier)
        makeRowForKey(event->key());
    const auto rows = rowsInOrder();
    const auto current =
        std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.first->hasFocus(); });
    // Keys with modifiers, and keys pressed while no tree row has focus, go to the default
    // handling.
    if (current == rows.end() || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto focusRow = [](TreeRow* row) {
        if (!row)
            return;
        row->setFocus(Qt::OtherFocusReason);
        scrollIntoView(row);
    };
    const auto [row, zone] = *current;
    const bool isZoneRow = zone && row == zone->row;
    // A later entry of an id neither opens nor closes.
    const bool opens = isZoneRow && zone->first;
    // The open state is read from the workspace rather than from the node, since a toggle changes
    // the state before the node is rebuilt.
    const bool expanded = zone && m_workspace.state().expandedZones.count(zone->id) > 0;
    switch (event->key()) {
    case Qt::Key_Up:
        if (current != rows.begin())
            focusRow(std::prev(current)->first);
        break;
    case Qt::Key_Down:
        if (std::next(current) != rows.end())
            focusRow(std::next(current)->first);
        break;
    case Qt::Key_Home:
        focusRow(rows.front().first);
        break;
    case Qt::Key_End:
        focusRow(rows.back().first);
        break;
    case Qt::Key_Right:
        // Opening changes the zone's shape, so its node is built again on the next sync; the
        // focused row's name lets rebuild give the focus back.
        if (opens && !expanded)
            m_workspace.toggleZone(zone->id);
        else if (opens && !zone->deviceRows.empty())
            focusRow(zone->deviceRows.front().second);
        break;
    case Qt::Key_Left:
        if (opens && expanded)
            m_workspace.toggleZone(zone->id);
        else if (zone && !isZoneRow)
            focusRow(zone->row);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool NavigationTree::syncZone(ZoneRows& rows, const Json& entry) {
    const WorkspaceState& state = m_workspace.state();
    std::string name = memberText(entry, key::name);
    LoadedZonePtr zone = zoneOf(rows.id, rows.key);
    std::optional<SelectionType> selected;
    // Only a first entry can show the selection; a later entry with the same id stays inactive.
    if (rows.first && state.selectedItem && state.selectedItem->zoneId == rows.id)
        selected = state.selectedItem->type;
    const Language language = TextCatalogue::instance().language();
    // Nothing it shows changed: its rows stay as they are.
    if (rows.drawn && rows.name == name && rows.zone == zone && rows.selected == selected &&
        rows.language == language)
        return false;
    rows.drawn = true;
    rows.name = std::move(name);
    rows.zone = zone;
    rows.selected = selected;
    rows.language = language;

    setTextIfDifferent(rows.row->label(), toQString(rows.name));
    // The zone row is active only when the zone itself is selected; when a device is selected,
    // that device's row is active instead.
    setRole(rows.row, QStringLiteral("active"), selected == SelectionType::zone);

    const LoadedZone* loaded = zone.get();
    const bool loadFailed = loaded && loaded->loadError.has_value();
    setVisibleIfDifferent(rows.loadErrorBadge, loadFailed);
    setToolTipIfDifferent(rows.loadErrorBadge, loadFailed ? toQString(*loaded->loadError) : QString());
    const IssueCounts counts =
        loadFailed || !loaded || !loaded->errors ? IssueCounts{} : countIssues(*loaded->errors);
    setVisibleIfDifferent(rows.errorBadge, counts.errors > 0);
    // The text is updated even while the badge is hidden, so it is already right the moment the
    // badge shows.
    setTextIfDifferent(rows.errorBadge, QString::number(counts.errors));
    setVisibleIfDifferent(rows.warningBadge, counts.warnings > 0);
    setTextIfDifferent(rows.warningBadge, QString::number(counts.warnings));

    const Json* devices = m_workspace.getZoneDevices(rows.id);
    for (const auto& [k, row] : rows.deviceRows) {
        const DeviceKind& kind = deviceKinds()[std::size_t(k)];
        QString text = t(kind.labelKey);
        // List kinds append their member count to the translated label, for example "… (3)". When
        // the zone's devices are not available, the count is left off.
        if (kind.isList && devices)
            text += QStringLiteral(" (%1)").arg(countOf(*devices, kind.listKey));
        setTextIfDifferent(row->label(), text);
        setRole(row, QStringLiteral("active"), selected == kind.selection);
    }
    // Only the load error's lines can change a node's height: its rows and
    // badges keep theirs whatever they show.
    bool heightMayChange = false;
    if (rows.loadError && loadFailed) {
        const QString error = toQString(text::warningPrefix) + toQString(*loaded->loadError);
        // The texts are compared before setting, so the function reports a height change only when
        // the wrapped error text really changed.
        heightMayChange = rows.loadError->text() != error;
        setTextIfDifferent(rows.loadError, error);
    }
    return heightMayChange;
}

void NavigationTree::syncNodes() {
    const Json& entries = registryEntries(m_workspace.state());
    m_list->sync(
        [&](std::size_t i, QWidget*) { return i < entries.size() && syncZone(m_zones[i], entries[i]); });
}

void NavigationTree::sync() {
    const WorkspaceState& state = m_workspace.state();
    const std::vector<ZoneShape> shape = currentShape();
    // The first sync always rebuilds, even for an empty registry, so m_built and m_shape start
    // from the state.
    if (!m_built || shape != m_shape)
        rebuild(shape);

    setRole(m_root, QStringLiteral("active"), isActive(state, SelectionType::zonesConfig, std::nullopt));
    // The muted hint shows only when the registry has no entries.
    setVisibleIfDifferent(m_empty, shape.empty());

    // A badge shown in a shown box lays out the boxes around it there and
    // then: when many zones changed (a project's zones loaded), the box is
    // hidden meanwhile and laid out once (unless it holds the focus).
    std::size_t changed = 0;
    // A built node counts as changed when it was never drawn or its loaded zone pointer changed.
    // For example, five such nodes exceed the threshold of 4 and are drawn while the box is
    // hidden.
    for (const ZoneRows& rows : m_zones)
        if (rows.node && (!rows.drawn || rows.zone != zoneOf(rows.id, rows.key)))
            ++changed;
    const bool hideBox =
        changed > kNodesShownOneByOne && m_zonesBox->isVisible() &&
        !(QApplication::focusWidget() && m_zonesBox->isAncestorOf(QApplication::focusWidget()));
    if (hideBox)
        m_zonesBox->hide();
    syncNodes();
    if (hideBox)
        m_zonesBox->show();
    // The focus is given back only after the pass, once the rebuilt node exists. The stored name
    // is cleared either way, so an old name cannot move the focus later.
    if (!m_focusedRow.isEmpty()) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->objectName() != m_focusedRow)
            if (auto* row = m_zonesBox->findChild<TreeRow*>(m_focusedRow))
                row->setFocus(Qt::OtherFocusReason);
        m_focusedRow.clear();
    }
}

} // namespace norel::ui
