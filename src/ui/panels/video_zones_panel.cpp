/*
 * Builds and refreshes the video-zone cards. Each card has a name, a source-select join, and four
 * collapsible sections: three grids of digital joins and one list of sources, each source with its
 * own id, name, icon and keypad flag. Edits call DeviceOperations directly by card index, and by
 * source index for sources. syncCard grows or shrinks a card's source items to match the record
 * and copies every value in. applySections and toggleSection share m_expanded, the set of open
 * section names, so a section opened in one card opens in all. m_pendingSource remembers the one
 * source whose delete confirmation is open, and setPendingSource keeps at most one open across
 * cards.
 */
#include "ui/panels/video_zones_panel.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/crestron_grid_layout.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/device_card.h"
#include "ui/widgets/form_group.h"
#include "ui/widgets/join_number_input.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/device_operations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace norel::ui {

namespace {

// A join shown with a short fixed label. member is its key under the digital group.
struct CompactJoin {
    const char* label;
    const char* member;
};

// Navigation joins in the order they fill the grid.
constexpr std::array<CompactJoin, 7> navigationJoins{{{text::navUp, "arrow_up"},
                                                      {text::navDown, "arrow_down"},
                                                      {text::navLeft, "arrow_left"},
                                                      {text::navRight, "arrow_right"},
                                                      {text::navEnter, "enter"},
                                                      {text::navMenu, "menu"},
                                                      {text::navExit, "exit"}}};

// Playback joins in the order they fill the grid.
constexpr std::array<CompactJoin, 5> playbackJoins{{{text::playbackPlay, "play"},
                                                    {text::playbackPause, "pause"},
                                                    {text::playbackStop, "stop"},
                                                    {text::playbackNext, "next"},
                                                    {text::playbackPrev, "prev"}}};

// name is the section's key in m_expanded and part of its object name. titleKey is its catalogue
// text.
struct SectionInfo {
    const char* name;
    const char* titleKey;
};
// Sections are drawn in this order, and m_sectionTitles is indexed the same way. createCard picks
// out "sources" and "keypad" by name.
constexpr std::array<SectionInfo, 4> sectionInfo{{{"nav", "video.navigation"},
                                                  {"playback", "video.playback"},
                                                  {"keypad", "video.keypad"},
                                                  {"sources", "video.sources"}}};

// One source row: a header with its title and delete control, and a grid of id, name, icon and
// keypad checkbox that resizeEvent rearranges by width.
class SourceItem : public QFrame {
  public:
    SourceItem(QWidget* parent) : QFrame(parent) {
        // Lets the stylesheet paint the frame's background.
        setAttribute(Qt::WA_StyledBackground);
        applyRoles(this, "source-item");
        auto* layout = new QVBoxLayout(this);

        auto* header = new QWidget(this);
        applyRoles(header, "source-header");
        auto* headerLayout = new QHBoxLayout(header);
        title = makeElidingLabel({}, "source-title", header);
        title->setObjectName(QStringLiteral("sourceTitle"));
        headerLayout->addWidget(title, 1);
        control =
            new DeleteControl(false, {"sourceDeleteButton", "sourceConfirmYes", "sourceConfirmNo"}, header);
        headerLayout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(header);

        auto* fields = new QWidget(this);
        applyRoles(fields, "source-fields");
        grid = new QGridLayout(fields);
        // Column 0 holds the 80 px id and does not stretch. Name and icon share the rest equally.
        grid->setColumnMinimumWidth(0, 80);
        grid->setColumnStretch(0, 0);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);

        idGroup = new FormGroup(fields);
        id = new NumberField(idGroup);
        id->setObjectName(QStringLiteral("sourceId"));
        id->setPlaceholderText(toQString(text::idLabel));
        id->setFixedWidth(80);
        applyRoles(id, "form-input form-input-small");
        idGroup->setField(id);
        idGroup->label()->setText(toQString(text::idLabel));
        grid->addWidget(idGroup, 0, 0, Qt::AlignTop);

        nameGroup = new FormGroup(fields);
        name = makeTextField(toQString(text::sourceNameExample), nameGroup);
        name->setObjectName(QStringLiteral("sourceName"));
        nameGroup->setField(name);
        bindText(nameGroup->label(), "video.name");
        grid->addWidget(nameGroup, 0, 1, Qt::AlignTop);

        iconGroup = new FormGroup(fields);
        icon = makeTextField(toQString(text::sourceIconExample), iconGroup);
        icon->setObjectName(QStringLiteral("sourceIcon"));
        iconGroup->setField(icon);
        bindText(iconGroup->label(), "form.icon");
        grid->addWidget(iconGroup, 0, 2, Qt::AlignTop);

        keypad = new QCheckBox(fields);
        keypad->setObjectName(QStringLiteral("sourceKeypad"));
        keypad->setCursor(Qt::PointingHandCursor);
        applyRoles(keypad, "checkbox-label");
        bindText(keypad, "video.keypad");
        // The keypad checkbox spans all three columns on the second row.
        grid->addWidget(keypad, 1, 0, 1, 3, Qt::AlignLeft);
        layout->addWidget(fields);
    }

    QLabel* title;
    QGridLayout* grid;
    FormGroup* idGroup;
    FormGroup* nameGroup;
    FormGroup* iconGroup;
    // True while the fields stand one per row. It starts false to match the constructor's layout,
    // so the grid is rebuilt only when the width crosses the limit.
    bool stacked = false;

  protected:
    // Too narrow for the ID, name and icon side by side, they go under one another.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        constexpr int kSideBySideWidth = 340;
        // Example: at 339 px the four parts move to rows 0 to 3, each across all columns. At 340
        // px or more, id, name and icon share row 0 again.
        const bool narrow = width() < kSideBySideWidth;
        // Resize events come often. Without a change of mode, nothing is rebuilt.
        if (narrow == stacked)
            return;
        stacked = narrow;
        // Removing and re-adding moves the widgets between cells. They keep their parent.
        for (QWidget* part : {static_cast<QWidget*>(idGroup), static_cast<QWidget*>(nameGroup),
                              static_cast<QWidget*>(iconGroup), static_cast<QWidget*>(keypad)})
            grid->removeWidget(part);
        if (narrow) {
            grid->addWidget(idGroup, 0, 0, 1, 3, Qt::AlignTop);
            grid->addWidget(nameGroup, 1, 0, 1, 3, Qt::AlignTop);
            grid->addWidget(iconGroup, 2, 0, 1, 3, Qt::AlignTop);
            grid->addWidget(keypad, 3, 0, 1, 3, Qt::AlignLeft);
        } else {
            grid->addWidget(idGroup, 0, 0, Qt::AlignTop);
            grid->addWidget(nameGroup, 0, 1, Qt::AlignTop);
            grid->addWidget(iconGroup, 0, 2, Qt::AlignTop);
            grid->addWidget(keypad, 1, 0, 1, 3, Qt::AlignLeft);
        }
    }

  public:
    DeleteControl* control;
    NumberField* id;
    QLineEdit* name;
    QLineEdit* icon;
    QCheckBox* keypad;
};

// Keeps pointers to all the card's editors. digital lists every section join as a member and input
// pair, in creation order, for syncCard to fill.
class VideoCard : public DeviceCard {
  public:
    using DeviceCard::DeviceCard;

    // info points into sectionInfo, so its offset in that table gives the title index.
    struct Section {
        const SectionInfo* info;
        QFrame* box;
        QPushButton* header;
        QWidget* content;
    };

    QLineEdit* name = nullptr;
    JoinNumberInput* sourceSelect = nullptr;
    std::vector<std::pair<const char*, JoinNumberInput*>> digital;
    std::vector<Section> sections;
    QWidget* sourcesList = nullptr;
    QPushButton* addSource = nullptr;
    QVBoxLayout* sourcesLayout = nullptr;
    // One item per stored source, in order. Item s edits source s.
    std::vector<SourceItem*> sources;
    std::size_t sourceCount = 0; // as last drawn, for the sources header
};

} // namespace

// ops is captured by reference and zone by value, so the DeviceOperations must outlive the add
// button.
VideoZonesPanel::VideoZonesPanel(const PanelContext& context, QWidget* parent)
    : DeviceListPanel(context, "videoPanel", key::videoZones, "video.empty", parent) {
    DeviceOperations& ops = context.devices;
    const ZoneId zone = context.zoneId;
    connect(addAddButton("video.addVideo", "addButton"), &QPushButton::clicked, this,
            [&ops, zone] { ops.addVideoZone(zone); });
}

// Translates the card title and the four section titles once per sync, for syncCard and
// applySections to reuse.
void VideoZonesPanel::prepareSync() {
    m_titleText = t("video.title");
    for (std::size_t i = 0; i < sectionInfo.size(); ++i)
        m_sectionTitles[i] = t(sectionInfo[i].titleKey);
}

// Sources start empty here. syncCard makes their items to match the record.
DeviceCard* VideoZonesPanel::createCard(std::size_t index) {
    auto* card = new VideoCard(true, cardParent());
    QVBoxLayout* body = card->body();
    QWidget* bodyWidget = card->bodyWidget();

    auto* nameGroup = new FormGroup(bodyWidget);
    card->name = makeTextField(toQString(text::videoNameExample), nameGroup);
    card->name->setObjectName(QStringLiteral("name"));
    nameGroup->setField(card->name);
    bindText(nameGroup->label(), "video.name");
    body->addWidget(nameGroup);
    connect(card->name, &QLineEdit::textEdited, card, [this, index](const QString& text) {
        devices().updateVideoZone(zoneId(), index, patch(key::name, toStdString(text)));
    });

    card->sourceSelect = new JoinNumberInput({}, {false, false}, bodyWidget);
    card->sourceSelect->setObjectName(QString::fromLatin1(key::sourceSelect));
    bindText(card->sourceSelect->label(), "video.sourceSelect");
    // The source select is stored under the ushort group. The section joins go under digital.
    connect(card->sourceSelect, &JoinNumberInput::valueEdited, this, [this, index](const Json& value) {
        devices().updateVideoCommand(zoneId(), index, key::ushort, key::sourceSelect, value);
    });
    body->addWidget(card->sourceSelect);

    auto* sectionsBox = new QWidget(bodyWidget);
    auto* sectionsLayout = new QVBoxLayout(sectionsBox);
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    // Each section keeps its 12 px above through its own box.
    sectionsLayout->setSpacing(0);
    body->addWidget(sectionsBox);

    // Makes one digital join input in a section grid and wires it to updateVideoCommand under the
    // digital group. It also records the input in card->digital so syncCard can fill it.
    auto addDigital = [this, card, index](QWidget* grid, CrestronGridLayout* layout, const char* label,
                                          const char* member) {
        auto* input = new JoinNumberInput(toQString(label), {false, true}, grid);
        input->setObjectName(QString::fromLatin1(member));
        const std::string name = member;
        connect(input, &JoinNumberInput::valueEdited, this, [this, index, name](const Json& value) {
            devices().updateVideoCommand(zoneId(), index, key::digital, name, value);
        });
        layout->addWidget(input);
        card->digital.emplace_back(member, input);
    };

    for (const SectionInfo& info : sectionInfo) {
        QFrame* box = makeBox("collapsible-section", sectionsBox);
        box->setObjectName(QStringLiteral("section_%1").arg(QString::fromLatin1(info.name)));
        auto* boxLayout = new QVBoxLayout(box);
        QPushButton* header = makeButton({}, "section-header", box);
        header->setObjectName(QStringLiteral("header"));
        boxLayout->addWidget(header);
        const std::string name = info.name;
        // A click on any card's header toggles that section by name, in every card.
        connect(header, &QPushButton::clicked, this, [this, name] { toggleSection(name); });

        QWidget* content = nullptr;
        // The sources section has no grid. Its content is the list itself, with the add button
        // kept last.
        if (std::string_view(info.name) == "sources") {
            QFrame* list = makeBox("sources-list", box);
            list->setObjectName(QStringLiteral("sourcesList"));
            card->sourcesLayout = new QVBoxLayout(list);
            QPushButton* add = makeButton({}, "btn btn-secondary btn-small", list);
            add->setObjectName(QStringLiteral("addSourceButton"));
            bindText(add, "video.addSource");
            // The add button goes in first, and syncCard inserts source items before it by
            // position.
            card->sourcesLayout->addWidget(add, 0, Qt::AlignLeft);
            card->addSource = add;
            connect(add, &QPushButton::clicked, this,
                    [this, index] { devices().addVideoSource(zoneId(), index); });
            card->sourcesList = list;
            content = list;
        } else {
            QFrame* area = makeBox("collapsible-content", box);
            auto* areaLayout = new QVBoxLayout(area);
            auto* grid = new QWidget(area);
            areaLayout->addWidget(grid);
            // Ten digit joins keyed key_0 to key_9, labelled by keypadDigits in the same order.
            if (std::string_view(info.name) == "keypad") {
                applyRoles(grid, "crestron-grid keypad-grid");
                auto* layout = new CrestronGridLayout({0, 5, kCompactGridSpacing, false}, grid);
                static const std::array<const char*, 10> members{"key_0", "key_1", "key_2", "key_3", "key_4",
                                                                 "key_5", "key_6", "key_7", "key_8", "key_9"};
                for (std::size_t d = 0; d < members.size(); ++d)
                    addDigital(grid, layout, text::keypadDigits[d], members[d]);
            } else {
                applyRoles(grid, "crestron-grid compact-grid");
                auto* layout = new CrestronGridLayout({100, 0, kCompactGridSpacing, false}, grid);
                if (std::string_view(info.name) == "nav")
                    for (const auto& join : navigationJoins)
                        addDigital(grid, layout, join.label, join.member);
                else
                    for (const auto& join : playbackJoins)
                        addDigital(grid, layout, join.label, join.member);
            }
            content = area;
        }
        // The sources list keeps its own object name. Every other content box is named content.
        content->setObjectName(content->objectName().isEmpty() ? QStringLiteral("content")
                                                               : content->objectName());
        boxLayout->addWidget(content);
        sectionsLayout->addWidget(box);
        // &info points into the constexpr table itself, so it stays valid for the card's life.
        card->sections.push_back({&info, box, header, content});
    }
    return card;
}

// As in the standard panels, issues are matched by each zone's display name, index for index with
// the list.
std::vector<CardIssues> VideoZonesPanel::matchIssues(const IssueList& issues, const Json& list) const {
    std::vector<std::string> names;
    if (list.is_array()) {
        names.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            names.push_back(displayName(list[i], findDeviceKind(SelectionType::video)->fallbackWord, i));
    }
    return matchVideoIssues(issues, names);
}

// Brings a card's headers and contents in line with m_expanded and the cached titles. syncCard
// calls it for one card, and toggleSection for every made card.
void VideoZonesPanel::applySections(DeviceCard* base) {
    auto* card = static_cast<VideoCard*>(base);
    for (const auto& section : card->sections) {
        const bool open = m_expanded.count(section.info->name) > 0;
        // The section's offset in sectionInfo picks its title, because both arrays share the
        // order.
        QString title = m_sectionTitles[std::size_t(section.info - sectionInfo.data())];
        if (section.content == card->sourcesList)
            title += QStringLiteral(" (") + QString::number(card->sourceCount) + QStringLiteral(")");
        setTextIfDifferent(section.header,
                           toQString(open ? text::sectionOpenPrefix : text::sectionClosedPrefix) + title);
        // Closed, the header is the whole section: its four corners round.
        setRole(section.header, QStringLiteral("collapsed"), !open);
        // isHidden equals open only when the content must flip, so setVisible runs only on a
        // change.
        if (section.content->isHidden() == open)
            section.content->setVisible(open);
    }
}

// erase returns 0 when the name was absent, and the name is then inserted. So one call opens a
// closed section or closes an open one.
void VideoZonesPanel::toggleSection(const std::string& name) {
    if (!m_expanded.erase(name))
        m_expanded.insert(name);
    // Slots without a made card are skipped. They pick up the state when syncCard applies it.
    for (std::size_t i = 0; i < slotCount(); ++i)
        if (DeviceCard* made = card(i))
            applySections(made);
    // Opening or closing changes card heights, so the base is asked to measure the places again.
    measurePlacesAgain();
}

void VideoZonesPanel::syncCard(DeviceCard* base, std::size_t index, const Json& record,
                               const CardIssues& issues, const JoinConflicts& conflicts) {
    auto* card = static_cast<VideoCard*>(base);
    card->setTitle(toQString(findDeviceKind(SelectionType::video)->emoji) + QLatin1Char(' ') + m_titleText +
                   QStringLiteral(" #") + QString::number(index + 1));
    const Json& name = memberOrNull(record, key::name);
    setTextIfDifferent(card->name, stringText(name));
    card->sourceSelect->setValue(joinOf(record, key::ushort, key::sourceSelect));
    card->sourceSelect->setConflict(conflicts.textFor(key::ushort, key::sourceSelect));
    for (const auto& [member, input] : card->digital) {
        input->setValue(joinOf(record, key::digital, member));
        input->setConflict(conflicts.textFor(key::digital, member));
    }

    const Json& sources = memberOrNull(record, key::sources);
    // A missing or non-array sources member counts as no sources.
    const std::size_t count = sources.is_array() ? sources.size() : 0;
    card->sourceCount = count;
    // A pending confirmation for a source this card no longer has is dropped. Example: pending {0,
    // 2} with the count now 2 is reset, so it cannot open on a later third item.
    if (m_pendingSource && m_pendingSource->first == index && m_pendingSource->second >= count)
        m_pendingSource.reset();

    // Extra items go from the end, since each item is bound to its position s.
    while (card->sources.size() > count) {
        SourceItem* item = card->sources.back();
        card->sources.pop_back();
        // It may be the item whose Yes button is being pressed.
        card->sourcesLayout->removeWidget(item);
        // Focus moves to the delete button of the item above, or to the card's own when no item is
        // left, before this item goes.
        DeleteControl* above = card->sources.empty() ? card->deleteControl() : card->sources.back()->control;
        moveFocusBeforeRemoval(item, above->deleteButton());
        item->hide();
        // Clearing the name stops lookups by object name from matching an item that waits for
        // deletion.
        item->setObjectName(QString());
        // deleteLater rather than delete, because this can run inside the item's own Yes handler.
        item->deleteLater();
    }
    while (card->sources.size() < count) {
        const std::size_t s = card->sources.size();
        auto* item = new SourceItem(card->sourcesList);
        // s names the item and is captured by every handler, so item s always edits source s.
        item->setObjectName(QStringLiteral("source%1").arg(s));
        // Before the add-source button.
        card->sourcesLayout->insertWidget(int(s), item);
        // A request opens this item's confirmation and closes any other.
        connect(item->control, &DeleteControl::requested, this, [this, index, s] {
            setPendingSource(SourceRef{index, s});
        });
        connect(item->control, &DeleteControl::confirmed, this, [this, index, s] {
            setPendingSource(std::nullopt);
            devices().deleteVideoSource(zoneId(), index, s);
        });
        connect(item->control, &DeleteControl::cancelled, this, [this] { setPendingSource(std::nullopt); });
        connect(item->id, &NumberField::numberEdited, item, [this, index, s](const QString& text) {
            // Example: typing 12 stores 12. Text with no leading integer, including an empty
            // field, stores 0.
            const auto id = readLeadingInteger(toStdString(text));
            devices().updateVideoSource(zoneId(), index, s, patch(key::id, id.value_or(0)));
        });
        connect(item->name, &QLineEdit::textEdited, item, [this, index, s](const QString& text) {
            devices().updateVideoSource(zoneId(), index, s, patch(key::name, toStdString(text)));
        });
        connect(item->icon, &QLineEdit::textEdited, item, [this, index, s](const QString& text) {
            devices().updateVideoSource(zoneId(), index, s, patch(key::icon, toStdString(text)));
        });
        // clicked, not toggled, so setCheckedIfDifferent in this method does not write back.
        connect(item->keypad, &QCheckBox::clicked, item, [this, index, s](bool checked) {
            devices().updateVideoSource(zoneId(), index, s, patch(key::showKeypad, checked));
        });
        card->sources.push_back(item);
    }

    for (std::size_t s = 0; s < count; ++s) {
        SourceItem* item = card->sources[s];
        const Json& source = sources[s];
        setTextIfDifferent(item->title, toQString(text::sourceTitle) + QString::number(s + 1));
        // An id of 0 shows an empty field, and an emptied field stands for 0.
        const Json& id = memberOrNull(source, key::id);
        // Null, or any number equal to 0, counts as no id.
        const bool zero = id.is_null() || (id.is_number() && id.get<double>() == 0.0);
        const auto typed = readLeadingInteger(toStdString(item->id->text()));
        // For a zero id, text that also reads as 0 or nothing, such as "" or "0", is left as
        // typed. Otherwise the field is emptied. A non-zero id keeps the text only when it already
        // shows that number.
        item->id->showStored(zero ? QString() : numberText(id),
                             zero ? typed.value_or(0) == 0 : fieldShowsNumber(item->id->text(), id));
        const Json& sourceName = memberOrNull(source, key::name);
        setTextIfDifferent(item->name, stringText(sourceName));
        const Json& icon = memberOrNull(source, key::icon);
        setTextIfDifferent(item->icon, stringText(icon));
        setCheckedIfDifferent(item->keypad, isSet(memberOrNull(source, key::showKeypad)));
        // Re-applies the pending source on each sync, since newly made items start closed.
        item->control->setConfirmOpen(m_pendingSource == SourceRef{index, s});
    }

    card->setRecordEditable(record.is_object());
    // The add-source button follows the same rule as the card's editors: it is enabled only for an
    // object record.
    card->addSource->setEnabled(record.is_object());
    // Sections are applied after sourceCount is updated, so the sources header shows the new
    // count.
    applySections(card);
    card->setIssues(issues);
}

// Closes the previous pending confirmation and opens the new one. std::nullopt only closes.
void VideoZonesPanel::setPendingSource(std::optional<SourceRef> source) {
    auto setOpen = [this](const std::optional<SourceRef>& ref, bool open) {
        // The bounds checks matter because a reference can outlive its slot or item after a
        // deletion.
        if (!ref || ref->first >= slotCount())
            return;
        auto* card = static_cast<VideoCard*>(this->card(ref->first));
        if (card && ref->second < card->sources.size())
            card->sources[ref->second]->control->setConfirmOpen(open);
    };
    setOpen(m_pendingSource, false);
    m_pendingSource = source;
    setOpen(m_pendingSource, true);
}

std::string VideoZonesPanel::cardShape(const Json& record, const CardIssues& issues) const {
    // Each source is a row of the sources section.
    const Json& sources = memberOrNull(record, key::sources);
    // Example: a record with two sources gives the base shape followed by "/2". With no sources
    // array it gives "/0".
    return DeviceListPanel::cardShape(record, issues) + "/" +
           std::to_string(sources.is_array() ? sources.size() : 0);
}

// Finds a target's widget, inside a source item when target.source is set, and opens any closed
// section that holds it.
QWidget* VideoZonesPanel::fieldInCard(DeviceCard* base, const FieldTarget& target) {
    auto* card = static_cast<VideoCard*>(base);
    QWidget* field = nullptr;
    if (target.source) {
        // A source index past the current items has no widget.
        if (*target.source >= card->sources.size())
            return nullptr;
        SourceItem* item = card->sources[*target.source];
        if (target.field == key::id)
            field = item->id;
        else if (target.field == key::name)
            field = item->name;
        else if (target.field == key::icon)
            field = item->icon;
    } else {
        field = DeviceListPanel::fieldInCard(card, target);
    }
    if (!field)
        return nullptr;
    // Opening happens through toggleSection, so the section opens in every card.
    for (const VideoCard::Section& section : card->sections)
        if (section.content->isAncestorOf(field) && !m_expanded.count(section.info->name))
            toggleSection(section.info->name);
    return field;
}

void VideoZonesPanel::deleteDevice(std::size_t index) {
    // The sources after it change places; a source confirmation no longer
    // points at what the user chose.
    setPendingSource(std::nullopt);
    devices().deleteVideoZone(zoneId(), index);
}

} // namespace norel::ui
