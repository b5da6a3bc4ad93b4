/*
 * Shows one line per file the workspace reports as changed or removed on disk, each with a button
 * to reload it and one to keep the user's version. The bar stays hidden while there are none. sync
 * rebuilds every line only when state.diskChanges differs from the copy in m_shown. On every call,
 * sync refreshes the line texts so a language change reaches them. The buttons pass the file's
 * path to the workspace, and the next sync shows what its state then holds.
 */
#include "ui/frame/disk_change_bar.h"

#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norel::ui {

namespace {

QString lineText(const DiskChange& change) {
    // The message key follows removed, and the file name fills its {filename} placeholder.
    return t(change.removed ? "diskChange.removed" : "diskChange.changed",
             {{"filename", toQString(change.filename)}});
}

} // namespace

DiskChangeBar::DiskChangeBar(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("diskChangeBar"));
    setRoles(this, {QStringLiteral("disk-change-bar")});
    m_lines = new QVBoxLayout(this);
    // Hidden until sync finds a change to show.
    hide();
}

QWidget* DiskChangeBar::makeLine(const DiskChange& change) {
    auto* line = makeBox("disk-change", this);
    line->setObjectName(QStringLiteral("diskChange"));
    line->setProperty("path", toQString(change.path));
    auto* layout = new QHBoxLayout(line);
    auto* text = makeWrappingLabel(lineText(change), "disk-change-text", line);
    text->setObjectName(QStringLiteral("diskChangeText"));
    layout->addWidget(text, 1);
    auto* reload = makeButton(QString(), "btn btn-secondary btn-small", line);
    reload->setObjectName(QStringLiteral("diskChangeReload"));
    bindText(reload, "diskChange.reload");
    layout->addWidget(reload);
    auto* keep = makeButton(QString(), "btn btn-secondary btn-small", line);
    keep->setObjectName(QStringLiteral("diskChangeKeepMine"));
    bindText(keep, "diskChange.keepMine");
    layout->addWidget(keep);
    // The path is copied into each lambda, so the buttons keep it after the workspace replaces its
    // list of changes.
    const std::string path = change.path;
    connect(reload, &QPushButton::clicked, this, [this, path] { m_workspace.reloadFromDisk(path); });
    connect(keep, &QPushButton::clicked, this, [this, path] { m_workspace.keepMine(path); });
    return line;
}

void DiskChangeBar::sync() {
    const std::vector<DiskChange>& changes = m_workspace.state().diskChanges;
    // Any difference in the list, even in one entry, rebuilds all lines.
    if (changes != m_shown) {
        // The focus may sit on a button of a line that goes.
        moveFocusBeforeRemoval(this, nullptr);
        retireLayoutItems(m_lines);
        for (const DiskChange& change : changes)
            m_lines->addWidget(makeLine(change));
        m_shown = changes;
    }
    // The lines' texts follow the language.
    for (int i = 0; i < m_lines->count() && i < static_cast<int>(m_shown.size()); ++i)
        if (auto* text = m_lines->itemAt(i)->widget()->findChild<QLabel*>(QStringLiteral("diskChangeText")))
            setTextIfDifferent(text, lineText(m_shown[static_cast<std::size_t>(i)]));
    // Hidden again once the workspace's list is empty.
    setVisibleIfDifferent(this, !m_shown.empty());
}

} // namespace norel::ui
