/*
 * Builds one card of the zone registry, with its id, name, filename and icon fields and an inline
 * delete confirmation, together with the integer field used for the id. Each edit is sent to the
 * workspace's updateZoneEntry under the entry's key, and per-field counters track the commits
 * still outstanding. When a commit completes, the card asks for a redraw and emits changeFinished;
 * the registry panel then calls sync with a View. Sync redraws only what changed, and it leaves a
 * field alone while that field's own commits are pending. The filename commits only on focus loss
 * or Enter, and a card must be detached before the panel drops it.
 */
#include "ui/registry/zone_entry_card.h"

#include "model/filename_rules.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/registry/zone_registry_panel.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace norel::ui {

namespace {

// Indexed by the Field enum, so its order must stay IdField, NameField, FilenameField, IconField.
const char* const kFieldNames[] = {key::id, key::name, key::filename, key::icon};

QLineEdit* makeInput(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    allowAnyLength(field);
    field->setObjectName(objectName);
    setRoles(field, {QStringLiteral("form-input")});
    return field;
}

// The digits before any decimal point or exponent, with their sign; whether they fit.
struct TypedId {
    // These defaults make empty or unreadable text read as 0 and count as fitting, rather than
    // being refused.
    qint64 value = 0;
    bool fits = true;
};

TypedId readTypedId(const QString& text) {
    // The match is anchored at the start and allows leading blanks; "  -12.5e3" captures "-12". It
    // is static so the pattern is compiled only once.
    static const QRegularExpression integerPart(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = integerPart.match(text);
    // Text that does not start with digits, such as "" or "abc", gives {0, true}.
    if (!match.hasMatch())
        return {};
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // toLongLong fails on overflow, so "99999999999999999999" gives {0, false}, which fits()
    // reports as refused.
    return ok ? TypedId{value, true} : TypedId{0, false};
}

} // namespace

ZoneIdField::ZoneIdField(QWidget* parent) : NumberField(parent) {
    setMinimum(1);
}

qint64 ZoneIdField::typedValue() const {
    return valueOf(text());
}

qint64 ZoneIdField::valueOf(const QString& text) {
    return readTypedId(text).value;
}

bool ZoneIdField::fits(const QString& text) const {
    return readTypedId(text).fits;
}

void ZoneIdField::showValue(qint64 value) {
    // The flag tells whether the current text already reads as this value; for example, "7.9" or
    // "007" with a stored 7 both give true.
    showStored(QString::number(value), typedValue() == value);
}

ZoneEntryCard::ZoneEntryCard(Workspace& workspace, int index, QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_index(index) {
    // The object name carries the list position, e.g. "zoneCard_3"; setIndex keeps it in step.
    setObjectName(QStringLiteral("zoneCard_%1").arg(index));
    setRoles(this, {QStringLiteral("card")});
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    // Header: title at the left, delete button at the right.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_title = makeElidingLabel(QString(), "card-title", this);
    m_title->setObjectName(QStringLiteral("zoneCardTitle"));
    header->addWidget(m_title, 1);
    m_delete =
        new DeleteControl(false, {"zoneDeleteButton", "deleteConfirmButton", "deleteCancelButton"}, this);
    bindToolTip(m_delete->deleteButton(), "common.delete");
    // The entry key is emitted rather than the index, and sync sets m_key before any button can be
    // shown.
    connect(m_delete, &DeleteControl::requested, this, [this] { emit deletionRequested(m_key); });
    header->addWidget(m_delete, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The form's own top margin sets it off from the header.
    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("zoneForm"));
    setRoles(form, {QStringLiteral("zone-form")});
    auto* formLayout = new QVBoxLayout(form);
    layout->addWidget(form);

    // A labelled group, with an optional hint after the label.
    auto addGroup = [&](const char* labelKey, const char* hintKey) {
        // The second argument tells the group whether to create a hint label.
        auto* group = new FormGroup(form, hintKey != nullptr);
        bindText(group->label(), labelKey);
        if (hintKey)
            bindText(group->hint(), hintKey);
        formLayout->addWidget(group);
        return group;
    };

    {
        FormGroup* group = addGroup("form.id", nullptr);
        m_id = new ZoneIdField(group);
        m_id->setObjectName(QStringLiteral("zoneIdField"));
        setRoles(m_id, {QStringLiteral("form-input")});
        group->setField(m_id);
        m_idError = makeLabel(QString(), "form-error", group);
        m_idError->setObjectName(QStringLiteral("zoneIdError"));
        bindText(m_idError, "form.idUsed");
        m_idError->hide();
        group->setField(m_idError);
        // Every edit commits the integer part of the text, so "abc" commits 0 and "12x" commits
        // 12.
        connect(m_id, &NumberField::numberEdited, this,
                [this](const QString& text) { commit(IdField, Json(ZoneIdField::valueOf(text))); });
    }
    {
        FormGroup* group = addGroup("form.name", nullptr);
        m_name = makeInput(QStringLiteral("zoneNameField"), group);
        bindPlaceholder(m_name, "form.namePlaceholder");
        group->setField(m_name);
        // textEdited fires only on user edits, not on setText, so sync writing the field never
        // loops back into a commit.
        connect(m_name, &QLineEdit::textEdited, this,
                [this](const QString& text) { commit(NameField, Json(toStdString(text))); });
    }
    {
        FormGroup* group = addGroup("form.filename", "form.filenameHint");
        auto* row = new QFrame(group);
        setRoles(row, {QStringLiteral("filename-input-group")});
        auto* rowLayout = new QHBoxLayout(row);
        m_filename = makeInput(QStringLiteral("zoneFilenameField"), row);
        bindPlaceholder(m_filename, "form.filenamePlaceholder");
        // The filter catches FocusOut on this field, which is where the filename is committed.
        m_filename->installEventFilter(this);
        rowLayout->addWidget(m_filename, 1);
        QLabel* extension = makeLabel(toQString(text::zoneFileExtension), "filename-extension", row);
        extension->setObjectName(QStringLiteral("filenameExtension"));
        rowLayout->addWidget(extension);
        group->setField(row);
        QLabel* hint = makeLabel(QString(), "form-hint", group);
        hint->setWordWrap(true);
        bindText(hint, "form.filenameCharsHint");
        group->setField(hint);
        // Enter takes the focus away, and losing it commits.
        connect(m_filename, &QLineEdit::returnPressed, this, [this] {
            // While focused, clearing the focus raises FocusOut and the filter commits, so the
            // commit is not made twice; otherwise it commits directly.
            if (m_filename->hasFocus())
                m_filename->clearFocus();
            else
                commitFilename();
        });
    }
    {
        FormGroup* group = addGroup("form.icon", "form.iconHint");
        m_icon = makeInput(QStringLiteral("zoneIconField"), group);
        bindPlaceholder(m_icon, "form.iconPlaceholder");
        group->setField(m_icon);
        connect(m_icon, &QLineEdit::textEdited, this,
                [this](const QString& text) { commit(IconField, Json(toStdString(text))); });
    }

    // A refusal of this card's change, under the form it came from.
    m_error = makeWrappingLabel(QString(), "form-error", this);
    m_error->setObjectName(QStringLiteral("zoneCardError"));
    m_error->hide();
    layout->addWidget(m_error);

    // The delete confirmation, below the form.
    QFrame* warning = m_delete->makeWarningBlock(
        {"zonesConfig.deleteConfirm", "zonesConfig.cancelButton", "zonesConfig.deleteButton"}, this);
    connect(m_delete, &DeleteControl::cancelled, this, &ZoneEntryCard::deletionCancelled);
    connect(m_delete, &DeleteControl::confirmed, this, [this] { emit deletionConfirmed(m_key); });
    layout->addWidget(warning);
}

void ZoneEntryCard::setIndex(int index) {
    // The name is left untouched when the position is unchanged.
    if (index == m_index)
        return;
    m_index = index;
    setObjectName(QStringLiteral("zoneCard_%1").arg(index));
}

QWidget* ZoneEntryCard::deleteButton() const {
    return m_delete->deleteButton();
}

QWidget* ZoneEntryCard::errorLine() const {
    return m_error;
}

bool ZoneEntryCard::isCommitting() const {
    // True as soon as any field still has a commit in flight.
    return std::any_of(std::begin(m_pending), std::end(m_pending), [](int n) { return n > 0; });
}

QLineEdit* ZoneEntryCard::field(const std::string& member) const {
    if (member == key::id)
        return m_id;
    if (member == key::name)
        return m_name;
    if (member == key::filename)
        return m_filename;
    if (member == key::icon)
        return m_icon;
    return nullptr;
}

const Json* ZoneEntryCard::currentEntry() const {
    const Json& entries = registryEntries(m_workspace.state());
    // A stale index, for example one left behind after the registry shrank and before the cards
    // are rebuilt, yields null rather than an out-of-range read.
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= entries.size())
        return nullptr;
    return &entries[static_cast<std::size_t>(m_index)];
}

void ZoneEntryCard::commit(Field field, const Json& value) {
    // One commit is counted per edit, so typing "abc" in the name leaves three pending. The name
    // field is refreshed only when all three have come back.
    ++m_pending[field];
    // The entry is named by its key, so a change of its id on the way does
    // not send later changes elsewhere.
    QPointer<ZoneEntryCard> self(this);
    m_workspace.updateZoneEntry(m_key, kFieldNames[field], value, [self, field] {
        if (self)
            self->finished(field);
    });
}

void ZoneEntryCard::finished(Field field) {
    // The counter is decremented even for a detached card, so the counts stay balanced.
    --m_pending[field];
    if (m_detached)
        return;
    // Once this field's changes have all been applied, show what was accepted.
    m_refreshWanted = true;
    emit changeFinished(m_key);
}

void ZoneEntryCard::commitFilename() {
    if (m_detached)
        return;
    const Json* entry = currentEntry();
    if (!entry)
        return;
    const QString typed = m_filename->text().trimmed();
    // A blank field, or one that already matches the stored filename, commits nothing.
    if (typed.isEmpty() || typed == toQString(memberText(*entry, key::filename)))
        return;
    // The untrimmed text is kept because sync compares it with the field's raw text.
    m_filenameCommitted = m_filename->text();
    commit(FilenameField, Json(toStdString(typed)));
}

bool ZoneEntryCard::hasPendingFilename() const {
    const Json* entry = currentEntry();
    if (!entry || m_detached)
        return false;
    // What the workspace would store of it, as an empty field commits nothing.
    const std::string typed = toStdString(m_filename->text().trimmed());
    // Comparing after sanitizeFilename means text that would be stored as the present filename
    // does not count as pending.
    return !typed.empty() && sanitizeFilename(typed) != memberText(*entry, key::filename);
}

bool ZoneEntryCard::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on after committing, so focus handling goes ahead as usual.
    if (watched == m_filename && event->type() == QEvent::FocusOut)
        commitFilename();
    return QFrame::eventFilter(watched, event);
}

bool ZoneEntryCard::drawnFrom(const View& view) const {
    // Any difference in key, marks, error, language or entry content, or a pending refresh, means
    // the card must be drawn again.
    if (!m_drawn || m_refreshWanted || m_drawn->key != view.key || m_drawn->duplicateId != view.duplicateId ||
        m_drawn->deletionPending != view.deletionPending || m_drawn->error != view.error ||
        m_drawn->language != TextCatalogue::instance().language() || m_drawn->entry != *view.entry)
        return false;
    // A filename shown again would change nothing.
    return !view.refillFilename ||
           (m_filenameShown == m_drawn->filename && m_filename->text() == m_filenameShown);
}

bool ZoneEntryCard::sync(const View& view) {
    // A view without an entry draws nothing and reports no change of height.
    if (!view.entry || drawnFrom(view))
        return false;
    m_refreshWanted = false;
    // Only marks and language can add or remove lines; a changed entry text does not count.
    const bool heightMayChange = !m_drawn || m_drawn->duplicateId != view.duplicateId ||
                                 m_drawn->deletionPending != view.deletionPending ||
                                 m_drawn->error != view.error ||
                                 m_drawn->language != TextCatalogue::instance().language();
    const Json& entry = *view.entry;
    // An entry without a readable id shows as 0.
    const ZoneId id = entryId(entry).value_or(0);
    m_key = view.key;

    setTextIfDifferent(m_title, t("zonesConfig.zoneTitle", {{"id", toQString(memberText(entry, key::id))}}));
    m_delete->setConfirmOpen(view.deletionPending);

    // A field shows the registry again only once its own changes have all
    // been applied: a refused change is put back, while what the user is
    // still typing is never replaced by a value from an earlier keystroke.
    if (m_pending[IdField] == 0)
        m_id->showValue(id);
    // A duplicate id marks the field and shows the error label; both clear when the id becomes
    // unique again.
    setRole(m_id, QStringLiteral("error"), view.duplicateId);
    setVisibleIfDifferent(m_idError, view.duplicateId);

    if (m_pending[NameField] == 0)
        setTextIfDifferent(m_name, toQString(memberText(entry, key::name)));
    if (m_pending[IconField] == 0)
        setTextIfDifferent(m_icon, toQString(memberText(entry, key::icon)));

    // The typed filename follows the registry, except while the user is typing in it.
    const bool committedShown = m_filenameCommitted && m_filename->text() == *m_filenameCommitted;
    // Typing means focused and differing from both the shown and the committed text; for example,
    // with "kitchen" shown and "kitch" typed but not committed, the field is left alone.
    const bool userTyping =
        m_filename->hasFocus() && m_filename->text() != m_filenameShown && !committedShown;
    // A card drawn for the first time (made after the registry changed, as
    // the view comes to it) shows it too.
    const bool firstDrawing = !m_drawn || m_drawn->key != view.key;
    if ((view.refillFilename || firstDrawing) && !userTyping) {
        m_filenameShown = toQString(memberText(entry, key::filename));
        // Once the stored filename is shown, the last committed text no longer applies.
        m_filenameCommitted.reset();
        setTextIfDifferent(m_filename, m_filenameShown);
    }

    setTextIfDifferent(m_error, view.error);
    setVisibleIfDifferent(m_error, !view.error.isEmpty());

    // The stored filename, not the typed one, is what the delete warning names and what is
    // recorded as drawn.
    const QString filename = toQString(memberText(entry, key::filename));
    if (view.deletionPending)
        setTextIfDifferent(m_delete->warningText(), deleteWarningMarkup(filename));
    // This record is what drawnFrom compares the next view against.
    m_drawn = Drawn{entry,
                    view.key,
                    view.duplicateId,
                    view.deletionPending,
                    view.error,
                    TextCatalogue::instance().language(),
                    filename};
    return heightMayChange;
}

} // namespace norel::ui
