/*
 * Builds the small widgets the panels share and the helpers that keep redraws cheap. Style roles
 * live in a "role" property. On widgets not yet polished, that property is written directly; on
 * polished ones it goes through setRoles, addRole and removeRole. Shown text and check state are
 * written only when they differ. Catalogue text is bound by keeping keys as dynamic properties on
 * the widget, so retranslate can walk a widget tree and look each key up again with t() after a
 * change of language. NumberField steps its integer with Up and Down. DeleteControl swaps its
 * trash button for a yes/no row that is built on first open. LinkLabel reacts to clicks and keys
 * like a link.
 */
#include "ui/widgets/panel_widgets.h"

#include "ui/widgets/crestron_grid_layout.h"
#include "ui/widgets/panel_data.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <limits>

namespace norel::ui {

namespace {
// These are the dynamic property names under which the bind functions store a widget's keys and
// prefix. A property that was never set reads back as an invalid QVariant, which is how
// retranslateOne skips unbound widgets.
constexpr char textKeyProperty[] = "norelTextKey";
constexpr char textPrefixProperty[] = "norelTextPrefix";
constexpr char placeholderKeyProperty[] = "norelPlaceholderKey";
constexpr char toolTipKeyProperty[] = "norelToolTipKey";

// Only labels and buttons take bound text; any other widget with a text key is left as it is.
void applyText(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        setTextIfDifferent(label, text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        setTextIfDifferent(button, text);
}

void retranslateOne(QWidget* widget) {
    const QVariant key = widget->property(textKeyProperty);
    if (key.isValid())
        applyText(widget, widget->property(textPrefixProperty).toString() + t(key.toByteArray().constData()));
    const QVariant placeholder = widget->property(placeholderKeyProperty);
    if (placeholder.isValid())
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->setPlaceholderText(t(placeholder.toByteArray().constData()));
    const QVariant tip = widget->property(toolTipKeyProperty);
    if (tip.isValid())
        widget->setToolTip(t(tip.toByteArray().constData()));
}
} // namespace

void applyRoles(QWidget* widget, const char* roles) {
    // SkipEmptyParts means repeated or trailing spaces add no empty role: "btn  btn-small " gives
    // two roles.
    const QStringList list = QString::fromLatin1(roles).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A widget that has never been polished takes its look when it is first
    // shown: giving it its roles now costs nothing, where re-polishing each
    // new widget of a large panel would cost seconds.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // This replaces the whole role list rather than adding to it.
        widget->setProperty("role", list);
        return;
    }
    setRoles(widget, list);
}

void setRoleIf(QWidget* widget, const QString& role, bool on) {
    if (hasRole(widget, role) == on)
        return;
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // Not drawn yet: its first polish will see the role.
        QStringList roles = widget->property("role").toStringList();
        // The new role is appended without a check for duplicates; the hasRole test above returns
        // early when the role is already there.
        if (on)
            roles.append(role);
        else
            roles.removeAll(role);
        widget->setProperty("role", roles);
        return;
    }
    if (on)
        addRole(widget, role);
    else
        removeRole(widget, role);
}

void setTextIfDifferent(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}
void setTextIfDifferent(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}
void setTextIfDifferent(QAbstractButton* button, const QString& text) {
    if (button->text() != text)
        button->setText(text);
}
void setCheckedIfDifferent(QAbstractButton* box, bool checked) {
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

// Storing the key replaces any earlier binding, and the text is applied at once so the widget
// never waits for a retranslate to show it.
void bindText(QWidget* widget, const char* key, const QString& prefix) {
    widget->setProperty(textKeyProperty, QByteArray(key));
    widget->setProperty(textPrefixProperty, prefix);
    retranslateOne(widget);
}

void bindPlaceholder(QLineEdit* field, const char* key) {
    field->setProperty(placeholderKeyProperty, QByteArray(key));
    retranslateOne(field);
}

void bindToolTip(QWidget* widget, const char* key) {
    widget->setProperty(toolTipKeyProperty, QByteArray(key));
    retranslateOne(widget);
}

// findChildren searches recursively, so every descendant is visited, not just direct children;
// widgets without keys are left unchanged.
void retranslate(QWidget* root) {
    retranslateOne(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        retranslateOne(child);
}

// Text made this way is not bound, so retranslate never changes it.
QString fixedText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QFrame* makeBox(const char* roles, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setAttribute(Qt::WA_StyledBackground);
    applyRoles(box, roles);
    return box;
}

QLabel* makeLabel(const QString& text, const char* roles, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps document content from being read as rich text, so a name holding markup
    // shows literally.
    label->setTextFormat(Qt::PlainText);
    applyRoles(label, roles);
    return label;
}

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// The height is recomputed only when the width, text or font changed since the last call; the
// members are mutable because this override is const. m_width starts at -1, so the first call
// always computes. A second call at the same width with the same text and font returns the stored
// height.
int WrappingLabel::heightForWidth(int width) const {
    if (width != m_width || text() != m_text || font() != m_font) {
        m_height = QLabel::heightForWidth(width);
        m_width = width;
        m_text = text();
        m_font = font();
    }
    return m_height;
}

QLabel* makeWrappingLabel(const QString& text, const char* roles, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setText(text);
    applyRoles(label, roles);
    return label;
}

QPushButton* makeButton(const QString& text, const char* roles, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Without auto-default, Enter in a nearby field inside a dialog does not press this button.
    button->setAutoDefault(false);
    applyRoles(button, roles);
    return button;
}

QLineEdit* makeTextField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    applyRoles(field, "form-input");
    return field;
}

FormGroup::FormGroup(QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, "form-group");
    auto* layout = new QVBoxLayout(this);
    // The label starts empty; owners set it afterwards through label(), for example with bindText.
    m_label = makeLabel({}, "form-label", this);
    m_label->setObjectName(QStringLiteral("label"));
    layout->addWidget(m_label);
}

void FormGroup::setField(QWidget* field) {
    // layout() is the QVBoxLayout made in the constructor, so each field goes below the label;
    // calling this twice stacks both fields.
    layout()->addWidget(field);
}

CommandsSection::CommandsSection(const QString& title, QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, "commands-section");
    auto* layout = new QVBoxLayout(this);
    // The title's own box puts 12 px between it and the grid.
    layout->setSpacing(0);
    QLabel* label = makeLabel(title, "section-title", this);
    label->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(label);
    m_gridWidget = new QWidget(this);
    applyRoles(m_gridWidget, "crestron-grid");
    m_grid = new CrestronGridLayout({140, 0, 12, true}, m_gridWidget);
    layout->addWidget(m_gridWidget);
}

void CommandsSection::addInput(QWidget* input) {
    m_grid->addWidget(input);
}

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void NumberField::stepBy(int steps) {
    // Text with no readable integer, or one out of range, steps from 0: "abc" with Up becomes "1",
    // and "1.9" with Up becomes "2".
    const std::int64_t current = readLeadingInteger(text().toStdString()).value_or(0);
    std::int64_t next = current;
    // At the int64 maximum, Up leaves the value unchanged instead of overflowing; the check below
    // does the same for Down at the minimum.
    if (steps > 0 && current <= std::numeric_limits<std::int64_t>::max() - steps)
        next = current + steps;
    if (steps < 0 && current >= std::numeric_limits<std::int64_t>::min() - steps)
        next = current + steps;
    // Only a lower bound exists. With minimum 0 and text "0", Down computes -1, which is raised to
    // 0; the replacement equals the text, so nothing is edited.
    if (m_minimum && next < *m_minimum)
        next = *m_minimum;
    const QString replacement = QString::number(next);
    // Returning here keeps a no-op step out of the undo history and emits no textEdited.
    if (replacement == text())
        return;
    // insert() keeps the step in the undo history and reports it as an edit.
    selectAll();
    insert(replacement);
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // Only a bare arrow steps; with any modifier held, the key goes on to QLineEdit.
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier) {
        stepBy(1);
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        stepBy(-1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QString numberText(const Json& value) {
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return QString::number(d, 'g', 17);
    }
    return {};
}

bool fieldShowsNumber(const QString& text, const Json& value) {
    if (text == numberText(value))
        return true;
    const auto typed = readLeadingInteger(text.toStdString());
    if (value.is_null())
        return !typed;
    if (!typed)
        return false;
    if (value.is_number_unsigned())
        return *typed >= 0 && std::uint64_t(*typed) == value.get<std::uint64_t>();
    if (value.is_number_integer())
        return *typed == value.get<std::int64_t>();
    return false;
}

DeleteControl::DeleteControl(bool withQuestion, Names names, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_delete = makeButton(fixedText("🗑️"), "btn btn-small btn-danger", this);
    m_delete->setObjectName(QString::fromLatin1(names.button));
    layout->addWidget(m_delete);

    // The trash button only calls onRequest. The control never opens its confirmation by itself;
    // the owner decides and calls setConfirmOpen.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (onRequest)
            onRequest();
    });
    // Both are kept for buildConfirmation, which runs only when the confirmation first opens.
    m_withQuestion = withQuestion;
    m_names = names;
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
        // Bound rather than set, so the question follows a change of language.
        bindText(question, "common.deleteConfirm");
        row->addWidget(question);
    }
    QPushButton* yes = makeButton({}, "btn btn-small btn-danger", m_confirm);
    yes->setObjectName(QString::fromLatin1(m_names.yes));
    bindText(yes, "common.yes");
    QPushButton* no = makeButton({}, "btn btn-small btn-secondary", m_confirm);
    no->setObjectName(QString::fromLatin1(m_names.no));
    bindText(no, "common.no");
    row->addWidget(yes);
    row->addWidget(no);
    // The row joins the same horizontal layout as the trash button, so the two take turns in one
    // place.
    layout()->addWidget(m_confirm);
    connect(yes, &QPushButton::clicked, this, [this] {
        if (onConfirm)
            onConfirm();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
}

void DeleteControl::setConfirmOpen(bool open) {
    // Because equal states return early and m_open starts false, the close branch below is reached
    // only after an open has built m_confirm.
    if (m_open == open)
        return;
    m_open = open;
    // m_confirm stays non-null once built, so the row is made at most once.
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

QFrame* makeEmptyCard(const char* textKey, QWidget* parent) {
    QFrame* card = makeBox("card", parent);
    card->setObjectName(QStringLiteral("emptyCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(8);
    QLabel* text = makeWrappingLabel({}, "text-muted text-center", card);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignCenter);
    // Bound so the empty text follows retranslate.
    bindText(text, textKey);
    layout->addWidget(text);
    return card;
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // With a Maximum horizontal policy, the label does not grow beyond its text, so the clickable
    // area stays close to the words.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The accent colour; the style sheet's roles do not reach a link inside a hint.
    setStyleSheet(QStringLiteral("color: %1;").arg(tokenValue("accent-blue")));
}

void LinkLabel::setUnderline(bool on) {
    QFont f = font();
    // This skips setFont, and the relayout it causes, when the underline is already as asked.
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The link activates only for a left-button release inside the label, so pressing and then
    // dragging off cancels it.
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onActivated)
        onActivated();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // These keys are taken only when onActivated is set; otherwise they go on to QLabel.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        onActivated) {
        onActivated();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace norel::ui
