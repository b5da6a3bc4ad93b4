/*
 * Shows how many zones a load has read of its total above the content, with a busy cursor, once
 * progress has been seen for kMomentMs. While the workspace is busy, a repeating timer calls look
 * every kLookMs. When there is no progress, look hides the bar and drops the cursor, and it also
 * stops the timer once the workspace is no longer busy.
 */
#include "ui/frame/load_progress_bar.h"

#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace norel::ui {

LoadProgressBar::LoadProgressBar(Workspace& workspace, QWidget* parent)
    : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("loadProgressBar"));
    applyRoles(this, "load-progress");
    auto* layout = new QVBoxLayout(this);
    m_text = makeLabel(QString(), "load-progress-text", this);
    m_text->setObjectName(QStringLiteral("loadProgressText"));
    layout->addWidget(m_text);
    hide();
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &LoadProgressBar::look);
}

LoadProgressBar::~LoadProgressBar() {
    // Override cursors stack, so this pops the one the bar pushed if the bar goes away during a
    // load.
    setBusyCursor(false);
}

void LoadProgressBar::sync() {
    // An open reads its zones within a folder operation: while one runs,
    // the bar looks (a state change also shows a new language at once).
    if (m_workspace.isBusy() && !m_timer.isActive())
        m_timer.start();
    look();
}

void LoadProgressBar::look() {
    const std::optional<Workspace::LoadProgress> progress = m_workspace.loadProgress();
    if (!progress) {
        // Invalidating makes the next load wait its own moment: for a load first seen at 0 ms, the
        // looks at 100, 200 and 300 return early and the one at 400 shows it.
        m_loadSeen.invalidate();
        setVisibleIfDifferent(this, false);
        setBusyCursor(false);
        if (!m_workspace.isBusy())
            m_timer.stop();
        return;
    }
    if (!m_loadSeen.isValid())
        m_loadSeen.start();
    if (m_loadSeen.elapsed() < kMomentMs)
        return;
    setTextIfDifferent(m_text, t("loading.zones", {{"done", QString::number(progress->done)},
                                                   {"total", QString::number(progress->total)}}));
    setVisibleIfDifferent(this, true);
    setBusyCursor(true);
}

void LoadProgressBar::setBusyCursor(bool busy) {
    // The flag pairs each push of the override cursor with exactly one restore, however often look
    // runs.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace norel::ui
