/*
 * Lists the workspace's validation issues in a fixed-width column, under a title that gives their
 * count and beside a close button that turns the panel off in the workspace. sync keeps one Entry
 * per issue, in the same order as the layout. It keeps the unchanged runs at the start and the
 * end, redraws the entries that differ between them in place, and adds or retires only the
 * surplus. Visibility is set by the owner before sync; while the panel is hidden, sync does no
 * entry work.
 */
#include "ui/frame/error_panel.h"

#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/fitted_scroll_area.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

ErrorPanel::ErrorPanel(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("errorPanel"));
    setRoles(this, {QStringLiteral("error-panel")});
    setFixedWidth(kErrorPanelWidth);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QFrame(this);
    setRoles(header, {QStringLiteral("error-panel-header")});
    auto* headerLayout = new QHBoxLayout(header);
    m_title = makeLabel(QString(), "error-panel-title", header);
    m_title->setObjectName(QStringLiteral("errorPanelTitle"));
    m_title->setWordWrap(true);
    headerLayout->addWidget(m_title, 1);
    m_close = new QPushButton(toQString(text::closeSymbol), header);
    m_close->setObjectName(QStringLiteral("errorPanelClose"));
    setRoles(m_close, {QStringLiteral("btn-close")});
    m_close->setCursor(Qt::PointingHandCursor);
    bindToolTip(m_close, "errors.close");
    // Only the workspace flag changes here; the owner's next sync hides the panel, as it shows it
    // only while the flag is set and issues exist.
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
    // Every entry is inserted before this stretch, so the stretch stays last and holds the list at
    // the top when it is shorter than the scroll area.
    m_entriesLayout->addStretch(1);
    scroll->setFittedWidget(content);
    layout->addWidget(scroll, 1);
}

void ErrorPanel::sync() {
    const WorkspaceState& state = m_workspace.state();
    const std::size_t count = state.allErrors.size();
    // The title is kept current even while hidden, so the count is right once the panel shows.
    setTextIfDifferent(m_title, toQString(text::warningPrefix) +
                                    QStringLiteral("%1 (%2)").arg(t("errors.title")).arg(count));
    // Work is proportional to the issues only while the panel is seen.
    if (isHidden())
        return;

    // Entries are kept: the issues that the change leaves in place keep
    // their entries, and only those between the first and the last that
    // differ are drawn again, added or taken away, so that an edit that adds
    // one issue among hundreds adds one entry.
    std::vector<const ValidationIssue*> issues;
    issues.reserve(count);
    state.allErrors.forEach([&issues](const ValidationIssue& issue) { issues.push_back(&issue); });
    std::size_t same = 0;
    while (same < m_entries.size() && same < issues.size() && shows(m_entries[same], *issues[same]))
        ++same;
    std::size_t sameAtEnd = 0;
    // Both bounds subtract same, so the matched tail never overlaps the matched head: for entries
    // A B and issues A X B, same is 1, B matches B, and sameAtEnd stops at 1, leaving no old entry
    // and one new one between them.
    while (sameAtEnd < m_entries.size() - same && sameAtEnd < issues.size() - same &&
           shows(m_entries[m_entries.size() - 1 - sameAtEnd], *issues[issues.size() - 1 - sameAtEnd]))
        ++sameAtEnd;
    const std::size_t oldChanged = m_entries.size() - same - sameAtEnd;
    const std::size_t newChanged = issues.size() - same - sameAtEnd;
    // For entries A B C D and issues A X C D, same is 1 and sameAtEnd is 2, leaving one entry on
    // each side, so entry 1 is redrawn with X and nothing is added or retired.
    const std::size_t redrawn = std::min(oldChanged, newChanged);
    for (std::size_t k = 0; k < redrawn; ++k)
        draw(m_entries[same + k], *issues[same + k]);
    const auto firstExtra = m_entries.begin() + static_cast<std::ptrdiff_t>(same + redrawn);
    for (auto extra = firstExtra; extra != firstExtra + static_cast<std::ptrdiff_t>(oldChanged - redrawn);
         ++extra)
        retire(extra->frame);
    // Only the entries past the reused ones are retired and erased; they belonged to issues that
    // left the list.
    m_entries.erase(firstExtra, firstExtra + static_cast<std::ptrdiff_t>(oldChanged - redrawn));
    for (std::size_t k = redrawn; k < newChanged; ++k) {
        const std::size_t at = same + k;
        Entry entry = makeEntry(at);
        draw(entry, *issues[at]);
        // The layout index is the entry's index in m_entries.
        m_entriesLayout->insertWidget(static_cast<int>(at), entry.frame);
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    }
    // Entries are named by their place in the list.
    for (std::size_t k = same; k < m_entries.size(); ++k) {
        // Names below same cannot have moved; from there on an insertion or removal may have
        // shifted places, so each name is set only if it differs.
        const QString name = QStringLiteral("errorItem_%1").arg(k);
        if (m_entries[k].frame->objectName() != name)
            m_entries[k].frame->setObjectName(name);
    }
}

ErrorPanel::Entry ErrorPanel::makeEntry(std::size_t index) {
    Entry entry;
    entry.frame = new QFrame(m_entriesLayout->parentWidget());
    entry.frame->setObjectName(QStringLiteral("errorItem_%1").arg(index));
    auto* entryLayout = new QVBoxLayout(entry.frame);
    entryLayout->setSpacing(0);
    // Long names without spaces break anywhere rather than widen the panel;
    // wrapping labels also remember their heights, as the list is laid out
    // again at every change of the window.
    entry.path = makeWrappingLabel(QString(), "error-path", entry.frame);
    entry.path->setObjectName(QStringLiteral("errorPath"));
    entry.message = makeWrappingLabel(QString(), "error-message", entry.frame);
    entry.message->setObjectName(QStringLiteral("errorMessage"));
    entryLayout->addWidget(entry.path);
    entryLayout->addWidget(entry.message);
    return entry;
}

// This compares against what draw last recorded rather than against the labels, so the diff in
// sync costs only string comparisons.
bool ErrorPanel::shows(const Entry& entry, const ValidationIssue& issue) {
    return entry.shownPath == issue.path && entry.shownMessage == issue.message &&
           entry.shownSeverity == issue.severity;
}

void ErrorPanel::draw(Entry& entry, const ValidationIssue& issue) {
    setRolesIfDifferent(entry.frame, {QStringLiteral("error-item"), toQString(issue.severity)});
    setTextIfDifferent(entry.path, toQString(issue.path));
    setTextIfDifferent(entry.message, toQString(issue.message));
    // Recording the shown values is what lets shows match this entry on the next sync.
    entry.shownPath = issue.path;
    entry.shownMessage = issue.message;
    entry.shownSeverity = issue.severity;
}

} // namespace norel::ui
