#pragma once

#include "ui/widgets/content_panel.h"

namespace norel::ui {

class DeviceCard;
class JoinNumberInput;

// The zone-wide commands: always one card, with no delete control, no empty
// state and no add button.
class GlobalCommandsPanel : public ContentPanel {
  public:
    GlobalCommandsPanel(const PanelContext& context, QWidget* parent);
    void sync() override;
    QWidget* fieldFor(const FieldTarget& target) override;

  private:
    PanelContext m_context;
    DeviceCard* m_card;
    JoinNumberInput* m_powerOn;
    JoinNumberInput* m_powerOff;
};

} // namespace norel::ui
