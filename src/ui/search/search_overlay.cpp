#include "ui/search/search_overlay.h"

#include "ui/search/search_result_delegate.h"
#include "ui/search/search_results_model.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

constexpr int kMargin = 16;      // from the edges of the area it shows over
constexpr int kMaxWidth = 720;   // wide enough for a zone, a device and a value
constexpr int kLeastWidth = 280; // below this, the whole editor is the area
constexpr int kLeastRows = 3;    // shown even in a short window

std::size_t loadedDocuments(const WorkspaceState& state) {
    return std::size_t(std::count_if(state.loadedZones.begin(), state.loadedZones.end(),
                                     [](const auto& zone) { return zone.second->data != nullptr; }));
}

} // namespace

SearchOverlay::SearchOverlay(Workspace& workspace, Jump jump, QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_jump(std::move(jump)) {
    setObjectName(QStringLiteral("searchOverlay"));
    applyRoles(this, "search-overlay");
    // Opaque within its rounded outline (its mask): what changes in it at
    // each keystroke never draws the editor's content under it again.
    auto* frameLayout = new QVBoxLayout(this);
    m_body = new QWidget(this);
    applyRoles(m_body, "search-body");
    frameLayout->addWidget(m_body);
    auto* layout = new QVBoxLayout(m_body);

    m_field = makeTextField({}, m_body);
    m_field->setObjectName(QStringLiteral("searchField"));
    bindPlaceholder(m_field, "search.placeholder");
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    m_count = makeLabel({}, "search-count", m_body);
    m_count->setObjectName(QStringLiteral("searchCount"));
    m_count->hide();
    layout->addWidget(m_count);

    m_model = new SearchResultsModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("searchResults"));
    applyRoles(m_list, "search-results");
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SearchResultDelegate(m_list));
    // Every row is one line: the list lays out thousands at once.
    m_list->setUniformItemSizes(true);
    // The field keeps the focus; the keys it does not use move in the list.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->hide();
    layout->addWidget(m_list, 1);

    connect(m_field, &QLineEdit::textChanged, this, [this] { runSearch(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { activate(index.row()); });
    // A jump or a click elsewhere takes the focus out: the search steps aside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!isHidden() && now && now != this && !isAncestorOf(now))
            hide();
    });
    // (Its results take the language with the next sync.)
    connect(&TextCatalogue::instance(), &TextCatalogue::languageChanged, this,
            [this] { m_field->setAccessibleName(t("search.label")); });
    m_field->setAccessibleName(t("search.label"));

    m_indexLater = new QTimer(this);
    m_indexLater->setSingleShot(true);
    m_indexLater->setInterval(0);
    connect(m_indexLater, &QTimer::timeout, this, [this] {
        m_index.update(m_workspace.state());
        // Its style too, once, so that the first Ctrl+F only shows it.
        ensurePolished();
    });

    // Shortcuts of the editor, not menu items: they work wherever the focus
    // is in the editor's window while the editor shows.
    const auto shortcut = [parent, this](QKeySequence::StandardKey key, auto slot) {
        auto* s = new QShortcut(QKeySequence(key), parent);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Find, [this] { open(); });
    shortcut(QKeySequence::FindNext, [this] { goToResult(1); });
    shortcut(QKeySequence::FindPrevious, [this] { goToResult(-1); });
    hide();
}

void SearchOverlay::showOver(QWidget* area) {
    if (m_area)
        m_area->removeEventFilter(this);
    m_area = area;
    if (m_area)
        m_area->installEventFilter(this);
    place();
}

QRect SearchOverlay::area() const {
    QWidget* parent = parentWidget();
    if (!parent)
        return {};
    if (m_area && m_area->isVisible()) {
        const QRect over(m_area->mapTo(parent, QPoint(0, 0)), m_area->size());
        if (over.width() - 2 * kMargin >= kLeastWidth)
            return over;
    }
    return parent->rect();
}

void SearchOverlay::place() {
    if (isHidden())
        return;
    const QRect over = area();
    const int width = std::max(0, std::min(kMaxWidth, over.width() - 2 * kMargin));
    ensurePolished();
    m_body->ensurePolished();
    const QMargins box =
        contentsMargins() + layout()->contentsMargins() + m_body->layout()->contentsMargins();
    const int spacing = std::max(0, m_body->layout()->spacing());
    int chrome = box.top() + box.bottom() + m_field->sizeHint().height();
    if (!m_count->isHidden())
        chrome += spacing + m_count->sizeHint().height();
    const int rows = m_model->rowCount();
    int listHeight = 0;
    if (rows > 0) {
        chrome += spacing;
        const int row = std::max(1, m_list->sizeHintForRow(0));
        const int frame = 2 * m_list->frameWidth();
        const int room = over.height() - 2 * kMargin - chrome;
        listHeight = std::min(rows * row + frame, std::max(room, std::min(rows, kLeastRows) * row + frame));
    }
    if (m_list->height() != listHeight || m_list->minimumHeight() != listHeight)
        m_list->setFixedHeight(listHeight);
    // A fixed size: what changes inside never asks the editor to lay itself
    // out again (a child that is not is part of its parent's layout).
    const QSize size(width, chrome + listHeight);
    if (this->size() != size || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
    move(over.x() + (over.width() - width) / 2, over.y() + kMargin);
}

void SearchOverlay::open() {
    const WorkspaceState& state = m_workspace.state();
    if (state.currentView != "editor")
        return;
    if (isHidden()) {
        QWidget* focus = QApplication::focusWidget();
        m_returnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
    }
    show();
    raise();
    // Typed in another project, the text goes (clearing searches again).
    if (m_project != state.projectPath && !m_field->text().isEmpty())
        m_field->clear();
    else
        runSearch(currentRow());
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void SearchOverlay::dismiss() {
    const QPointer<QWidget> back = m_returnFocus;
    m_returnFocus = nullptr;
    // The focus goes back first, so that it passes through no other field.
    if (back && back->isVisible() && back->isEnabled())
        back->setFocus(Qt::OtherFocusReason);
    else
        m_field->clearFocus();
    hide();
    m_field->clear();
}

void SearchOverlay::sync() {
    if (!isHidden())
        runSearch(currentRow());
    else if (!m_indexLater->isActive() && m_index.indexedDocuments() != loadedDocuments(m_workspace.state()))
        // Zones came or went (a project opened): indexed while the window is
        // idle. An edit is indexed when the search next opens.
        m_indexLater->start();
}

void SearchOverlay::goToResult(int step) {
    const WorkspaceState& state = m_workspace.state();
    if (state.currentView != "editor")
        return;
    if (m_field->text().trimmed().isEmpty() || m_project != state.projectPath) {
        open();
        return;
    }
    // The results of the project as it is now.
    const int row = currentRow();
    runSearch(row);
    int next = step > 0 ? m_model->nextHitRow(row) : m_model->previousHitRow(row < 0 ? 0 : row);
    if (next < 0)
        next = step > 0 ? m_model->firstHitRow() : m_model->lastHitRow();
    if (next < 0) {
        open();
        return;
    }
    activate(next);
}

void SearchOverlay::runSearch(int keepRow) {
    const WorkspaceState& state = m_workspace.state();
    m_index.update(state);
    m_project = state.projectPath;
    const bool blank = m_field->text().trimmed().isEmpty();
    SearchResults results = m_index.search(toStdString(m_field->text()));
    const std::size_t count = results.count;
    m_model->setResults(std::move(results));
    setTextIfDifferent(m_count, blank        ? QString()
                                : count == 0 ? t("search.noResult")
                                             : t("search.resultCount", {{"count", QString::number(count)}}));
    setVisibleIfDifferent(m_count, !blank);
    setVisibleIfDifferent(m_list, m_model->rowCount() > 0);
    setCurrent(m_model->hitAt(keepRow) ? keepRow : m_model->firstHitRow());
    place();
}

int SearchOverlay::currentRow() const {
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SearchOverlay::setCurrent(int row) {
    if (row < 0) {
        m_list->setCurrentIndex({});
        return;
    }
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void SearchOverlay::activate(int row) {
    const SearchHit* hit = m_model->hitAt(row);
    if (!hit || !m_jump)
        return;
    setCurrent(row);
    // A copy: the jump changes the state, which may search again.
    const FieldTarget target = hit->target();
    if (m_jump(target))
        return;
    // The field is no longer there: the results as the project is now.
    if (isHidden())
        open();
    else
        runSearch(row);
}

bool SearchOverlay::event(QEvent* event) {
    const bool result = QFrame::event(event);
    // The style sheet's polish sets the attribute back: it goes on after.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return result;
}

void SearchOverlay::paintEvent(QPaintEvent* event) {
    // Opaque, it paints all of itself: Qt paints no background under it. The
    // box the sheet gives search-overlay, in the tokens' colours.
    QPainter painter(this);
    painter.fillRect(event->rect(), tokenColor("bg-secondary"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokenColor("input-hover-border"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSearchOverlayRadius - 0.5,
                            kSearchOverlayRadius - 0.5);
}

void SearchOverlay::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    QBitmap outline(size());
    outline.fill(Qt::color0);
    QPainter painter(&outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(rect(), kSearchOverlayRadius, kSearchOverlayRadius);
    painter.end();
    setMask(outline);
}

bool SearchOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = currentRow();
    // A page of results: the rows the list shows at once.
    const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)));
    const auto moveBy = [this, row](int rows) {
        int at = row;
        for (int i = 0; i < std::abs(rows); ++i) {
            const int next = rows > 0 ? m_model->nextHitRow(at) : m_model->previousHitRow(at);
            if (next < 0)
                break;
            at = next;
        }
        if (at >= 0)
            setCurrent(at);
    };
    switch (key->key()) {
    case Qt::Key_Escape:
        dismiss();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(row);
        return true;
    case Qt::Key_Down:
        moveBy(1);
        return true;
    case Qt::Key_Up:
        moveBy(-1);
        return true;
    case Qt::Key_PageDown:
        moveBy(page);
        return true;
    case Qt::Key_PageUp:
        moveBy(-page);
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

} // namespace norel::ui
