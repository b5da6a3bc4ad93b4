#pragma once

#include <QWidget>
#include <memory>

namespace norel {
class HostServices;
class Scheduler;
class EventReporter;
class Workspace;
class DeviceOperations;
} // namespace norel

namespace norel::ui {

class WelcomeScreen;
class EditorView;

// The top of the user interface: owns the project workspace and the device
// operations bound to it for the life of the window, and shows either the
// welcome screen or the editor, re-synced in place on every workspace change.
//
// Object names that tests look widgets up by:
//   rootView, welcomeScreen, editorView
//   Welcome: welcomeLanguage (toggle), welcomeLogo, welcomeTitle, welcomeSubtitle,
//            openProjectButton, newProjectButton, welcomeError
//   Sidebar: sidebar, sidebarTitle, errorBadgeButton (its badges errorBadgeCount,
//            warningBadgeCount), sidebarContent (scroll area), treeRootRow
//            (children treeItemIcon, treeItemLabel), treeEmpty (muted text of an
//            empty registry), treeZoneRow_<id> (label treeZoneLabel, icon
//            treeZoneIcon, badges zoneErrorBadge, zoneWarningBadge,
//            zoneLoadErrorBadge), treeDevice_<id>_<type> (type as selected:
//            lights, light-presets, blinds, audio, video, hvac, global; children
//            treeItemIcon, treeItemLabel), treeError_<id>
//   Header:  mainHeader, headerTitle, headerPath, headerLanguage, homeButton,
//            unsavedIndicator, saveButton
//   Content: mainContent (scroll area), noSelection (text noSelectionText),
//            zoneNotFound, panelPlaceholder, zoneRegistryPanel
//   Registry panel: registrySummary (registrySummaryTitle, registrySummaryText),
//            registryError (registryErrorText), zoneCard_<index in the registry>
//            (zoneCardTitle, zoneDeleteButton, zoneIdField, zoneIdError,
//            zoneNameField, zoneFilenameField, filenameExtension, zoneIconField,
//            deleteWarning, deleteWarningTitle, deleteWarningText,
//            deleteCancelButton, deleteConfirmButton), addZoneButton,
//            newZoneCard (newZoneTitle, newZoneCancel, newZoneName,
//            newZoneFilePreview, newZoneIcon, createZoneButton)
//   Error panel: errorPanel, errorPanelTitle, errorPanelClose, errorItem_<index>
//            (errorPath, errorMessage)
//   Toast:   toast
class RootView : public QWidget {
    Q_OBJECT
  public:
    RootView(norel::HostServices& host, norel::Scheduler& scheduler, norel::EventReporter& reporter,
             QWidget* parent = nullptr);
    ~RootView() override;

    norel::Workspace& workspace();
    norel::DeviceOperations& devices();

    // Before the window closes: what a field of the editor holds and has not
    // committed (a zone's typed filename) is committed; whether some is left
    // that the workspace refused, which counts as an unsaved change.
    void commitPendingEdits();
    bool hasPendingEdits() const;
    // Brings the error line into view where the editor shows it (a save to
    // close that failed).
    void revealError();

  signals:
    // Emitted once, at the first show event.
    void firstShown();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void sync();

    norel::HostServices& m_host;
    std::unique_ptr<norel::Workspace> m_workspace;
    std::unique_ptr<norel::DeviceOperations> m_devices;
    int m_subscription = -1;
    bool m_shown = false;
    WelcomeScreen* m_welcome = nullptr;
    EditorView* m_editor = nullptr;
};

} // namespace norel::ui
