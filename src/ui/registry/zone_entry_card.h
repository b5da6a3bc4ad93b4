#pragma once

#include "model/json.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/number_field.h"
#include "workspace/workspace_state.h"

#include <QFrame>
#include <deque>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace norel {
class Workspace;
}

namespace norel::ui {

class DeleteControl;

// The number field of a zone id: arrows stop at 1, while any typed integer
// (0 and below included) is handed on as it is typed. Ids are 64-bit, as
// the workspace reads them; a larger number is refused (see NumberField).
class ZoneIdField : public NumberField {
    Q_OBJECT
  public:
    explicit ZoneIdField(QWidget* parent = nullptr);

    // The integer part of what the field shows; 0 when empty or unreadable.
    qint64 typedValue() const;
    // The same reading of any text.
    static qint64 valueOf(const QString& text);
    // Shows the registry's id (left as typed while focused and standing for it).
    void showValue(qint64 value);

  protected:
    bool fits(const QString& text) const override;
    std::int64_t stepBase() const override { return typedValue(); }
};

// One zone entry of the registry panel: its id, name, filename and icon
// fields and its inline delete confirmation. Fields commit as the user types
// (the filename when it loses the focus); what is shown follows the registry.
// The deletion is the panel's to keep: the card asks for it through its signals.
// A sync that would change nothing (the same entry, marks and language, and
// no refresh asked since) returns at once.
class ZoneEntryCard : public QFrame {
    Q_OBJECT
  public:
    ZoneEntryCard(Workspace& workspace, int index, QWidget* parent);

    struct View {
        const Json* entry = nullptr;
        EntryKey key = 0; // the entry's key: every change the card asks for names it
        bool duplicateId = false;
        bool deletionPending = false;
        bool refillFilename = false; // the registry changed: show the stored filename again
        QString error;               // the error line, when it came of this card's change
    };
    // Whether its height may have changed (its marks or language did).
    bool sync(const View& view);

    // The card's place in the list: its name follows it.
    void setIndex(int index);

    QWidget* deleteButton() const;
    // The line under the form that shows a refusal of this card's change.
    QWidget* errorLine() const;
    // Whether a change the card asked for has not been applied yet.
    bool isCommitting() const;
    // The field of a member of the entry ("id", "name", "filename", "icon"), or null.
    QLineEdit* field(const std::string& member) const;

    // Called before the panel drops the card, so that losing the focus then commits nothing.
    void detach() { m_detached = true; }
    // Commits a filename typed and not yet committed (it commits when the
    // field is left or on Enter); nothing when the field shows the stored one.
    void commitFilename();
    // Whether the field holds a filename that the registry does not store:
    // typed and not committed yet, or refused.
    bool hasPendingFilename() const;

  signals:
    // The user asked to delete the zone, cancelled, or confirmed.
    void deletionRequested(EntryKey entryKey);
    void deletionCancelled();
    void deletionConfirmed(EntryKey entryKey);
    // A change the card asked for has been applied or refused: what the
    // card shows should follow the registry again.
    void changeFinished(EntryKey entryKey);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Field { IdField, NameField, FilenameField, IconField, FieldCount };
    // What the last sync drew.
    struct Drawn {
        Json entry;
        EntryKey key = 0;
        bool duplicateId = false;
        bool deletionPending = false;
        QString error;
        Language language = Language::French;
        QString filename; // the entry's
    };
    bool drawnFrom(const View& view) const;

    void commit(Field field, const Json& value);
    void finished(Field field);
    const Json* currentEntry() const;

    Workspace& m_workspace;
    int m_index;
    EntryKey m_key = 0;
    int m_pending[FieldCount] = {};
    QString m_filenameShown;
    // The text last handed on from the filename field: once its change has
    // been applied, the field shows the filename as stored, also while it
    // keeps the focus (a save committed it).
    std::optional<QString> m_filenameCommitted;
    bool m_detached = false;
    bool m_refreshWanted = false; // a change of its own was applied: drawn again at the next sync
    std::optional<Drawn> m_drawn;

    QLabel* m_title;
    DeleteControl* m_delete;
    ZoneIdField* m_id;
    QLabel* m_idError;
    QLineEdit* m_name;
    QLineEdit* m_filename;
    QLineEdit* m_icon;
    QLabel* m_error;
};

} // namespace norel::ui
