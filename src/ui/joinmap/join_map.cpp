/*
 * A panel laid over the lower part of an editor area, sized by place(), that lists the joins of
 * the selected zone's join space in a sortable table, with totals and free-number lines above it.
 * sync() redraws only when the shown zone, the JoinIndex revision or the language changes;
 * rebuild() then refills the model and keeps the current row and the scroll position. Clicking or
 * activating a row turns its JoinUse into a FieldTarget and hands it to the jump callback. open()
 * and close() remember and give back the focus, and coverChanged reports how much height the map
 * covers.
 */
#include "ui/joinmap/join_map.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "ui/joinmap/join_table_model.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/emoji_label.h"
#include "ui/widgets/project_joins.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/field_target.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

// Of the content it lies over, the map takes this share of the height, and
// never less than kLeastHeight where there is room.
constexpr double kHeightShare = 0.55;
constexpr int kLeastHeight = 280;
// A free-number line names this many runs, then how many more there are.
constexpr std::size_t kShownRanges = 12;

// The sort box's entries: the map's own order, then the columns.
constexpr const char* kSortKeys[] = {"joins.conflictsFirst", "joins.zone",  "joins.device",
                                     "joins.command",        "joins.group", "joins.join"};

// Finds the selection type of the device kind whose listKey matches; a kind string that no device
// kind uses gives nullopt.
std::optional<SelectionType> panelOfList(std::string_view listKey) {
    for (const DeviceKind& kind : deviceKinds())
        if (listKey == kind.listKey)
            return kind.selection;
    return std::nullopt;
}

// The field a join is typed in.
std::optional<FieldTarget> targetOf(const JoinUse& use, ZoneId zone) {
    const std::optional<SelectionType> panel = panelOfList(use.kind);
    if (!panel)
        return std::nullopt;
    // A global command needs only the zone. Every other panel also needs the device index, so a
    // use without one has no field to go to.
    if (*panel == SelectionType::global)
        return FieldTarget::globalField(zone, use.command);
    if (!use.index)
        return std::nullopt;
    return FieldTarget::deviceField(zone, *panel, *use.index, use.command);
}

// Draws a row in its own colour (a conflict's red) when it is selected too,
// and a cell's leading emoji from a picture drawn once: shaping a colour
// emoji reads its picture from the font file, for every cell at each paint.
class RowColourDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString emoji = index.data(JoinTableModel::EmojiRole).toString();
        // Cells without an emoji role, or whose text does not begin with that emoji and a space,
        // paint the standard way.
        if (emoji.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString lead = emoji + QLatin1Char(' ');
        if (!item.text.startsWith(lead)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The emoji and its space are cut from the text and drawn instead as a decoration the size
        // of the cached picture, so the style still lays out the text after it.
        item.text.remove(0, lead.size());
        // The painted device's pixel ratio is passed so that the picture is made for that density;
        // 1.0 is used when there is no device.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = emojiPicture(emoji, item.font, ratio);
        const QSize size = picture.deviceIndependentSize().toSize();
        item.features |= QStyleOptionViewItem::HasDecoration;
        item.icon = QIcon();
        item.decorationSize = size;
        item.decorationAlignment = Qt::AlignCenter;
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        // The style paints the background, the text and an empty decoration slot; the picture is
        // then drawn centred in the rectangle the style reserved for it.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect place = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, item.widget);
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, place), picture);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        if (colour.canConvert<QColor>())
            option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
    }
};

// Reads ranges.front() unguarded, so freeJoinRanges must return at least one range. The first free
// number is given separately. With 15 runs, for example, the first 12 are listed and ", … (+3)"
// follows.
QString freeText(JoinGroup group, std::vector<JoinNumber> used) {
    std::vector<JoinRange> ranges = freeJoinRanges(std::move(used));
    const QString first = QString::number(ranges.front().first);
    const std::size_t more = ranges.size() > kShownRanges ? ranges.size() - kShownRanges : 0;
    ranges.resize(std::min(ranges.size(), kShownRanges));
    QString text = toQString(joinRangesText(ranges));
    if (more)
        text += QStringLiteral(", … (+%1)").arg(more);
    return t("joins.free", {{"group", joinGroupText(group)}, {"first", first}, {"ranges", text}});
}

} // namespace

JoinMap::JoinMap(Workspace& workspace, ProjectJoins& joins, Jump jump, QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_joins(joins), m_jump(std::move(jump)) {
    setObjectName(QStringLiteral("joinMap"));
    applyRoles(this, "join-map");
    setAttribute(Qt::WA_StyledBackground);
    // Starts hidden; open() or setShown shows it.
    hide();
    auto* layout = new QVBoxLayout(this);

    auto* header = new QWidget(this);
    applyRoles(header, "join-map-header");
    auto* headerLayout = new QHBoxLayout(header);
    m_title = makeLabel({}, "join-map-title", header);
    m_title->setObjectName(QStringLiteral("joinMapTitle"));
    bindText(m_title, "joins.title");
    headerLayout->addWidget(m_title);
    m_space = makeElidingLabel({}, "join-map-line", header);
    m_space->setObjectName(QStringLiteral("joinMapSpace"));
    headerLayout->addWidget(m_space, 1);
    m_close = makeButton(QStringLiteral("✕"), "btn-close", header);
    m_close->setObjectName(QStringLiteral("joinMapClose"));
    bindToolTip(m_close, "joins.close");
    connect(m_close, &QPushButton::clicked, this, &JoinMap::close);
    headerLayout->addWidget(m_close);
    layout->addWidget(header);

    m_totals = makeElidingLabel({}, "join-map-line", this);
    m_totals->setObjectName(QStringLiteral("joinMapTotals"));
    layout->addWidget(m_totals);
    m_freeDigital = makeElidingLabel({}, "join-map-line", this);
    m_freeDigital->setObjectName(QStringLiteral("joinMapFreeDigital"));
    layout->addWidget(m_freeDigital);
    m_freeAnalog = makeElidingLabel({}, "join-map-line", this);
    m_freeAnalog->setObjectName(QStringLiteral("joinMapFreeAnalog"));
    layout->addWidget(m_freeAnalog);

    auto* tools = new QWidget(this);
    m_tools = tools;
    applyRoles(tools, "join-map-tools");
    auto* toolsLayout = new QHBoxLayout(tools);
    auto* sortLabel = makeLabel({}, "join-map-line", tools);
    bindText(sortLabel, "joins.sortBy");
    toolsLayout->addWidget(sortLabel);
    m_sort = new QComboBox(tools);
    m_sort->setObjectName(QStringLiteral("joinMapSort"));
    applyRoles(m_sort, "form-input form-input-small");
    // One blank entry per sort key. rebuild() fills in their texts in the current language, and
    // the entry index lines up with kSortKeys.
    for (std::size_t i = 0; i < std::size(kSortKeys); ++i)
        m_sort->addItem(QString());
    sortLabel->setBuddy(m_sort);
    toolsLayout->addWidget(m_sort);
    m_copy = makeButton({}, "btn btn-secondary btn-small", tools);
    m_copy->setObjectName(QStringLiteral("joinMapCopy"));
    bindText(m_copy, "joins.copyCsv");
    connect(m_copy, &QPushButton::clicked, this, &JoinMap::copyCsv);
    toolsLayout->addWidget(m_copy);
    m_copied = makeElidingLabel({}, "join-map-line", tools);
    m_copied->setObjectName(QStringLiteral("joinMapCopied"));
    toolsLayout->addWidget(m_copied, 1);
    layout->addWidget(tools);

    m_model = new JoinTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("joinMapTable"));
    applyRoles(m_table, "join-table");
    m_table->setModel(m_model);
    m_table->setItemDelegate(new RowColourDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    // Rows of one height, laid out without measuring each one: a space of
    // thousands of joins opens at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 10 px, for example 26 px for a 16 px font.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 10);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // No column is marked at first: -1 stands for the map's own conflicts-first order.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    columns->setHighlightSections(false);
    const int widths[] = {130, 190, 130, 90, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        columns->resizeSection(c, widths[c]);
    connect(columns, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // Column -1 and any column from OthersColumn onward sort conflicts-first and select box
        // entry 0. Any other column selects entry column + 1; for example, column 2 selects entry
        // 3. The box's signals are blocked while it follows the header.
        m_model->sort(column < 0 || column >= JoinTableModel::OthersColumn ? JoinTableModel::kConflictsFirst
                                                                           : column,
                      order);
        const QSignalBlocker blocker(m_sort);
        m_sort->setCurrentIndex(column < 0 || column >= JoinTableModel::OthersColumn ? 0 : column + 1);
    });
    // Entry 0 becomes indicator -1, which the header handler above maps back to conflicts-first.
    // Entry n sorts column n - 1, always ascending.
    connect(m_sort, &QComboBox::activated, this, [this](int entry) {
        // The header's indicator says it, and sorts.
        m_table->horizontalHeader()->setSortIndicator(entry - 1, Qt::AscendingOrder);
    });
    // Both a click and an activation jump to the row's field through activate().
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) { activate(index.row()); });
    connect(m_table, &QTableView::activated, this,
            [this](const QModelIndex& index) { activate(index.row()); });
    layout->addWidget(m_table, 1);

    m_empty = makeWrappingLabel({}, "text-muted", this);
    m_empty->setObjectName(QStringLiteral("joinMapEmpty"));
    // Shown instead of the table when there is no zone or the space has no joins.
    layout->addWidget(m_empty, 1, Qt::AlignTop);

    // Tab goes through the sort box, the copy button, the close button and the table.
    setTabOrder(m_sort, m_copy);
    setTabOrder(m_copy, m_close);
    setTabOrder(m_close, m_table);
}

// The event filter moves from the old area to the new one, so only the current area's resizes and
// moves reposition the map.
void JoinMap::showOver(QWidget* area) {
    if (m_area)
        m_area->removeEventFilter(this);
    m_area = area;
    if (area)
        area->installEventFilter(this);
    place();
}

void JoinMap::place() {
    if (!m_area || !parentWidget())
        return;
    // The area's rectangle in the parent's coordinates; the map spans its full width and rests on
    // its bottom edge.
    const QRect over(m_area->mapTo(parentWidget(), QPoint(0, 0)), m_area->size());
    // The height is kHeightShare of the area, at least kLeastHeight, and never more than the area.
    // A 400 px area gives max(280, 220) = 280, a 1000 px area gives 550, and a 200 px area gives
    // 200.
    const int height =
        std::min(over.height(), std::max(kLeastHeight, static_cast<int>(over.height() * kHeightShare)));
    const bool resized = this->height() != height;
    setGeometry(over.x(), over.bottom() + 1 - height, over.width(), height);
    // Sent only when the height changed while the map is shown; setShown sends the signal on
    // showing and hiding.
    if (resized && isVisible())
        emit coverChanged(height);
}

void JoinMap::setShown(bool shown) {
    // Emits nothing when the visibility does not change.
    if (shown == isVisible())
        return;
    // Made before the toast, it lies under it and over the rest of the editor.
    setVisible(shown);
    // The copied note is cleared so that a later opening does not show an old copy count.
    if (!shown)
        m_copied->clear();
    emit coverChanged(shown ? height() : 0);
}

bool JoinMap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QFrame::eventFilter(watched, event);
}

void JoinMap::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void JoinMap::open() {
    // The focus to give back is taken only when the map opens from hidden, and only from a widget
    // outside the map.
    if (!isVisible()) {
        QWidget* focus = QApplication::focusWidget();
        m_returnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
    }
    place();
    setShown(true);
    // Runs after showing, because sync returns at once while the map is hidden.
    sync();
    m_table->setFocus(Qt::ShortcutFocusReason);
    // The row the keys move from shows (the view makes the first one current
    // as it takes the focus, without selecting it).
    if (!m_table->selectionModel()->hasSelection() && m_model->rowCount() > 0)
        m_table->selectRow(m_table->currentIndex().isValid() ? m_table->currentIndex().row() : 0);
}

void JoinMap::close() {
    if (!isVisible())
        return;
    // Focus is given back only if it was inside the map, so closing it from elsewhere does not
    // pull the focus away.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    setShown(false);
    if (hadFocus && m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    m_returnFocus.clear();
}

void JoinMap::toggle() {
    if (isVisible())
        close();
    else
        open();
}

void JoinMap::sync() {
    // A hidden map does no work; open() syncs once the map is shown.
    if (!isVisible())
        return;
    const WorkspaceState& state = m_workspace.state();
    // Outside the editor view the map hides itself and emits coverChanged(0).
    if (state.currentView != "editor") {
        setShown(false);
        return;
    }
    // Both the zones-config selection and no selection mean no zone.
    const std::optional<ZoneId> zone =
        state.selectedItem && state.selectedItem->type != SelectionType::zonesConfig
            ? state.selectedItem->zoneId
            : std::nullopt;
    const Language language = TextCatalogue::instance().language();
    const JoinIndex& index = m_joins.index();
    // Skips the rebuild when the zone, the index revision and the language all match the last
    // drawing. m_drawn forces the first rebuild even when the zone is empty.
    if (m_drawn && zone == m_zone && index.revision() == m_revision && language == m_language)
        return;
    // The model hears of a language change only after some language was recorded before.
    if (m_language && language != m_language)
        m_model->languageChanged();
    m_drawn = true;
    m_zone = zone;
    m_revision = index.revision();
    m_language = language;
    rebuild();
}

void JoinMap::rebuild() {
    // An empty zone, or one placeOf cannot find in the index, shows the no-zone text instead of
    // the table.
    const std::optional<std::size_t> found = m_zone ? m_joins.placeOf(*m_zone) : std::nullopt;
    const JoinIndex& index = m_joins.index();
    m_zoneIds.clear();
    // m_zoneIds turns a JoinUse's zone position back into its id, in the iteration order of
    // loadedZones; activate() indexes it by use.zone.
    for (const auto& [id, zone] : m_workspace.state().loadedZones)
        m_zoneIds.push_back(id);

    // The sort entries follow the current language and are only rewritten where they differ.
    for (std::size_t i = 0; i < std::size(kSortKeys); ++i)
        if (m_sort->itemText(int(i)) != t(kSortKeys[i]))
            m_sort->setItemText(int(i), t(kSortKeys[i]));

    if (!found) {
        m_model->setReport({});
        setTextIfDifferent(m_space, QString());
        for (QWidget* part : std::initializer_list<QWidget*>{m_totals, m_freeDigital, m_freeAnalog, m_tools})
            part->hide();
        m_table->hide();
        m_empty->setText(t("joins.noZone"));
        m_empty->show();
        return;
    }
    const std::size_t place = *found;

    // The row the user was on stays current, wherever the rows go.
    std::optional<JoinUse> current;
    // The current row's JoinUse is kept rather than its row number, because the new report may
    // order the rows differently; rowOf finds the use again afterwards.
    if (m_table->currentIndex().isValid() && m_table->currentIndex().row() < m_model->rowCount())
        current = m_model->use(m_table->currentIndex().row());
    const int column = m_table->currentIndex().isValid() ? m_table->currentIndex().column() : 0;
    const int scroll = m_table->verticalScrollBar()->value();

    JoinReport report = index.spaceReport(place);
    const std::vector<std::size_t> zones = index.spaceZones(place);
    // A zone with a wsUrl shares its space with the zones spaceZones counts; a zone without one is
    // alone, and the line names only that zone.
    const std::optional<std::string>& address = report.zones[place].wsUrl;
    setTextIfDifferent(m_space,
                       address ? t("joins.sharedSpace",
                                   {{"url", toQString(*address)}, {"count", QString::number(zones.size())}})
                               : t("joins.aloneSpace", {{"zone", toQString(report.zones[place].name)}}));
    setTextIfDifferent(m_totals,
                       t("joins.totals", {{"joins", QString::number(report.joins.size())},
                                          {"conflicts", QString::number(report.conflicts.size())}}));
    // The has-conflicts role lets the theme colour the totals line whenever any conflict exists.
    setRole(m_totals, QStringLiteral("has-conflicts"), !report.conflicts.empty());
    setTextIfDifferent(m_freeDigital,
                       freeText(JoinGroup::Digital, index.usedNumbers(place, JoinGroup::Digital)));
    setTextIfDifferent(m_freeAnalog,
                       freeText(JoinGroup::Ushort, index.usedNumbers(place, JoinGroup::Ushort)));
    for (QLabel* line : {m_totals, m_freeDigital, m_freeAnalog})
        line->show();
    const bool empty = report.joins.empty();
    // The sort and copy tools hide when the space has no joins, while the totals and free-number
    // lines still show.
    m_tools->setVisible(!empty);
    m_model->setReport(std::move(report));
    m_table->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty)
        m_empty->setText(t("joins.empty"));

    if (current)
        if (const std::optional<int> row = m_model->rowOf(*current))
            m_table->setCurrentIndex(m_model->index(*row, column));
    // The saved scroll value is restored after the refill so that the view does not jump.
    m_table->verticalScrollBar()->setValue(scroll);
}

// Returns false and leaves the map open when it is hidden, the row is out of range, the zone
// position has no loaded id, or the use has no field. Otherwise it hides the map and returns what
// the jump callback returns.
bool JoinMap::activate(int row) {
    if (!isVisible() || row < 0 || row >= m_model->rowCount())
        return false;
    const JoinUse& use = m_model->use(row);
    if (use.zone >= m_zoneIds.size())
        return false;
    const std::optional<FieldTarget> target = targetOf(use, m_zoneIds[use.zone]);
    if (!target)
        return false;
    // The field takes the focus: nothing to give back.
    m_returnFocus.clear();
    setShown(false);
    return m_jump(*target);
}

void JoinMap::copyCsv() {
    // The CSV follows the model's current order, so it matches the table's sort. The note reports
    // the model's row count.
    const std::string csv = renderJoinsCsv(m_model->report(), m_model->order());
    QApplication::clipboard()->setText(toQString(csv));
    m_copied->setText(t("joins.copied", {{"count", QString::number(m_model->rowCount())}}));
}

} // namespace norel::ui
