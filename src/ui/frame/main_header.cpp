#include "ui/frame/main_header.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/language_toggle.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/pulsing_label.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

ElidingLabel* makeElidingLabel(const QStringList& roles, const QString& objectName, QWidget* parent) {
    auto* label = new ElidingLabel(parent);
    label->setObjectName(objectName);
    setRoles(label, roles);
    return label;
}

// The leading emoji of a catalogue text ("🏠 Accueil" gives "🏠"); the whole
// text when it has no space.
QString leadingSymbol(const QString& text) {
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    return space > 0 ? text.left(space) : text;
}

} // namespace

QString panelTitle(const WorkspaceState& state) {
    if (!state.selectedItem)
        return toQString(text::noSelectionTitle);
    const Selection& selection = *state.selectedItem;
    if (selection.type == SelectionType::zonesConfig)
        return toQString(text::registryTitle);

    QString zoneName;
    if (selection.zoneId)
        if (const LoadedZone* zone = state.loadedZones.find(*selection.zoneId))
            zoneName = toQString(memberText(zone->config, key::name));
    if (selection.type == SelectionType::zone)
        return zoneName.isEmpty() ? toQString(text::zoneTitle) : zoneName;
    if (const DeviceKind* kind = findDeviceKind(selection.type))
        return toQString(kind->emoji) + QLatin1Char(' ') + toQString(kind->title) + QStringLiteral(" - ") +
               zoneName;
    return toQString(text::noSelectionTitle);
}

MainHeader::MainHeader(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("mainHeader"));
    setRoles(this, {QStringLiteral("main-header")});
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(16);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    m_title = makeElidingLabel({QStringLiteral("main-header-title")}, QStringLiteral("headerTitle"), this);
    m_path = makeElidingLabel({QStringLiteral("main-header-path")}, QStringLiteral("headerPath"), this);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_path);
    layout->addLayout(titleBlock, 1);

    auto* actions = new QFrame(this);
    actions->setObjectName(QStringLiteral("headerActions"));
    setRoles(actions, {QStringLiteral("header-actions")});
    m_actions = actions;
    // The actions keep their room; they give it up by showing less (see fitActions).
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* actionsLayout = new QHBoxLayout(actions);

    m_language = new LanguageToggleButton(actions);
    m_language->setObjectName(QStringLiteral("headerLanguage"));
    m_language->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    actionsLayout->addWidget(m_language);

    m_home = new QPushButton(actions);
    m_home->setObjectName(QStringLiteral("homeButton"));
    setRoles(m_home, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_home->setCursor(Qt::PointingHandCursor);
    connect(m_home, &QPushButton::clicked, this, &MainHeader::goHome);
    actionsLayout->addWidget(m_home);

    m_unsaved = new PulsingLabel(actions);
    applyRoles(m_unsaved, "unsaved-indicator");
    // It lies on the header's background.
    m_unsaved->setBackdrop(tokenColor("bg-secondary"));
    m_unsaved->setObjectName(QStringLiteral("unsavedIndicator"));
    actionsLayout->addWidget(m_unsaved);

    m_save = new QPushButton(actions);
    m_save->setObjectName(QStringLiteral("saveButton"));
    setRoles(m_save, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] {
        emit aboutToSave();
        QPointer<MainHeader> self(this);
        m_workspace.saveProject([self] {
            if (self)
                emit self->saveFinished();
        });
    });
    actionsLayout->addWidget(m_save);
    // Ctrl+S (⌘S) presses the button, committing what the focused field holds
    // first as a click does. A shortcut of the button, not a menu item: it
    // only works while the button is shown and enabled.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, m_save);
    saveShortcut->setContext(Qt::WindowShortcut);
    connect(saveShortcut, &QShortcut::activated, m_save, [this] {
        if (m_save->isVisible() && m_save->isEnabled())
            m_save->click();
    });

    layout->addWidget(actions, 0, Qt::AlignVCenter);
    fitActions();
}

void MainHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitActions();
}

void MainHeader::fitActions() {
    const QString home = t("header.home");
    const QString save = t("header.save");
    const QString unsaved = t("header.unsavedChanges");
    // The room the actions take with their whole texts: what they take now,
    // plus what their whole texts add to what they show.
    int full = m_actions->sizeHint().width();
    const auto extra = [](const QWidget* widget, const QString& shown, const QString& whole) {
        if (widget->isHidden())
            return 0;
        return qRound(textAdvance(widget->font(), whole)) - qRound(textAdvance(widget->font(), shown));
    };
    full += extra(m_home, m_home->text(), home) + extra(m_save, m_save->text(), save) +
            extra(m_unsaved, m_unsaved->text(), unsaved);
    if (m_compact) // the compact buttons are narrower than the whole ones by their padding too
        full += (m_home->isHidden() ? 0 : kCompactPaddingSaving) + kCompactPaddingSaving;
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const auto titleRoom = [&](int actions) {
        return width() - margins.left() - margins.right() - layout()->spacing() - actions;
    };
    // The actions keep their whole labels and the title ends with "…" (its
    // whole text in its tooltip); only where the header cannot hold the
    // whole labels beside a few letters of the title do they shrink to
    // their emoji.
    const int titleLeast = std::min(m_title->fullWidth(), kHeaderTitleLeastWidth);
    const bool compact = titleRoom(full) < titleLeast;

    const auto show = [](QAbstractButton* button, const QString& whole, bool shortened) {
        setTextIfDifferent(button, shortened ? leadingSymbol(whole) : whole);
        setToolTipIfDifferent(button, whole);
    };
    show(m_home, home, compact);
    show(m_save, save, compact);
    setTextIfDifferent(m_unsaved, compact ? leadingSymbol(unsaved) : unsaved);
    setToolTipIfDifferent(m_unsaved, compact ? unsaved : QString());
    setRole(m_home, QStringLiteral("btn-compact"), compact);
    setRole(m_save, QStringLiteral("btn-compact"), compact);
    m_compact = compact;

    // Where even the compact actions leave the title too little room, they
    // go under it and the title takes the whole width.
    const bool stacked = compact && titleRoom(m_actions->sizeHint().width()) < titleLeast;
    auto* box = static_cast<QBoxLayout*>(layout());
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (box->direction() != direction) {
        box->setDirection(direction);
        box->setAlignment(m_actions, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    }
}

bool MainHeader::leavingWouldDrop() const {
    return m_workspace.state().hasUnsavedChanges || (m_pendingEdits && m_pendingEdits());
}

void MainHeader::goHome() {
    if (m_leaving)
        return;
    // A filename typed and not yet committed is committed first (a click
    // on a button does not always take the focus from the field).
    emit aboutToLeave();
    if (!m_workspace.isBusy()) {
        if (!leavingWouldDrop())
            m_workspace.goToWelcome();
        return;
    }
    // A zone's file move, addition or deletion under way changes the registry
    // when it finishes: it lands first, and what it leaves unsaved keeps the
    // project open, as Home is offered only while nothing is unsaved.
    m_leaving = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QPointer<MainHeader> self(this);
    m_workspace.afterQueuedOperations([self] {
        QGuiApplication::restoreOverrideCursor();
        if (!self)
            return;
        self->m_leaving = false;
        if (!self->leavingWouldDrop())
            self->m_workspace.goToWelcome();
    });
}

void MainHeader::sync() {
    const WorkspaceState& state = m_workspace.state();
    setTextIfDifferent(m_title, panelTitle(state));
    setTextIfDifferent(m_path, state.projectPath ? toQString(*state.projectPath) : QString());

    const bool unsaved = state.hasUnsavedChanges;
    setVisibleIfDifferent(m_home, !unsaved);
    setVisibleIfDifferent(m_unsaved, unsaved);
    // It pulses for as long as it is shown, and costs nothing while hidden.
    m_unsaved->setPulsing(unsaved);
    QStringList saveRoles{QStringLiteral("btn"),
                          unsaved ? QStringLiteral("btn-primary") : QStringLiteral("btn-secondary")};
    if (m_compact)
        saveRoles.append(QStringLiteral("btn-compact"));
    setRolesIfDifferent(m_save, saveRoles);
    fitActions();
}

} // namespace norel::ui
