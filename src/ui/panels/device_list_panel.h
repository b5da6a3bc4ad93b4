#pragma once

#include "model/json.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/card_issues.h"
#include "ui/widgets/content_panel.h"
#include "ui/widgets/project_joins.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLayout;
class QPushButton;

namespace norel::ui {

class DeviceCard;
class LazyList;

// What every panel of a device list shares: one card per record of
// devices > listKey, the empty-state card, the add buttons below, and the
// one pending deletion of the panel. Cards are built once and drawn again in
// place by sync(); only a change of the list's length adds or removes cards,
// at the end, since records are known by their position. A card is drawn
// again only when its record, its issues or the language have changed.
//
// A long list is whole at once but its cards are made as they are needed
// (a LazyList): a record whose card is not made yet holds its place with a
// placeholder as tall as a made card of the same shape (see cardShape). The
// cards in and near the view are made before they are painted, whenever the
// view moves; those within a few views of it a few per turn of the event
// loop, so that the window keeps answering while a zone of hundreds of
// devices opens; the others when the view comes near them.
class DeviceListPanel : public ContentPanel {
  public:
    ~DeviceListPanel() override;
    void sync() override;
    // A field of a record of this panel's list: its card is made when it is not yet.
    QWidget* fieldFor(const FieldTarget& target) override;

    // Cards made so far; those near the view are made over a few turns of the
    // event loop, the others when the view comes near them.
    std::size_t cardCount() const;
    // The list's length as last drawn: the made cards and the places of the others.
    std::size_t slotCount() const;
    // Whether the list's every record has its card made.
    bool allCardsMade() const;
    // Whether the cards within reach of the view are all made: no turn is due.
    bool cardsSettled() const;
    std::optional<std::size_t> pendingDeletion() const { return m_pending; }

    // A new add button of the panel, in the row below the list; the caller
    // connects its clicked signal.
    QPushButton* addAddButton(const char* textKey, const char* objectName);

  protected:
    DeviceListPanel(const PanelContext& context, const char* objectName, const char* listKey,
                    const char* emptyTextKey, QWidget* parent);
    // The empty-state card, for panels that add to it.
    QFrame* emptyCard() const { return m_emptyCard; }

    // Called once at the start of each sync: the place to look up the
    // catalogue texts that every card shows, rather than once per card.
    virtual void prepareSync() {}
    virtual DeviceCard* createCard(std::size_t index) = 0;
    virtual std::vector<CardIssues> matchIssues(const IssueList& issues, const Json& list) const = 0;
    // `conflicts`: the record's joins that other commands of the join space use.
    virtual void syncCard(DeviceCard* card, std::size_t index, const Json& record, const CardIssues& issues,
                          const JoinConflicts& conflicts) = 0;
    virtual void deleteDevice(std::size_t index) = 0;
    // The widget of the target's field in the record's made card; by default
    // the card's widget named after the member (a join input's number field).
    virtual QWidget* fieldInCard(DeviceCard* card, const FieldTarget& target);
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
    DeviceCard* card(std::size_t index) const;
    // The made cards changed height outside a sync: the places of the
    // others are measured again.
    void measurePlacesAgain();
    // The parent of the card being made: createCard makes it inside.
    QWidget* cardParent() const { return m_makingIn; }

    // A patch of one member, as the update operations take it.
    static Json patch(const char* member, Json value);

  private:
    // What each card was last drawn from: a card whose record, issues and
    // join conflicts are as they were (in the same language) is not drawn again.
    struct DrawnFrom {
        Json record;
        std::vector<ValidationIssue> issues;
        JoinConflicts conflicts;
    };

    // Makes the card of a record, in the list's place for it.
    DeviceCard* makeCard(std::size_t index, QWidget* parent);
    void resizeList(std::size_t count);
    bool drawnFrom(std::size_t index, const Json& record, const CardIssues& issues,
                   const JoinConflicts& conflicts) const;
    void setPending(std::optional<std::size_t> index);

    PanelContext m_context;
    const char* m_listKey;
    LazyList* m_list;
    QFrame* m_emptyCard;
    QWidget* m_addRow;
    QLayout* m_addLayout;
    std::vector<std::optional<DrawnFrom>> m_drawn; // by record, while its card is made
    QWidget* m_makingIn = nullptr;                 // the place of the card being made
    std::optional<Language> m_drawnLanguage;
    std::optional<std::size_t> m_pending;
    std::size_t m_count = 0; // the list's length at the last redraw
};

} // namespace norel::ui
