/*
 * Shows the zone registry: a summary card, an error card, one ZoneEntryCard per registry entry,
 * and a form for adding a zone. sync reads the workspace state, updates the summary and error,
 * rebuilds the cards whenever their count differs from the entries, flags duplicate ids, and gives
 * each card a View. sync is guarded against re-entry and repeats until no further request arrives.
 * Deletion takes two steps, held in m_pendingDeletion by entry key, and creation goes through the
 * workspace's addZone while m_creating blocks a second request.
 */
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
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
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
#include <map>

namespace norel::ui {

namespace {

// This icon fills the new-zone form at start and again after each creation.
const QString kDefaultIcon = toQString(text::defaultZoneIcon);

QFrame* makeCard(const QStringList& roles, const QString& objectName, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    setRoles(card, roles);
    return card;
}

} // namespace

// The filename part comes from deleteWarningRichText, and the irreversibility line is escaped as
// plain text.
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

    // This card stays hidden until the workspace state holds an error.
    m_errorCard = makeCard({QStringLiteral("card"), QStringLiteral("card-error")},
                           QStringLiteral("registryError"), this);
    auto* errorLayout = new QVBoxLayout(m_errorCard);
    m_errorText = makeLabel(QString(), "", m_errorCard);
    m_errorText->setObjectName(QStringLiteral("registryErrorText"));
    m_errorText->setWordWrap(true);
    // The text is selectable so that the error can be copied.
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(m_errorText);
    m_errorCard->hide();
    layout->addWidget(m_errorCard);

    auto* cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("zoneCards"));
    m_cardsLayout = new QVBoxLayout(cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(0);
    layout->addWidget(cards);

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
    // The filter on the card is where Escape is caught to close the form.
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
        m_newName->setObjectName(QStringLiteral("newZoneName"));
        setRoles(m_newName, {QStringLiteral("form-input")});
        bindPlaceholder(m_newName, "form.namePlaceholder");
        group->setField(m_newName);
        // textChanged also fires on clear(), so the preview and the create button follow the reset
        // after a creation.
        connect(m_newName, &QLineEdit::textChanged, this, &ZoneRegistryPanel::syncNewZoneForm);
    }
    {
        FormGroup* group = addGroup("form.fileCreated");
        // The group is kept so that the whole preview row can be hidden until a name is typed.
        m_previewGroup = group;
        m_preview = new QLineEdit(group);
        m_preview->setObjectName(QStringLiteral("newZoneFilePreview"));
        setRoles(m_preview, {QStringLiteral("form-input"), QStringLiteral("form-input-readonly")});
        m_preview->setReadOnly(true);
        // The preview is read-only and takes no focus, so tabbing skips it.
        m_preview->setFocusPolicy(Qt::NoFocus);
        group->setField(m_preview);
        group->hide();
    }
    {
        FormGroup* group = addGroup("form.icon");
        m_newIcon = new QLineEdit(kDefaultIcon, group);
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
    m_newZoneCard->hide();
    layout->addWidget(m_newZoneCard);
    layout->addStretch(1);
}

void ZoneRegistryPanel::showNewZoneForm() {
    // The focused widget is remembered so that closing the form can give focus back to it.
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
        // The add button is used when the earlier widget is gone, hidden, or inside the form
        // itself.
        QWidget* back = m_focusBeforeForm && m_focusBeforeForm->isVisible() &&
                                !m_newZoneCard->isAncestorOf(m_focusBeforeForm)
                            ? m_focusBeforeForm.data()
                            : m_addButton;
        back->setFocus(Qt::OtherFocusReason);
        // Once the page is laid out without the form: it may have been scrolled past.
        QPointer<QWidget> target(back);
        // The zero-delay call runs after pending layout work; it walks up to the first enclosing
        // QScrollArea and scrolls the target into view.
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
        // Only a plain Escape closes the form, and not while a creation is in flight, since that
        // would close a form the callback is about to reset.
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
    // The button is enabled only for a name that is not blank, with no creation in flight; for
    // example, a name of "  " shows a preview but cannot be created.
    m_create->setEnabled(!m_creating && !name.trimmed().isEmpty());
}

void ZoneRegistryPanel::createZone() {
    const QString name = m_newName->text().trimmed();
    // This guards against a blank name and a second click during a creation.
    if (name.isEmpty() || m_creating)
        return;
    m_creating = true;
    // Syncing here disables the create button for as long as the creation runs.
    syncNewZoneForm();
    QPointer<ZoneRegistryPanel> self(this);
    // The form is reset and hidden once the workspace is done, whatever came of it.
    m_workspace.addZone(toStdString(name), toStdString(m_newIcon->text()), [self] {
        if (!self)
            return;
        // The flag must be cleared before the form is resynced, or the create button would stay
        // disabled.
        self->m_creating = false;
        self->m_newName->clear();
        self->m_newIcon->setText(kDefaultIcon);
        self->hideNewZoneForm();
        self->syncNewZoneForm();
    });
}

void ZoneRegistryPanel::requestDeletion(EntryKey entryKey) {
    // Only one confirmation is held: requesting on another card moves it there, and sync opens it
    // on the card whose key matches.
    m_pendingDeletion = entryKey;
    sync();
}

void ZoneRegistryPanel::cancelDeletion() {
    m_pendingDeletion.reset();
    sync();
}

void ZoneRegistryPanel::confirmDeletion(EntryKey entryKey) {
    // The confirmation closes at once; the workspace removes the file and
    // reports a failure on the error line.
    m_pendingDeletion.reset();
    m_workspace.deleteZoneEntry(entryKey);
    sync();
}

void ZoneRegistryPanel::rebuildCards(std::size_t count) {
    // Focus in a card (the delete button of a zone just deleted) goes to the
    // delete button of the card in its place, never to a field.
    std::optional<std::size_t> focused;
    // Focus is found and cleared before the cards go, so that it does not land on a field of the
    // new cards.
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        if (QWidget* focus = QApplication::focusWidget(); focus && m_cards[i]->isAncestorOf(focus)) {
            focused = i;
            focus->clearFocus();
        }
    }
    for (ZoneEntryCard* card : m_cards) {
        // Each card is detached first, so a focus loss while it is being retired commits nothing.
        card->detach();
        retire(card);
    }
    m_cards.clear();
    QWidget* container = m_cardsLayout->parentWidget();
    for (std::size_t i = 0; i < count; ++i) {
        auto* card = new ZoneEntryCard(m_workspace, static_cast<int>(i), container);
        connect(card, &ZoneEntryCard::deletionRequested, this, &ZoneRegistryPanel::requestDeletion);
        connect(card, &ZoneEntryCard::deletionCancelled, this, &ZoneRegistryPanel::cancelDeletion);
        connect(card, &ZoneEntryCard::deletionConfirmed, this, &ZoneRegistryPanel::confirmDeletion);
        connect(card, &ZoneEntryCard::refreshRequested, this, &ZoneRegistryPanel::sync);
        m_cardsLayout->addWidget(card);
        m_cards.push_back(card);
    }
    if (focused && !m_cards.empty())
        m_cards[std::min(*focused, m_cards.size() - 1)]->deleteButton()->setFocus(Qt::OtherFocusReason);
}

void ZoneRegistryPanel::commitPendingEdits() {
    // Each card commits a filename that was typed but not yet committed, and cards whose field
    // matches the stored value do nothing.
    for (ZoneEntryCard* card : m_cards)
        card->commitFilename();
}

QWidget* ZoneRegistryPanel::fieldFor(const FieldTarget& target) {
    if (target.panel != SelectionType::zonesConfig)
        return nullptr;
    const std::vector<EntryKey>& keys = m_workspace.state().entryKeys;
    const auto at = std::find(keys.begin(), keys.end(), target.entryKey);
    // A key's position in entryKeys is its card's index, since sync builds the cards in entry
    // order.
    const auto index = static_cast<std::size_t>(at - keys.begin());
    // An unknown key, or a card not yet built, yields null.
    if (at == keys.end() || index >= m_cards.size())
        return nullptr;
    return m_cards[index]->field(target.field);
}

void ZoneRegistryPanel::sync() {
    // A sync requested from within a sync, for example through a card's signal, is deferred; the
    // loop below then runs once more.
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
        setVisibleIfDifferent(m_errorCard, state.error.has_value());
        // The error line shows the fixed warning prefix followed by the workspace's message.
        setTextIfDifferent(m_errorText, state.error ? toQString(text::warningPrefix) + toQString(*state.error)
                                                    : QString());

        // The whole entry list is compared with the last one seen, and the first sync always
        // counts as a change.
        const bool registryChanged = !m_lastEntries || *m_lastEntries != entries;
        if (registryChanged)
            m_lastEntries = entries;
        // The cards are rebuilt only when the count differs; with an equal count the same cards
        // are reused and receive the new entries through their views.
        if (m_cards.size() != entries.size())
            rebuildCards(entries.size());

        std::map<ZoneId, int> idUses;
        for (const Json& entry : entries)
            ++idUses[entryId(entry).value_or(0)];
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            const ZoneId id = entryId(entries[i]).value_or(0);
            ZoneEntryCard::View view;
            view.entry = &entries[i];
            // A missing key falls back to 0 when entryKeys is shorter than the entries.
            view.key = i < state.entryKeys.size() ? state.entryKeys[i] : 0;
            view.duplicateId = idUses[id] > 1;
            // An empty optional compares unequal to every key, so no card opens its confirmation.
            view.deletionPending = m_pendingDeletion == view.key;
            // After any registry change, every card is told to show its stored filename again.
            view.refillFilename = registryChanged;
            m_cards[i]->sync(view);
        }

        // Resyncing the form keeps the create button in step with m_creating and the typed name.
        syncNewZoneForm();
    } while (m_resync);
    m_syncing = false;
}

} // namespace norel::ui
