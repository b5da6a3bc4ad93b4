/*
 * Builds the labelled join-number input and keeps its warning state in step with the document.
 * setValue passes the formatted number to the field through showStored. setConflict stores a
 * tooltip as the field's advice. Both end in setWarning, the one place that toggles the warning
 * role, creates the marker and reserves room for it. placeMarker, run from setWarning and on each
 * field resize, keeps the marker at the right edge.
 */
#include "ui/widgets/join_number_input.h"

#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/emoji_label.h"
#include "ui/widgets/panel_data.h"
#include "ui/widgets/widget_helpers.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace norel::ui {

namespace {
const QString& warningRole() {
    static const QString role = QStringLiteral("warning");
    return role;
}

} // namespace

JoinNumberInput::JoinNumberInput(const QString& label, Options options, QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, options.compact ? "crestron-input-group compact" : "crestron-input-group");
    auto* layout = new QVBoxLayout(this);

    m_label = makeLabel(label, "crestron-label", this);
    m_label->setObjectName(QStringLiteral("label"));
    layout->addWidget(m_label);

    m_field = new NumberField(this);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setPlaceholderText(QStringLiteral("ID"));
    m_field->setMinimum(0);
    applyRoles(m_field, "form-input form-input-small");
    layout->addWidget(m_field);

    // Only whether a marker may be made; the marker itself waits for the first missing value.
    m_hasMarker = options.marker;

    connect(m_field, &NumberField::numberEdited, this,
            [this](const QString& text) { emit valueEdited(joinValueFromText(toStdString(text))); });
}

void JoinNumberInput::setLabel(const QString& text) {
    setTextIfDifferent(m_label, text);
}

void JoinNumberInput::setValue(const Json& value) {
    // A null value counts as missing: setValue(null) warns, setValue(12) does not.
    setValue(value, value.is_null());
}

void JoinNumberInput::setValue(const Json& value, bool warning) {
    m_field->showStored(numberText(value), fieldShowsNumber(m_field->text(), value));
    setWarning(warning);
}

void JoinNumberInput::setConflict(const QString& text) {
    if (text == m_field->advice())
        return;
    m_field->setAdvice(text);
    // Re-run with the stored missing flag, so a conflict alone turns the style on or off without
    // touching the marker.
    setWarning(m_missing);
}

void JoinNumberInput::setWarning(bool missing) {
    // Either cause shows the style: missing false with a non-empty advice still gives on = true.
    const bool on = missing || !m_field->advice().isEmpty();
    if (m_warning != on) {
        m_warning = on;
        setRole(m_field, warningRole(), on);
    }
    // Stops when the missing flag is unchanged and the marker exists or is not needed; a missing
    // value seen before any marker exists goes on so one can be made.
    if (m_missing == missing && (m_marker || !missing))
        return;
    m_missing = missing;
    if (missing && m_hasMarker && !m_marker) {
        // Made the first time it shows: a panel of many inputs stays light.
        // Drawn from a picture made once for every marker.
        m_marker = new EmojiLabel(toQString("⚠️"), m_field);
        m_marker->setTextFormat(Qt::PlainText);
        applyRoles(m_marker, "input-warning");
        m_marker->setObjectName(QStringLiteral("marker"));
        m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Installed once, with the marker, so each later resize of the field moves it.
        m_field->installEventFilter(this);
    }
    if (m_marker) {
        m_marker->setVisible(missing);
        // Keep typed text clear of the marker.
        m_field->setTextMargins(0, 0, missing ? m_marker->sizeHint().width() + 4 : 0, 0);
        placeMarker();
    }
}

bool JoinNumberInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::Resize)
        placeMarker();
    // The event is passed on, so the field still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void JoinNumberInput::placeMarker() {
    if (!m_marker)
        return;
    // A field of 120 by 30 and a marker of 16 by 16 give x = 96 and y = 7.
    const QSize size = m_marker->sizeHint();
    // 8 px from the right edge, centred on the field's height.
    m_marker->setGeometry(m_field->width() - 8 - size.width(), (m_field->height() - size.height()) / 2,
                          size.width(), size.height());
}

} // namespace norel::ui
