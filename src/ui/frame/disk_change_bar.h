#pragma once

#include "workspace/workspace_state.h"

#include <QFrame>
#include <vector>

class QVBoxLayout;

namespace norel {
class Workspace;
}

namespace norel::ui {

// Above the content: one line for each project file that changed on disk
// while the editor holds unsaved edits of it, naming the file, with a button
// to read it again and one to keep the editor's version. Hidden when there
// is none.
class DiskChangeBar : public QFrame {
  public:
    explicit DiskChangeBar(Workspace& workspace, QWidget* parent = nullptr);

    void sync();

  private:
    QWidget* makeLine(const DiskChange& change);

    Workspace& m_workspace;
    QVBoxLayout* m_lines;
    std::vector<DiskChange> m_shown;
};

} // namespace norel::ui
