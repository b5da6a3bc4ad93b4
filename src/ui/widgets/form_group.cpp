#include "ui/widgets/form_group.h"

#include "ui/theme/roles.h"
#include "ui/widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace norel::ui {

FormGroup::FormGroup(QWidget* parent, bool withHint) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, "form-group");
    auto* layout = new QVBoxLayout(this);
    // A long label wraps rather than widen its card.
    m_label = makeWrappingLabel({}, "form-label", this);
    m_label->setObjectName(QStringLiteral("label"));
    if (!withHint) {
        layout->addWidget(m_label);
        return;
    }
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    labelRow->addWidget(m_label);
    // Part of the label, so in capitals like it (its own size and weight).
    m_hint = makeWrappingLabel({}, "label-hint", this);
    labelRow->addWidget(m_hint);
    labelRow->addStretch(1);
    layout->addLayout(labelRow);
}

void FormGroup::setField(QWidget* field) {
    layout()->addWidget(field);
}

} // namespace norel::ui
