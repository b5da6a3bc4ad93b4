#include "ui/frame/main_header.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/theme.h"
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

namespace norel::ui {

namespace {

// A label that ends its text with "…" when the header leaves it too little
// room, instead of cutting a letter in half next to the actions.
class ElidingLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        const QString elided = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        if (elided == text()) {
            QLabel::paintEvent(event);
            return;
        }
        QFrame::paintEvent(event);
        QPainter painter(this);
        style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), elided, foregroundRole());
    }
};

QLabel* makeElidingLabel(const QStringList& roles, const QString& objectName, QWidget* parent) {
    auto* label = new ElidingLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    setRoles(label, roles);
    return label;
}

} // namespace

QString panelTitle(const WorkspaceState& state) {
    if (!state.selectedItem)
        return QString::fromUtf8(text::noSelectionTitle);
    const Selection& selection = *state.selectedItem;
    if (selection.type == SelectionType::zonesConfig)
        return QString::fromUtf8(text::registryTitle);

    QString zoneName;
    if (selection.zoneId)
        if (const LoadedZone* zone = state.loadedZones.find(*selection.zoneId))
            zoneName = memberText(zone->config, key::name);
    if (selection.type == SelectionType::zone)
        return zoneName.isEmpty() ? QString::fromUtf8(text::zoneTitle) : zoneName;
    if (const DeviceKind* kind = findDeviceKind(selection.type))
        return QString::fromUtf8(kind->emoji) + QLatin1Char(' ') + QString::fromUtf8(kind->title) +
               QStringLiteral(" - ") + zoneName;
    return QString::fromUtf8(text::noSelectionTitle);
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
    // A long zone name or path must not widen the window.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_path);
    layout->addLayout(titleBlock, 1);

    auto* actions = new QFrame(this);
    actions->setObjectName(QStringLiteral("headerActions"));
    setRoles(actions, {QStringLiteral("header-actions")});
    auto* actionsLayout = new QHBoxLayout(actions);

    m_language = new LanguageToggleButton(actions);
    m_language->setObjectName(QStringLiteral("headerLanguage"));
    actionsLayout->addWidget(m_language);

    m_home = new QPushButton(actions);
    m_home->setObjectName(QStringLiteral("homeButton"));
    setRoles(m_home, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_home->setCursor(Qt::PointingHandCursor);
    bindText(m_home, "header.home");
    bindToolTip(m_home, "header.home");
    connect(m_home, &QPushButton::clicked, this, &MainHeader::goHome);
    actionsLayout->addWidget(m_home);

    m_unsaved = new PulsingLabel(actions);
    applyRoles(m_unsaved, "unsaved-indicator");
    m_unsaved->setObjectName(QStringLiteral("unsavedIndicator"));
    bindText(m_unsaved, "header.unsavedChanges");
    actionsLayout->addWidget(m_unsaved);

    m_save = new QPushButton(actions);
    m_save->setObjectName(QStringLiteral("saveButton"));
    setRoles(m_save, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    m_save->setCursor(Qt::PointingHandCursor);
    bindText(m_save, "header.save");
    connect(m_save, &QPushButton::clicked, this, [this] { m_workspace.saveProject(); });
    actionsLayout->addWidget(m_save);
    // Ctrl+S (⌘S) presses the button. A shortcut of the button, not a menu
    // item: it only works while the button is shown and enabled.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, m_save);
    saveShortcut->setContext(Qt::WindowShortcut);
    connect(saveShortcut, &QShortcut::activated, m_save, [this] {
        if (m_save->isVisible() && m_save->isEnabled())
            m_save->click();
    });

    layout->addWidget(actions, 0, Qt::AlignVCenter);
}

void MainHeader::goHome() {
    if (m_leaving)
        return;
    if (!m_workspace.isBusy())
        return m_workspace.goToWelcome();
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
        if (!self->m_workspace.state().hasUnsavedChanges)
            self->m_workspace.goToWelcome();
    });
}

void MainHeader::sync() {
    const WorkspaceState& state = m_workspace.state();
    setTextIfDifferent(m_title, panelTitle(state));
    setTextIfDifferent(m_path, state.projectPath ? qs(*state.projectPath) : QString());

    const bool unsaved = state.hasUnsavedChanges;
    setVisibleIfDifferent(m_home, !unsaved);
    setVisibleIfDifferent(m_unsaved, unsaved);
    // It pulses for as long as it is shown, and costs nothing while hidden.
    m_unsaved->setPulsing(unsaved);
    setRolesIfDifferent(m_save, {QStringLiteral("btn"),
                                 unsaved ? QStringLiteral("btn-primary") : QStringLiteral("btn-secondary")});
}

} // namespace norel::ui
