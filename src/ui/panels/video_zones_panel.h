#pragma once

#include "ui/panels/device_list_panel.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace norel::ui {

// The video zones: cards with a name, the source select join, and four
// collapsible sections (navigation, playback, keypad, sources). Which
// sections are open belongs to the panel: opening or closing one does so in
// every card at once. A source's deletion is confirmed inside its item,
// independently of a card's, and at most one source of the panel at a time.
class VideoZonesPanel : public DeviceListPanel {
  public:
    VideoZonesPanel(const PanelContext& context, QWidget* parent);

    const std::set<std::string>& expandedSections() const { return m_expanded; }
    void toggleSection(const std::string& name);

  protected:
    void prepareSync() override;
    DeviceCard* createCard(std::size_t index) override;
    std::vector<CardIssues> matchIssues(const IssueList& issues, const Json& list) const override;
    void syncCard(DeviceCard* card, std::size_t index, const Json& record, const CardIssues& issues,
                  const JoinConflicts& conflicts) override;
    void deleteDevice(std::size_t index) override;
    std::string cardShape(const Json& record, const CardIssues& issues) const override;
    // A join in a closed section opens it; a source's field opens the sources.
    QWidget* fieldInCard(DeviceCard* card, const FieldTarget& target) override;

  private:
    using SourceRef = std::pair<std::size_t, std::size_t>; // video zone, source
    void setPendingSource(std::optional<SourceRef> source);
    void applySections(DeviceCard* card);

    std::set<std::string> m_expanded{"nav", "sources"};
    std::optional<SourceRef> m_pendingSource;
    QString m_titleText; // catalogue texts, looked up once per sync
    std::array<QString, 4> m_sectionTitles;
};

} // namespace norel::ui
