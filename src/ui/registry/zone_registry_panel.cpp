#include "ui/registry/zone_registry_panel.h"

#include "model/filename_rules.h"
#include "model/keys.h"
#include "ui/registry/zone_entry_card.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/lazy_list.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/registry.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

namespace norel::ui {

namespace {

const QString kDefaultIcon = toQString(text::defaultZoneIcon);

QFrame* makeCard(const QStringList& roles, const QString& objectName, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    setRoles(card, roles);
    return card;
}

} // namespace

QString deleteWarningMarkup(const QString& filename) {
    // The sentence comes escaped, with only its own emphasis read as markup.
    return deleteWarningRichText(filename) + QStringLiteral("<br>") +
           t("zonesConfig.deleteIrreversible").toHtmlEscaped();
}

ZoneRegistryPanel::ZoneRegistryPanel(Workspace& workspace, QWidget* parent)
    : ContentPanel(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("zoneRegistryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Cards keep their distance with their own bottom margin.
    layout->setSpacing(0);

    auto* summary = makeCard({QStringLiteral("card")}, QStringLiteral("registrySummary"), this);
    auto* summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setSpacing(8);
    m_summaryTitle = makeLabel(QString(), "card-title", summary);
    m_summaryTitle->setObjectName(QStringLiteral("registrySummaryTitle"));
    bindText(m_summaryTitle, "zonesConfig.title");
    m_summaryText = makeLabel(QString(), "text-muted", summary);
    m_summaryText->setObjectName(QStringLiteral("registrySummaryText"));
    summaryLayout->addWidget(m_summaryTitle);
    summaryLayout->addWidget(m_summaryText);
    layout->addWidget(summary);

    m_errorCard = makeCard({QStringLiteral("card"), QStringLiteral("card-error")},
                           QStringLiteral("registryError"), this);
    auto* errorLayout = new QVBoxLayout(m_errorCard);
    m_errorText = makeLabel(QString(), "", m_errorCard);
    m_errorText->setObjectName(QStringLiteral("registryErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(m_errorText);
    m_errorCard->hide();
    layout->addWidget(m_errorCard);

    m_list = new LazyList([this](std::size_t index, QWidget* parent) { return makeEntryCard(index, parent); },
                          this);
    m_list->setObjectName(QStringLiteral("zoneCards"));
    // The cards it has to make are drawn by a sync, as the others.
    connect(m_list, &LazyList::itemsWanted, this, &ZoneRegistryPanel::sync);
    layout->addWidget(m_list);

    // The new-zone part: a button, or the form in its place.
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 4, 0, 0); // with the 12 between items, 16 below the cards
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addZoneButton"));
    setRoles(m_addButton, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_addButton->setCursor(Qt::PointingHandCursor);
    bindText(m_addButton, "zonesConfig.addZone");
    connect(m_addButton, &QPushButton::clicked, this, &ZoneRegistryPanel::showNewZoneForm);
    addRow->addWidget(m_addButton);
    addRow->addStretch(1);
    layout->addLayout(addRow);

    m_newZoneCard =
        makeCard({QStringLiteral("card"), QStringLiteral("card-add")}, QStringLiteral("newZoneCard"), this);
    auto* newLayout = new QVBoxLayout(m_newZoneCard);
    newLayout->setSpacing(0);
    auto* newHeader = new QHBoxLayout;
    m_newZoneTitle = makeLabel(QString(), "card-title", m_newZoneCard);
    m_newZoneTitle->setObjectName(QStringLiteral("newZoneTitle"));
    bindText(m_newZoneTitle, "zonesConfig.newZone");
    newHeader->addWidget(m_newZoneTitle, 1);
    m_newZoneCancel = new QPushButton(m_newZoneCard);
    m_newZoneCancel->setObjectName(QStringLiteral("newZoneCancel"));
    setRoles(m_newZoneCancel,
             {QStringLiteral("btn"), QStringLiteral("btn-small"), QStringLiteral("btn-secondary")});
    m_newZoneCancel->setCursor(Qt::PointingHandCursor);
    bindText(m_newZoneCancel, "zonesConfig.cancel");
    connect(m_newZoneCancel, &QPushButton::clicked, this, &ZoneRegistryPanel::hideNewZoneForm);
    m_newZoneCard->installEventFilter(this);
    newHeader->addWidget(m_newZoneCancel, 0, Qt::AlignVCenter);
    newLayout->addLayout(newHeader);

    auto* form = new QFrame(m_newZoneCard);
    setRoles(form, {QStringLiteral("zone-form")});
    auto* formLayout = new QVBoxLayout(form);
    newLayout->addWidget(form);

    auto addGroup = [&](const char* labelKey) {
        auto* group = new FormGroup(form);
        bindText(group->label(), labelKey);
        formLayout->addWidget(group);
        return group;
    };
    {
        FormGroup* group = addGroup("form.name");
        m_newName = new QLineEdit(group);
        allowAnyLength(m_newName);
        m_newName->setObjectName(QStringLiteral("newZoneName"));
        setRoles(m_newName, {QStringLiteral("form-input")});
        bindPlaceholder(m_newName, "form.namePlaceholder");
        group->setField(m_newName);
        connect(m_newName, &QLineEdit::textChanged, this, &ZoneRegistryPanel::syncNewZoneForm);
    }
    {
        FormGroup* group = addGroup("form.fileCreated");
        m_previewGroup = group;
        m_preview = new QLineEdit(group);
        allowAnyLength(m_preview);
        m_preview->setObjectName(QStringLiteral("newZoneFilePreview"));
        setRoles(m_preview, {QStringLiteral("form-input"), QStringLiteral("form-input-readonly")});
        m_preview->setReadOnly(true);
        m_preview->setFocusPolicy(Qt::NoFocus);
        group->setField(m_preview);
        group->hide();
    }
    {
        FormGroup* group = addGroup("form.icon");
        m_newIcon = new QLineEdit(kDefaultIcon, group);
        allowAnyLength(m_newIcon);
        m_newIcon->setObjectName(QStringLiteral("newZoneIcon"));
        setRoles(m_newIcon, {QStringLiteral("form-input")});
        bindPlaceholder(m_newIcon, "form.iconPlaceholder");
        group->setField(m_newIcon);
        auto* hint = makeLabel(QString(), "form-hint", group);
        hint->setWordWrap(true);
        bindText(hint, "form.iconSuggestions");
        group->setField(hint);
    }
    auto* createRow = new QHBoxLayout;
    m_create = new QPushButton(form);
    m_create->setObjectName(QStringLiteral("createZoneButton"));
    setRoles(m_create, {QStringLiteral("btn"), QStringLiteral("btn-primary")});
    m_create->setCursor(Qt::PointingHandCursor);
    bindText(m_create, "zonesConfig.createZone");
    connect(m_create, &QPushButton::clicked, this, &ZoneRegistryPanel::createZone);
    createRow->addWidget(m_create);
    createRow->addStretch(1);
    formLayout->addLayout(createRow);
    // A refusal of the new zone, under the button that asked for it.
    m_newZoneError = makeWrappingLabel(QString(), "form-error", form);
    m_newZoneError->setObjectName(QStringLiteral("newZoneError"));
    m_newZoneError->hide();
    formLayout->addWidget(m_newZoneError);
    m_newZoneCard->hide();
    layout->addWidget(m_newZoneCard);
    layout->addStretch(1);
}

void ZoneRegistryPanel::showNewZoneForm() {
    m_focusBeforeForm = QApplication::focusWidget();
    m_addButton->hide();
    m_newZoneCard->show();
    syncNewZoneForm();
    m_newName->setFocus(Qt::OtherFocusReason);
    // The form opens at the foot of the list, often below the fold.
    scrollIntoView(m_newZoneCard);
}

void ZoneRegistryPanel::hideNewZoneForm() {
    // Hiding keeps the typed name and icon for when the form is opened again.
    // The focus goes back where it was before the form opened (the add
    // button, as a rule), never on to the next field.
    const bool focusInForm = m_newZoneCard->isAncestorOf(QApplication::focusWidget());
    m_addButton->show();
    if (focusInForm) {
        QWidget* back = m_focusBeforeForm && m_focusBeforeForm->isVisible() &&
                                !m_newZoneCard->isAncestorOf(m_focusBeforeForm)
                            ? m_focusBeforeForm.data()
                            : m_addButton;
        back->setFocus(Qt::OtherFocusReason);
        // Once the page is laid out without the form: it may have been scrolled past.
        QPointer<QWidget> target(back);
        QTimer::singleShot(0, this, [target] {
            for (QWidget* w = target ? target->parentWidget() : nullptr; w; w = w->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    area->ensureWidgetVisible(target);
                    return;
                }
        });
    }
    m_newZoneCard->hide();
    m_focusBeforeForm.clear();
}

bool ZoneRegistryPanel::eventFilter(QObject* watched, QEvent* event) {
    // Escape anywhere in the new-zone form closes it, as its cancel button does.
    if (watched == m_newZoneCard && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !m_creating) {
            hideNewZoneForm();
            return true;
        }
    }
    return ContentPanel::eventFilter(watched, event);
}

void ZoneRegistryPanel::syncNewZoneForm() {
    const QString name = m_newName->text();
    // Blanks count as content for the preview, not for creating.
    setVisibleIfDifferent(m_previewGroup, !name.isEmpty());
    if (!name.isEmpty())
        setTextIfDifferent(m_preview, toQString(filenameFromName(toStdString(name))) +
                                          QString::fromLatin1(key::jsonExtension));
    m_create->setEnabled(!m_creating && !name.trimmed().isEmpty());
}

void ZoneRegistryPanel::createZone() {
    const QString name = m_newName->text().trimmed();
    if (name.isEmpty() || m_creating)
        return;
    m_creating = true;
    // The button is off until the workspace is done: its focus goes to the
    // name rather than on along the chain to another card's button.
    if (m_create->hasFocus())
        m_newName->setFocus(Qt::OtherFocusReason);
    syncNewZoneForm();
    QPointer<ZoneRegistryPanel> self(this);
    // The form is reset and hidden once the zone is made. A refusal (the
    // workspace clears the error line when it adds the zone) keeps the form
    // and what was typed, with the reason next to it.
    m_workspace.addZone(toStdString(name), toStdString(m_newIcon->text()), [self] {
        if (!self)
            return;
        self->m_creating = false;
        if (const auto& error = self->m_workspace.state().error) {
            self->syncNewZoneForm();
            // The name to correct takes the focus, unless the user has gone
            // on to another field of the panel meanwhile.
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !self->isAncestorOf(focus) || self->m_newZoneCard->isAncestorOf(focus))
                self->m_newName->setFocus(Qt::OtherFocusReason);
            self->placeError({std::nullopt, *error});
            return;
        }
        self->m_newName->clear();
        self->m_newIcon->setText(kDefaultIcon);
        self->hideNewZoneForm();
        self->syncNewZoneForm();
    });
}

void ZoneRegistryPanel::requestDeletion(EntryKey entryKey) {
    m_pendingDeletion = entryKey;
    sync();
}

void ZoneRegistryPanel::cancelDeletion() {
    m_pendingDeletion.reset();
    sync();
}

void ZoneRegistryPanel::confirmDeletion(EntryKey entryKey) {
    // The confirmation closes at once; the workspace removes the file and
    // reports a failure on the error line, shown by the card that stays.
    m_pendingDeletion.reset();
    ++m_deleting;
    QPointer<ZoneRegistryPanel> self(this);
    m_workspace.deleteZoneEntry(entryKey, [self, entryKey, before = m_workspace.state().error] {
        if (!self)
            return;
        --self->m_deleting;
        const WorkspaceState& state = self->m_workspace.state();
        const auto& keys = state.entryKeys;
        if (state.error && state.error != before &&
            std::find(keys.begin(), keys.end(), entryKey) != keys.end())
            self->placeError({entryKey, *state.error});
        else
            self->sync();
    });
    sync();
}

void ZoneRegistryPanel::cardChangeFinished(EntryKey entryKey) {
    // The workspace clears the error line when it applies a change: one set
    // now is this change's refusal.
    if (const auto& error = m_workspace.state().error)
        placeError({entryKey, *error});
    else
        sync();
}

void ZoneRegistryPanel::placeError(ErrorPlace place) {
    m_errorPlace = std::move(place);
    sync();
    if (errorShownInPlace())
        revealError();
}

void ZoneRegistryPanel::revealError() {
    if (!m_workspace.state().error)
        return;
    if (!errorShownInPlace())
        scrollIntoView(m_errorCard);
    else if (!m_errorPlace->card)
        scrollIntoView(m_newZoneError);
    else
        for (std::size_t i = 0; i < m_list->count(); ++i)
            if (ZoneEntryCard* made = card(i); made && made->errorLine()->isVisibleTo(made))
                scrollIntoView(made->errorLine());
}

bool ZoneRegistryPanel::errorShownInPlace() const {
    const std::optional<std::string>& error = m_workspace.state().error;
    if (!m_errorPlace || error != m_errorPlace->text)
        return false;
    if (!m_errorPlace->card)
        return !m_newZoneCard->isHidden();
    const std::vector<EntryKey>& keys = m_workspace.state().entryKeys;
    return std::find(keys.begin(), keys.end(), *m_errorPlace->card) != keys.end();
}

bool ZoneRegistryPanel::changeUnderWay() const {
    if (m_creating || m_deleting > 0)
        return true;
    for (std::size_t i = 0; i < m_list->count(); ++i)
        if (const ZoneEntryCard* made = card(i); made && made->isCommitting())
            return true;
    return false;
}

ZoneEntryCard* ZoneRegistryPanel::card(std::size_t index) const {
    return static_cast<ZoneEntryCard*>(m_list->item(index));
}

ZoneEntryCard* ZoneRegistryPanel::makeEntryCard(std::size_t index, QWidget* parent) {
    auto* card = new ZoneEntryCard(m_workspace, static_cast<int>(index), parent);
    connect(card, &ZoneEntryCard::deletionRequested, this, &ZoneRegistryPanel::requestDeletion);
    connect(card, &ZoneEntryCard::deletionCancelled, this, &ZoneRegistryPanel::cancelDeletion);
    connect(card, &ZoneEntryCard::deletionConfirmed, this, &ZoneRegistryPanel::confirmDeletion);
    connect(card, &ZoneEntryCard::changeFinished, this, &ZoneRegistryPanel::cardChangeFinished);
    return card;
}

void ZoneRegistryPanel::followEntries(const std::vector<EntryKey>& keys) {
    // A registry of as many entries keeps its places: a card follows its place.
    if (keys.size() == m_placeKeys.size()) {
        m_placeKeys = keys;
        return;
    }
    std::size_t same = 0;
    while (same < keys.size() && same < m_placeKeys.size() && keys[same] == m_placeKeys[same])
        ++same;
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < keys.size() - same && sameAtEnd < m_placeKeys.size() - same &&
           keys[keys.size() - 1 - sameAtEnd] == m_placeKeys[m_placeKeys.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const std::size_t removed = m_placeKeys.size() - same - sameAtEnd;
    const std::size_t added = keys.size() - same - sameAtEnd;

    // Focus in a card that goes (the delete button of a zone just deleted)
    // goes to the delete button of the card in its place, never to a field.
    std::optional<std::size_t> focused;
    for (std::size_t i = same; i < same + removed; ++i) {
        ZoneEntryCard* gone = card(i);
        if (!gone)
            continue;
        if (QWidget* focus = QApplication::focusWidget(); focus && gone->isAncestorOf(focus)) {
            focused = i;
            focus->clearFocus();
        }
        // Losing the focus then commits nothing.
        gone->detach();
    }
    m_list->removePlaces(same, removed);
    m_list->insertPlaces(same, added);
    m_placeKeys = keys;
    if (focused && !keys.empty()) {
        m_focusAfterRemoval = std::min(*focused, keys.size() - 1);
        m_list->revealWhenMade(*m_focusAfterRemoval);
    }
}

void ZoneRegistryPanel::commitPendingEdits() {
    for (std::size_t i = 0; i < m_list->count(); ++i)
        if (ZoneEntryCard* made = card(i))
            made->commitFilename();
}

bool ZoneRegistryPanel::hasPendingEdits() const {
    for (std::size_t i = 0; i < m_list->count(); ++i)
        if (const ZoneEntryCard* made = card(i); made && made->hasPendingFilename())
            return true;
    return false;
}

QWidget* ZoneRegistryPanel::fieldFor(const FieldTarget& target) {
    if (target.panel != SelectionType::zonesConfig)
        return nullptr;
    const std::vector<EntryKey>& keys = m_workspace.state().entryKeys;
    const auto at = std::find(keys.begin(), keys.end(), target.entryKey);
    const auto index = static_cast<std::size_t>(at - keys.begin());
    if (at == keys.end() || index >= m_list->count())
        return nullptr;
    auto* made = static_cast<ZoneEntryCard*>(m_list->itemNow(index));
    return made ? made->field(target.field) : nullptr;
}

void ZoneRegistryPanel::sync() {
    if (m_syncing) {
        m_resync = true;
        return;
    }
    m_syncing = true;
    do {
        m_resync = false;
        const WorkspaceState& state = m_workspace.state();
        const Json& entries = registryEntries(state);

        setTextIfDifferent(m_summaryText, entries.empty() ? t("zonesConfig.emptyProject")
                                                          : t("zonesConfig.zonesCount",
                                                              {{"count", QString::number(entries.size())}}));
        // The error line shows next to the form whose change it refused, or
        // else at the top, brought into view when it comes from elsewhere (a
        // save) while the panel is scrolled down.
        const bool inPlace = errorShownInPlace();
        if (!inPlace)
            m_errorPlace.reset();
        const QString errorText =
            state.error ? toQString(text::warningPrefix) + toQString(*state.error) : QString();
        setVisibleIfDifferent(m_errorCard, state.error && !inPlace);
        setTextIfDifferent(m_errorText, inPlace ? QString() : errorText);
        const bool inForm = inPlace && !m_errorPlace->card;
        setVisibleIfDifferent(m_newZoneError, inForm);
        setTextIfDifferent(m_newZoneError, inForm ? errorText : QString());
        if (state.error && state.error != m_lastError && !inPlace && !changeUnderWay())
            scrollIntoView(m_errorCard);
        m_lastError = state.error;

        const bool registryChanged =
            state.zonesConfig != m_lastRegistry &&
            (!m_lastRegistry || !state.zonesConfig ||
             registry::registryZones(*m_lastRegistry) != registry::registryZones(*state.zonesConfig));
        m_lastRegistry = state.zonesConfig;
        std::vector<EntryKey> keys(entries.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = i < state.entryKeys.size() ? state.entryKeys[i] : 0;
        followEntries(keys);

        std::unordered_map<ZoneId, int> idUses;
        std::vector<ZoneId> ids(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            ++idUses[ids[i] = entryId(entries[i]).value_or(0)];
        const auto viewOf = [&](std::size_t i) {
            ZoneEntryCard::View view;
            view.entry = &entries[i];
            view.key = keys[i];
            view.duplicateId = idUses[ids[i]] > 1;
            view.deletionPending = m_pendingDeletion == view.key;
            view.refillFilename = registryChanged;
            if (inPlace && m_errorPlace->card == view.key)
                view.error = errorText;
            return view;
        };
        // Cards are as tall as one another but for the id's mark, the
        // confirmation and an error line.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ZoneEntryCard::View view = viewOf(i);
            m_list->setShape(i, std::string(view.duplicateId ? "d" : "") + (view.deletionPending ? "p" : "") +
                                    (view.error.isEmpty() ? "" : "e"));
        }
        m_list->sync([&](std::size_t i, QWidget* item) {
            auto* made = static_cast<ZoneEntryCard*>(item);
            made->setIndex(static_cast<int>(i));
            return made->sync(viewOf(i));
        });
        if (m_focusAfterRemoval && *m_focusAfterRemoval < m_list->count())
            if (ZoneEntryCard* next = card(*m_focusAfterRemoval)) {
                next->deleteButton()->setFocus(Qt::OtherFocusReason);
                m_focusAfterRemoval.reset();
            }

        syncNewZoneForm();
    } while (m_resync);
    m_syncing = false;
}

} // namespace norel::ui
