#pragma once

#include "model/json.h"
#include "ui/widgets/content_panel.h"
#include "workspace/workspace_state.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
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

class LazyList;
class ZoneEntryCard;

// The delete confirmation's text as rich text: the file name emphasised and
// escaped, so that a name holding markup shows as typed.
QString deleteWarningMarkup(const QString& filename);

// The content of the editor while the registry's root row is selected: a
// summary, the error line, one card per zone entry and the new-zone form.
// Its own state (form, typed values, pending deletion) lives as long as the
// panel, which the router creates afresh each time it is shown.
//
// The cards are a long list (a LazyList): those in and near the view are
// made before they are painted, the others over the turns after. A card
// stands for its entry by the entry's key: an entry added or deleted adds
// or drops its card alone, and a card is drawn again only when its entry,
// its marks or the language changed, or it asked to be.
class ZoneRegistryPanel : public ContentPanel {
    Q_OBJECT
  public:
    ZoneRegistryPanel(Workspace& workspace, QWidget* parent = nullptr);

    void sync() override;
    void commitPendingEdits() override;
    bool hasPendingEdits() const override;
    void revealError() override;
    QWidget* fieldFor(const FieldTarget& target) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Where a refusal shows: next to the card or the new-zone form whose
    // change the workspace refused, for as long as the error line holds it.
    struct ErrorPlace {
        std::optional<EntryKey> card; // none: the new-zone form
        std::string text;
    };

    void requestDeletion(EntryKey entryKey);
    void cancelDeletion();
    void confirmDeletion(EntryKey entryKey);
    // The places follow the entries' keys: those of entries gone are
    // dropped, those of new ones added.
    void followEntries(const std::vector<EntryKey>& keys);
    ZoneEntryCard* card(std::size_t index) const;
    ZoneEntryCard* makeEntryCard(std::size_t index, QWidget* parent);
    void showNewZoneForm();
    void hideNewZoneForm();
    void syncNewZoneForm();
    void createZone();
    void cardChangeFinished(EntryKey entryKey);
    // Shows the error line next to where it came from, brought into view.
    void placeError(ErrorPlace place);
    bool errorShownInPlace() const;
    // Whether a change asked for here has not finished: an error line set
    // meanwhile is its refusal, placed when it finishes.
    bool changeUnderWay() const;

    Workspace& m_workspace;
    std::optional<EntryKey> m_pendingDeletion;  // the entry whose deletion waits for confirmation
    std::shared_ptr<const Json> m_lastRegistry; // the registry as last shown, to see it change
    std::optional<ErrorPlace> m_errorPlace;
    std::optional<std::string> m_lastError; // the error line as last shown, to see it change
    int m_deleting = 0;
    bool m_creating = false;
    bool m_syncing = false;
    bool m_resync = false;

    QLabel* m_summaryTitle;
    QLabel* m_summaryText;
    QFrame* m_errorCard;
    QLabel* m_errorText;
    LazyList* m_list;
    std::vector<EntryKey> m_placeKeys;              // the entry each place of the list stands for
    std::optional<std::size_t> m_focusAfterRemoval; // the card whose delete button takes the focus once made

    QPushButton* m_addButton;
    QPointer<QWidget> m_focusBeforeForm; // where the focus goes back when the form closes
    QFrame* m_newZoneCard;
    QLabel* m_newZoneTitle;
    QPushButton* m_newZoneCancel;
    QLineEdit* m_newName;
    QWidget* m_previewGroup;
    QLineEdit* m_preview;
    QLineEdit* m_newIcon;
    QLabel* m_newZoneError;
    QPushButton* m_create;
};

} // namespace norel::ui
