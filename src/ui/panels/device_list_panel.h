#pragma once

#include "model/json.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/card_issues.h"
#include "ui/widgets/content_panel.h"

#include <QEvent>
#include <cstddef>
#include <optional>
#include <vector>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace norel::ui {

class DeviceCard;

// What every panel of a device list shares: one card per record of
// devices > listKey, the empty-state card, the add buttons below, and the
// one pending deletion of the panel. Cards are built once and drawn again in
// place by sync(); only a change of the list's length adds or removes cards,
// at the end, since records are known by their position. A card is drawn
// again only when its record, its issues or the language have changed.
class DeviceListPanel : public ContentPanel {
  public:
    void sync() override;

    // Cards built so far; a long list is completed over a few turns of the event loop.
    std::size_t cardCount() const { return m_cards.size(); }
    std::optional<std::size_t> pendingDeletion() const { return m_pending; }

    // A new add button of the panel, in the row below the list; the caller
    // connects its clicked signal.
    QPushButton* addAddButton(const char* textKey, const char* objectName);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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

    ZoneId zoneId() const { return m_context.zoneId; }
    DeviceOperations& devices() const { return m_context.devices; }
    HostServices& host() const { return m_context.host; }
    DeviceCard* card(std::size_t index) const { return m_cards[index]; }
    // The parent of the card being made: createCard makes it inside.
    QWidget* cardParent() const { return m_groups.back(); }

    // A patch of one member, as the update operations take it.
    static Json patch(const char* member, Json value);

  private:
    void resizeCards(std::size_t count);
    // Asks for the next turn of cards.
    static QEvent::Type moreCardsEvent();
    void askNextTurnAfterPaint();
    bool drawnFrom(std::size_t index, const Json& record, const CardIssues& issues) const;
    static std::size_t groupOf(std::size_t index);
    static bool startsGroup(std::size_t index);
    void setPending(std::optional<std::size_t> index);

    PanelContext m_context;
    const char* m_listKey;
    QWidget* m_cardsBox;
    QVBoxLayout* m_cardsLayout;
    QFrame* m_emptyCard;
    QWidget* m_addRow;
    QLayout* m_addLayout;
    std::vector<DeviceCard*> m_cards;
    // What each card was last drawn from: a card whose record and issues are
    // as they were (in the same language) is not drawn again.
    struct DrawnFrom {
        Json record;
        std::vector<ValidationIssue> issues;
    };
    std::vector<std::optional<DrawnFrom>> m_drawnFrom;
    std::optional<Language> m_drawnLanguage;
    std::vector<QWidget*> m_groups; // the cards of one turn each
    std::optional<std::size_t> m_pending;
    std::size_t m_count = 0;                 // the list's length at the last redraw
    std::optional<std::size_t> m_revealFrom; // an add button was pressed: the new card comes into view
    bool m_moreCardsScheduled = false;
    bool m_nextTurnAfterPaint = false;

    static constexpr std::size_t cardsPerTurn = 16;
    static constexpr std::size_t cardsFirstTurn = 4;
    static constexpr int nextTurnWithoutPaintMs = 100;
};

} // namespace norel::ui
