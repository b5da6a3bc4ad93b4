/*
 * Owns the workspace and the device operations built over it, and signals once, at the first show,
 * that the view has appeared.
 */
#include "ui/root_view.h"

#include "model/device_operations.h"
#include "model/workspace.h"

#include <QShowEvent>

namespace norel::ui {

RootView::RootView(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
                   QWidget* parent)
    : QWidget(parent), m_host(host),
      m_workspace(std::make_unique<norel::Workspace>(host, scheduler, reporter)),
      m_devices(std::make_unique<norel::DeviceOperations>(*m_workspace, reporter)) {
    setObjectName(QStringLiteral("rootView"));
}

RootView::~RootView() = default;

norel::Workspace& RootView::workspace() { return *m_workspace; }

norel::DeviceOperations& RootView::devices() { return *m_devices; }

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shown keeps firstShown to a single emission across later hides and shows.
    if (!m_shown) {
        m_shown = true;
        emit firstShown();
    }
}

void RootView::sync() {}

} // namespace norel::ui
