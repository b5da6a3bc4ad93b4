#pragma once

#include "model/json.h"
#include "ui/widgets/number_field.h"
#include "workspace/workspace_state.h"

#include <QFrame>
#include <deque>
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
    };
    void sync(const View& view);

    QWidget* deleteButton() const;
    // The field of a member of the entry ("id", "name", "filename", "icon"), or null.
    QLineEdit* field(const std::string& member) const;

    // Called before the panel drops the card, so that losing the focus then commits nothing.
    void detach() { m_detached = true; }
    // Commits a filename typed and not yet committed (it commits when the
    // field is left or on Enter); nothing when the field shows the stored one.
    void commitFilename();

  signals:
    // The user asked to delete the zone, cancelled, or confirmed.
    void deletionRequested(EntryKey entryKey);
    void deletionCancelled();
    void deletionConfirmed(EntryKey entryKey);
    // What the card shows should follow the registry again: a change was
    // applied, or the id field dropped an unfinished text.
    void refreshRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Field { IdField, NameField, FilenameField, IconField, FieldCount };

    void commit(Field field, Json value);
    void finished(Field field);
    const Json* currentEntry() const;

    Workspace& m_workspace;
    int m_index;
    EntryKey m_key = 0;
    int m_pending[FieldCount] = {};
    QString m_filenameShown;
    bool m_detached = false;

    QLabel* m_title;
    DeleteControl* m_delete;
    ZoneIdField* m_id;
    QLabel* m_idError;
    QLineEdit* m_name;
    QLineEdit* m_filename;
    QLineEdit* m_icon;
};

} // namespace norel::ui
