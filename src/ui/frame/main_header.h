#pragma once

#include "workspace/workspace_state.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace norel {
class Workspace;
}

namespace norel::ui {

class ElidingLabel;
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

    // Tells whether a field of the content holds what it has not committed
    // (a refused filename): Home then keeps the project open, as for an
    // unsaved change.
    void setPendingEdits(std::function<bool()> pending) { m_pendingEdits = std::move(pending); }

  signals:
    // Sent before the save that the button or its shortcut asks for, so that
    // what a field holds is committed first.
    void aboutToSave();
    // Sent when Home is pressed, before it looks at what is unsaved: what a
    // field holds is committed first, and then counts as a change.
    void aboutToLeave();
    // The save the button asked for has finished, saved or not.
    void saveFinished();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void goHome();
    // Below the width the title needs next to the whole actions, the home
    // and save buttons show only their emoji and the unsaved text its dot,
    // each with the whole text as tooltip.
    void fitActions();
    // What a button's padding shrinks by in its compact form (both sides).
    static constexpr int kCompactPaddingSaving = 24;

    bool leavingWouldDrop() const;

    Workspace& m_workspace;
    std::function<bool()> m_pendingEdits;
    bool m_leaving = false; // Home waits for the folder operations under way
    bool m_compact = false;
    QWidget* m_actions;
    ElidingLabel* m_title;
    ElidingLabel* m_path;
    QWidget* m_language;
    QPushButton* m_home;
    PulsingLabel* m_unsaved;
    QPushButton* m_save;
};

} // namespace norel::ui
