/*
 * Builds the card for one device: a header row with an eliding title and, when deletable, a
 * DeleteControl; a body widget that owners fill with fields; and two parts made only when first
 * needed, the not-editable notice and the issue block. setRecordEditable acts on the line edits,
 * check boxes and combo boxes in the body at the time of the call. setIssues disables the card's
 * layouts around applyIssues, so that showing and hiding lines does not lay the card out at each
 * step. applyIssues reuses a growing pool of issue lines, setting only texts that changed and
 * hiding lines left over.
 */
#include "ui/widgets/device_card.h"

#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/widgets/delete_control.h"
#include "ui/widgets/widget_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace norel::ui {

// The issue's field comes first, then its message: field "name" with message "is empty" gives "⚠️
// name: is empty".
QString issueLineText(const ValidationIssue& issue) {
    return toQString("⚠️ ") + toQString(issue.field) + QStringLiteral(": ") + toQString(issue.message);
}

DeviceCard::DeviceCard(bool deletable, QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, "card");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    applyRoles(header, "card-header");
    auto* headerLayout = new QHBoxLayout(header);
    m_title = makeElidingLabel({}, "card-title", header);
    m_title->setObjectName(QStringLiteral("title"));
    headerLayout->addWidget(m_title, 1);
    if (deletable) {
        // With the question on and the default names, the confirmation row reads
        // common.deleteConfirm before its yes and no.
        m_delete = new DeleteControl(true, {}, header);
        headerLayout->addWidget(m_delete, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(header);

    m_bodyBox = new QWidget(this);
    applyRoles(m_bodyBox, "device-form");
    m_body = new QVBoxLayout(m_bodyBox);
    layout->addWidget(m_bodyBox);
}

void DeviceCard::setTitle(const QString& title) {
    setTextIfDifferent(m_title, title);
}

void DeviceCard::setConfirmOpen(bool open) {
    // A card made with deletable false has no control, and then opening or closing does nothing.
    if (m_delete)
        m_delete->setConfirmOpen(open);
}

void DeviceCard::setRecordEditable(bool editable) {
    // Returning early skips the walk over every field of the body when nothing changes.
    if (m_editable == editable)
        return;
    m_editable = editable;
    // The notice is made on the first call that turns editing off, and is only shown or hidden
    // after that.
    if (!editable && !m_notEditable) {
        m_notEditable = makeWrappingLabel({}, "form-error", this);
        m_notEditable->setObjectName(QStringLiteral("notEditable"));
        bindText(m_notEditable, "common.recordNotEditable");
        // Under the header.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_notEditable);
    }
    if (m_notEditable)
        m_notEditable->setVisible(!editable);
    const QString readOnlyRole = QStringLiteral("form-input-readonly");
    // Only the fields present in the body now are changed; fields added later keep their own
    // state.
    for (QLineEdit* field : m_bodyBox->findChildren<QLineEdit*>()) {
        field->setReadOnly(!editable);
        // The read-only role is set or cleared together with the read-only flag, so the style
        // follows the state.
        setRole(field, readOnlyRole, !editable);
    }
    for (QCheckBox* box : m_bodyBox->findChildren<QCheckBox*>())
        box->setEnabled(editable);
    for (QComboBox* box : m_bodyBox->findChildren<QComboBox*>())
        box->setEnabled(editable);
}

void DeviceCard::setIssues(const CardIssues& issues) {
    // Showing a child makes Qt lay out the parent there and then; the card is
    // laid out once instead, with the rest of the window, when the event loop
    // comes round.
    QLayout* cardLayout = layout();
    // The layout's earlier state is restored rather than forced on, so a card whose layout was
    // already disabled stays that way.
    const bool layoutWasEnabled = cardLayout->isEnabled();
    cardLayout->setEnabled(false);
    if (m_issueLayout)
        m_issueLayout->setEnabled(false);
    applyIssues(issues);
    if (m_issueLayout)
        m_issueLayout->setEnabled(true);
    cardLayout->setEnabled(layoutWasEnabled);
    // update() posts a layout request for later instead of laying the card out now.
    cardLayout->update();
}

void DeviceCard::applyIssues(const CardIssues& issues) {
    const bool has = !issues.empty();
    // The block is appended at the end of the card's layout, after the body and after any notice,
    // which goes in at index 1.
    if (has && !m_issueBlock) {
        // Made the first time the card has issues; its box (12 above a line,
        // 12 inside it) comes from its role.
        m_issueBlock = makeBox("card-errors", this);
        m_issueBlock->setObjectName(QStringLiteral("issues"));
        m_issueLayout = new QVBoxLayout(m_issueBlock);
        m_issueLayout->setSpacing(4);
        layout()->addWidget(m_issueBlock);
        // It starts hidden so that its visibility is set only by the check below, which shows it
        // at once because has is true and m_hasIssues is still false.
        m_issueBlock->hide();
    }
    // Role and visibility change only on a change of state. With no issues and no block yet, both
    // sides are false, so the missing block is never touched.
    if (has != m_hasIssues) {
        m_hasIssues = has;
        setRole(this, QStringLiteral("card-has-error"), has);
        m_issueBlock->setVisible(has);
    }
    while (m_issueLines.size() < issues.size()) {
        QLabel* line = makeWrappingLabel({}, "error-text", m_issueBlock);
        // Lines are named by their index: "issue0", "issue1", and so on.
        line->setObjectName(QStringLiteral("issue%1").arg(m_issueLines.size()));
        m_issueLayout->addWidget(line);
        m_issueLines.push_back(line);
    }
    for (std::size_t i = 0; i < m_issueLines.size(); ++i) {
        QLabel* line = m_issueLines[i];
        if (i < issues.size()) {
            // Each entry of issues is dereferenced to reach its ValidationIssue.
            setTextIfDifferent(line, issueLineText(*issues[i]));
            if (line->isHidden())
                line->show();
        } else if (!line->isHidden()) {
            line->hide();
        }
    }
}

} // namespace norel::ui
