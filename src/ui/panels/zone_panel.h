#pragma once

#include "ui/widgets/content_panel.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;

namespace norel::ui {

// The zone's own page: its load error, or its settings (room name and
// WebSocket address, committed at every keystroke; the zone id, read-only),
// a summary of its devices and its first five issues.
class ZonePanel : public ContentPanel {
  public:
    ZonePanel(const PanelContext& context, QWidget* parent);
    void sync() override;
    QWidget* fieldFor(const FieldTarget& target) override;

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
    QFrame* m_issuesCard;
    QLabel* m_issuesTitle;
    std::array<QLabel*, 5> m_issueLines{};
    std::array<bool, 5> m_issueIsError{};
    QLabel* m_moreIssues;
    QLabel* m_loading;
};

} // namespace norel::ui
