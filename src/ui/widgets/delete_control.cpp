#include "ui/widgets/delete_control.h"

#include "ui/text/fixed_texts.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/widget_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace norel::ui {

DeleteControl::DeleteControl(bool withQuestion, Names names, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_delete = makeButton(toQString(text::deleteSymbol), "btn btn-small btn-danger", this);
    m_delete->setObjectName(QString::fromLatin1(names.button));
    layout->addWidget(m_delete);

    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The confirmation that this press opens takes the focus.
        m_focusOnOpen = true;
        emit requested();
        m_focusOnOpen = false;
    });
    m_withQuestion = withQuestion;
    m_names = names;
}

void DeleteControl::connectAnswers() {
    // Escape pressed anywhere in the confirmation answers no.
    (m_warning ? static_cast<QWidget*>(m_warning) : m_confirm)->installEventFilter(this);
    connect(m_yes, &QPushButton::clicked, this, &DeleteControl::confirmed);
    connect(m_no, &QPushButton::clicked, this, &DeleteControl::cancelled);
}

void DeleteControl::buildConfirmation() {
    // Built the first time it opens: most cards never need it.
    m_confirm = new QWidget(this);
    m_confirm->setObjectName(QStringLiteral("deleteConfirm"));
    applyRoles(m_confirm, "delete-confirm");
    auto* row = new QHBoxLayout(m_confirm);
    if (m_withQuestion) {
        QLabel* question = makeLabel({}, "delete-confirm-text", m_confirm);
        question->setObjectName(QStringLiteral("confirmText"));
        bindText(question, "common.deleteConfirm");
        row->addWidget(question);
    }
    m_yes = makeButton({}, "btn btn-small btn-danger", m_confirm);
    m_yes->setObjectName(QString::fromLatin1(m_names.yes));
    bindText(m_yes, "common.yes");
    m_no = makeButton({}, "btn btn-small btn-secondary", m_confirm);
    m_no->setObjectName(QString::fromLatin1(m_names.no));
    bindText(m_no, "common.no");
    row->addWidget(m_yes);
    row->addWidget(m_no);
    layout()->addWidget(m_confirm);
    connectAnswers();
}

QFrame* DeleteControl::makeWarningBlock(WarningTexts texts, QWidget* parent) {
    m_warning = new QFrame(parent);
    m_warning->setObjectName(QStringLiteral("deleteWarning"));
    applyRoles(m_warning, "delete-warning");
    auto* layout = new QVBoxLayout(m_warning);
    layout->setSpacing(0);
    QLabel* title = makeLabel({}, "delete-warning-title", m_warning);
    title->setObjectName(QStringLiteral("deleteWarningTitle"));
    bindText(title, texts.title);
    m_warningText = makeLabel({}, "delete-warning-text", m_warning);
    m_warningText->setObjectName(QStringLiteral("deleteWarningText"));
    m_warningText->setTextFormat(Qt::RichText);
    m_warningText->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(m_warningText);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    m_no = makeButton({}, "btn btn-secondary", m_warning);
    m_no->setObjectName(QString::fromLatin1(m_names.no));
    bindText(m_no, texts.no);
    m_yes = makeButton({}, "btn btn-danger", m_warning);
    m_yes->setObjectName(QString::fromLatin1(m_names.yes));
    bindText(m_yes, texts.yes);
    actions->addWidget(m_no);
    actions->addWidget(m_yes);
    layout->addLayout(actions);
    m_warning->hide();
    connectAnswers();
    return m_warning;
}

bool DeleteControl::eventFilter(QObject* watched, QEvent* event) {
    // The focused answer ignores Escape, which then reaches the confirmation.
    if (event->type() == QEvent::KeyPress && m_open && (watched == m_confirm || watched == m_warning)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            emit cancelled();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DeleteControl::focusInConfirmation() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    const QWidget* confirmation = m_warning ? m_warning : m_confirm;
    return confirmation && (focus == confirmation || confirmation->isAncestorOf(focus));
}

void DeleteControl::setConfirmOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    // Focus never falls from a hidden button to the next field, where a stray
    // key would edit data: an opened confirmation gives it to its "no", a
    // closed one back to the delete button.
    const bool focusToNo = open && (m_focusOnOpen || m_delete->hasFocus());
    const bool focusToButton = !open && focusInConfirmation();
    if (open && !m_warning && !m_confirm)
        buildConfirmation();
    QWidget* confirmation = m_warning ? static_cast<QWidget*>(m_warning) : m_confirm;
    // The block lies elsewhere in the owner: while it shows, the control has nothing left to show.
    QWidget* button = m_warning ? static_cast<QWidget*>(this) : m_delete;
    // Show before hiding so that the row never collapses to nothing in between.
    if (open) {
        confirmation->show();
        if (focusToNo) {
            m_no->setFocus(Qt::OtherFocusReason);
            scrollIntoView(confirmation);
        }
        button->hide();
    } else {
        button->show();
        if (focusToButton)
            m_delete->setFocus(Qt::OtherFocusReason);
        confirmation->hide();
    }
}

} // namespace norel::ui
