/*
 * Builds and refreshes one zone's light-preset cards on top of DeviceListPanel. createCard makes a
 * card's widgets once per slot and wires each user edit straight to DeviceOperations by the card's
 * index. syncCard later copies the stored record back into those widgets. Each edit sends a patch
 * of one member, so the document, not the widgets, holds the values, and the next sync redraws
 * from it. matchIssues, fieldInCard and deleteDevice answer the base class by the same index. The
 * icon row pairs a free text field with a drop-down of fixed suggestions that writes the pick and
 * then returns to its title entry.
 */
#include "ui/panels/light_presets_panel.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ports/host_services.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/device_operations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#ifndef NOREL_SF_SYMBOLS_URL
// Used only when the build does not define its own address for the link.
#define NOREL_SF_SYMBOLS_URL "https://developer.apple.com/sf-symbols/"
#endif

namespace norel::ui {

namespace {

// One drop-down entry: value is the icon name written to the preset, and label is the fixed text
// shown for it.
struct Suggestion {
    const char* value;
    const char* label;
};

// Drop-down order: entry i of this table is combo item i + 1, because item 0 is the title. Adding
// a suggestion means raising the array size too.
constexpr std::array<Suggestion, 14> iconSuggestions{{{"sunrise.fill", text::suggestSunrise},
                                                      {"sun.max.fill", text::suggestSunMax},
                                                      {"sunset.fill", text::suggestSunset},
                                                      {"moon.stars.fill", text::suggestMoonStars},
                                                      {"moon.fill", text::suggestMoon},
                                                      {"power", text::suggestPower},
                                                      {"lightbulb.fill", text::suggestLightbulb},
                                                      {"sparkles", text::suggestSparkles},
                                                      {"party.popper.fill", text::suggestParty},
                                                      {"tv.fill", text::suggestTv},
                                                      {"book.fill", text::suggestBook},
                                                      {"bed.double.fill", text::suggestBed},
                                                      {"figure.walk", text::suggestWalk},
                                                      {"house.fill", text::suggestHouse}}};

// Keeps pointers to the card's own editors so that syncCard and fieldInCard can reach them after a
// static_cast. They stay null until createCard fills them.
class PresetCard : public DeviceCard {
  public:
    using DeviceCard::DeviceCard;
    QLineEdit* name = nullptr;
    NumberField* joinId = nullptr;
    QLineEdit* icon = nullptr;
    QComboBox* suggestions = nullptr;
};

} // namespace

// Returns the macro's value, so the link follows whatever the build set.
const char* LightPresetsPanel::sfSymbolsAddress() {
    return NOREL_SF_SYMBOLS_URL;
}

LightPresetsPanel::LightPresetsPanel(const PanelContext& context, QWidget* parent)
    : DeviceListPanel(context, "lightPresetsPanel", key::lightPresets, "presets.empty", parent) {
    // The empty state's second line: a hint, 8 px lower and in smaller type.
    QLabel* hint = makeWrappingLabel({}, "text-muted text-center", emptyCard());
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("font-size: 13px;"));
    bindText(hint, "presets.emptyHint");
    emptyCard()->layout()->addWidget(hint);

    // ops is captured by reference and zone by value, so the DeviceOperations behind the context
    // must outlive the add button's handler.
    DeviceOperations& ops = context.devices;
    const ZoneId zone = context.zoneId;
    connect(addAddButton("presets.addPreset", "addButton"), &QPushButton::clicked, this,
            [&ops, zone] { ops.addLightPreset(zone); });
}

// Every handler captures index by value, so each one always patches the record at the position
// this card was made for.
DeviceCard* LightPresetsPanel::createCard(std::size_t index) {
    auto* card = new PresetCard(true, cardParent());
    QVBoxLayout* body = card->body();
    QWidget* bodyWidget = card->bodyWidget();

    auto* nameGroup = new FormGroup(bodyWidget);
    card->name = makeTextField({}, nameGroup);
    card->name->setObjectName(QStringLiteral("name"));
    bindPlaceholder(card->name, "presets.namePlaceholder");
    nameGroup->setField(card->name);
    bindText(nameGroup->label(), "presets.name");
    body->addWidget(nameGroup);
    // textEdited fires only on user typing, not on setText, so syncCard's writes into the field
    // are never sent back to the document.
    connect(card->name, &QLineEdit::textEdited, card, [this, index](const QString& text) {
        devices().updateLightPreset(zoneId(), index, patch(key::name, toStdString(text)));
    });

    auto* joinGroup = new FormGroup(bodyWidget);
    card->joinId = new NumberField(joinGroup);
    card->joinId->setObjectName(QStringLiteral("joinId"));
    card->joinId->setMinimum(0);
    applyRoles(card->joinId, "form-input");
    bindPlaceholder(card->joinId, "presets.joinIdPlaceholder");
    joinGroup->setField(card->joinId);
    bindText(joinGroup->label(), "presets.joinId");
    body->addWidget(joinGroup);
    // The raw text goes through joinValueFromText before it is stored, so the record holds a join
    // value rather than the typed string.
    connect(card->joinId, &NumberField::numberEdited, card, [this, index](const QString& text) {
        devices().updateLightPreset(zoneId(), index,
                                    patch(key::joinId, joinValueFromText(toStdString(text))));
    });

    auto* iconGroup = new FormGroup(bodyWidget);
    bindText(iconGroup->label(), "presets.icon");
    auto* iconRow = new QWidget(iconGroup);
    applyRoles(iconRow, "icon-input-group");
    auto* rowLayout = new QHBoxLayout(iconRow);
    card->icon = makeTextField({}, iconRow);
    card->icon->setObjectName(QStringLiteral("icon"));
    bindPlaceholder(card->icon, "presets.iconPlaceholder");
    // The text field takes the spare width (stretch 1). The drop-down keeps its content width,
    // with a floor of 150 px.
    rowLayout->addWidget(card->icon, 1);
    card->suggestions = new QComboBox(iconRow);
    card->suggestions->setObjectName(QStringLiteral("suggestions"));
    card->suggestions->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    card->suggestions->setMinimumWidth(150);
    card->suggestions->setCursor(Qt::PointingHandCursor);
    applyRoles(card->suggestions, "form-input form-input-small");
    // Item 0 is the title and carries no data. The suggestions follow it, each with its icon name
    // as item data.
    card->suggestions->addItem(t("presets.iconSuggestions"));
    for (const Suggestion& s : iconSuggestions)
        card->suggestions->addItem(toQString(s.label), QString::fromLatin1(s.value));
    rowLayout->addWidget(card->suggestions, 0);
    iconGroup->setField(iconRow);
    connect(card->icon, &QLineEdit::textEdited, card, [this, index](const QString& text) {
        devices().updateLightPreset(zoneId(), index, patch(key::icon, toStdString(text)));
    });
    QComboBox* suggestions = card->suggestions;
    // activated fires only on a user pick, so resetting the index inside this handler does not
    // re-enter it. Example: picking entry 3 reads the data of iconSuggestions[2], and the preset's
    // icon becomes "sunset.fill".
    connect(suggestions, &QComboBox::activated, card, [this, index, suggestions](int entry) {
        // The first entry is the drop-down's title and carries no value.
        if (entry <= 0)
            return;
        const QString value = suggestions->itemData(entry).toString();
        // Returning to the title keeps the box from showing a past choice and lets the same
        // suggestion be picked again.
        suggestions->setCurrentIndex(0);
        devices().updateLightPreset(zoneId(), index, patch(key::icon, toStdString(value)));
    });

    auto* hint = new QWidget(iconGroup);
    applyRoles(hint, "form-hint");
    auto* hintLayout = new QHBoxLayout(hint);
    auto* link = new LinkLabel(hint);
    link->setObjectName(QStringLiteral("sfSymbolsLink"));
    bindText(link, "presets.sfSymbolsLink");
    // The address opens through the host services, with the value sfSymbolsAddress returns.
    connect(link, &LinkLabel::activated, this, [this] { host().openExternal(sfSymbolsAddress()); });
    hintLayout->addWidget(link);
    hintLayout->addStretch(1);
    iconGroup->setField(hint);
    body->addWidget(iconGroup);
    return card;
}

// Preset issues are matched by position only. The count is the list's length, or 0 when the stored
// value is not an array.
std::vector<CardIssues> LightPresetsPanel::matchIssues(const IssueList& issues, const Json& list) const {
    return matchPresetIssues(issues, list.is_array() ? list.size() : 0);
}

// Runs on every sync, so each write is guarded to leave alone any field that already shows the
// stored value.
void LightPresetsPanel::syncCard(DeviceCard* base, std::size_t index, const Json& record,
                                 const CardIssues& issues, const JoinConflicts& conflicts) {
    auto* card = static_cast<PresetCard*>(base);
    const DeviceKind& kind = *findDeviceKind(SelectionType::lightPresets);
    const QString name = stringText(memberOrNull(record, key::name));
    // Example: an unnamed second preset is titled with the kind's emoji, a space, and the fallback
    // word with 2 (index 1 + 1) appended.
    card->setTitle(toQString(kind.emoji) + QLatin1Char(' ') +
                   (name.isEmpty() ? toQString(kind.fallbackWord) + QString::number(index + 1) : name));
    setTextIfDifferent(card->name, name);
    const Json& join = memberOrNull(record, key::joinId);
    // showStored gets the stored number as text, plus whether the field's current text already
    // shows that number, so it can leave such text as typed.
    card->joinId->showStored(numberText(join), fieldShowsNumber(card->joinId->text(), join));
    // A missing join id takes no warning style here; a number that other
    // commands use does.
    card->joinId->setAdvice(conflicts.textFor(key::digital, key::joinId));
    // The warning role follows the advice: any non-empty conflict text turns it on, and an empty
    // one turns it off.
    setRole(card->joinId, QStringLiteral("warning"), !card->joinId->advice().isEmpty());
    setTextIfDifferent(card->icon, stringText(memberOrNull(record, key::icon)));
    // The title entry is re-read on each sync so that a new catalogue text reaches it. The
    // suggestion labels are fixed texts, set once in createCard.
    const QString title = t("presets.iconSuggestions");
    if (card->suggestions->itemText(0) != title)
        card->suggestions->setItemText(0, title);
    // Editing is allowed only when the record is an object.
    card->setRecordEditable(record.is_object());
    card->setIssues(issues);
}

// Maps a field name to the editor that shows it. Fields a preset card lacks give null.
QWidget* LightPresetsPanel::fieldInCard(DeviceCard* base, const FieldTarget& target) {
    auto* card = static_cast<PresetCard*>(base);
    if (target.field == key::name)
        return card->name;
    if (target.field == key::joinId)
        return card->joinId;
    if (target.field == key::icon)
        return card->icon;
    return nullptr;
}

// Removes the preset at index from this zone through the device operations.
void LightPresetsPanel::deleteDevice(std::size_t index) {
    devices().deleteLightPreset(zoneId(), index);
}

} // namespace norel::ui
