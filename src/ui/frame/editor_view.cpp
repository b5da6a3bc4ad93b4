#include "ui/frame/editor_view.h"

#include "ui/frame/content_router.h"
#include "ui/frame/disk_change_bar.h"
#include "ui/frame/error_panel.h"
#include "ui/frame/main_header.h"
#include "ui/frame/save_question.h"
#include "ui/frame/sidebar.h"
#include "ui/frame/toast.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

EditorView::EditorView(Workspace& workspace, DeviceOperations& devices, HostServices& host, QWidget* parent)
    : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("editorView"));
    setRoles(this, {QStringLiteral("app")});
    auto* layout = new QHBoxLayout(this);

    m_sidebar = new Sidebar(workspace, this);
    layout->addWidget(m_sidebar);

    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("mainPanel"));
    setRoles(main, {QStringLiteral("main-panel")});
    auto* mainLayout = new QVBoxLayout(main);
    m_header = new MainHeader(workspace, main);
    m_diskChanges = new DiskChangeBar(workspace, main);
    m_router = new ContentRouter(workspace, devices, host, main);
    mainLayout->addWidget(m_header);
    mainLayout->addWidget(m_diskChanges);
    mainLayout->addWidget(m_router, 1);
    layout->addWidget(main, 1);

    m_errorPanel = new ErrorPanel(workspace, this);
    m_errorPanel->hide();
    layout->addWidget(m_errorPanel);

    m_toast = new Toast(this);
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitPanels();
    m_toast->place();
}

void EditorView::fitPanels() {
    // Full widths while the main panel keeps its room; below that the error
    // panel narrows to 240, the sidebar to 200, then the error panel to 180.
    constexpr int kSidebar = kSidebarWidth, kSidebarNarrowest = 200;
    constexpr int kErrors = kErrorPanelWidth, kErrorsNarrow = 240, kErrorsNarrowest = 180;
    constexpr int kMainRoom = 460;
    const bool errors = !m_errorPanel->isHidden();
    int sidebar = kSidebar;
    int panel = errors ? kErrors : 0;
    int lack = kMainRoom - (contentsRect().width() - sidebar - panel);
    const auto give = [&lack](int& width, int narrowest) {
        const int given = std::clamp(lack, 0, std::max(0, width - narrowest));
        width -= given;
        lack -= given;
    };
    if (errors)
        give(panel, kErrorsNarrow);
    give(sidebar, kSidebarNarrowest);
    if (errors)
        give(panel, kErrorsNarrowest);
    if (m_sidebar->width() != sidebar || m_sidebar->minimumWidth() != sidebar)
        m_sidebar->setFixedWidth(sidebar);
    if (errors && (m_errorPanel->minimumWidth() != panel || m_errorPanel->maximumWidth() != panel))
        m_errorPanel->setFixedWidth(panel);
}

void EditorView::sync() {
    const WorkspaceState& state = m_workspace.state();
    m_sidebar->sync();
    m_header->sync();
    m_router->sync();
    const bool errorsShown = !m_errorPanel->isHidden();
    setVisibleIfDifferent(m_errorPanel, state.showErrorPanel && !state.allErrors.empty());
    if (errorsShown != !m_errorPanel->isHidden())
        fitPanels();
    m_errorPanel->sync();
    m_toast->sync(state.toast ? std::optional<QString>(toQString(*state.toast)) : std::nullopt);
    m_diskChanges->sync();
    syncSaveQuestion();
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
