#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QMessageBox;

class QTimer;

namespace norel {
class Workspace;
class DeviceOperations;
class HostServices;
struct FieldTarget;
} // namespace norel

namespace norel::ui {

class Sidebar;
class MainHeader;
class ContentRouter;
class ErrorPanel;
class Toast;
class DiskChangeBar;
class LoadProgressBar;
class SearchOverlay;
class ProjectJoins;
class JoinMap;

// The editor: sidebar | main panel (header above the content) | error panel
// when shown, with the toast floating above them.
class EditorView : public QFrame {
    Q_OBJECT
  public:
    EditorView(Workspace& workspace, DeviceOperations& devices, HostServices& host,
               QWidget* parent = nullptr);
    ~EditorView() override;

    void sync();

    // Takes the user to a field: for a zone's field, the zone opens in the
    // tree and the row of its panel is selected (for the registry, the root
    // row); the panel shows, the field's card is made and scrolled into view
    // and the field takes the keyboard focus with its whole text selected.
    // Only the view state changes (selection, open zones, a video panel's
    // open sections), never a document or the unsaved flag. Returns false,
    // with the panel shown, when the field is not there (a zone that did not
    // load, a record gone since the target was made).
    bool goTo(const FieldTarget& target);

    ContentRouter* router() const { return m_router; }
    // What a field of the content holds and has not committed: committed
    // now, before the project is left; and whether some is left (refused).
    void commitPendingEdits();
    bool hasPendingEdits() const;
    // The project closed: the content's panel and its own state go.
    void projectClosed();
    // Brings the error line into view where the content shows it (a save
    // that failed, while the registry panel is scrolled down).
    void revealError();
    SearchOverlay* search() const { return m_search; }
    JoinMap* joinMap() const { return m_joinMap; }
    // The project's joins, which the panels and the join map read.
    const ProjectJoins& joins() const { return *m_joins; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Leaving the editor (home): the join map closes and the joins of the
    // project that closes are let go.
    void hideEvent(QHideEvent* event) override;

  private:
    static constexpr std::size_t kJoinZonesPerTurn = 20;

    void syncSaveQuestion();
    void syncErrorBar();
    // Starts making the join index once the workspace's queue is empty.
    void prepareJoinsWhenIdle();

    Workspace& m_workspace;
    // The project's joins, which the panels and the join map read.
    std::unique_ptr<ProjectJoins> m_joins;
    // Makes the join index of a project just opened, a few zones a turn.
    QTimer* m_prepareJoins = nullptr;
    // Whether the queue is awaited to prepare the joins.
    bool m_joinsAwaitQueue = false;
    Sidebar* m_sidebar;
    MainHeader* m_header;
    ContentRouter* m_router;
    ErrorPanel* m_errorPanel;
    Toast* m_toast;
    DiskChangeBar* m_diskChanges;
    LoadProgressBar* m_loadProgress;
    // The error line above a zone's panel (the registry panel shows it
    // itself): one that came while such a panel was shown, or of a save.
    // A refusal of the registry panel stays there.
    QFrame* m_errorBar;
    QLabel* m_errorText;
    std::optional<std::string> m_lastError;
    bool m_errorHere = false;
    SearchOverlay* m_search;
    JoinMap* m_joinMap;
    // The question of the save that waits for an answer, while shown.
    QPointer<QMessageBox> m_saveQuestion;
};

} // namespace norel::ui
