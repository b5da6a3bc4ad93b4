#include "ui/frame/content_router.h"

#include "ui/panels/zone_panel.h"
#include "ui/panels/zone_panel_factory.h"
#include "ui/registry/zone_registry_panel.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace norel::ui {

ContentRouter::ContentRouter(Workspace& workspace, DeviceOperations& devices, HostServices& host,
                             ProjectJoins* joins, QWidget* parent)
    : FittedScrollArea(parent), m_workspace(workspace), m_devices(devices), m_host(host), m_joins(joins) {
    setObjectName(QStringLiteral("mainContent"));
    setRoles(this, {QStringLiteral("main-content")});
    setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("mainContentBody"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setFittedWidget(m_content);
    // A field or button that takes the focus from the keyboard or the
    // program (not a click, which is on it already) comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_content->isAncestorOf(now) && QApplication::mouseButtons() == Qt::NoButton)
            scrollIntoView(now);
    });
}

void ContentRouter::resizeEvent(QResizeEvent* event) {
    FittedScrollArea::resizeEvent(event);
    // A narrow view keeps half of its side padding for the cards.
    const int side = viewport()->width() < kNarrowWidth ? kMainContentPadding / 2 : kMainContentPadding;
    QMargins margins = m_layout->contentsMargins();
    if (margins.left() != side || margins.right() != side) {
        margins.setLeft(side);
        margins.setRight(side);
        m_layout->setContentsMargins(margins);
    }
}

void ContentRouter::setBottomInset(int pixels) {
    if (viewportMargins().bottom() != pixels)
        setViewportMargins(0, 0, 0, pixels);
}

void ContentRouter::commitPendingEdits() {
    if (m_panel)
        m_panel->commitPendingEdits();
}

void ContentRouter::revealError() {
    if (m_panel)
        m_panel->revealError();
}

bool ContentRouter::hasPendingEdits() const {
    return m_panel && m_panel->hasPendingEdits();
}

ContentRouter::Route ContentRouter::currentRoute() const {
    const WorkspaceState& state = m_workspace.state();
    if (!state.selectedItem)
        return {};
    const Selection& selection = *state.selectedItem;
    if (selection.type == SelectionType::zonesConfig)
        return {Kind::Registry, selection.type, 0};
    // Any zone id is looked up, 0 included; a selection without one finds nothing.
    if (!selection.zoneId || !state.loadedZones.contains(*selection.zoneId))
        return {Kind::ZoneNotFound, selection.type, selection.zoneId.value_or(0)};
    return {Kind::ZonePanel, selection.type, *selection.zoneId};
}

QWidget* ContentRouter::messageCard(const QString& text, const QString& objectName) {
    auto* card = new QFrame(m_content);
    card->setObjectName(objectName);
    setRoles(card, {QStringLiteral("card")});
    auto* layout = new QVBoxLayout(card);
    auto* label = makeLabel(text, "text-muted text-center", card);
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return card;
}

void ContentRouter::show(const Route& route) {
    retire(m_shown);
    m_shown = nullptr;
    m_panel = nullptr;
    switch (route.kind) {
    case Kind::NoSelection:
        m_shown = messageCard(toQString(text::noSelectionHint), QStringLiteral("noSelection"));
        break;
    case Kind::ZoneNotFound: {
        auto* label = makeLabel(toQString(text::zoneNotFound), "", m_content);
        label->setObjectName(QStringLiteral("zoneNotFound"));
        m_shown = label;
        break;
    }
    case Kind::Registry:
        m_panel = new ZoneRegistryPanel(m_workspace, m_content);
        m_shown = m_panel;
        break;
    case Kind::ZonePanel:
        m_panel = createZonePanel(
            route.type, PanelContext{m_workspace, m_devices, m_host, route.zoneId, m_joins}, m_content);
        if (m_panel)
            m_shown = m_panel;
        else
            // The panel of this kind is not available in this build.
            m_shown = messageCard(t("common.panelNotImplemented"), QStringLiteral("panelPlaceholder"));
        if (auto* zonePanel = qobject_cast<ZonePanel*>(m_panel))
            connect(zonePanel, &ZonePanel::joinMapRequested, this, &ContentRouter::joinMapRequested);
        break;
    }
    m_layout->insertWidget(0, m_shown);
    // Shown now rather than when the event loop comes round, so that it is
    // laid out with all its parts before it is first painted.
    m_shown->show();
    m_route = route;
    verticalScrollBar()->setValue(0);
}

void ContentRouter::clear() {
    retire(m_shown);
    m_shown = nullptr;
    m_panel = nullptr;
    m_route.reset();
}

void ContentRouter::sync() {
    const Route route = currentRoute();
    if (!m_route || !(route == *m_route))
        show(route);
    // After a save, every number field shows exactly what was written, even
    // the one being typed in ("1.9" where the file holds 1).
    const bool saved = m_unsaved && !m_workspace.state().hasUnsavedChanges;
    m_unsaved = m_workspace.state().hasUnsavedChanges;
    if (m_panel) {
        m_panel->sync();
        if (saved)
            showStoredNumbers(m_panel);
    }
}

} // namespace norel::ui
