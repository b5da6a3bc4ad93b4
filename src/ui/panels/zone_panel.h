#pragma once

#include "ui/widgets/content_panel.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace norel::ui {

// The zone's own page: its load error, or its settings (room name and
// WebSocket address, committed at every keystroke; the zone id, read-only),
// a summary of its devices and its first five issues. Under the summary, the
// way to the join map of the zone's join space (joinMapButton), which the
// owner opens on joinMapRequested.
class ZonePanel : public ContentPanel {
    Q_OBJECT
  public:
    ZonePanel(const PanelContext& context, QWidget* parent);
    void sync() override;
    QWidget* fieldFor(const FieldTarget& target) override;

  signals:
    void joinMapRequested();

  private:
    QFrame* makeCard(const char* roles, const char* objectName, QLabel** title);

    PanelContext m_context;
    QFrame* m_loadErrorCard;
    QLabel* m_loadErrorText;
    QFrame* m_settingsCard;
    QLineEdit* m_roomName;
    QLineEdit* m_wsUrl;
    QLineEdit* m_zoneId;
    QFrame* m_devicesCard;
    std::array<QLabel*, 5> m_summary{};
    QPushButton* m_joinMap;
    QFrame* m_issuesCard;
    QLabel* m_issuesTitle;
    std::array<QLabel*, 5> m_issueLines{};
    std::array<bool, 5> m_issueIsError{};
    QLabel* m_moreIssues;
    QLabel* m_loading;
};

} // namespace norel::ui
