#pragma once

#include "workspace/workspace_state.h"

#include <QFrame>

class QLabel;
class QScrollArea;

namespace norel {
class Workspace;
}

namespace norel::ui {

class ClickableFrame;
class NavigationTree;

// The fixed-width left column: the title, the issue badge button that opens
// and closes the error panel, and the scrolling navigation tree.
class Sidebar : public QFrame {
    Q_OBJECT
  public:
    Sidebar(Workspace& workspace, QWidget* parent = nullptr);

    void sync();
    // The tree's row of the selection comes into view.
    void revealActiveRow();

  signals:
    // A tree row of a later entry of an id was clicked (see NavigationTree).
    void entryWanted(EntryKey entry);

  private:
    void keepHeaderHeight();
    // A count badge: its number, shown when it is not 0.
    static void setCount(QLabel* badge, int count);

    Workspace& m_workspace;
    QWidget* m_header;
    bool m_headerHeightKept = false;
    QLabel* m_title;
    ClickableFrame* m_badgeButton;
    QLabel* m_errorCount;
    QLabel* m_warningCount;
    QScrollArea* m_scroll;
    NavigationTree* m_tree;
};

} // namespace norel::ui
