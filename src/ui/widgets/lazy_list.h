#pragma once

#include <QRect>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QAbstractScrollArea;
class QTimer;

namespace norel::ui {

class ColumnLayout;
class LazyListPlaceholder;

// A long list of items one under the other, whole at once, whose items are
// made as they are needed, so that the window keeps answering while a list
// of hundreds of items opens.
//
// Each place of the list holds its item once made, and until then a
// placeholder as tall as a made item of the same shape at the same width: the
// owner gives each place a shape (what decides an item's height besides the
// list's width), so the list is as long as it will be from the start. The
// items in and a view's height around the view are made whenever the view
// moves (the scroll bar's signals), before the next paint; those within a
// few views' heights of it in turns, nearest first, on a zero-time timer so
// that input goes first, each turn a few milliseconds long. The first turn's
// items are painted before the next turn is made. The places further away
// keep their placeholders until the view comes near them (or Tab, a jump or
// a reveal reaches them): a list of a thousand items costs what a few views
// of it cost. Whatever is made or
// measured again above the view, the place at its top stays where it was.
// Tab and Shift+Tab stop at a placeholder as at its item: the item is made
// there and then and takes the focus at its first stop (or its last, going
// back).
//
// The owner draws the items: it tells the list of its places (count, shape,
// insertions and removals), and when the list asks for items
// (itemsWanted) or what the owner shows changed, it runs a pass (sync), in
// which the list makes the items due and the owner draws every made one.
class LazyList : public QWidget {
    Q_OBJECT
  public:
    // Makes the item of a place with `parent` as its parent (a group of the
    // list), not shown: the list shows it once drawn.
    using Maker = std::function<QWidget*(std::size_t index, QWidget* parent)>;
    // Draws the made item of a place from what the place holds; says whether
    // it was drawn again (its height may have changed).
    using Drawer = std::function<bool(std::size_t index, QWidget* item)>;
    // The widget of the made item above a removed one that takes the focus
    // the removed one held; null takes the focus away.
    using FocusOnRemoval = std::function<QWidget*(QWidget* itemAbove)>;

    LazyList(Maker make, QWidget* parent);
    ~LazyList() override;

    // The places: the made items and the places of the others.
    std::size_t count() const { return m_slots.size(); }
    // Items made so far.
    std::size_t madeCount() const { return m_made; }
    bool allMade() const { return m_made == m_slots.size(); }
    // Every item within reach of the view is made: no turn is due.
    bool settled() const { return allMade() || (m_reachMade && !m_moreItemsScheduled); }
    // The item of a place, or null while it is not made.
    QWidget* item(std::size_t index) const { return m_slots[index].item; }

    // Places come and go; the items of those that go are taken out of the
    // view at once and deleted later (one may be running the signal that led
    // here). The items of the places after them keep their places' new indexes.
    void insertPlaces(std::size_t index, std::size_t count);
    void removePlaces(std::size_t index, std::size_t count);
    // Adds or drops places at the end.
    void resize(std::size_t count);
    // Items of the same shape are as tall as one another: a place not made
    // yet is as tall as a made item of its shape (or any made item).
    void setShape(std::size_t index, std::string shape);

    // A pass: makes the items due (those that fill the first view, those in
    // and near the view when it moved, a turn's share, a place Tab came to or
    // one to reveal), calls `draw` on every made item in the list's order,
    // shows the new ones, measures the placeholders again when an item they
    // are measured by changed, and keeps the view's top in place.
    void sync(const Drawer& draw);
    // The made items changed height outside a pass: the placeholders are
    // measured again.
    void measureAgain();
    // The item of this place comes into view once it is made (by the next pass).
    void revealWhenMade(std::size_t index);
    // The item of this place, made now when it is not yet (the owner's pass
    // runs at once through itemsWanted); null for a place beyond the list.
    QWidget* itemNow(std::size_t index);
    // The item of this place is made in the next pass.
    void makeInNextPass(std::size_t index);
    // The first `count` places are made in the list's first pass (instead of
    // the first item, with what fills the view once it shows), and a list of
    // no more places than that has every item made in every pass, as a plain
    // column would: for lists of small items, of which a window shows many.
    void setMadeAtOnce(std::size_t count) {
        m_madeAtOnce = count;
        m_firstPass = count;
    }
    void setFocusOnRemoval(FocusOnRemoval pick) { m_focusOnRemoval = std::move(pick); }

  signals:
    // The list has items to make now (the view moved, Tab came to a place,
    // a turn came): the owner runs a pass.
    void itemsWanted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    friend class LazyListPlaceholder;
    // One place of the list: its item once made, its placeholder until then.
    struct Slot {
        QWidget* item = nullptr;
        LazyListPlaceholder* placeholder = nullptr;
        QWidget* group = nullptr;
        std::string shape;
    };
    // A place at the view's top: its index and its top then.
    struct Anchor {
        std::size_t index;
        int top;
    };

    // A new group at the end of the list: places come in groups, so that an
    // item that changes size lays out its group and the list of groups, never
    // the whole list.
    QWidget* newGroup();
    // Tab came to a placeholder: its item is made and takes the focus, at its
    // first stop (or its last, going back).
    void focusItemAt(LazyListPlaceholder* placeholder, bool backward);
    std::optional<Anchor> anchorAtViewTop() const;
    // Scrolls by as much as the anchor's place moved.
    void keepInView(const Anchor& anchor);
    // Which places have their item made in this pass, in the list's order;
    // `view` is where the view is, or empty to leave it out.
    std::vector<std::size_t> itemsToMake(const QRect& view);
    // Makes the item of a place in its placeholder's place (drawn by the pass).
    void makeItem(std::size_t index);
    // Shows the items just made and drawn, each group laid out once.
    void showMade(const std::vector<std::size_t>& made);
    // Where the view is, in the list's coordinates, once laid out; empty
    // while the list is not shown.
    QRect shownView() const;
    // Every layout asked for is done now, the list's own and those around it.
    static void layOutNow();
    // The places not made in the view and, once the list was painted, a
    // view's height above and below it.
    std::vector<std::size_t> placeholdersNear(const QRect& view) const;
    // The places not made within reach of the view (turnReachViews views'
    // heights above and below it), nearest first.
    std::vector<std::size_t> placeholdersWithinReach(const QRect& view) const;
    // The turn's items: within reach, nearest first, as many as its time allows.
    void makeTurnItems(const QRect& view, std::vector<std::size_t>& made);
    // The view moved: the placeholders coming near it are made now.
    void followView();
    // Until the list is painted: the items in the view are made.
    void fillViewBeforePaint();
    static int heightOf(const QWidget* widget, int width);
    // A widget's place in the list's coordinates.
    QRect placeOf(const QWidget* widget) const;
    // Notes a made item of each shape, for the placeholders of that shape.
    void findItemsLike();
    // A made item of that shape, or any made item, or null.
    const QWidget* itemLike(const std::string& shape) const;
    void scheduleTurn();
    void askNextTurnAfterPaint();

    Maker m_make;
    FocusOnRemoval m_focusOnRemoval;
    ColumnLayout* m_groupsLayout;
    std::vector<Slot> m_slots;
    std::vector<QWidget*> m_groups; // the places of placesPerGroup items each, as they were added
    std::size_t m_made = 0;
    std::unordered_map<std::string, const QWidget*> m_itemsLike; // a made item of each shape
    const QWidget* m_anyItem = nullptr;
    std::optional<std::size_t> m_revealAt; // an item that comes into view once made
    std::vector<std::size_t> m_requested;  // items that must be made at the next pass
    QAbstractScrollArea* m_view = nullptr; // the scrolling area the list is shown in
    QTimer* m_turnTimer;
    bool m_moreItemsScheduled = false;
    bool m_nextTurnAfterPaint = false;
    bool m_inTurn = false;    // this pass makes the next turn's items
    bool m_changing = false;  // in a pass, or places coming or going
    bool m_viewMoved = false; // the view moved during a pass
    bool m_reachMade = false; // a turn found nothing left to make within reach
    bool m_painted = false;   // painted at least once
    qint64 m_itemCostNs = 0;  // what an item cost in the last pass that made some
    std::size_t m_madeAtOnce = itemsMadeWhole;
    std::size_t m_firstPass = 1; // the places made in a longer list's first pass

    static constexpr std::size_t itemsPerTurn = 4;
    static constexpr int turnReachViews = 3;
    static constexpr qint64 turnBudgetNs = 8'000'000;
    static constexpr std::size_t placesPerGroup = 16;
    static constexpr std::size_t itemsMadeWhole = 4;
    static constexpr int nextTurnWithoutPaintMs = 100;
    static constexpr int layoutRounds = 3;
};

} // namespace norel::ui
