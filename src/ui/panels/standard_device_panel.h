#pragma once

#include "model/device_kinds.h"
#include "ui/panels/device_list_panel.h"

#include <string>
#include <vector>

namespace norel::ui {

class CommandsSection;
class JoinNumberInput;

// One join-number input of a card: its label (a fixed emoji prefix and a
// catalogue text) and the command it edits.
struct JoinField {
    const char* labelPrefix;
    const char* labelKey;
    const char* group;
    const char* member;
    // Shown only while the light's is_rgb is set. Such inputs come last in
    // their section: they are made the first time they show.
    bool rgbOnly = false;
};

// A commands section: a fixed title and its inputs.
struct CommandSection {
    const char* title;
    std::vector<JoinField> fields;
};

// Everything that tells the lights, blinds, audio zones and HVAC panels apart,
// besides their row of the device-kind table.
struct DevicePanelTraits {
    const DeviceKind& kind;
    const char* objectName;
    const char* rgbTitleEmoji = nullptr; // lights only: the title's emoji while is_rgb is set
    const char* titleKey;
    const char* emptyKey;
    const char* nameLabelKey;
    const char* namePlaceholder;
    std::vector<CommandSection> sections;
    bool lights = false; // the RGB checkbox and the delete button's tooltip
};

// The panel of a device list whose cards hold a name and commands sections.
// What the user changes is told through its signals, which the panel's maker
// connects to the kind's device operations.
class StandardDevicePanel : public DeviceListPanel {
    Q_OBJECT
  public:
    StandardDevicePanel(const PanelContext& context, DevicePanelTraits traits, QWidget* parent);

  signals:
    // A member of the device record at `index` (name, is_rgb).
    void deviceEdited(ZoneId zone, std::size_t index, const Json& patch);
    // A join number of its commands.
    void commandEdited(ZoneId zone, std::size_t index, const std::string& group, const std::string& member,
                       const Json& value);
    // Its deletion, confirmed.
    void deviceDeleted(ZoneId zone, std::size_t index);

  protected:
    void prepareSync() override;
    DeviceCard* createCard(std::size_t index) override;
    std::vector<CardIssues> matchIssues(const IssueList& issues, const Json& list) const override;
    void syncCard(DeviceCard* card, std::size_t index, const Json& record, const CardIssues& issues,
                  const JoinConflicts& conflicts) override;
    void deleteDevice(std::size_t index) override;
    std::string cardShape(const Json& record, const CardIssues& issues) const override;
    QWidget* fieldInCard(DeviceCard* card, const FieldTarget& target) override;

  private:
    // The input of `field`, made in `section` of the card at `index`.
    JoinNumberInput* makeInput(std::size_t index, const JoinField& field, CommandsSection* section);

    DevicePanelTraits m_traits;
    QString m_titleText;
};

ContentPanel* createLightsPanel(const PanelContext& context, QWidget* parent);
ContentPanel* createBlindsPanel(const PanelContext& context, QWidget* parent);
ContentPanel* createAudioPanel(const PanelContext& context, QWidget* parent);
ContentPanel* createHvacPanel(const PanelContext& context, QWidget* parent);

} // namespace norel::ui
