/*
 * Builds the zone page as a fixed column of cards: load error, settings form, device summary with
 * the join-map button, issue list, and a loading label. The constructor creates every widget once.
 * sync() then reads the workspace's loaded zone, shows the cards that fit its state and refreshes
 * their texts. Edits to the room name and address go straight to the workspace through
 * updateZoneData. fieldFor maps a field target to one of the three settings editors.
 */
#include "ui/panels/zone_panel.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/emoji_label.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/project_joins.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

// The device kinds the devices card counts, in its order.
constexpr std::array<SelectionType, 5> summaryKinds{SelectionType::lights, SelectionType::blinds,
                                                    SelectionType::audio, SelectionType::video,
                                                    SelectionType::hvac};

// Dereferences findDeviceKind's result without a check, so it relies on each of the five summary
// kinds having an entry.
const DeviceKind& summaryKind(std::size_t i) {
    return *findDeviceKind(summaryKinds[i]);
}

// Only this many issue lines exist, matching the five-slot label array; any issues past the fifth
// are only counted in the moreIssues label.
constexpr std::size_t shownIssues = 5;

// Both path and message are HTML-escaped because the issue lines use RichText, so a "<" inside a
// message shows as text instead of being read as markup.
QString issueLineHtml(const ValidationIssue& issue) {
    return QStringLiteral("<b>") + toQString(issue.path).toHtmlEscaped() + QStringLiteral("</b>: ") +
           toQString(issue.message).toHtmlEscaped();
}

} // namespace

// With a null title pointer no header is built, which is how the load error card gets none;
// otherwise the header's eliding label is handed back through title.
QFrame* ZonePanel::makeCard(const char* roles, const char* objectName, QLabel** title) {
    QFrame* card = makeBox(roles, this);
    card->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(12);
    if (title) {
        auto* header = new QWidget(card);
        applyRoles(header, "card-header");
        auto* headerLayout = new QHBoxLayout(header);
        *title = makeElidingLabel({}, "card-title", header);
        headerLayout->addWidget(*title, 1);
        layout->addWidget(header);
    }
    return card;
}

// Every card is built here in top-to-bottom order; sync() never adds or removes widgets and only
// toggles visibility and text.
ZonePanel::ZonePanel(const PanelContext& context, QWidget* parent)
    : ContentPanel(parent), m_context(context) {
    setObjectName(QStringLiteral("zonePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Cards keep their distance through their own bottom margin.
    layout->setSpacing(0);

    // Load error.
    m_loadErrorCard = makeCard("card card-error", "loadErrorCard", nullptr);
    m_loadErrorText = makeWrappingLabel({}, "", m_loadErrorCard);
    m_loadErrorText->setObjectName(QStringLiteral("loadErrorText"));
    m_loadErrorCard->layout()->addWidget(m_loadErrorText);
    layout->addWidget(m_loadErrorCard);

    // Settings.
    QLabel* settingsTitle = nullptr;
    m_settingsCard = makeCard("card", "settingsCard", &settingsTitle);
    settingsTitle->setObjectName(QStringLiteral("settingsTitle"));
    bindText(settingsTitle, "zone.roomName");
    auto* form = new QWidget(m_settingsCard);
    applyRoles(form, "zone-form");
    auto* formLayout = new QVBoxLayout(form);
    // Each group is appended to the form as it is created, so the order of the calls below sets
    // the field order.
    auto addGroup = [&](const char* labelKey) {
        auto* group = new FormGroup(form);
        bindText(group->label(), labelKey);
        formLayout->addWidget(group);
        return group;
    };
    // Casts the field's parent to FormGroup, so a field must be created with the group returned by
    // addGroup as its parent.
    auto addField = [&](QLineEdit* field, const char* name) {
        field->setObjectName(QString::fromLatin1(name));
        static_cast<FormGroup*>(field->parentWidget())->setField(field);
    };
    m_roomName = makeTextField(toQString(text::roomNameExample), addGroup("zone.roomName"));
    addField(m_roomName, "roomName");
    m_wsUrl = makeTextField(toQString(text::wsUrlExample), addGroup("zone.wsUrl"));
    addField(m_wsUrl, "wsUrl");
    // The zone id is shown but never edited, so it gets no textEdited connection.
    m_zoneId = new NumberField(addGroup("zone.zoneId"));
    m_zoneId->setReadOnly(true);
    m_zoneId->setCursor(Qt::ForbiddenCursor);
    // Tab passes it, as it passes every field that cannot be changed; a click still selects its text.
    m_zoneId->setFocusPolicy(Qt::ClickFocus);
    applyRoles(m_zoneId, "form-input form-input-readonly");
    addField(m_zoneId, "zoneId");
    m_settingsCard->layout()->addWidget(form);
    layout->addWidget(m_settingsCard);

    // textEdited fires only on user edits, not on setText, so sync() writing the stored value back
    // does not commit it again.
    connect(m_roomName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_context.workspace.updateZoneData(m_context.zoneId, key::roomName, toStdString(text));
    });
    connect(m_wsUrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_context.workspace.updateZoneData(m_context.zoneId, key::wsUrl, toStdString(text));
    });

    // Devices summary.
    QLabel* devicesTitle = nullptr;
    m_devicesCard = makeCard("card", "devicesCard", &devicesTitle);
    devicesTitle->setObjectName(QStringLiteral("devicesTitle"));
    devicesTitle->setText(toQString(text::devicesCardTitle));
    auto* summary = new QWidget(m_devicesCard);
    applyRoles(summary, "device-summary");
    auto* summaryLayout = new FlowLayout(summary, 16);
    // One label per summary kind, in summaryKinds order; its object name is built from the kind's
    // list key.
    for (std::size_t i = 0; i < summaryKinds.size(); ++i) {
        // "💡 2 lumières": measured and drawn once per text, as a colour
        // emoji is read from its font's picture at each layout otherwise.
        m_summary[i] = new EmojiLabel({}, summary);
        m_summary[i]->setObjectName(QStringLiteral("summary_") + QString::fromLatin1(summaryKind(i).listKey));
        summaryLayout->addWidget(m_summary[i]);
    }
    m_devicesCard->layout()->addWidget(summary);
    m_joinMap = makeButton({}, "btn btn-secondary btn-small", m_devicesCard);
    m_joinMap->setObjectName(QStringLiteral("joinMapButton"));
    // The click is only forwarded as joinMapRequested; the owner of the panel opens the map.
    connect(m_joinMap, &QPushButton::clicked, this, &ZonePanel::joinMapRequested);
    m_devicesCard->layout()->addWidget(m_joinMap);
    // Left alignment keeps the button at its natural width instead of stretching across the card.
    static_cast<QVBoxLayout*>(m_devicesCard->layout())->setAlignment(m_joinMap, Qt::AlignLeft);
    layout->addWidget(m_devicesCard);

    // Issues.
    m_issuesCard = makeCard("card card-warning", "issuesCard", &m_issuesTitle);
    m_issuesTitle->setObjectName(QStringLiteral("issuesTitle"));
    QFrame* list = makeBox("error-list", m_issuesCard);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setSpacing(0);
    // The lines are created once and reused by each sync, which fills, shows or hides them.
    for (std::size_t i = 0; i < shownIssues; ++i) {
        m_issueLines[i] = makeWrappingLabel({}, "", list);
        m_issueLines[i]->setObjectName(QStringLiteral("issueLine%1").arg(i));
        m_issueLines[i]->setTextFormat(Qt::RichText);
        listLayout->addWidget(m_issueLines[i]);
    }
    m_moreIssues = makeLabel({}, "text-muted", list);
    m_moreIssues->setObjectName(QStringLiteral("moreIssues"));
    listLayout->addWidget(m_moreIssues);
    m_issuesCard->layout()->addWidget(list);
    layout->addWidget(m_issuesCard);

    m_loading = makeLabel(toQString(text::loading), "", this);
    m_loading->setObjectName(QStringLiteral("loadingText"));
    layout->addWidget(m_loading);
    // The trailing stretch keeps the cards packed at the top when they are shorter than the panel.
    layout->addStretch(1);
}

// Returns null for targets on another panel or another zone, and for a field with no matching
// editor.
QWidget* ZonePanel::fieldFor(const FieldTarget& target) {
    // A zone that failed to load shows no fields.
    if (target.panel != SelectionType::zone || target.zoneId != m_context.zoneId ||
        m_settingsCard->isHidden())
        return nullptr;
    if (target.field == key::roomName)
        return m_roomName;
    if (target.field == key::wsUrl)
        return m_wsUrl;
    if (target.field == key::zoneId)
        return m_zoneId;
    return nullptr;
}

void ZonePanel::sync() {
    // A missing zone entry, or one with neither an error nor data, counts as still loading; a load
    // error wins over data.
    const LoadedZone* zone = m_context.workspace.state().loadedZones.find(m_context.zoneId);
    const bool failed = zone && zone->loadError.has_value();
    const bool loaded = zone && !failed && zone->data;

    m_loadErrorCard->setVisible(failed);
    m_settingsCard->setVisible(loaded);
    m_devicesCard->setVisible(loaded);
    m_loading->setVisible(!failed && !loaded);
    if (failed)
        setTextIfDifferent(m_loadErrorText, toQString(text::warningPrefix) + toQString(*zone->loadError));
    // The issues card is hidden in the error and loading states too, before the early return skips
    // the issue code.
    if (!loaded) {
        m_issuesCard->hide();
        return;
    }

    const Json& doc = *zone->data;
    setTextIfDifferent(m_roomName, stringText(memberOrNull(doc, key::roomName)));
    setTextIfDifferent(m_wsUrl, stringText(memberOrNull(doc, key::wsUrl)));
    setTextIfDifferent(m_zoneId, numberText(memberOrNull(doc, key::zoneId)));

    // The button text ends with the shortcut in the platform's own notation, in parentheses after
    // the catalogue text.
    setTextIfDifferent(m_joinMap, t("joins.open") + QStringLiteral(" (") +
                                      joinMapShortcut().toString(QKeySequence::NativeText) +
                                      QLatin1Char(')'));

    const Json& devices = memberOrNull(doc, key::devices);
    // A kind missing from devices hides its label; a kind present with a non-array value shows a
    // count of 0. For example, three lights yield the emoji, "3" and the lowercased label.
    for (std::size_t i = 0; i < summaryKinds.size(); ++i) {
        const DeviceKind& kind = summaryKind(i);
        const Json* list = findMember(devices, kind.listKey);
        const bool present = list != nullptr;
        if (present) {
            const Json& list = devices[kind.listKey];
            const std::size_t count = list.is_array() ? list.size() : 0;
            setTextIfDifferent(m_summary[i], toQString(kind.emoji) + QLatin1Char(' ') +
                                                 QString::number(count) + QLatin1Char(' ') +
                                                 t(kind.labelKey).toLower());
        }
        // setVisible is called only when the visibility actually changes.
        if (m_summary[i]->isHidden() == present)
            m_summary[i]->setVisible(present);
    }

    static const IssueList noIssues;
    // A zone with no error list is treated as having an empty one, which hides the issues card.
    const IssueList& issues = zone->errors ? *zone->errors : noIssues;
    m_issuesCard->setVisible(!issues.empty());
    if (issues.empty())
        return;
    setTextIfDifferent(m_issuesTitle, toQString(text::warningPrefix) + t("errors.title") +
                                          QStringLiteral(" (") + QString::number(issues.size()) +
                                          QStringLiteral(")"));
    // Lines past the issue count are hidden. Any severity other than "error" gets the warning
    // role.
    for (std::size_t i = 0; i < shownIssues; ++i) {
        QLabel* line = m_issueLines[i];
        const bool shown = i < issues.size();
        if (shown) {
            const bool error = issues[i].severity == "error";
            setTextIfDifferent(line, issueLineHtml(issues[i]));
            setRole(line, QStringLiteral("error"), error);
            setRole(line, QStringLiteral("warning"), !error);
        }
        if (line->isHidden() == shown)
            line->setVisible(shown);
    }
    const bool more = issues.size() > shownIssues;
    if (more)
        setTextIfDifferent(m_moreIssues,
                           toQString(text::moreIssuesPrefix) + QString::number(issues.size() - shownIssues));
    if (m_moreIssues->isHidden() == more)
        m_moreIssues->setVisible(more);

    // The last line of the list has no line below it.
    const QString last = QStringLiteral("last");
    // Issues are non-empty at this point, so the subtraction cannot wrap. With 3 issues lastIssue
    // is 2; with 8 it is 4, but since more is true no line is marked and moreIssues takes the last
    // role instead.
    const std::size_t lastIssue = std::min(issues.size(), shownIssues) - 1;
    for (std::size_t i = 0; i < shownIssues; ++i)
        setRole(m_issueLines[i], last, !more && i == lastIssue);
    setRole(m_moreIssues, last, more);
}

} // namespace norel::ui
