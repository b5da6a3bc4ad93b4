#include "ui/widgets/delete_control.h"

#include "ui/text/fixed_texts.h"
#include "ui/widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norel::ui {

DeleteControl::DeleteControl(bool withQuestion, Names names, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_delete = makeButton(fixedText(text::deleteSymbol), "btn btn-small btn-danger", this);
    m_delete->setObjectName(QString::fromLatin1(names.button));
    layout->addWidget(m_delete);

    connect(m_delete, &QPushButton::clicked, this, &DeleteControl::requested);
    m_withQuestion = withQuestion;
    m_names = names;
}

void DeleteControl::connectAnswers() {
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

void DeleteControl::setConfirmOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    if (m_warning) {
        // The block lies elsewhere in the owner: the control has nothing left to show.
        if (open) {
            m_warning->show();
            hide();
        } else {
            show();
            m_warning->hide();
        }
        return;
    }
    if (open && !m_confirm)
        buildConfirmation();
    // Show before hiding so that the row never collapses to nothing in between.
    if (open) {
        m_confirm->show();
        m_delete->hide();
    } else {
        m_delete->show();
        m_confirm->hide();
    }
}

} // namespace norel::ui
