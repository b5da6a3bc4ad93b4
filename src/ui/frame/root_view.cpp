#include "ui/frame/root_view.h"

#include "ui/frame/editor_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/keyboard.h"
#include "ui/theme/theme.h"
#include "ui/welcome/welcome_screen.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QPointer>
#include <QShowEvent>
#include <QStackedLayout>

namespace norel::ui {

RootView::RootView(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
                   QWidget* parent)
    : QWidget(parent), m_host(host),
      m_workspace(std::make_unique<norel::Workspace>(host, scheduler, reporter)),
      m_devices(std::make_unique<norel::DeviceOperations>(*m_workspace, reporter)) {
    setObjectName(QStringLiteral("rootView"));
    tabInReadingOrder(this);
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the welcome screen before the first paint; the editor is made
    // when a project first opens.
    m_welcome = new WelcomeScreen(*m_workspace, this);
    layout->addWidget(m_welcome);

    QPointer<RootView> self(this);
    m_subscription = m_workspace->subscribe([self] {
        if (self)
            self->sync();
    });
    // The views' bound texts take the new language, then the texts they
    // compose from the state.
    connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, this, [this] {
        retranslate(this);
        sync();
    });
    sync();
}

RootView::~RootView() {
    m_workspace->unsubscribe(m_subscription);
    // The views go first: they and the panels refer to the workspace.
    delete m_editor;
    delete m_welcome;
}

norel::Workspace& RootView::workspace() {
    return *m_workspace;
}

norel::DeviceOperations& RootView::devices() {
    return *m_devices;
}

void RootView::commitPendingEdits() {
    if (m_editor && m_workspace->state().currentView == "editor")
        m_editor->commitPendingEdits();
}

bool RootView::hasPendingEdits() const {
    return m_editor && m_workspace->state().currentView == "editor" && m_editor->hasPendingEdits();
}

void RootView::revealError() {
    if (m_editor && m_workspace->state().currentView == "editor")
        m_editor->revealError();
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        emit firstShown();
    }
}

void RootView::sync() {
    auto* stack = static_cast<QStackedLayout*>(layout());
    const bool editor = m_workspace->state().currentView == "editor";
    if (editor && !m_editor) {
        // The editor's rules of the sheet, if the program left them for now.
        installEditorRules();
        m_editor = new EditorView(*m_workspace, *m_devices, m_host, this);
        stack->addWidget(m_editor);
    }
    QWidget* current = editor ? static_cast<QWidget*>(m_editor) : m_welcome;
    if (!editor && m_editor && stack->currentWidget() == m_editor)
        m_editor->projectClosed();
    if (stack->currentWidget() != current)
        stack->setCurrentWidget(current);
    if (editor)
        m_editor->sync();
    else
        m_welcome->sync();
}

} // namespace norel::ui
