#include "ui/widgets/lazy_list.h"

#include "ui/theme/keyboard.h"
#include "ui/widgets/column_layout.h"
#include "ui/widgets/lazy_list_placeholder.h"
#include "ui/widgets/widget_helpers.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace norel::ui {

LazyList::LazyList(Maker make, QWidget* parent) : QWidget(parent), m_make(std::move(make)) {
    // Items keep their gaps through their own boxes (a card's bottom margin).
    m_groupsLayout = new ColumnLayout(this);

    // A turn of making comes once the window system's events are handled:
    // typing, scrolling and dragging go first.
    m_turnTimer = new QTimer(this);
    m_turnTimer->setSingleShot(true);
    m_turnTimer->setInterval(0);
    connect(m_turnTimer, &QTimer::timeout, this, [this] {
        m_moreItemsScheduled = false;
        if (placeholdersWithinReach(shownView()).empty()) {
            // Until the view moves, places come or go, or heights change.
            m_reachMade = true;
            return;
        }
        m_inTurn = true;
        emit itemsWanted();
        m_inTurn = false;
    });
}

LazyList::~LazyList() {
    // The placeholders ask the list for an item like theirs until they are
    // gone: they go first (retired groups too), and find none.
    m_itemsLike.clear();
    m_anyItem = nullptr;
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

QWidget* LazyList::newGroup() {
    auto* group = new QWidget(this);
    new ColumnLayout(group);
    m_groupsLayout->addWidget(group);
    group->show();
    m_groups.push_back(group);
    return group;
}

void LazyList::insertPlaces(std::size_t index, std::size_t count) {
    index = std::min(index, m_slots.size());
    const bool wasChanging = m_changing;
    m_changing = true;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = index + k;
        Slot slot;
        int position = -1; // at the end of its group
        if (at < m_slots.size()) {
            // Before the place now there, in its group.
            const Slot& next = m_slots[at];
            slot.group = next.group;
            position = slot.group->layout()->indexOf(next.item ? next.item : next.placeholder);
        } else if (m_slots.empty() || m_slots.back().group->layout()->count() >= int(placesPerGroup)) {
            slot.group = newGroup();
        } else {
            slot.group = m_slots.back().group;
        }
        slot.placeholder = new LazyListPlaceholder(*this, slot.group);
        static_cast<ColumnLayout*>(slot.group->layout())->insertWidget(position, slot.placeholder);
        slot.placeholder->show();
        m_slots.insert(m_slots.begin() + std::ptrdiff_t(at), std::move(slot));
    }
    for (std::size_t& requested : m_requested)
        if (requested >= index)
            requested += count;
    m_reachMade = false;
    if (m_revealAt && *m_revealAt >= index && *m_revealAt < m_slots.size() - count)
        *m_revealAt += count;
    m_changing = wasChanging;
}

void LazyList::removePlaces(std::size_t index, std::size_t count) {
    if (index >= m_slots.size() || count == 0)
        return;
    count = std::min(count, m_slots.size() - index);
    const bool wasChanging = m_changing;
    m_changing = true;
    // From the last: the focus in a removed item goes to the one above, and
    // on up while that one goes too.
    for (std::size_t at = index + count; at-- > index;) {
        Slot slot = std::move(m_slots[at]);
        m_slots.erase(m_slots.begin() + std::ptrdiff_t(at));
        QLayout* groupLayout = slot.group->layout();
        if (slot.item) {
            --m_made;
            // Never to the next field, where a stray key would edit data.
            QWidget* above = at > 0 ? m_slots[at - 1].item : nullptr;
            moveFocusBeforeRemoval(slot.item, above && m_focusOnRemoval ? m_focusOnRemoval(above) : nullptr);
            groupLayout->removeWidget(slot.item);
            // The item may be the one whose button is being pressed right
            // now: hidden at once and freed once the event is over.
            retire(slot.item);
        }
        if (slot.placeholder) {
            groupLayout->removeWidget(slot.placeholder);
            retire(slot.placeholder);
        }
        if (groupLayout->count() == 0) {
            m_groups.erase(std::find(m_groups.begin(), m_groups.end(), slot.group));
            retire(slot.group);
        }
    }
    // The places after the removed ones come up; those removed are forgotten.
    const auto placeAfter = [index, count](std::size_t place) -> std::optional<std::size_t> {
        if (place < index)
            return place;
        if (place < index + count)
            return std::nullopt;
        return place - count;
    };
    std::vector<std::size_t> requested;
    for (std::size_t place : m_requested)
        if (const std::optional<std::size_t> now = placeAfter(place))
            requested.push_back(*now);
    m_requested = std::move(requested);
    if (m_revealAt)
        m_revealAt = placeAfter(*m_revealAt);
    findItemsLike();
    m_changing = wasChanging;
}

void LazyList::resize(std::size_t count) {
    if (m_slots.size() > count)
        removePlaces(count, m_slots.size() - count);
    else if (m_slots.size() < count)
        insertPlaces(m_slots.size(), count - m_slots.size());
}

void LazyList::setShape(std::size_t index, std::string shape) {
    m_slots[index].shape = std::move(shape);
}

void LazyList::revealWhenMade(std::size_t index) {
    m_revealAt = index;
}

void LazyList::makeInNextPass(std::size_t index) {
    if (index < m_slots.size() && !m_slots[index].item)
        m_requested.push_back(index);
}

QWidget* LazyList::itemNow(std::size_t index) {
    if (index >= m_slots.size())
        return nullptr;
    if (!m_slots[index].item) {
        m_requested.push_back(index);
        emit itemsWanted();
    }
    return index < m_slots.size() ? m_slots[index].item : nullptr;
}

void LazyList::sync(const Drawer& draw) {
    QElapsedTimer clock;
    clock.start();
    m_changing = true;
    const std::size_t count = m_slots.size();
    const QRect view = m_inTurn || m_viewMoved ? shownView() : QRect();
    // What the view shows at its top stays where it is, whatever is made or
    // measured again above it.
    const std::optional<Anchor> anchor = anchorAtViewTop();
    std::vector<std::size_t> made = itemsToMake(view);
    for (std::size_t i : made)
        makeItem(i);
    if (m_inTurn)
        makeTurnItems(view, made);

    std::vector<const QWidget*> drawnNow;
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = m_slots[i];
        if (!slot.item) {
            slot.placeholder->setShape(slot.shape);
            continue;
        }
        if (draw(i, slot.item))
            drawnNow.push_back(slot.item);
    }
    showMade(made);

    // When an item they are measured by is another or was drawn again (its
    // height may have changed), the placeholders measure theirs again.
    const auto likesBefore = m_itemsLike;
    findItemsLike();
    bool remeasure = likesBefore != m_itemsLike;
    for (const auto& [shape, like] : m_itemsLike)
        remeasure = remeasure || std::find(drawnNow.begin(), drawnNow.end(), like) != drawnNow.end();
    if (remeasure)
        measureAgain();

    // What an item costs, made, drawn and shown, for the next turns.
    if (!made.empty())
        m_itemCostNs = clock.nsecsElapsed() / qint64(made.size());
    if (m_made < count && !m_reachMade)
        scheduleTurn();
    m_viewMoved = false;
    // (Only places can move without an item above the view being edited.)
    // Should the layouts or the scroll move the view meanwhile, the places
    // coming near it are made once this pass is over, from where the view is
    // then: a pass run in the middle of this one would leave the anchor stale.
    if (anchor && (!made.empty() || (remeasure && m_made < count)))
        keepInView(*anchor);
    m_changing = false;
    const bool viewMoved = std::exchange(m_viewMoved, false);
    // An item to reveal comes into view, wherever the view was.
    if (m_revealAt && count > *m_revealAt && m_slots[*m_revealAt].item) {
        scrollIntoView(m_slots[*m_revealAt].item);
        m_revealAt.reset();
    }
    if (viewMoved)
        followView();
}

void LazyList::showMade(const std::vector<std::size_t>& made) {
    // Shown once drawn (a hidden item is drawn without laying anything
    // out), and now rather than when the event loop comes round: laid out
    // before the next paint, never painted as an empty frame. Showing an item
    // in a shown group makes Qt lay out the group and every box around it
    // there and then; in a hidden group it costs nothing, and the group is
    // laid out once when it shows again (in the same turn: nothing is painted
    // between). A group holding the focus stays shown.
    std::vector<QWidget*> hidden;
    QWidget* focus = QApplication::focusWidget();
    for (std::size_t i : made) {
        QWidget* group = m_slots[i].group;
        if (group->isVisible() && !(focus && group->isAncestorOf(focus))) {
            group->hide();
            hidden.push_back(group);
        }
        m_slots[i].item->show();
    }
    for (QWidget* group : hidden)
        group->show();
}

void LazyList::focusItemAt(LazyListPlaceholder* placeholder, bool backward) {
    std::size_t index = 0;
    while (index < m_slots.size() && m_slots[index].placeholder != placeholder)
        ++index;
    if (index == m_slots.size())
        return;
    // Out of the placeholder first: hiding a focused widget would hand the
    // focus on to whatever comes next.
    placeholder->clearFocus();
    m_requested.push_back(index);
    emit itemsWanted();
    if (index >= m_slots.size() || !m_slots[index].item)
        return;
    const QList<QWidget*> stops = readingOrderTabStops(m_slots[index].item);
    if (!stops.isEmpty())
        (backward ? stops.back() : stops.front())
            ->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void LazyList::measureAgain() {
    m_reachMade = false;
    for (Slot& slot : m_slots)
        if (slot.placeholder)
            slot.placeholder->updateGeometry();
}

std::optional<LazyList::Anchor> LazyList::anchorAtViewTop() const {
    if (!m_view || !isVisible() || m_view->verticalScrollBar()->value() == 0)
        return std::nullopt;
    const int top = mapFrom(m_view->viewport(), QPoint(0, 0)).y();
    const auto placeAt = [this](std::size_t i) {
        return placeOf(m_slots[i].item ? m_slots[i].item : m_slots[i].placeholder);
    };
    // The places lie one under the other: the first that reaches the top is
    // found by halves.
    std::size_t low = 0;
    std::size_t high = m_slots.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (placeAt(middle).bottom() < top)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_slots.size()) {
        const QRect at = placeAt(low);
        if (at.top() <= top && at.bottom() >= top)
            return Anchor{low, at.top()};
    }
    return std::nullopt;
}

void LazyList::keepInView(const Anchor& anchor) {
    if (anchor.index >= m_slots.size() || !m_view)
        return;
    // Laid out now, so that the view moves with the items in one paint.
    layOutNow();
    const Slot& slot = m_slots[anchor.index];
    const QWidget* place = slot.item ? slot.item : slot.placeholder;
    const int moved = placeOf(place).top() - anchor.top;
    if (moved != 0) {
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + moved);
    }
}

std::vector<std::size_t> LazyList::itemsToMake(const QRect& view) {
    std::vector<std::size_t> make;
    const auto want = [this, &make](std::size_t index) {
        if (index < m_slots.size() && !m_slots[index].item)
            make.push_back(index);
    };
    // A short list is made whole. A longer one makes only its first item in
    // its first pass, and what the view shows when the list shows, so that
    // the list is painted at once.
    if (m_slots.size() <= m_madeAtOnce)
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            want(i);
    else if (m_made == 0)
        for (std::size_t i = 0; i < std::min(m_slots.size(), m_firstPass); ++i)
            want(i);
    for (std::size_t index : m_requested)
        want(index);
    m_requested.clear();
    if (m_revealAt)
        want(*m_revealAt);
    if (view.isValid())
        for (std::size_t i : placeholdersNear(view))
            want(i);
    std::sort(make.begin(), make.end());
    make.erase(std::unique(make.begin(), make.end()), make.end());
    return make;
}

void LazyList::layOutNow() {
    // The layouts of the boxes around the list are asked for while the list's
    // own are done, and Qt leaves the requests posted meanwhile to the next
    // round: the list's height, and the scroll bar's range that follows it,
    // take a few rounds.
    for (int round = 0; round < layoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QRect LazyList::shownView() const {
    if (!isVisible())
        return {};
    // Where the layout will put every place before the next paint.
    layOutNow();
    QWidget* frame = m_view ? m_view->viewport() : window();
    return {mapFrom(frame, QPoint(0, 0)), frame->size()};
}

std::vector<std::size_t> LazyList::placeholdersNear(const QRect& view) const {
    // A view's height above and below it, so that an item is made before it
    // shows; before the first paint, the view alone: the next turns come
    // right after it.
    const int margin = m_painted ? view.height() : 0;
    const QRect near = view.adjusted(0, -margin, 0, margin);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (const LazyListPlaceholder* placeholder = m_slots[i].placeholder) {
            const QRect at = placeOf(placeholder);
            if (at.top() <= near.bottom() && at.bottom() >= near.top())
                found.push_back(i);
        }
    return found;
}

std::vector<std::size_t> LazyList::placeholdersWithinReach(const QRect& view) const {
    if (!view.isValid())
        return {};
    const int reach = turnReachViews * view.height();
    std::vector<std::pair<int, std::size_t>> found; // distance from the view, place
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (const LazyListPlaceholder* placeholder = m_slots[i].placeholder) {
            const QRect at = placeOf(placeholder);
            const int distance = std::max({0, view.top() - at.bottom(), at.top() - view.bottom()});
            if (distance <= reach)
                found.emplace_back(distance, i);
        }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> places;
    places.reserve(found.size());
    for (const auto& [distance, place] : found)
        places.push_back(place);
    return places;
}

void LazyList::makeTurnItems(const QRect& view, std::vector<std::size_t>& made) {
    // At least one item a turn, and as many as the turn's time allows at what
    // the last turn's items cost.
    const std::size_t count =
        m_itemCostNs > 0 ? std::clamp<std::size_t>(std::size_t(turnBudgetNs / m_itemCostNs), 1, itemsPerTurn)
                         : 1;
    std::size_t more = count;
    for (std::size_t place : placeholdersWithinReach(view)) {
        if (more == 0)
            break;
        if (m_slots[place].item)
            continue;
        makeItem(place);
        made.push_back(place);
        --more;
    }
}

void LazyList::followView() {
    if (m_changing) {
        m_viewMoved = true;
        return;
    }
    if (allMade() || !isVisible())
        return;
    m_reachMade = false;
    QWidget* frame = m_view ? m_view->viewport() : window();
    if (!placeholdersNear({mapFrom(frame, QPoint(0, 0)), frame->size()}).empty()) {
        m_viewMoved = true;
        emit itemsWanted();
    } else {
        scheduleTurn();
    }
}

void LazyList::makeItem(std::size_t index) {
    Slot& slot = m_slots[index];
    LazyListPlaceholder* placeholder = slot.placeholder;
    QWidget* item = m_make(index, slot.group);
    static_cast<ColumnLayout*>(slot.group->layout())->replace(placeholder, item);
    // Laid out in its place from the start: once, at its width.
    item->setGeometry(placeholder->geometry());
    slot.item = item;
    slot.placeholder = nullptr;
    ++m_made;
    placeholder->hide();
    placeholder->deleteLater();
}

int LazyList::heightOf(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

QRect LazyList::placeOf(const QWidget* widget) const {
    return {widget->mapTo(this, QPoint(0, 0)), widget->size()};
}

void LazyList::findItemsLike() {
    std::unordered_map<std::string, const QWidget*> likes;
    const QWidget* any = nullptr;
    for (const Slot& slot : m_slots)
        if (slot.item) {
            likes.try_emplace(slot.shape, slot.item);
            if (!any)
                any = slot.item;
        }
    m_itemsLike = std::move(likes);
    m_anyItem = any;
}

const QWidget* LazyList::itemLike(const std::string& shape) const {
    const auto found = m_itemsLike.find(shape);
    return found != m_itemsLike.end() ? found->second : m_anyItem;
}

void LazyList::scheduleTurn() {
    if (m_moreItemsScheduled)
        return;
    m_moreItemsScheduled = true;
    if (!m_painted || m_made <= m_madeAtOnce) {
        // The first items are painted before the next turn; should no
        // paint come (a hidden window), the making goes on anyway.
        m_nextTurnAfterPaint = true;
        QTimer::singleShot(nextTurnWithoutPaintMs, this, [this] { askNextTurnAfterPaint(); });
    } else {
        m_turnTimer->start();
    }
}

void LazyList::askNextTurnAfterPaint() {
    if (!m_nextTurnAfterPaint)
        return;
    m_nextTurnAfterPaint = false;
    m_turnTimer->start();
}

void LazyList::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    m_painted = true;
    askNextTurnAfterPaint();
}

void LazyList::fillViewBeforePaint() {
    if (m_painted)
        return;
    // Where the view will be at the paint.
    layOutNow();
    followView();
}

void LazyList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What comes within reach of the view now is made in the next turns.
    m_reachMade = false;
    if (!allMade()) {
        scheduleTurn();
        // Once laid out, what the view shows is made before the first paint
        // (a paint request comes after the events posted before it).
        if (!m_painted)
            QMetaObject::invokeMethod(this, &LazyList::fillViewBeforePaint, Qt::QueuedConnection);
    }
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
        // The items coming into view are made before they are painted.
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
        connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followView(); });
    }
}

} // namespace norel::ui
