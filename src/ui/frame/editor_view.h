#pragma once

#include <QFrame>
#include <QPointer>

class QMessageBox;

namespace norel {
class Workspace;
class DeviceOperations;
class HostServices;
} // namespace norel

namespace norel::ui {

class Sidebar;
class MainHeader;
class ContentRouter;
class ErrorPanel;
class Toast;
class DiskChangeBar;

// The editor: sidebar | main panel (header above the content) | error panel
// when shown, with the toast floating above them.
class EditorView : public QFrame {
    Q_OBJECT
  public:
    EditorView(Workspace& workspace, DeviceOperations& devices, HostServices& host,
               QWidget* parent = nullptr);

    void sync();

    ContentRouter* router() const { return m_router; }
    // What a field of the content holds and has not committed: committed
    // now, before the project is left; and whether some is left (refused).
    void commitPendingEdits();
    bool hasPendingEdits() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void syncSaveQuestion();

    Workspace& m_workspace;
    Sidebar* m_sidebar;
    MainHeader* m_header;
    ContentRouter* m_router;
    ErrorPanel* m_errorPanel;
    Toast* m_toast;
    DiskChangeBar* m_diskChanges;
    // The question of the save that waits for an answer, while shown.
    QPointer<QMessageBox> m_saveQuestion;
};

} // namespace norel::ui
