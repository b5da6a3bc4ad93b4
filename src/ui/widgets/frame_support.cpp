/*
 * Reads registry members from unchecked JSON without throwing, falling back to an empty text, id 0
 * or one shared empty array when a level is missing or has the wrong type. The setters touch a
 * widget only when its value differs. retire hides a widget now and deletes it later.
 * ClickableFrame turns a left press and release inside it, or Space and Enter, into clicked.
 */
#include "ui/widgets/frame_support.h"

#include "model/keys.h"
#include "ui/theme/theme.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>

namespace norel::ui::frame {

// Any other member type, such as a number, boolean, array or object, is written out by dump, so 3
// shows as "3" and true as "true".
QString memberText(const Json& object, const char* member) {
    if (!object.is_object())
        return {};
    const auto it = object.find(member);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return qs(it->get<std::string>());
    return qs(it->dump());
}

ZoneId entryId(const Json& entry) {
    if (!entry.is_object())
        return 0;
    const auto it = entry.find(key::id);
    if (it == entry.end())
        return 0;
    if (it->is_number_integer())
        return it->get<ZoneId>();
    // A float id goes through static_cast, so for an integer ZoneId the fraction is dropped and
    // 7.9 becomes 7.
    if (it->is_number_float())
        return static_cast<ZoneId>(it->get<double>());
    return 0;
}

const Json& registryEntries(const WorkspaceState& state) {
    // A function-local static, so the reference handed back outlives the call and is built only
    // once.
    static const Json empty = Json::array();
    if (!state.zonesConfig || !state.zonesConfig->is_object())
        return empty;
    const auto it = state.zonesConfig->find(key::zones);
    if (it == state.zonesConfig->end() || !it->is_array())
        return empty;
    return *it;
}

void setTextIfDifferent(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

void setTextIfDifferent(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

void setTextIfDifferent(QAbstractButton* button, const QString& text) {
    if (button->text() != text)
        button->setText(text);
}

void setPlaceholderIfDifferent(QLineEdit* field, const QString& text) {
    if (field->placeholderText() != text)
        field->setPlaceholderText(text);
}

void setToolTipIfDifferent(QWidget* widget, const QString& text) {
    if (widget->toolTip() != text)
        widget->setToolTip(text);
}

void setVisibleIfDifferent(QWidget* widget, bool visible) {
    // isHidden() is the widget's own flag, whatever its parents show.
    if (widget->isHidden() == visible)
        widget->setVisible(visible);
}

void setRolesIfDifferent(QWidget* widget, const QStringList& roles) {
    if (widget->property("role").toStringList() != roles)
        setRoles(widget, roles);
}

void setRole(QWidget* widget, const QString& role, bool on) {
    if (hasRole(widget, role) == on)
        return;
    if (on)
        addRole(widget, role);
    else
        removeRole(widget, role);
}

QLabel* makeLabel(const QString& text, const QStringList& roles, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!roles.isEmpty())
        setRoles(label, roles);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void retire(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void retireLayoutItems(QLayout* layout) {
    // takeAt(0) removes the first item each pass, and the loop ends when it returns null on an
    // empty layout; a spacer has neither widget nor layout and is only deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        if (QLayout* inner = item->layout())
            retireLayoutItems(inner);
        // For a nested layout the item is that layout itself, so this frees it once it has been
        // emptied.
        delete item;
    }
}

} // namespace norel::ui::frame

namespace norel::ui {

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ClickableFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only a left press made here arms the release; other buttons go to QFrame.
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // Releasing outside the frame cancels: pressed at (5,5) and released at (-3,5) clears the
        // press and emits nothing.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace norel::ui
