#include "ui/panels/device_list_panel.h"

#include "model/members.h"
#include "ui/theme/keyboard.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

namespace norel::ui {

DeviceListPanel::DeviceListPanel(const PanelContext& context, const char* objectName, const char* listKey,
                                 const char* emptyTextKey, QWidget* parent)
    : ContentPanel(parent), m_context(context), m_listKey(listKey) {
    setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // A turn of making comes once the window system's events are handled:
    // typing, scrolling and dragging go first.
    m_turnTimer = new QTimer(this);
    m_turnTimer->setSingleShot(true);
    m_turnTimer->setInterval(0);
    connect(m_turnTimer, &QTimer::timeout, this, [this] {
        m_moreCardsScheduled = false;
        m_inTurn = true;
        sync();
        m_inTurn = false;
    });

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

DeviceListPanel::~DeviceListPanel() {
    // The placeholders ask the panel for a card like theirs until they are
    // gone: they go first, and find none.
    m_cardsLike.clear();
    m_anyCard = nullptr;
    delete m_cardsBox;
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

// Holds a record's place in the list until its card is made: as tall as a
// made card of the same shape at the same width. It draws nothing.
class CardPlaceholder : public QWidget {
  public:
    CardPlaceholder(DeviceListPanel& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A stop of the Tab order: the card is made when Tab comes to it.
        setFocusPolicy(Qt::TabFocus);
    }

    void setShape(const std::string& shape) {
        if (shape == m_shape)
            return;
        m_shape = shape;
        updateGeometry();
    }
    // As a made card of its shape says of itself.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* like = m_owner.cardLike(m_shape);
        return like ? DeviceListPanel::heightOf(like, width) : 0;
    }
    QSize sizeHint() const override {
        const QWidget* like = m_owner.cardLike(m_shape);
        return like ? like->sizeHint() : QSize();
    }
    QSize minimumSizeHint() const override {
        const QWidget* like = m_owner.cardLike(m_shape);
        return like ? like->minimumSizeHint() : QSize();
    }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        const bool backward = event->reason() == Qt::BacktabFocusReason;
        m_owner.focusCardAt(this, backward);
    }

  private:
    DeviceListPanel& m_owner;
    std::string m_shape;
};

std::string DeviceListPanel::cardShape(const Json& record, const CardIssues& issues) const {
    return std::to_string(issues.size()) + (record.is_object() ? "" : "!");
}

void DeviceListPanel::sync() {
    const LoadedZone* zone = m_context.workspace.state().loadedZones.find(m_context.zoneId);
    if (!zone || !zone->data) {
        // The zone is gone or has no document: nothing here can be edited.
        resizeSlots(0);
        m_emptyCard->hide();
        m_addRow->hide();
        return;
    }
    m_syncing = true;
    prepareSync();
    const Json& list = memberOrNull(memberOrNull(*zone->data, "devices"), m_listKey);
    const std::size_t count = list.is_array() ? list.size() : 0;
    resizeSlots(count);
    if (m_pending && *m_pending >= count)
        m_pending.reset();

    static const IssueList noIssues;
    const std::vector<CardIssues> issues = matchIssues(zone->errors ? *zone->errors : noIssues, list);
    const Language language = TextCatalogue::instance().language();
    if (m_drawnLanguage != language) {
        for (Slot& slot : m_slots)
            slot.drawn.reset();
        m_drawnLanguage = language;
    }
    for (std::size_t i = 0; i < count; ++i)
        m_slots[i].shape = cardShape(list[i], issues[i]);

    const QRect view = m_inTurn || m_viewMoved ? shownView() : QRect();
    // What the view shows at its top stays where it is, whatever is made or
    // measured again above it.
    const std::optional<Anchor> anchor = anchorAtViewTop();
    std::vector<std::size_t> made = cardsToMake(view);
    for (std::size_t i : made)
        makeCard(i);

    std::vector<const DeviceCard*> drawnNow;
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = m_slots[i];
        if (!slot.card) {
            slot.placeholder->setShape(slot.shape);
            continue;
        }
        if (!drawnFrom(i, list[i], issues[i])) {
            syncCard(slot.card, i, list[i], issues[i]);
            DrawnFrom drawn{list[i], {}};
            drawn.issues.reserve(issues[i].size());
            for (const ValidationIssue* issue : issues[i])
                drawn.issues.push_back(*issue);
            slot.drawn = std::move(drawn);
            drawnNow.push_back(slot.card);
        }
        slot.card->setConfirmOpen(m_pending == i);
    }
    // Shown once drawn (a hidden card is drawn without laying anything
    // out), and now rather than when the event loop comes round: laid out
    // before the next paint, never painted as an empty frame. Showing a card
    // in a shown group makes Qt lay out the group and every box around it
    // there and then; in a hidden group it costs nothing, and the group is
    // laid out once when it shows again (in the same turn: nothing is painted
    // between). A group holding the focus stays shown.
    {
        std::vector<QWidget*> hidden;
        QWidget* focus = QApplication::focusWidget();
        for (std::size_t i : made) {
            QWidget* group = m_groups[groupOf(i)];
            if (group->isVisible() && !(focus && group->isAncestorOf(focus))) {
                group->hide();
                hidden.push_back(group);
            }
            m_slots[i].card->show();
        }
        for (QWidget* group : hidden)
            group->show();
    }

    // When a card they are measured by is another or was drawn again (its
    // height may have changed), the placeholders measure theirs again.
    const auto likesBefore = m_cardsLike;
    findCardsLike();
    bool remeasure = likesBefore != m_cardsLike;
    for (const auto& [shape, like] : m_cardsLike)
        remeasure = remeasure || std::find(drawnNow.begin(), drawnNow.end(), like) != drawnNow.end();
    if (remeasure)
        measurePlacesAgain();

    m_emptyCard->setVisible(count == 0);
    m_addRow->setVisible(true);
    m_count = count;
    if (m_made < count)
        scheduleTurn();
    m_syncing = false;
    m_viewMoved = false;
    // (Only places can move without a card above the view being edited.)
    if (anchor && (!made.empty() || (remeasure && m_made < count)))
        keepInView(*anchor);
    // A card just added comes into view, wherever the view was.
    if (m_revealFrom && count > *m_revealFrom && m_slots[*m_revealFrom].card) {
        scrollIntoView(m_slots[*m_revealFrom].card);
        m_revealFrom.reset();
    }
}

void DeviceListPanel::focusCardAt(CardPlaceholder* placeholder, bool backward) {
    std::size_t index = 0;
    while (index < m_slots.size() && m_slots[index].placeholder != placeholder)
        ++index;
    if (index == m_slots.size())
        return;
    // Out of the placeholder first: hiding a focused widget would hand the
    // focus on to whatever comes next.
    placeholder->clearFocus();
    m_requested.push_back(index);
    sync();
    if (index >= m_slots.size() || !m_slots[index].card)
        return;
    const QList<QWidget*> stops = readingOrderTabStops(m_slots[index].card);
    if (!stops.isEmpty())
        (backward ? stops.back() : stops.front())
            ->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void DeviceListPanel::measurePlacesAgain() {
    for (Slot& slot : m_slots)
        if (slot.placeholder)
            slot.placeholder->updateGeometry();
}

std::optional<DeviceListPanel::Anchor> DeviceListPanel::anchorAtViewTop() const {
    if (!m_view || !m_cardsBox->isVisible() || m_view->verticalScrollBar()->value() == 0)
        return std::nullopt;
    const int top = m_cardsBox->mapFrom(m_view->viewport(), QPoint(0, 0)).y();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const QWidget* place =
            m_slots[i].card ? static_cast<QWidget*>(m_slots[i].card) : m_slots[i].placeholder;
        const QRect at = placeOf(place);
        if (at.top() <= top && at.bottom() >= top)
            return Anchor{i, at.top()};
    }
    return std::nullopt;
}

void DeviceListPanel::keepInView(const Anchor& anchor) {
    if (anchor.index >= m_slots.size() || !m_view)
        return;
    // Laid out now, so that the view moves with the cards in one paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const Slot& slot = m_slots[anchor.index];
    const QWidget* place = slot.card ? static_cast<QWidget*>(slot.card) : slot.placeholder;
    const int moved = placeOf(place).top() - anchor.top;
    if (moved != 0) {
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + moved);
    }
}

std::vector<std::size_t> DeviceListPanel::cardsToMake(const QRect& view) {
    std::vector<std::size_t> make;
    const auto want = [this, &make](std::size_t index) {
        if (index < m_slots.size() && !m_slots[index].card)
            make.push_back(index);
    };
    // The first turn makes only what fills a window, so that the panel shows at once.
    if (m_made == 0)
        for (std::size_t i = 0; i < std::min(m_slots.size(), cardsFirstTurn); ++i)
            want(i);
    for (std::size_t index : m_requested)
        want(index);
    m_requested.clear();
    if (m_revealFrom)
        want(*m_revealFrom);
    if (view.isValid())
        for (std::size_t i : placeholdersNear(view))
            want(i);
    if (m_inTurn) {
        std::size_t more = cardsPerTurn;
        for (std::size_t i = 0; i < m_slots.size() && more > 0; ++i)
            if (!m_slots[i].card) {
                want(i);
                --more;
            }
    }
    std::sort(make.begin(), make.end());
    make.erase(std::unique(make.begin(), make.end()), make.end());
    return make;
}

QRect DeviceListPanel::shownView() const {
    if (!m_cardsBox->isVisible())
        return {};
    // Where the layout will put every place before the next paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* frame = m_view ? m_view->viewport() : window();
    return {m_cardsBox->mapFrom(frame, QPoint(0, 0)), frame->size()};
}

std::vector<std::size_t> DeviceListPanel::placeholdersNear(const QRect& view) const {
    // A view's height above and below it, so that a card is made before it shows.
    const QRect near = view.adjusted(0, -view.height(), 0, view.height());
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (const CardPlaceholder* placeholder = m_slots[i].placeholder) {
            const QRect at = placeOf(placeholder);
            if (at.top() <= near.bottom() && at.bottom() >= near.top())
                found.push_back(i);
        }
    return found;
}

void DeviceListPanel::followView() {
    if (m_syncing) {
        m_viewMoved = true;
        return;
    }
    if (allCardsMade() || !m_cardsBox->isVisible())
        return;
    QWidget* frame = m_view ? m_view->viewport() : window();
    if (!placeholdersNear({m_cardsBox->mapFrom(frame, QPoint(0, 0)), frame->size()}).empty())
        makeCardsNearView();
}

void DeviceListPanel::makeCardsNearView() {
    m_viewMoved = true;
    sync();
}

void DeviceListPanel::makeCard(std::size_t index) {
    Slot& slot = m_slots[index];
    CardPlaceholder* placeholder = slot.placeholder;
    m_makingIn = m_groups[groupOf(index)];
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
    delete m_groups[groupOf(index)]->layout()->replaceWidget(placeholder, card);
    // Laid out in its place from the start: once, at its width.
    card->setGeometry(placeholder->geometry());
    slot.card = card;
    slot.placeholder = nullptr;
    slot.drawn.reset();
    ++m_made;
    placeholder->hide();
    placeholder->deleteLater();
}

int DeviceListPanel::heightOf(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

void DeviceListPanel::findCardsLike() {
    std::unordered_map<std::string, const DeviceCard*> likes;
    const DeviceCard* any = nullptr;
    for (const Slot& slot : m_slots)
        if (slot.card) {
            likes.try_emplace(slot.shape, slot.card);
            if (!any)
                any = slot.card;
        }
    m_cardsLike = std::move(likes);
    m_anyCard = any;
}

const DeviceCard* DeviceListPanel::cardLike(const std::string& shape) const {
    const auto found = m_cardsLike.find(shape);
    return found != m_cardsLike.end() ? found->second : m_anyCard;
}

bool DeviceListPanel::drawnFrom(std::size_t index, const Json& record, const CardIssues& issues) const {
    const std::optional<DrawnFrom>& drawn = m_slots[index].drawn;
    if (!drawn || drawn->record != record || drawn->issues.size() != issues.size())
        return false;
    for (std::size_t i = 0; i < issues.size(); ++i)
        if (!(drawn->issues[i] == *issues[i]))
            return false;
    return true;
}

void DeviceListPanel::scheduleTurn() {
    if (m_moreCardsScheduled)
        return;
    m_moreCardsScheduled = true;
    if (m_made <= cardsFirstTurn) {
        // The first cards are painted before the next turn; should no
        // paint come (a hidden window), the making goes on anyway.
        m_nextTurnAfterPaint = true;
        QTimer::singleShot(nextTurnWithoutPaintMs, this, [this] { askNextTurnAfterPaint(); });
    } else {
        m_turnTimer->start();
    }
}

void DeviceListPanel::askNextTurnAfterPaint() {
    if (!m_nextTurnAfterPaint)
        return;
    m_nextTurnAfterPaint = false;
    m_turnTimer->start();
}

void DeviceListPanel::paintEvent(QPaintEvent* event) {
    ContentPanel::paintEvent(event);
    askNextTurnAfterPaint();
}

void DeviceListPanel::showEvent(QShowEvent* event) {
    ContentPanel::showEvent(event);
    QAbstractScrollArea* view = nullptr;
    for (QWidget* w = parentWidget(); w && !view; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(this))
            view = area;
    if (view == m_view)
        return;
    if (m_view)
        m_view->verticalScrollBar()->disconnect(this);
    m_view = view;
    if (m_view) {
        // The cards coming into view are made before they are painted.
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
        connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followView(); });
    }
}

void DeviceListPanel::resizeSlots(std::size_t count) {
    if (m_slots.size() > count) {
        dropCardsFrom(count);
        while (m_slots.size() > count) {
            Slot slot = std::move(m_slots.back());
            m_slots.pop_back();
            if (slot.card) {
                --m_made;
                // Focus in it goes to the delete button above, never to the next field.
                const DeviceCard* above = m_slots.empty() ? nullptr : m_slots.back().card;
                DeleteControl* control = above ? above->deleteControl() : nullptr;
                moveFocusBeforeRemoval(slot.card, control ? control->deleteButton() : nullptr);
                // The card may be the one whose Yes button is being pressed right
                // now: hide it at once and free it once the event is over.
                retire(slot.card);
            }
            retire(slot.placeholder);
            if (m_slots.size() % slotsPerGroup == 0) {
                retire(m_groups.back());
                m_groups.pop_back();
            }
        }
        findCardsLike();
    }
    while (m_slots.size() < count) {
        const std::size_t index = m_slots.size();
        if (groupOf(index) >= m_groups.size()) {
            // Places come in groups: a card that changes size lays out its
            // group and the list of groups, never the whole list of cards.
            auto* group = new QWidget(m_cardsBox);
            auto* groupLayout = new QVBoxLayout(group);
            groupLayout->setContentsMargins(0, 0, 0, 0);
            groupLayout->setSpacing(0);
            m_cardsLayout->addWidget(group);
            group->show();
            m_groups.push_back(group);
        }
        Slot slot;
        slot.placeholder = new CardPlaceholder(*this, m_groups.back());
        m_groups.back()->layout()->addWidget(slot.placeholder);
        slot.placeholder->show();
        m_slots.push_back(std::move(slot));
    }
}

std::size_t DeviceListPanel::groupOf(std::size_t index) {
    return index / slotsPerGroup;
}

QRect DeviceListPanel::placeOf(const QWidget* widget) const {
    return {widget->mapTo(m_cardsBox, QPoint(0, 0)), widget->size()};
}

void DeviceListPanel::setPending(std::optional<std::size_t> index) {
    if (m_pending == index)
        return;
    if (m_pending && *m_pending < m_slots.size())
        if (DeviceCard* card = m_slots[*m_pending].card)
            card->setConfirmOpen(false);
    m_pending = index;
    if (m_pending && *m_pending < m_slots.size())
        if (DeviceCard* card = m_slots[*m_pending].card)
            card->setConfirmOpen(true);
}

} // namespace norel::ui
