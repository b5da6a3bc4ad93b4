/*
 * Shared base of the device-list panels. The constructor builds a LazyList, which calls makeCard
 * only when a card is needed, then the empty-state card and the add-button row. sync() reads
 * devices > listKey from the zone's document and resizes the list. It gives every record a shape,
 * then lets the list visit each made card. A card is drawn again through the derived syncCard only
 * when its DrawnFrom entry no longer matches. Delete controls report to setPending and
 * deleteDevice by the record's index, so one confirmation at most is open.
 */
#include "ui/panels/device_list_panel.h"

#include "model/members.h"
#include "ui/text/utf8.h"
#include "ui/theme/keyboard.h"
#include "ui/theme/roles.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/join_number_input.h"
#include "ui/widgets/lazy_list.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

namespace norel::ui {

DeviceListPanel::DeviceListPanel(const PanelContext& context, const char* objectName, const char* listKey,
                                 const char* emptyTextKey, QWidget* parent)
    : ContentPanel(parent), m_context(context), m_listKey(listKey) {
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The list owns the places. makeCard is its factory, called with the widget each card must
    // live in.
    m_list =
        new LazyList([this](std::size_t index, QWidget* parent) { return makeCard(index, parent); }, this);
    // The focus in a card that goes moves to the delete button of the card
    // above, never to the next field.
    m_list->setFocusOnRemoval([](QWidget* above) -> QWidget* {
        // Every item is made by makeCard, so it is a DeviceCard. A card with no delete control
        // gives no focus target.
        const DeleteControl* control = static_cast<DeviceCard*>(above)->deleteControl();
        return control ? control->deleteButton() : nullptr;
    });
    // The cards it has to make are drawn by a sync, as the others.
    connect(m_list, &LazyList::itemsWanted, this, [this] { sync(); });
    layout->addWidget(m_list);

    m_emptyCard = makeEmptyCard(emptyTextKey, this);
    layout->addWidget(m_emptyCard);

    m_addRow = new QWidget(this);
    m_addRow->setObjectName(QStringLiteral("addButtons"));
    applyRoles(m_addRow, "add-buttons");
    // The buttons go under one another where the panel is too narrow for them side by side.
    m_addLayout = new FlowLayout(m_addRow);
    layout->addWidget(m_addRow);
    layout->addStretch(1);
}

DeviceListPanel::~DeviceListPanel() {
    // The cards go before the panel's own members, which their signals reach.
    delete m_list;
}

std::size_t DeviceListPanel::cardCount() const {
    return m_list->madeCount();
}

std::size_t DeviceListPanel::slotCount() const {
    return m_list->count();
}

bool DeviceListPanel::allCardsMade() const {
    return m_list->allMade();
}

bool DeviceListPanel::cardsSettled() const {
    return m_list->settled();
}

DeviceCard* DeviceListPanel::card(std::size_t index) const {
    return static_cast<DeviceCard*>(m_list->item(index));
}

QPushButton* DeviceListPanel::addAddButton(const char* textKey, const char* objectName) {
    QPushButton* button = makeButton({}, "btn btn-secondary", m_addRow);
    button->setObjectName(QString::fromLatin1(objectName));
    bindText(button, textKey);
    // The card this press adds comes into view once it is built (connected
    // before the owner's handler, so it sees the list before the addition).
    connect(button, &QPushButton::clicked, this, [this] { m_list->revealWhenMade(m_count); });
    m_addLayout->addWidget(button);
    return button;
}

QWidget* DeviceListPanel::fieldFor(const FieldTarget& target) {
    const DeviceKind* kind = findDeviceKind(target.panel);
    // Targets of another list kind, another zone, or with no device are left to other panels.
    if (!kind || std::string_view(kind->listKey) != m_listKey || target.zoneId != m_context.zoneId ||
        !target.device)
        return nullptr;
    // itemNow makes the card when it is not made yet, so a jump can reach a record far from the
    // view.
    auto* card = static_cast<DeviceCard*>(m_list->itemNow(*target.device));
    return card ? fieldInCard(card, target) : nullptr;
}

QWidget* DeviceListPanel::fieldInCard(DeviceCard* card, const FieldTarget& target) {
    QWidget* found = card->findChild<QWidget*>(toQString(target.field));
    // A join input gives its inner number field, so the focus lands on the editable widget.
    if (auto* join = qobject_cast<JoinNumberInput*>(found))
        return join->field();
    return found;
}

Json DeviceListPanel::patch(const char* member, Json value) {
    Json p = Json::object();
    p[member] = std::move(value);
    return p;
}

std::string DeviceListPanel::cardShape(const Json& record, const CardIssues& issues) const {
    // For example, an object record with 2 issues has shape "2", and a non-object record with no
    // issues has shape "0!".
    return std::to_string(issues.size()) + (record.is_object() ? "" : "!");
}

void DeviceListPanel::sync() {
    const LoadedZone* zone = m_context.workspace.state().loadedZones.find(m_context.zoneId);
    if (!zone || !zone->data) {
        // The zone is gone or has no document: nothing here can be edited.
        resizeList(0);
        m_emptyCard->hide();
        m_addRow->hide();
        return;
    }
    // Called before any card is drawn, so the texts it looks up are ready for every syncCard.
    prepareSync();
    const Json& list = memberOrNull(memberOrNull(*zone->data, "devices"), m_listKey);
    // A missing or non-array list is treated as empty.
    const std::size_t count = list.is_array() ? list.size() : 0;
    resizeList(count);
    // A pending deletion whose record is gone is dropped.
    if (m_pending && *m_pending >= count)
        m_pending.reset();

    static const IssueList noIssues;
    // A zone with no errors is matched against an empty list, so every record still gets its entry
    // in issues.
    const std::vector<CardIssues> issues = matchIssues(zone->errors ? *zone->errors : noIssues, list);
    const Language language = TextCatalogue::instance().language();
    // A change of language forgets what every card was drawn from, so each is drawn again below.
    if (m_drawnLanguage != language) {
        for (std::optional<DrawnFrom>& drawn : m_drawn)
            drawn.reset();
        m_drawnLanguage = language;
    }
    // Shapes are set for every record, made or not, so placeholders take the height of made cards
    // of their shape.
    for (std::size_t i = 0; i < count; ++i)
        m_list->setShape(i, cardShape(list[i], issues[i]));

    m_emptyCard->setVisible(count == 0);
    m_addRow->setVisible(true);
    m_count = count;
    ProjectJoins* joins = m_context.joins;
    // Without ProjectJoins, or when the zone has no place in it, every card's conflicts stay
    // empty.
    const std::optional<std::size_t> place = joins ? joins->placeOf(m_context.zoneId) : std::nullopt;
    // The callback tells the list whether the card was drawn again.
    m_list->sync([&](std::size_t i, QWidget* item) {
        auto* card = static_cast<DeviceCard*>(item);
        bool drawnAgain = false;
        JoinConflicts conflicts;
        if (place)
            conflicts = joins->recordConflicts(*place, m_listKey, i, list[i]);
        if (!drawnFrom(i, list[i], issues[i], conflicts)) {
            syncCard(card, i, list[i], issues[i], conflicts);
            // The issues are kept as copies, not as the pointers CardIssues holds, so the next
            // comparison does not depend on the earlier error list.
            DrawnFrom drawn{list[i], {}, std::move(conflicts)};
            drawn.issues.reserve(issues[i].size());
            for (const ValidationIssue* issue : issues[i])
                drawn.issues.push_back(*issue);
            m_drawn[i] = std::move(drawn);
            drawnAgain = true;
        }
        // The confirmation state is set on every sync, even for a card that is not drawn again.
        card->setConfirmOpen(m_pending == i);
        return drawnAgain;
    });
}

void DeviceListPanel::measurePlacesAgain() {
    m_list->measureAgain();
}

DeviceCard* DeviceListPanel::makeCard(std::size_t index, QWidget* parent) {
    // cardParent() returns this widget only while createCard runs.
    m_makingIn = parent;
    DeviceCard* card = createCard(index);
    m_makingIn = nullptr;
    card->setObjectName(QStringLiteral("card%1").arg(index));
    if (DeleteControl* control = card->deleteControl()) {
        // Handlers capture the record's index, since records are known by their position.
        connect(control, &DeleteControl::requested, this, [this, index] { setPending(index); });
        connect(control, &DeleteControl::confirmed, this, [this, index] {
            // The pending state is cleared before the deletion starts the next sync.
            setPending(std::nullopt);
            deleteDevice(index);
        });
        connect(control, &DeleteControl::cancelled, this, [this] { setPending(std::nullopt); });
    }
    // A new card has not been drawn, so the next sync must call syncCard for it.
    m_drawn[index].reset();
    return card;
}

void DeviceListPanel::resizeList(std::size_t count) {
    // The derived panel hears of the drop while the cards past the new end still exist.
    if (m_list->count() > count)
        dropCardsFrom(count);
    m_list->resize(count);
    m_drawn.resize(count);
}

bool DeviceListPanel::drawnFrom(std::size_t index, const Json& record, const CardIssues& issues,
                                const JoinConflicts& conflicts) const {
    const std::optional<DrawnFrom>& drawn = m_drawn[index];
    // The language is not compared here: a language change clears m_drawn in sync().
    if (!drawn || drawn->record != record || drawn->issues.size() != issues.size() ||
        drawn->conflicts != conflicts)
        return false;
    for (std::size_t i = 0; i < issues.size(); ++i)
        if (!(drawn->issues[i] == *issues[i]))
            return false;
    return true;
}

void DeviceListPanel::setPending(std::optional<std::size_t> index) {
    if (m_pending == index)
        return;
    // The old index can lie past the list after a removal, and its card may not be made. Both are
    // checked before closing its confirmation.
    if (m_pending && *m_pending < m_list->count())
        if (DeviceCard* card = this->card(*m_pending))
            card->setConfirmOpen(false);
    m_pending = index;
    if (m_pending && *m_pending < m_list->count())
        if (DeviceCard* card = this->card(*m_pending))
            card->setConfirmOpen(true);
}

} // namespace norel::ui
