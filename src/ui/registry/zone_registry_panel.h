#pragma once

#include "model/json.h"
#include "ui/widgets/content_panel.h"
#include "workspace/workspace_state.h"

#include <QPointer>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace norel {
class Workspace;
}

namespace norel::ui {

class ZoneEntryCard;

// The delete confirmation's text as rich text: the file name emphasised and
// escaped, so that a name holding markup shows as typed.
QString deleteWarningMarkup(const QString& filename);

// The content of the editor while the registry's root row is selected: a
// summary, the error line, one card per zone entry and the new-zone form.
// Its own state (form, typed values, pending deletion) lives as long as the
// panel, which the router creates afresh each time it is shown.
class ZoneRegistryPanel : public ContentPanel {
    Q_OBJECT
  public:
    ZoneRegistryPanel(Workspace& workspace, QWidget* parent = nullptr);

    void sync() override;
    void commitPendingEdits() override;
    QWidget* fieldFor(const FieldTarget& target) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void requestDeletion(EntryKey entryKey);
    void cancelDeletion();
    void confirmDeletion(EntryKey entryKey);
    void rebuildCards(std::size_t count);
    void showNewZoneForm();
    void hideNewZoneForm();
    void syncNewZoneForm();
    void createZone();

    Workspace& m_workspace;
    std::optional<EntryKey> m_pendingDeletion; // the entry whose deletion waits for confirmation
    std::optional<Json> m_lastEntries;         // the registry as last shown, to see it change
    bool m_creating = false;
    bool m_syncing = false;
    bool m_resync = false;

    QLabel* m_summaryTitle;
    QLabel* m_summaryText;
    QFrame* m_errorCard;
    QLabel* m_errorText;
    QVBoxLayout* m_cardsLayout;
    std::vector<ZoneEntryCard*> m_cards;

    QPushButton* m_addButton;
    QPointer<QWidget> m_focusBeforeForm; // where the focus goes back when the form closes
    QFrame* m_newZoneCard;
    QLabel* m_newZoneTitle;
    QPushButton* m_newZoneCancel;
    QLineEdit* m_newName;
    QWidget* m_previewGroup;
    QLineEdit* m_preview;
    QLineEdit* m_newIcon;
    QPushButton* m_create;
};

} // namespace norel::ui
