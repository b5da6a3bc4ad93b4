#pragma once

#include "workspace/workspace_state.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace norel {
class Workspace;
}

namespace norel::ui {

class PulsingLabel;

// The panel title for a selection: fixed French texts, with the zone's
// registry name where the selection designates a zone.
QString panelTitle(const WorkspaceState& state);

// The bar above the content: title and project path at the left; language
// toggle, home button or unsaved indicator, and save button at the right.
class MainHeader : public QFrame {
    Q_OBJECT
  public:
    MainHeader(Workspace& workspace, QWidget* parent = nullptr);

    void sync();

  private:
    void goHome();

    Workspace& m_workspace;
    bool m_leaving = false; // Home waits for the folder operations under way
    QLabel* m_title;
    QLabel* m_path;
    QWidget* m_language;
    QPushButton* m_home;
    PulsingLabel* m_unsaved;
    QPushButton* m_save;
};

} // namespace norel::ui
