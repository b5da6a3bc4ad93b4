#pragma once

#include "model/json.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/card_issues.h"
#include "ui/widgets/content_panel.h"

#include <QEvent>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QAbstractScrollArea;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace norel::ui {

class DeviceCard;
class CardPlaceholder;

// What every panel of a device list shares: one card per record of
// devices > listKey, the empty-state card, the add buttons below, and the
// one pending deletion of the panel. Cards are built once and drawn again in
// place by sync(); only a change of the list's length adds or removes cards,
// at the end, since records are known by their position. A card is drawn
// again only when its record, its issues or the language have changed.
//
// A long list is whole at once but its cards are made as they are needed:
// a record whose card is not made yet holds its place with a placeholder as
// tall as a made card of the same shape (see cardShape). The cards in and
// near the view are made before they are painted, whenever the view moves;
// the others are made a few per turn of the event loop, so that the window
// keeps answering while a zone of hundreds of devices opens.
class DeviceListPanel : public ContentPanel {
  public:
    ~DeviceListPanel() override;
    void sync() override;

    // Cards made so far; the rest of a long list is made over a few turns of the event loop.
    std::size_t cardCount() const { return m_made; }
    // The list's length as last drawn: the made cards and the places of the others.
    std::size_t slotCount() const { return m_slots.size(); }
    // Whether the list's every record has its card made.
    bool allCardsMade() const { return m_made == m_slots.size(); }
    std::optional<std::size_t> pendingDeletion() const { return m_pending; }

    // A new add button of the panel, in the row below the list; the caller
    // connects its clicked signal.
    QPushButton* addAddButton(const char* textKey, const char* objectName);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    DeviceListPanel(const PanelContext& context, const char* objectName, const char* listKey,
                    const char* emptyTextKey, QWidget* parent);
    // The empty-state card, for panels that add to it.
    QFrame* emptyCard() const { return m_emptyCard; }

    // Called once at the start of each sync: the place to look up the
    // catalogue texts that every card shows, rather than once per card.
    virtual void prepareSync() {}
    virtual DeviceCard* createCard(std::size_t index) = 0;
    virtual std::vector<CardIssues> matchIssues(const IssueList& issues, const Json& list) const = 0;
    virtual void syncCard(DeviceCard* card, std::size_t index, const Json& record,
                          const CardIssues& issues) = 0;
    virtual void deleteDevice(std::size_t index) = 0;
    // Called before cards at and after `count` are dropped.
    virtual void dropCardsFrom(std::size_t count) { (void)count; }
    // What decides a card's height besides the panel's width: cards of the
    // same shape are as tall as one another, so that a card not made yet
    // takes the height of a made one of its shape. The issues' count and
    // whether the record can be edited, unless a panel knows better.
    virtual std::string cardShape(const Json& record, const CardIssues& issues) const;

    ZoneId zoneId() const { return m_context.zoneId; }
    DeviceOperations& devices() const { return m_context.devices; }
    HostServices& host() const { return m_context.host; }
    // The card of a record, or null while it is not made.
    DeviceCard* card(std::size_t index) const { return m_slots[index].card; }
    // The made cards changed height outside a sync: the places of the
    // others are measured again.
    void measurePlacesAgain();
    // The parent of the card being made: createCard makes it inside.
    QWidget* cardParent() const { return m_makingIn; }

    // A patch of one member, as the update operations take it.
    static Json patch(const char* member, Json value);

  private:
    friend class CardPlaceholder;
    // What each card was last drawn from: a card whose record and issues are
    // as they were (in the same language) is not drawn again.
    struct DrawnFrom {
        Json record;
        std::vector<ValidationIssue> issues;
    };
    // One record of the list: its card once made, its placeholder until then.
    struct Slot {
        DeviceCard* card = nullptr;
        CardPlaceholder* placeholder = nullptr;
        std::optional<DrawnFrom> drawn;
        std::string shape;
    };

    // A record's place at the view's top: its index and its top then.
    struct Anchor {
        std::size_t index;
        int top;
    };

    void resizeSlots(std::size_t count);
    // Tab came to a placeholder: its card is made and takes the focus, at its
    // first stop (or its last, going back).
    void focusCardAt(CardPlaceholder* placeholder, bool backward);
    std::optional<Anchor> anchorAtViewTop() const;
    // Scrolls by as much as the anchor's place moved.
    void keepInView(const Anchor& anchor);
    // Which records have their card made in this sync, in the list's order;
    // `view` is where the view is, or empty to leave it out.
    std::vector<std::size_t> cardsToMake(const QRect& view);
    // Makes the card of a record in its placeholder's place (drawn by the sync).
    void makeCard(std::size_t index);
    // Where the view is, in the cards' coordinates, once laid out; empty
    // while the panel is not shown.
    QRect shownView() const;
    std::vector<std::size_t> placeholdersNear(const QRect& view) const;
    // The view moved: the placeholders coming near it are made now.
    void followView();
    void makeCardsNearView();
    static int heightOf(const QWidget* widget, int width);
    static std::size_t groupOf(std::size_t index);
    // A widget's place among the cards, in the cards' coordinates.
    QRect placeOf(const QWidget* widget) const;
    // Notes a made card of each shape, for the placeholders of that shape.
    void findCardsLike();
    // A made card of that shape, or any made card, or null.
    const DeviceCard* cardLike(const std::string& shape) const;
    void scheduleTurn();
    void askNextTurnAfterPaint();
    bool drawnFrom(std::size_t index, const Json& record, const CardIssues& issues) const;
    void setPending(std::optional<std::size_t> index);

    PanelContext m_context;
    const char* m_listKey;
    QWidget* m_cardsBox;
    QVBoxLayout* m_cardsLayout;
    QFrame* m_emptyCard;
    QWidget* m_addRow;
    QLayout* m_addLayout;
    std::vector<Slot> m_slots;
    std::vector<QWidget*> m_groups; // the places of slotsPerGroup records each
    QWidget* m_makingIn = nullptr;  // the group of the card being made
    std::size_t m_made = 0;
    std::unordered_map<std::string, const DeviceCard*> m_cardsLike; // a made card of each shape
    const DeviceCard* m_anyCard = nullptr;
    std::optional<Language> m_drawnLanguage;
    std::optional<std::size_t> m_pending;
    std::size_t m_count = 0;                 // the list's length at the last redraw
    std::optional<std::size_t> m_revealFrom; // an add button was pressed: the new card comes into view
    std::vector<std::size_t> m_requested;    // cards that must be made at the next sync
    QAbstractScrollArea* m_view = nullptr;   // the scrolling area the panel is shown in
    QTimer* m_turnTimer;
    bool m_moreCardsScheduled = false;
    bool m_nextTurnAfterPaint = false;
    bool m_inTurn = false; // this sync makes the next turn's cards
    bool m_syncing = false;
    bool m_viewMoved = false; // the view moved during a sync

    static constexpr std::size_t cardsPerTurn = 4;
    static constexpr std::size_t slotsPerGroup = 16;
    static constexpr std::size_t cardsFirstTurn = 4;
    static constexpr int nextTurnWithoutPaintMs = 100;
};

} // namespace norel::ui
