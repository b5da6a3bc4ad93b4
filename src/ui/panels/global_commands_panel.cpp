/*
 * Panel of a zone's global commands: one card with a description and a digital section of two join
 * inputs, power on and power off. Each edit goes to DeviceOperations::updateGlobalCommand with the
 * member's name. sync() hides the card when the zone has no document. Otherwise it loads both
 * values from devices > global, marks conflicts from ProjectJoins, and shows the card's issues.
 * fieldFor() maps a jump's target field to the matching number field.
 */
#include "ui/panels/global_commands_panel.h"

#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/utf8.h"
#include "ui/widgets/card_issues.h"
#include "ui/widgets/commands_section.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/join_number_input.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/project_joins.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QLabel>
#include <QVBoxLayout>

namespace norel::ui {

GlobalCommandsPanel::GlobalCommandsPanel(const PanelContext& context, QWidget* parent)
    : ContentPanel(parent), m_context(context) {
    setObjectName(QStringLiteral("globalPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new DeviceCard(false, this);
    m_card->setObjectName(QStringLiteral("globalCard"));
    bindText(m_card->titleLabel(), "global.title");
    layout->addWidget(m_card);
    layout->addStretch(1);

    QLabel* description = makeWrappingLabel({}, "text-muted", m_card->bodyWidget());
    description->setObjectName(QStringLiteral("description"));
    bindText(description, "global.description");
    m_card->body()->addWidget(description);

    auto* section = new CommandsSection(toQString(text::digitalCommandsSection), m_card->bodyWidget());
    section->setObjectName(QStringLiteral("section_0"));
    auto makeInput = [&](const char* prefix, const char* labelKey, const char* member) {
        auto* input = new JoinNumberInput({}, {}, section->grid());
        input->setObjectName(QString::fromLatin1(member));
        bindText(input->label(), labelKey, toQString(prefix));
        // The member name is copied into the lambda, so each connection holds its own string.
        const std::string name = member;
        // Each edit sends its new value for this one member of the panel's zone.
        connect(input, &JoinNumberInput::valueEdited, this, [this, name](const Json& value) {
            m_context.devices.updateGlobalCommand(m_context.zoneId, name, value);
        });
        section->addInput(input);
        return input;
    };
    m_powerOn = makeInput(text::powerOnPrefix, "global.powerOn", key::powerOn);
    m_powerOff = makeInput(text::powerOffPrefix, "global.powerOff", key::powerOff);
    m_card->body()->addWidget(section);
}

QWidget* GlobalCommandsPanel::fieldFor(const FieldTarget& target) {
    // While the card is hidden (no document), no field can be jumped to.
    if (target.panel != SelectionType::global || target.zoneId != m_context.zoneId || m_card->isHidden())
        return nullptr;
    if (target.field == key::powerOn)
        return m_powerOn->field();
    if (target.field == key::powerOff)
        return m_powerOff->field();
    return nullptr;
}

void GlobalCommandsPanel::sync() {
    const LoadedZone* zone = m_context.workspace.state().loadedZones.find(m_context.zoneId);
    if (!zone || !zone->data) {
        // With no zone or no document, there is nothing to show or edit.
        m_card->hide();
        return;
    }
    m_card->show();
    const Json& global = memberOrNull(memberOrNull(*zone->data, key::devices), key::global);
    m_powerOn->setValue(joinOf(global, key::digital, key::powerOn));
    m_powerOff->setValue(joinOf(global, key::digital, key::powerOff));
    JoinConflicts conflicts;
    if (ProjectJoins* joins = m_context.joins)
        if (const std::optional<std::size_t> place = joins->placeOf(m_context.zoneId))
            conflicts = joins->recordConflicts(*place, key::global, std::nullopt, global);
    // Each input shows the conflict text for its own member of the digital group.
    m_powerOn->setConflict(conflicts.textFor(key::digital, key::powerOn));
    m_powerOff->setConflict(conflicts.textFor(key::digital, key::powerOff));
    // A zone with no errors shows an empty set of issues, clearing any from an earlier sync.
    m_card->setIssues(zone->errors ? matchGlobalIssues(*zone->errors) : CardIssues{});
}

} // namespace norel::ui
