#pragma once

#include "ui/panels/device_list_panel.h"

namespace norel::ui {

// The light presets: cards with a name, a join id, and an SF Symbols icon
// name with a drop-down of suggestions and a link to Apple's symbol page.
class LightPresetsPanel : public DeviceListPanel {
  public:
    LightPresetsPanel(const PanelContext& context, QWidget* parent);

    // The SF Symbols page the link opens (a build setting).
    static const char* sfSymbolsAddress();

  protected:
    DeviceCard* createCard(std::size_t index) override;
    std::vector<CardIssues> matchIssues(const IssueList& issues, const Json& list) const override;
    void syncCard(DeviceCard* card, std::size_t index, const Json& record, const CardIssues& issues,
                  const JoinConflicts& conflicts) override;
    void deleteDevice(std::size_t index) override;
    QWidget* fieldInCard(DeviceCard* card, const FieldTarget& target) override;
};

} // namespace norel::ui
