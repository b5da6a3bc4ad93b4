#include "ui/registry/zone_entry_card.h"

#include "model/keys.h"
#include "workspace/workspace.h"
#include "ui/widgets/frame_support.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/theme.h"
#include "ui/registry/zone_registry_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <limits>

namespace norel::ui {

using namespace frame;

namespace {

const char* const kFieldNames[] = {key::id, key::name, key::filename, key::icon};

constexpr int kIdMin = std::numeric_limits<int>::min() + 1;
constexpr int kIdMax = std::numeric_limits<int>::max();

QLineEdit* makeInput(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    setRoles(field, {QStringLiteral("form-input")});
    return field;
}

} // namespace

ZoneIdField::ZoneIdField(QWidget* parent) : QSpinBox(parent) {
    setRange(kIdMin, kIdMax);
    setKeyboardTracking(true);
    // Stepped with the arrow keys and the wheel; the field keeps the look of the other inputs.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ZoneIdField::edited);
}

qint64 ZoneIdField::typedValue() const {
    // The digits before any decimal point or exponent, with their sign.
    static const QRegularExpression integerPart(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = integerPart.match(cleanText());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? value : 0;
}

void ZoneIdField::showValue(qint64 value) {
    const int shown = static_cast<int>(std::clamp<qint64>(value, kIdMin, kIdMax));
    setValue(shown);
    const QString text = textFromValue(shown);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void ZoneIdField::stepBy(int steps) {
    const qint64 next = std::max<qint64>(1, typedValue() + steps);
    showValue(next);
    emit edited();
}

QAbstractSpinBox::StepEnabled ZoneIdField::stepEnabled() const {
    StepEnabled enabled = StepUpEnabled;
    if (typedValue() > 1)
        enabled |= StepDownEnabled;
    return enabled;
}

ZoneEntryCard::ZoneEntryCard(Workspace& workspace, ZoneRegistryPanel& panel, int index, QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_panel(panel), m_index(index) {
    setObjectName(QStringLiteral("zoneCard_%1").arg(index));
    setRoles(this, {QStringLiteral("card")});
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    // Header: title at the left, delete button at the right.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_title = makeLabel(QString(), {QStringLiteral("card-title")}, QStringLiteral("zoneCardTitle"), this);
    header->addWidget(m_title, 1);
    m_delete = new QPushButton(QString::fromUtf8(text::deleteSymbol), this);
    m_delete->setObjectName(QStringLiteral("zoneDeleteButton"));
    setRoles(m_delete, {QStringLiteral("btn"), QStringLiteral("btn-small"), QStringLiteral("btn-danger")});
    m_delete->setCursor(Qt::PointingHandCursor);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        const bool hadFocus = m_delete->hasFocus();
        m_panel.requestDeletion(m_zoneId);
        // The hidden button's focus goes to the safe choice, not to the next field.
        if (hadFocus)
            m_cancelDelete->setFocus(Qt::OtherFocusReason);
    });
    header->addWidget(m_delete, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The form's own top margin sets it off from the header.
    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("zoneForm"));
    setRoles(form, {QStringLiteral("zone-form")});
    auto* formLayout = new QVBoxLayout(form);
    layout->addWidget(form);

    // A labelled group: the label (with an optional hint after it), then the field.
    auto addGroup = [&](const char* labelKey, const char* hintKey) {
        auto* group = new QFrame(form);
        setRoles(group, {QStringLiteral("form-group")});
        auto* groupLayout = new QVBoxLayout(group);
        auto* labelRow = new QHBoxLayout;
        labelRow->setSpacing(4);
        auto* label = makeLabel(QString(), {QStringLiteral("form-label")}, QString(), group);
        m_texts.emplace_back(label, labelKey);
        labelRow->addWidget(label);
        if (hintKey) {
            auto* hint = makeLabel(QString(), {QStringLiteral("label-hint")}, QString(), group);
            m_texts.emplace_back(hint, hintKey);
            labelRow->addWidget(hint);
        }
        labelRow->addStretch(1);
        groupLayout->addLayout(labelRow);
        formLayout->addWidget(group);
        return std::make_pair(group, groupLayout);
    };

    {
        auto [group, groupLayout] = addGroup("form.id", nullptr);
        m_id = new ZoneIdField(group);
        m_id->setObjectName(QStringLiteral("zoneIdField"));
        setRoles(m_id, {QStringLiteral("form-input")});
        groupLayout->addWidget(m_id);
        m_idError =
            makeLabel(QString(), {QStringLiteral("form-error")}, QStringLiteral("zoneIdError"), group);
        m_texts.emplace_back(m_idError, "form.idUsed");
        m_idError->hide();
        groupLayout->addWidget(m_idError);
        connect(m_id, &ZoneIdField::edited, this, [this] { commit(IdField, Json(m_id->typedValue())); });
        // The spin box puts back its last valid value when an unfinished text
        // loses the focus; show the registry's value instead.
        connect(m_id, &QSpinBox::editingFinished, this, [this] { m_panel.sync(); });
    }
    {
        auto [group, groupLayout] = addGroup("form.name", nullptr);
        m_name = makeInput(QStringLiteral("zoneNameField"), group);
        groupLayout->addWidget(m_name);
        connect(m_name, &QLineEdit::textEdited, this,
                [this](const QString& text) { commit(NameField, Json(text.toStdString())); });
    }
    {
        auto [group, groupLayout] = addGroup("form.filename", "form.filenameHint");
        auto* row = new QFrame(group);
        setRoles(row, {QStringLiteral("filename-input-group")});
        auto* rowLayout = new QHBoxLayout(row);
        m_filename = makeInput(QStringLiteral("zoneFilenameField"), row);
        m_filename->installEventFilter(this);
        rowLayout->addWidget(m_filename, 1);
        rowLayout->addWidget(makeLabel(QStringLiteral(".json"), {QStringLiteral("filename-extension")},
                                       QStringLiteral("filenameExtension"), row));
        groupLayout->addWidget(row);
        auto* hint = makeLabel(QString(), {QStringLiteral("form-hint")}, QString(), group);
        hint->setWordWrap(true);
        m_texts.emplace_back(hint, "form.filenameCharsHint");
        groupLayout->addWidget(hint);
        // Enter takes the focus away, and losing it commits.
        connect(m_filename, &QLineEdit::returnPressed, this, [this] {
            if (m_filename->hasFocus())
                m_filename->clearFocus();
            else
                commitFilename();
        });
    }
    {
        auto [group, groupLayout] = addGroup("form.icon", "form.iconHint");
        m_icon = makeInput(QStringLiteral("zoneIconField"), group);
        groupLayout->addWidget(m_icon);
        connect(m_icon, &QLineEdit::textEdited, this,
                [this](const QString& text) { commit(IconField, Json(text.toStdString())); });
    }

    // The inline delete confirmation.
    m_warning = new QFrame(this);
    m_warning->setObjectName(QStringLiteral("deleteWarning"));
    setRoles(m_warning, {QStringLiteral("delete-warning")});
    auto* warningLayout = new QVBoxLayout(m_warning);
    warningLayout->setSpacing(0);
    m_warningTitle = makeLabel(QString(), {QStringLiteral("delete-warning-title")},
                               QStringLiteral("deleteWarningTitle"), m_warning);
    m_warningText = makeLabel(QString(), {QStringLiteral("delete-warning-text")},
                              QStringLiteral("deleteWarningText"), m_warning);
    m_warningText->setTextFormat(Qt::RichText);
    m_warningText->setWordWrap(true);
    warningLayout->addWidget(m_warningTitle);
    warningLayout->addWidget(m_warningText);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancelDelete = new QPushButton(m_warning);
    m_cancelDelete->setObjectName(QStringLiteral("deleteCancelButton"));
    setRoles(m_cancelDelete, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_confirmDelete = new QPushButton(m_warning);
    m_confirmDelete->setObjectName(QStringLiteral("deleteConfirmButton"));
    setRoles(m_confirmDelete, {QStringLiteral("btn"), QStringLiteral("btn-danger")});
    m_cancelDelete->setCursor(Qt::PointingHandCursor);
    m_confirmDelete->setCursor(Qt::PointingHandCursor);
    connect(m_cancelDelete, &QPushButton::clicked, this, [this] { m_panel.cancelDeletion(); });
    connect(m_confirmDelete, &QPushButton::clicked, this, [this] { m_panel.confirmDeletion(m_zoneId); });
    actions->addWidget(m_cancelDelete);
    actions->addWidget(m_confirmDelete);
    warningLayout->addLayout(actions);
    m_warning->hide();
    layout->addWidget(m_warning);
}

const Json* ZoneEntryCard::currentEntry() const {
    const Json& entries = registryEntries(m_workspace.state());
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= entries.size())
        return nullptr;
    return &entries[static_cast<std::size_t>(m_index)];
}

void ZoneEntryCard::commit(Field field, Json value) {
    ++m_pending[field];
    if (m_idChangesInFlight > 0) {
        m_deferred.emplace_back(field, std::move(value));
        return;
    }
    send(field, std::move(value));
}

void ZoneEntryCard::send(Field field, Json value) {
    if (field == IdField)
        ++m_idChangesInFlight;
    QPointer<ZoneEntryCard> self(this);
    m_workspace.updateZoneConfig(m_zoneId, kFieldNames[field], value, [self, field] {
        if (self)
            self->finished(field);
    });
}

void ZoneEntryCard::finished(Field field) {
    --m_pending[field];
    if (field == IdField) {
        --m_idChangesInFlight;
        // The zone is named from now on by whatever id the change left it with.
        if (const Json* entry = currentEntry())
            m_zoneId = entryId(*entry);
    }
    if (m_detached)
        return;
    while (m_idChangesInFlight == 0 && !m_deferred.empty()) {
        auto [next, value] = std::move(m_deferred.front());
        m_deferred.pop_front();
        send(next, std::move(value));
    }
    // Once this field's changes have all been applied, show what was accepted.
    m_panel.sync();
}

void ZoneEntryCard::commitFilename() {
    if (m_detached)
        return;
    const Json* entry = currentEntry();
    if (!entry)
        return;
    const QString typed = m_filename->text().trimmed();
    if (typed.isEmpty() || typed == memberText(*entry, key::filename))
        return;
    commit(FilenameField, Json(typed.toStdString()));
}

bool ZoneEntryCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filename && event->type() == QEvent::FocusOut)
        commitFilename();
    return QFrame::eventFilter(watched, event);
}

void ZoneEntryCard::sync(const View& view) {
    if (!view.entry)
        return;
    const Json& entry = *view.entry;
    // While an id change is under way the card keeps the id that the change will settle.
    if (m_idChangesInFlight == 0)
        m_zoneId = entryId(entry);

    for (const auto& [label, key] : m_texts)
        setTextIfDifferent(label, t(key));
    setTextIfDifferent(m_title, t("zonesConfig.zoneTitle", {{"id", memberText(entry, key::id)}}));
    setToolTipIfDifferent(m_delete, t("common.delete"));
    setVisibleIfDifferent(m_delete, !view.deletionPending);

    // A field shows the registry again only once its own changes have all
    // been applied: a refused change is put back, while what the user is
    // still typing is never replaced by a value from an earlier keystroke.
    if (m_pending[IdField] == 0 && m_id->typedValue() != entryId(entry))
        m_id->showValue(entryId(entry));
    setRole(m_id, QStringLiteral("error"), view.duplicateId);
    setVisibleIfDifferent(m_idError, view.duplicateId);

    if (m_pending[NameField] == 0)
        setTextIfDifferent(m_name, memberText(entry, key::name));
    if (m_pending[IconField] == 0)
        setTextIfDifferent(m_icon, memberText(entry, key::icon));
    setPlaceholderIfDifferent(m_name, t("form.namePlaceholder"));
    setPlaceholderIfDifferent(m_filename, t("form.filenamePlaceholder"));
    setPlaceholderIfDifferent(m_icon, t("form.iconPlaceholder"));

    // The typed filename follows the registry, except while the user is typing in it.
    const bool userTyping = m_filename->hasFocus() && m_filename->text() != m_filenameShown;
    if (view.refillFilename && !userTyping) {
        m_filenameShown = memberText(entry, key::filename);
        setTextIfDifferent(m_filename, m_filenameShown);
    }

    setVisibleIfDifferent(m_warning, view.deletionPending);
    if (view.deletionPending) {
        setTextIfDifferent(m_warningTitle, t("zonesConfig.deleteConfirm"));
        setTextIfDifferent(m_warningText, deleteWarningMarkup(memberText(entry, key::filename)));
        setTextIfDifferent(m_cancelDelete, t("zonesConfig.cancelButton"));
        setTextIfDifferent(m_confirmDelete, t("zonesConfig.deleteButton"));
    }
}

} // namespace norel::ui
