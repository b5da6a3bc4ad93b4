/*
 * Drives the lights, blinds, audio and HVAC lists from one card layout described by
 * DevicePanelTraits: a name field, an RGB checkbox for lights, and commands sections of join
 * inputs. Its cards never call DeviceOperations. They emit deviceEdited, commandEdited and
 * deviceDeleted, and each create…Panel function connects those signals to its kind's operations
 * and adds the add buttons. prepareSync caches the translated title, and syncCard then copies a
 * record into each card. cardShape adds the RGB state, so a plain light and an RGB light give
 * different shapes. Colour-only inputs are made lazily, the first time a light is RGB.
 */
#include "ui/panels/standard_device_panel.h"

#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/commands_section.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/join_number_input.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/device_operations.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

// Keeps the card's editors for syncCard and fieldInCard. rgb stays null in panels whose traits
// have lights false.
class StandardCard : public DeviceCard {
  public:
    using DeviceCard::DeviceCard;
    QLineEdit* name = nullptr;
    QCheckBox* rgb = nullptr;
    // field points into m_traits.sections, so those vectors must not change while cards exist.
    struct Input {
        const JoinField* field;
        CommandsSection* section;
        // Null until it first shows: a plain light never makes its colour
        // joins, a quarter of its card.
        JoinNumberInput* input;
    };
    // One entry per JoinField, across all sections in traits order. syncCard relies on this order
    // for Tab order.
    std::vector<Input> inputs;
};

} // namespace

// The base class is initialised first, so it reads traits before m_traits moves from it.
StandardDevicePanel::StandardDevicePanel(const PanelContext& context, DevicePanelTraits traits,
                                         QWidget* parent)
    : DeviceListPanel(context, traits.objectName, traits.kind.listKey, traits.emptyKey, parent),
      m_traits(std::move(traits)) {}

// Caches the title once, so syncCard does not look it up for each card.
void StandardDevicePanel::prepareSync() {
    m_titleText = t(m_traits.titleKey);
}

DeviceCard* StandardDevicePanel::createCard(std::size_t index) {
    auto* card = new StandardCard(true, cardParent());
    // Only lights give the delete button a tooltip.
    if (m_traits.lights)
        bindToolTip(card->deleteControl()->deleteButton(), "common.delete");
    QVBoxLayout* body = card->body();
    QWidget* bodyWidget = card->bodyWidget();

    auto* nameGroup = new FormGroup(bodyWidget);
    // The placeholder is a fixed example name passed as text, so it is not bound to the catalogue.
    card->name = makeTextField(toQString(m_traits.namePlaceholder), nameGroup);
    card->name->setObjectName(QStringLiteral("name"));
    nameGroup->setField(card->name);
    bindText(nameGroup->label(), m_traits.nameLabelKey);
    body->addWidget(nameGroup);
    // The handler only emits. The connection made by the create function decides which operation
    // stores the patch.
    connect(card->name, &QLineEdit::textEdited, card, [this, index](const QString& text) {
        emit deviceEdited(zoneId(), index, patch(key::name, toStdString(text)));
    });

    if (m_traits.lights) {
        QFrame* group = makeBox("form-group form-group-inline", bodyWidget);
        auto* row = new QHBoxLayout(group);
        card->rgb = new QCheckBox(group);
        card->rgb->setObjectName(QStringLiteral("isRgb"));
        card->rgb->setCursor(Qt::PointingHandCursor);
        applyRoles(card->rgb, "checkbox-label");
        bindText(card->rgb, "lights.isRgb");
        row->addWidget(card->rgb);
        row->addStretch(1);
        body->addWidget(group);
        // clicked, not toggled: only the user's ticks reach the document.
        connect(card->rgb, &QCheckBox::clicked, card, [this, index](bool checked) {
            emit deviceEdited(zoneId(), index, patch(key::isRgb, checked));
        });
    }

    // Sections are named section_0, section_1 and so on, in creation order.
    int sectionIndex = 0;
    for (const CommandSection& sectionSpec : m_traits.sections) {
        auto* section = new CommandsSection(toQString(sectionSpec.title), bodyWidget);
        section->setObjectName(QStringLiteral("section_%1").arg(sectionIndex++));
        // Colour-only fields get a null input here, while the entry still records their section.
        // syncCard then makes the input in the right grid when the light first turns RGB.
        for (const JoinField& field : sectionSpec.fields)
            card->inputs.push_back(
                {&field, section, field.rgbOnly ? nullptr : makeInput(index, field, section)});
        body->addWidget(section);
    }
    return card;
}

// The new input sits in the section's grid and is labelled by the field's catalogue key and
// prefix. Its edits are re-emitted as commandEdited with this card's index and the field's group
// and member.
JoinNumberInput* StandardDevicePanel::makeInput(std::size_t index, const JoinField& field,
                                                CommandsSection* section) {
    auto* input = new JoinNumberInput({}, {}, section->grid());
    input->setObjectName(QString::fromLatin1(field.member));
    bindText(input->label(), field.labelKey, toQString(field.labelPrefix));
    const std::string group = field.group;
    const std::string member = field.member;
    connect(input, &JoinNumberInput::valueEdited, this, [this, index, group, member](const Json& value) {
        emit commandEdited(zoneId(), index, group, member, value);
    });
    section->addInput(input);
    return input;
}

// Builds one display name per record, index for index with the list, from displayName with the
// kind's fallback word. matchDeviceIssues then matches issues against them. A non-array list gives
// no names.
std::vector<CardIssues> StandardDevicePanel::matchIssues(const IssueList& issues, const Json& list) const {
    std::vector<std::string> names;
    if (list.is_array()) {
        names.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            names.push_back(displayName(list[i], m_traits.kind.fallbackWord, i));
    }
    return matchDeviceIssues(issues, m_traits.kind.pathSegment, names);
}

void StandardDevicePanel::syncCard(DeviceCard* base, std::size_t index, const Json& record,
                                   const CardIssues& issues, const JoinConflicts& conflicts) {
    auto* card = static_cast<StandardCard*>(base);
    // Only a lights panel reads is_rgb. For the other kinds rgb is always false, so rgbOnly fields
    // never show.
    const bool rgb = m_traits.lights && isSet(memberOrNull(record, key::isRgb));
    const QString emoji = toQString(rgb ? m_traits.rgbTitleEmoji : m_traits.kind.emoji) + QLatin1Char(' ');
    // Example: the third audio zone is titled with the kind's emoji, a space, the translated
    // title, then " #3".
    card->setTitle(emoji + m_titleText + QStringLiteral(" #") + QString::number(index + 1));

    const Json& name = memberOrNull(record, key::name);
    setTextIfDifferent(card->name, stringText(name));
    if (card->rgb)
        setCheckedIfDifferent(card->rgb, rgb);

    QWidget* previous = nullptr; // the field before, in the order Tab takes
    for (auto& [field, section, input] : card->inputs) {
        // Hiding the colour joins leaves their stored values alone.
        const bool shown = !field->rgbOnly || rgb;
        if (!input && shown) {
            // A record that is not an object is never a colour light, so a
            // colour join is made in a card that takes edits.
            input = makeInput(index, *field, section);
            // Made after the rest of the window: Tab reaches it after the
            // field before it, as if it had been made with the card.
            if (previous)
                QWidget::setTabOrder(previous, input->field());
        }
        // An input is still null only for a colour join that has never shown. It is skipped and
        // does not become previous.
        if (!input)
            continue;
        // previous also advances past hidden inputs, so a lazily made input is placed right after
        // the field that precedes it.
        previous = input->field();
        // isHidden equals shown only when the state must flip, so setVisible is called only on a
        // change.
        if (input->isHidden() == shown)
            input->setVisible(shown);
        // Hidden inputs keep the value they last showed and are refreshed when they show again.
        if (shown) {
            input->setValue(joinOf(record, field->group, field->member));
            input->setConflict(conflicts.textFor(field->group, field->member));
        }
    }
    card->setRecordEditable(record.is_object());
    card->setIssues(issues);
}

std::string StandardDevicePanel::cardShape(const Json& record, const CardIssues& issues) const {
    // A colour light shows its colour joins too.
    const bool rgb = m_traits.lights && isSet(memberOrNull(record, key::isRgb));
    // Example: an RGB light's shape is the base shape followed by "rgb". A plain light, or any
    // other kind, adds nothing.
    return DeviceListPanel::cardShape(record, issues) + (rgb ? "rgb" : "");
}

namespace {

// True when member names a colour-only field of this card, whether its input is made or not. It
// answers for a target that has no widget yet.
bool isColourJoin(const StandardCard& card, const std::string& member) {
    return std::any_of(card.inputs.begin(), card.inputs.end(), [&member](const StandardCard::Input& entry) {
        return entry.field->rgbOnly && member == entry.field->member;
    });
}

} // namespace

// Asks the base first. A colour join of a light that is not RGB is then redirected to the
// checkbox.
QWidget* StandardDevicePanel::fieldInCard(DeviceCard* base, const FieldTarget& target) {
    auto* card = static_cast<StandardCard*>(base);
    QWidget* field = DeviceListPanel::fieldInCard(card, target);
    // A colour join of a light that is not RGB is kept but not shown (or
    // not made yet): the box that shows it stands for it.
    if (card->rgb && (field ? !field->isVisibleTo(card) : isColourJoin(*card, target.field)))
        return card->rgb;
    return field;
}

// The create function's connection decides which delete operation this reaches.
void StandardDevicePanel::deleteDevice(std::size_t index) {
    emit deviceDeleted(zoneId(), index);
}

// The lights table has two digital on/off joins, then intensity, then three colour joins marked
// rgbOnly. The colour joins come last, as JoinField requires.
ContentPanel* createLightsPanel(const PanelContext& context, QWidget* parent) {
    // ops is captured by reference in every handler below, so the DeviceOperations must outlive
    // the panel.
    DeviceOperations& ops = context.devices;
    DevicePanelTraits traits{
        *findDeviceKind(SelectionType::lights),
        "lightsPanel",
        text::rgbLightEmoji,
        "lights.title",
        "lights.empty",
        "lights.name",
        text::lightNameExample,
        {{text::digitalOnOffCommandsSection,
          {{"", "lights.powerOn", key::digital, key::powerOn},
           {"", "lights.powerOff", key::digital, key::powerOff}}},
         {text::ushortCommandsSection,
          {{"", "lights.intensity", key::ushort, key::intensity},
           {"", "lights.red", key::ushort, key::red, true},
           {"", "lights.green", key::ushort, key::green, true},
           {"", "lights.blue", key::ushort, key::blue, true}}}},
        true,
    };
    auto* panel = new StandardDevicePanel(context, std::move(traits), parent);
    QObject::connect(panel, &StandardDevicePanel::deviceEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const Json& p) { ops.updateLight(z, i, p); });
    QObject::connect(panel, &StandardDevicePanel::commandEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const std::string& g, const std::string& m,
                            const Json& v) { ops.updateLightCommand(z, i, g, m, v); });
    QObject::connect(panel, &StandardDevicePanel::deviceDeleted, panel,
                     [&ops](ZoneId z, std::size_t i) { ops.deleteLight(z, i); });
    const ZoneId zone = context.zoneId;
    QObject::connect(panel->addAddButton("lights.addLight", "addButton"), &QPushButton::clicked, panel,
                     [&ops, zone] { ops.addLight(zone, false); });
    QObject::connect(panel->addAddButton("lights.addRgbLight", "addRgbButton"), &QPushButton::clicked, panel,
                     [&ops, zone] { ops.addLight(zone, true); });
    return panel;
}

// Blinds have no RGB emoji and lights set to false, so no checkbox. Their command handler drops
// the group, because updateBlindCommand takes only the member.
ContentPanel* createBlindsPanel(const PanelContext& context, QWidget* parent) {
    DeviceOperations& ops = context.devices;
    DevicePanelTraits traits{
        *findDeviceKind(SelectionType::blinds),
        "blindsPanel",
        nullptr,
        "blinds.title",
        "blinds.empty",
        "blinds.name",
        text::blindNameExample,
        {{text::digitalCommandsSection,
          {{text::upPrefix, "blinds.up", key::digital, key::up},
           {text::stopPrefix, "blinds.stop", key::digital, key::stop},
           {text::downPrefix, "blinds.down", key::digital, key::down}}}},
        false,
    };
    auto* panel = new StandardDevicePanel(context, std::move(traits), parent);
    QObject::connect(panel, &StandardDevicePanel::deviceEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const Json& p) { ops.updateBlind(z, i, p); });
    QObject::connect(panel, &StandardDevicePanel::commandEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const std::string&, const std::string& m,
                            const Json& v) { ops.updateBlindCommand(z, i, m, v); });
    QObject::connect(panel, &StandardDevicePanel::deviceDeleted, panel,
                     [&ops](ZoneId z, std::size_t i) { ops.deleteBlind(z, i); });
    const ZoneId zone = context.zoneId;
    QObject::connect(panel->addAddButton("blinds.addBlind", "addButton"), &QPushButton::clicked, panel,
                     [&ops, zone] { ops.addBlind(zone); });
    return panel;
}

// Audio puts a digital mute and a ushort volume in one section. The group is passed on to
// updateAudioCommand.
ContentPanel* createAudioPanel(const PanelContext& context, QWidget* parent) {
    DeviceOperations& ops = context.devices;
    DevicePanelTraits traits{
        *findDeviceKind(SelectionType::audio),
        "audioPanel",
        nullptr,
        "audio.title",
        "audio.empty",
        "audio.name",
        text::audioNameExample,
        {{text::commandsSection,
          {{text::mutePrefix, "audio.muteToggle", key::digital, key::muteToggle},
           {text::volumePrefix, "audio.volume", key::ushort, key::volume}}}},
        false,
    };
    auto* panel = new StandardDevicePanel(context, std::move(traits), parent);
    QObject::connect(panel, &StandardDevicePanel::deviceEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const Json& p) { ops.updateAudioZone(z, i, p); });
    QObject::connect(panel, &StandardDevicePanel::commandEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const std::string& g, const std::string& m,
                            const Json& v) { ops.updateAudioCommand(z, i, g, m, v); });
    QObject::connect(panel, &StandardDevicePanel::deviceDeleted, panel,
                     [&ops](ZoneId z, std::size_t i) { ops.deleteAudioZone(z, i); });
    const ZoneId zone = context.zoneId;
    QObject::connect(panel->addAddButton("audio.addAudio", "addButton"), &QPushButton::clicked, panel,
                     [&ops, zone] { ops.addAudioZone(zone); });
    return panel;
}

// HVAC has two ushort joins. As with blinds, its command handler passes only the member.
ContentPanel* createHvacPanel(const PanelContext& context, QWidget* parent) {
    DeviceOperations& ops = context.devices;
    DevicePanelTraits traits{
        *findDeviceKind(SelectionType::hvac),
        "hvacPanel",
        nullptr,
        "hvac.title",
        "hvac.empty",
        "hvac.name",
        text::hvacNameExample,
        {{text::ushortCommandsSection,
          {{text::setpointPrefix, "hvac.setpoint", key::ushort, key::setpointTemperature},
           {text::currentTemperaturePrefix, "hvac.current", key::ushort, key::currentTemperature}}}},
        false,
    };
    auto* panel = new StandardDevicePanel(context, std::move(traits), parent);
    QObject::connect(panel, &StandardDevicePanel::deviceEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const Json& p) { ops.updateHVAC(z, i, p); });
    QObject::connect(panel, &StandardDevicePanel::commandEdited, panel,
                     [&ops](ZoneId z, std::size_t i, const std::string&, const std::string& m,
                            const Json& v) { ops.updateHVACCommand(z, i, m, v); });
    QObject::connect(panel, &StandardDevicePanel::deviceDeleted, panel,
                     [&ops](ZoneId z, std::size_t i) { ops.deleteHVAC(z, i); });
    const ZoneId zone = context.zoneId;
    QObject::connect(panel->addAddButton("hvac.addHvac", "addButton"), &QPushButton::clicked, panel,
                     [&ops, zone] { ops.addHVAC(zone); });
    return panel;
}

} // namespace norel::ui
