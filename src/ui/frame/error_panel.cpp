#include "ui/frame/error_panel.h"

#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/theme.h"
#include "ui/widgets/fitted_scroll_area.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace norel::ui {

ErrorPanel::ErrorPanel(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("errorPanel"));
    setRoles(this, {QStringLiteral("error-panel")});
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    setRoles(header, {QStringLiteral("error-panel-header")});
    auto* headerLayout = new QHBoxLayout(header);
    m_title = makeLabel(QString(), "error-panel-title", header);
    m_title->setObjectName(QStringLiteral("errorPanelTitle"));
    m_title->setWordWrap(true);
    headerLayout->addWidget(m_title, 1);
    m_close = new QPushButton(QString::fromUtf8(text::closeSymbol), header);
    m_close->setObjectName(QStringLiteral("errorPanelClose"));
    setRoles(m_close, {QStringLiteral("btn-close")});
    m_close->setCursor(Qt::PointingHandCursor);
    bindToolTip(m_close, "errors.close");
    connect(m_close, &QPushButton::clicked, this, [this] { m_workspace.setShowErrorPanel(false); });
    headerLayout->addWidget(m_close, 0, Qt::AlignVCenter);
    layout->addWidget(header);

    auto* scroll = new FittedScrollArea(this);
    scroll->setObjectName(QStringLiteral("errorPanelContent"));
    setRoles(scroll, {QStringLiteral("error-panel-content")});
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("errorPanelEntries"));
    m_entriesLayout = new QVBoxLayout(content);
    m_entriesLayout->setSpacing(0);
    m_entriesLayout->addStretch(1);
    scroll->setFittedWidget(content);
    layout->addWidget(scroll, 1);
}

void ErrorPanel::sync() {
    const WorkspaceState& state = m_workspace.state();
    const std::size_t count = state.allErrors.size();
    setTextIfDifferent(m_title, QString::fromUtf8(text::warningPrefix) +
                                    QStringLiteral("%1 (%2)").arg(t("errors.title")).arg(count));
    // Work is proportional to the issues only while the panel is seen.
    if (isHidden())
        return;

    // Entries are kept and drawn again in place; only a change of the count
    // adds entries at the end or takes the last ones away, so that an edit
    // that adds one issue to hundreds does not make them all again.
    while (m_entries.size() > count) {
        retire(m_entries.back().frame);
        m_entries.pop_back();
    }
    QWidget* content = m_entriesLayout->parentWidget();
    while (m_entries.size() < count) {
        const std::size_t i = m_entries.size();
        Entry entry;
        entry.frame = new QFrame(content);
        entry.frame->setObjectName(QStringLiteral("errorItem_%1").arg(i));
        auto* entryLayout = new QVBoxLayout(entry.frame);
        entryLayout->setSpacing(0);
        // Long names without spaces break anywhere rather than widen the
        // panel; wrapping labels also remember their heights, as the list is
        // laid out again at every change of the window.
        entry.path = makeWrappingLabel(QString(), "error-path", entry.frame);
        entry.path->setObjectName(QStringLiteral("errorPath"));
        entry.message = makeWrappingLabel(QString(), "error-message", entry.frame);
        entry.message->setObjectName(QStringLiteral("errorMessage"));
        entryLayout->addWidget(entry.path);
        entryLayout->addWidget(entry.message);
        m_entriesLayout->insertWidget(static_cast<int>(i), entry.frame);
        m_entries.push_back(entry);
    }
    std::size_t i = 0;
    state.allErrors.forEach([&](const ValidationIssue& issue) {
        Entry& entry = m_entries[i++];
        setRolesIfDifferent(entry.frame, {QStringLiteral("error-item"), qs(issue.severity)});
        setTextIfDifferent(entry.path, qs(issue.path));
        setTextIfDifferent(entry.message, qs(issue.message));
    });
}

} // namespace norel::ui
