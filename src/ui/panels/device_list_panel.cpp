#include "ui/panels/device_list_panel.h"

#include "ui/widgets/delete_control.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

DeviceListPanel::DeviceListPanel(const PanelContext& context, const char* objectName, const char* listKey,
                                 const char* emptyTextKey, QWidget* parent)
    : ContentPanel(parent), m_context(context), m_listKey(listKey) {
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_cardsBox = new QWidget(this);
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    // Cards keep 12 px between them through their own bottom margin (the theme's card box).
    m_cardsLayout->setSpacing(0);
    layout->addWidget(m_cardsBox);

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

QPushButton* DeviceListPanel::addAddButton(const char* textKey, const char* objectName) {
    QPushButton* button = makeButton({}, "btn btn-secondary", m_addRow);
    button->setObjectName(QString::fromLatin1(objectName));
    bindText(button, textKey);
    // The card this press adds comes into view once it is built (connected
    // before the owner's handler, so it sees the list before the addition).
    connect(button, &QPushButton::clicked, this, [this] { m_revealFrom = m_count; });
    m_addLayout->addWidget(button);
    return button;
}

Json DeviceListPanel::patch(const char* member, Json value) {
    Json p = Json::object();
    p[member] = std::move(value);
    return p;
}

void DeviceListPanel::sync() {
    const LoadedZone* zone = m_context.workspace.state().loadedZones.find(m_context.zoneId);
    if (!zone || !zone->data) {
        // The zone is gone or has no document: nothing here can be edited.
        resizeCards(0);
        m_emptyCard->hide();
        m_addRow->hide();
        return;
    }
    prepareSync();
    const Json& list = memberOf(memberOf(*zone->data, "devices"), m_listKey);
    const std::size_t count = list.is_array() ? list.size() : 0;
    // A long list is built a few cards per turn of the event loop, so that
    // the window keeps answering while a zone of hundreds of devices opens.
    // While a turn is scheduled, a redraw (a keystroke meanwhile) only
    // updates the cards already built and leaves the building to that turn.
    // The first turn makes only what fills a window, so that the panel shows
    // at once.
    if (!m_moreCardsScheduled)
        resizeCards(std::min(count, m_cards.size() + (m_cards.empty() ? cardsFirstTurn : cardsPerTurn)));
    else if (count < m_cards.size())
        resizeCards(count);
    if (m_cards.size() < count && !m_moreCardsScheduled) {
        m_moreCardsScheduled = true;
        if (m_cards.size() <= cardsFirstTurn) {
            // The first cards are painted before the next turn; should no
            // paint come (a hidden window), the building goes on anyway.
            m_nextTurnAfterPaint = true;
            QTimer::singleShot(nextTurnWithoutPaintMs, this, [this] { askNextTurnAfterPaint(); });
        } else {
            QCoreApplication::postEvent(this, new QEvent(moreCardsEvent()));
        }
    }
    if (m_pending && *m_pending >= count)
        m_pending.reset();

    static const IssueList noIssues;
    const std::vector<CardIssues> issues = matchIssues(zone->errors ? *zone->errors : noIssues, list);
    const Language language = TextCatalogue::instance().language();
    if (m_drawnLanguage != language) {
        m_drawnFrom.assign(m_drawnFrom.size(), std::nullopt);
        m_drawnLanguage = language;
    }
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        if (!drawnFrom(i, list[i], issues[i])) {
            syncCard(m_cards[i], i, list[i], issues[i]);
            DrawnFrom drawn{list[i], {}};
            drawn.issues.reserve(issues[i].size());
            for (const ValidationIssue* issue : issues[i])
                drawn.issues.push_back(*issue);
            m_drawnFrom[i] = std::move(drawn);
        }
        m_cards[i]->setConfirmOpen(m_pending == i);
    }
    m_emptyCard->setVisible(count == 0);
    m_addRow->setVisible(true);
    if (m_revealFrom && count > *m_revealFrom && m_cards.size() > *m_revealFrom) {
        scrollIntoView(m_cards[*m_revealFrom]);
        m_revealFrom.reset();
    }
    m_count = count;
}

bool DeviceListPanel::drawnFrom(std::size_t index, const Json& record, const CardIssues& issues) const {
    const std::optional<DrawnFrom>& drawn = m_drawnFrom[index];
    if (!drawn || drawn->record != record || drawn->issues.size() != issues.size())
        return false;
    for (std::size_t i = 0; i < issues.size(); ++i)
        if (!(drawn->issues[i] == *issues[i]))
            return false;
    return true;
}

QEvent::Type DeviceListPanel::moreCardsEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void DeviceListPanel::askNextTurnAfterPaint() {
    if (!m_nextTurnAfterPaint)
        return;
    m_nextTurnAfterPaint = false;
    QCoreApplication::postEvent(this, new QEvent(moreCardsEvent()));
}

void DeviceListPanel::paintEvent(QPaintEvent* event) {
    ContentPanel::paintEvent(event);
    askNextTurnAfterPaint();
}

bool DeviceListPanel::event(QEvent* event) {
    if (event->type() == moreCardsEvent()) {
        m_moreCardsScheduled = false;
        sync();
        return true;
    }
    return ContentPanel::event(event);
}

// Group 0 holds the first turn's cards, each later group one turn's.
std::size_t DeviceListPanel::groupOf(std::size_t index) {
    return index < cardsFirstTurn ? 0 : 1 + (index - cardsFirstTurn) / cardsPerTurn;
}

bool DeviceListPanel::startsGroup(std::size_t index) {
    return index == 0 || (index >= cardsFirstTurn && (index - cardsFirstTurn) % cardsPerTurn == 0);
}

void DeviceListPanel::resizeCards(std::size_t count) {
    if (m_cards.size() > count) {
        dropCardsFrom(count);
        while (m_cards.size() > count) {
            DeviceCard* card = m_cards.back();
            m_cards.pop_back();
            // The card may be the one whose Yes button is being pressed right
            // now: hide it at once and free it once the event is over.
            const std::size_t index = m_cards.size();
            QWidget* group = m_groups[groupOf(index)];
            // Focus in it goes to the delete button above, never to the next field.
            DeleteControl* above = m_cards.empty() ? nullptr : m_cards.back()->deleteControl();
            moveFocusBeforeRemoval(card, above ? above->deleteButton() : nullptr);
            retire(card);
            if (startsGroup(index)) {
                retire(group);
                m_groups.pop_back();
            }
        }
    }
    while (m_cards.size() < count) {
        const std::size_t index = m_cards.size();
        if (groupOf(index) >= m_groups.size()) {
            // Cards come in groups, one per turn of building: a group is shown
            // (and laid out) once with all its cards, where cards shown one by
            // one would each lay out every card before them again.
            auto* group = new QWidget(m_cardsBox);
            auto* groupLayout = new QVBoxLayout(group);
            groupLayout->setContentsMargins(0, 0, 0, 0);
            groupLayout->setSpacing(0);
            m_cardsLayout->addWidget(group);
            m_groups.push_back(group);
        }
        DeviceCard* card = createCard(index);
        card->setObjectName(QStringLiteral("card%1").arg(index));
        if (DeleteControl* control = card->deleteControl()) {
            connect(control, &DeleteControl::requested, this, [this, index] { setPending(index); });
            connect(control, &DeleteControl::confirmed, this, [this, index] {
                setPending(std::nullopt);
                deleteDevice(index);
            });
            connect(control, &DeleteControl::cancelled, this, [this] { setPending(std::nullopt); });
        }
        m_groups.back()->layout()->addWidget(card);
        m_cards.push_back(card);
        m_drawnFrom.emplace_back();
    }
}

void DeviceListPanel::setPending(std::optional<std::size_t> index) {
    if (m_pending == index)
        return;
    if (m_pending && *m_pending < m_cards.size())
        m_cards[*m_pending]->setConfirmOpen(false);
    m_pending = index;
    if (m_pending && *m_pending < m_cards.size())
        m_cards[*m_pending]->setConfirmOpen(true);
}

} // namespace norel::ui
