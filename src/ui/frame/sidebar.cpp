/*
 * Builds the sidebar's header, an eliding title beside a clickable pair of error and warning count
 * badges, above a scroll area that holds the navigation tree, and refreshes both from the
 * workspace state on each sync. Clicking the badges only flips the workspace's showErrorPanel
 * flag; the panel itself follows the state. The tree's entryWanted is forwarded unchanged. The
 * header's minimum height is fixed once, at the first sync, after its widgets are polished so that
 * themed margins and fonts are measured.
 */
#include "ui/frame/sidebar.h"

#include "ui/frame/navigation_tree.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/clickable_frame.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

Sidebar::Sidebar(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("sidebar"));
    setRoles(this, {QStringLiteral("sidebar")});
    setFixedWidth(kSidebarWidth);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("sidebarHeader"));
    setRoles(header, {QStringLiteral("sidebar-header")});
    auto* headerLayout = new QHBoxLayout(header);
    // At the sidebar's narrowest the title gives way to the counts: a number is never cut.
    m_title = makeElidingLabel(toQString(text::appTitle), "sidebar-title", header);
    m_title->setObjectName(QStringLiteral("sidebarTitle"));
    headerLayout->addWidget(m_title, 1);

    m_badgeButton = new ClickableFrame(header);
    m_badgeButton->setObjectName(QStringLiteral("errorBadgeButton"));
    setRoles(m_badgeButton, {QStringLiteral("error-badge-btn")});
    bindToolTip(m_badgeButton, "errors.title");
    auto* badges = new QHBoxLayout(m_badgeButton);
    m_errorCount = makeLabel(QString(), "badge badge-error", m_badgeButton);
    m_errorCount->setObjectName(QStringLiteral("errorBadgeCount"));
    m_warningCount = makeLabel(QString(), "badge badge-warning", m_badgeButton);
    m_warningCount->setObjectName(QStringLiteral("warningBadgeCount"));
    m_errorCount->setAlignment(Qt::AlignCenter);
    m_warningCount->setAlignment(Qt::AlignCenter);
    badges->addWidget(m_errorCount);
    badges->addWidget(m_warningCount);
    // Hidden until sync finds at least one issue in the state.
    m_badgeButton->hide();
    connect(m_badgeButton, &ClickableFrame::clicked, this,
            [this] { m_workspace.setShowErrorPanel(!m_workspace.state().showErrorPanel); });
    headerLayout->addWidget(m_badgeButton, 0, Qt::AlignVCenter);
    layout->addWidget(header);
    m_header = header;

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sidebarContent"));
    setRoles(m_scroll, {QStringLiteral("sidebar-content")});
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget below makes the scroll area its owner.
    m_tree = new NavigationTree(workspace);
    connect(m_tree, &NavigationTree::entryWanted, this, &Sidebar::entryWanted);
    m_scroll->setWidget(m_tree);
    layout->addWidget(m_scroll, 1);
}

void Sidebar::keepHeaderHeight() {
    // As tall with the badge button as without it: the tree does not move
    // when the first issue comes or the last one goes.
    for (QWidget* widget : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_badgeButton),
                            static_cast<QWidget*>(m_errorCount), static_cast<QWidget*>(m_title)})
        widget->ensurePolished();
    const QMargins button = m_badgeButton->contentsMargins() + m_badgeButton->layout()->contentsMargins();
    // The button's height is one count label's height plus the frame and layout margins above and
    // below it. For example, an 18 px label with 2 px margins on each side gives 22 px.
    const int badge = m_errorCount->sizeHint().height() + button.top() + button.bottom();
    const QMargins box = m_header->contentsMargins() + m_header->layout()->contentsMargins();
    // The header takes the taller of the badge button and the title, plus its own margins. The
    // button is measured while it is still hidden, so the height is right before any issue
    // appears.
    m_header->setMinimumHeight(std::max(badge, m_title->sizeHint().height()) + box.top() + box.bottom());
    m_headerHeightKept = true;
}

void Sidebar::setCount(QLabel* badge, int count) {
    const QString text = QString::number(count);
    // The text and width are touched only when the number changes, so an unchanged count costs no
    // relayout.
    if (badge->text() != text) {
        badge->setText(text);
        // Never narrower than its number (the theme's minimum is a dot's).
        badge->setMinimumWidth(badge->sizeHint().width());
    }
    // A zero count hides its own badge, so a state with only warnings shows just the warning
    // badge.
    setVisibleIfDifferent(badge, count > 0);
}

void Sidebar::revealActiveRow() {
    scrollIntoView(m_tree->activeRow());
}

void Sidebar::sync() {
    // Runs at the first sync and never again, even if the theme changes later.
    if (!m_headerHeightKept)
        keepHeaderHeight();
    const WorkspaceState& state = m_workspace.state();
    const bool hasIssues = !state.allErrors.empty();
    // The button's visibility follows whether allErrors has any entry; the badges inside follow
    // totalErrors separately.
    setVisibleIfDifferent(m_badgeButton, hasIssues);
    setCount(m_errorCount, state.totalErrors.errors);
    setCount(m_warningCount, state.totalErrors.warnings);
    m_tree->sync();
}

} // namespace norel::ui
