#include "ui/frame/editor_view.h"

#include "model/keys.h"
#include "ui/frame/content_router.h"
#include "ui/frame/disk_change_bar.h"
#include "ui/frame/error_panel.h"
#include "ui/frame/load_progress_bar.h"
#include "ui/frame/main_header.h"
#include "ui/frame/save_question.h"
#include "ui/frame/sidebar.h"
#include "ui/frame/toast.h"
#include "ui/joinmap/join_map.h"
#include "ui/search/search_overlay.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/content_panel.h"
#include "ui/widgets/project_joins.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/field_target.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace norel::ui {

EditorView::EditorView(Workspace& workspace, DeviceOperations& devices, HostServices& host, QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_joins(std::make_unique<ProjectJoins>(workspace)) {
    m_prepareJoins = new QTimer(this);
    m_prepareJoins->setSingleShot(true);
    m_prepareJoins->setInterval(0);
    connect(m_prepareJoins, &QTimer::timeout, this, [this] {
        // A few zones a turn (a few milliseconds): typing and clicks go first.
        if (m_joins->prepareStep(kJoinZonesPerTurn))
            m_prepareJoins->start();
    });
    setObjectName(QStringLiteral("editorView"));
    setRoles(this, {QStringLiteral("app")});
    auto* layout = new QHBoxLayout(this);

    m_sidebar = new Sidebar(workspace, this);
    // A later entry of an id is mended in the registry, at its id.
    connect(m_sidebar, &Sidebar::entryWanted, this,
            [this](EntryKey entry) { goTo(FieldTarget::registryField(entry, std::string(key::id))); });
    layout->addWidget(m_sidebar);

    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("mainPanel"));
    setRoles(main, {QStringLiteral("main-panel")});
    auto* mainLayout = new QVBoxLayout(main);
    m_header = new MainHeader(workspace, main);
    m_diskChanges = new DiskChangeBar(workspace, main);
    m_loadProgress = new LoadProgressBar(workspace, main);
    m_router = new ContentRouter(workspace, devices, host, m_joins.get(), main);
    // A failure (a save) shows where the user is: above the panel, which
    // scrolls under it.
    m_errorBar = makeBox("error-bar", main);
    m_errorBar->setObjectName(QStringLiteral("errorBar"));
    auto* errorLayout = new QVBoxLayout(m_errorBar);
    m_errorText = makeWrappingLabel(QString(), "error-bar-text", m_errorBar);
    m_errorText->setObjectName(QStringLiteral("errorBarText"));
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(m_errorText);
    m_errorBar->hide();
    mainLayout->addWidget(m_header);
    mainLayout->addWidget(m_diskChanges);
    mainLayout->addWidget(m_loadProgress);
    mainLayout->addWidget(m_errorBar);
    mainLayout->addWidget(m_router, 1);
    // The sidebar and the error panel keep their widths whatever the
    // window's: below what the three columns need, the main panel gives way.
    QSizePolicy policy = main->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    main->setSizePolicy(policy);
    layout->addWidget(main, 1);

    m_errorPanel = new ErrorPanel(workspace, this);
    m_errorPanel->hide();
    layout->addWidget(m_errorPanel);

    // Over the bottom of the content, below the header; above it the
    // content stays scrollable.
    m_joinMap = new JoinMap(
        workspace, *m_joins, [this](const FieldTarget& target) { return goTo(target); }, this);
    m_joinMap->showOver(m_router);
    connect(m_joinMap, &JoinMap::coverChanged, m_router, &ContentRouter::setBottomInset);
    connect(m_router, &ContentRouter::joinMapRequested, m_joinMap, &JoinMap::open);
    // Ctrl+J (⌘J) from anywhere in the editor: a shortcut of the editor, not
    // a menu item (the menu bar stays as it is).
    auto* joinMapKey = new QShortcut(joinMapShortcut(), this);
    joinMapKey->setContext(Qt::WindowShortcut);
    connect(joinMapKey, &QShortcut::activated, m_joinMap, &JoinMap::toggle);

    m_toast = new Toast(this);
    // Over the content, below the header.
    m_search = new SearchOverlay(
        workspace, [this](const FieldTarget& target) { return goTo(target); }, this);
    m_search->showOver(m_router);
    connect(m_header, &MainHeader::aboutToSave, m_router, &ContentRouter::commitPendingEdits);
    connect(m_header, &MainHeader::aboutToLeave, m_router, &ContentRouter::commitPendingEdits);
    connect(m_header, &MainHeader::saveFinished, this, &EditorView::revealError);
    m_header->setPendingEdits([router = m_router] { return router->hasPendingEdits(); });
}

void EditorView::commitPendingEdits() {
    m_router->commitPendingEdits();
}

bool EditorView::hasPendingEdits() const {
    return m_router->hasPendingEdits();
}

void EditorView::projectClosed() {
    m_router->clear();
    m_lastError.reset();
    m_errorHere = false;
}

void EditorView::revealError() {
    // A save that failed shows its message wherever the user is, also when
    // it sets the message it had set before.
    if (m_workspace.state().error) {
        m_errorHere = true;
        syncErrorBar();
    }
    m_router->revealError();
}

void EditorView::syncErrorBar() {
    const WorkspaceState& state = m_workspace.state();
    const bool registry = state.selectedItem && state.selectedItem->type == SelectionType::zonesConfig;
    if (state.error != m_lastError) {
        m_lastError = state.error;
        m_errorHere = state.error && !registry;
    }
    setVisibleIfDifferent(m_errorBar, m_errorHere && !registry);
    setTextIfDifferent(m_errorText,
                       m_errorHere ? toQString(text::warningPrefix) + toQString(*state.error) : QString());
}

EditorView::~EditorView() {
    // The panels and the join map, which read the joins, go first.
    delete m_joinMap;
    delete m_router;
}

void EditorView::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (event->spontaneous())
        return; // the window minimised, not the editor left
    m_joinMap->close();
    m_joins->clear();
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_toast->place();
}

void EditorView::sync() {
    const WorkspaceState& state = m_workspace.state();
    m_sidebar->sync();
    m_header->sync();
    m_router->sync();
    setVisibleIfDifferent(m_errorPanel, state.showErrorPanel && !state.allErrors.empty());
    m_errorPanel->sync();
    m_toast->sync(state.toast ? std::optional<QString>(toQString(*state.toast)) : std::nullopt);
    m_diskChanges->sync();
    m_loadProgress->sync();
    syncErrorBar();
    m_search->sync();
    m_joinMap->sync();
    syncSaveQuestion();
    prepareJoinsWhenIdle();
}

void EditorView::prepareJoinsWhenIdle() {
    if (!m_workspace.isBusy()) {
        if (isVisible() && !m_prepareJoins->isActive())
            m_prepareJoins->start();
        return;
    }
    // An open's last change comes while it still runs, and none comes after
    // it: the joins are prepared once the queue is empty rather than at the
    // user's first action.
    if (m_joinsAwaitQueue)
        return;
    m_joinsAwaitQueue = true;
    m_workspace.afterQueuedOperations([self = QPointer<EditorView>(this)] {
        if (!self)
            return;
        self->m_joinsAwaitQueue = false;
        self->prepareJoinsWhenIdle();
    });
}

bool EditorView::goTo(const FieldTarget& target) {
    const bool registry = target.panel == SelectionType::zonesConfig;
    if (!registry && !m_workspace.state().expandedZones.count(target.zoneId))
        m_workspace.toggleZone(target.zoneId);
    const Selection selection{target.panel, registry ? std::nullopt : std::optional<ZoneId>(target.zoneId)};
    if (m_workspace.state().selectedItem != selection)
        m_workspace.selectItem(selection);
    m_sidebar->revealActiveRow();
    ContentPanel* panel = m_router->panel();
    QWidget* field = panel ? panel->fieldFor(target) : nullptr;
    if (!field)
        return false;
    // Laid out now, so that the content area knows its length before it scrolls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The whole card when it fits, and the field in any case.
    for (QWidget* w = field->parentWidget(); w && w != panel; w = w->parentWidget())
        if (hasRole(w, QStringLiteral("card"))) {
            scrollIntoView(w);
            break;
        }
    scrollIntoView(field);
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    return true;
}

void EditorView::syncSaveQuestion() {
    const auto& files = m_workspace.state().saveQuestion;
    if (files && !m_saveQuestion) {
        m_saveQuestion = showSaveQuestion(this, *files, [this](SaveAnswer answer) {
            // A later save may ask again before this box is gone.
            m_saveQuestion.clear();
            m_workspace.answerSaveQuestion(answer);
        });
    } else if (!files && m_saveQuestion) {
        // Answered elsewhere (the project closed): the box goes unanswered.
        QPointer<QMessageBox> box = m_saveQuestion;
        m_saveQuestion.clear();
        box->close();
    }
}

} // namespace norel::ui
