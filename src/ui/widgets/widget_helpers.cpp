/*
 * Shared widget helpers: cached text widths, setters that act only on change, catalogue keys kept
 * on widgets as dynamic properties, makers, deferred scrolling, and deferred deletion. bindText,
 * bindPlaceholder and bindToolTip store a key and apply it at once. retranslate later reads every
 * stored key in a subtree and sets the texts again. scrollIntoView waits a few event-loop turns
 * for a new widget to show, then adjusts each enclosing scroll area. retire hides a widget, takes
 * it out of its layout and its name lookups, and leaves its deletion to the event loop.
 */
#include "ui/widgets/widget_helpers.h"

#include "ui/text/text_catalogue.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/eliding_button.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/wrapping_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {
// These property names are written by the bind functions and read back by retranslateOne. A
// property that was never set reads as an invalid QVariant, meaning nothing is bound.
constexpr char textKeyProperty[] = "norelTextKey";
constexpr char textPrefixProperty[] = "norelTextPrefix";
constexpr char placeholderKeyProperty[] = "norelPlaceholderKey";
constexpr char toolTipKeyProperty[] = "norelToolTipKey";

// Only labels and buttons receive a bound text; a key bound to any other widget kind changes
// nothing.
void applyText(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        setTextIfDifferent(label, text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        setTextIfDifferent(button, text);
}

void retranslateOne(QWidget* widget) {
    const QVariant key = widget->property(textKeyProperty);
    // bindText always stores the prefix along with the key, so a stored prefix, empty or not, is
    // always present here.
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

qreal textAdvance(const QFont& font, const QString& text) {
    // The whole list of families is part of the key: the same first family
    // with other fallbacks draws emoji from another font.
    static QHash<QString, qreal> widths;
    // Control characters separate the font key, the family list and the text, so different splits
    // of the same characters cannot produce the same key.
    const QString key = font.key() + QChar(0x1f) + font.families().join(QChar(0x1e)) + QChar(0x1f) + text;
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return *found;
    // When the cache reaches 4096 entries it is emptied all at once instead of evicting single
    // entries; this bounds memory at the cost of measuring again.
    if (widths.size() >= 4096)
        widths.clear();
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(key, width);
    return width;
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

void bindText(QWidget* widget, const char* key, const QString& prefix) {
    // The key's bytes are copied into a QByteArray, so the caller's string need not outlive the
    // call. The text is applied immediately, not only at the next retranslate.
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

void retranslate(QWidget* root) {
    retranslateOne(root);
    // findChildren searches recursively, so every descendant with a bound key is updated, not only
    // direct children.
    for (QWidget* child : root->findChildren<QWidget*>())
        retranslateOne(child);
}

QFrame* makeBox(const char* roles, QWidget* parent) {
    auto* box = new QFrame(parent);
    // A plain QFrame paints a style-sheet background only with this attribute.
    box->setAttribute(Qt::WA_StyledBackground);
    applyRoles(box, roles);
    return box;
}

QLabel* makeLabel(const QString& text, const char* roles, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    applyRoles(label, roles);
    return label;
}

QLabel* makeElidingLabel(const QString& text, const char* roles, QWidget* parent) {
    auto* label = new ElidingLabel(parent);
    label->setText(text);
    applyRoles(label, roles);
    return label;
}

QLabel* makeWrappingLabel(const QString& text, const char* roles, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setText(text);
    applyRoles(label, roles);
    return label;
}

QPushButton* makeButton(const QString& text, const char* roles, QWidget* parent) {
    auto* button = new ElidingButton(parent);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    // Without this, the button can become a dialog's default button when it takes the focus and
    // catch the Return key.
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

QFrame* makeEmptyCard(const char* textKey, QWidget* parent) {
    QFrame* card = makeBox("card", parent);
    card->setObjectName(QStringLiteral("emptyCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(8);
    QLabel* text = makeWrappingLabel({}, "text-muted text-center", card);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignCenter);
    // The card's text comes only from the catalogue key, so retranslate keeps it current.
    bindText(text, textKey);
    layout->addWidget(text);
    return card;
}

namespace {
// `turns` is how many more event-loop turns may pass while the target is still hidden; after the
// last one the request is dropped. The QPointer check covers a target destroyed while waiting.
void scrollIntoViewLater(QPointer<QWidget> target, int turns) {
    QTimer::singleShot(0, target, [target, turns] {
        if (!target)
            return;
        // A widget just added to a shown parent shows a turn later.
        if (!target->isVisible()) {
            if (turns > 1)
                scrollIntoViewLater(target, turns - 1);
            return;
        }
        // The loop continues after each area, so nested scroll areas are each adjusted, the inner
        // ones first.
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(target))
                continue;
            // Every pending layout first, the area's own fitting of its
            // widget's height included: the scroll bar's range follows it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            constexpr int margin = 16;
            const int top = target->mapTo(area->widget(), QPoint(0, 0)).y();
            // A scrolled content widget sits at a negative y, so its negation is the content
            // offset at the view's top.
            const int shown = -area->widget()->y();
            const int viewHeight = area->viewport()->height();
            if (top >= shown && top + target->height() <= shown + viewHeight)
                continue; // already whole in view
            // For example, with viewHeight 300 and target height 280, 280 + 32 > 300, so the value
            // becomes top minus clamp(10, 0, 16), which is top - 10.
            if (target->height() + 2 * margin > viewHeight)
                // Taller than the view: its top comes near the view's top.
                area->verticalScrollBar()->setValue(
                    top - std::clamp((viewHeight - target->height()) / 2, 0, margin));
            else if (top < shown)
                area->verticalScrollBar()->setValue(top - margin);
            else
                // (Not ensureWidgetVisible, which brings a focused field's
                // cursor into view rather than the whole field.)
                area->verticalScrollBar()->setValue(top + target->height() + margin - viewHeight);
        }
    });
}
} // namespace

void scrollIntoView(QWidget* widget) {
    // A null widget is ignored; otherwise up to three turns are allowed for it to become visible.
    if (widget)
        scrollIntoViewLater(widget, 3);
}

void retire(QWidget* widget) {
    if (!widget)
        return;
    // Hiding first makes it vanish now. Removing it from the parent's layout stops the layout from
    // reserving space for it until deletion.
    widget->hide();
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    // Out of every lookup by name at once. It keeps its parent until it is
    // deleted: a change of parent polishes the whole subtree again and walks
    // the window's focus chain, seconds for a panel of hundreds of cards.
    widget->setObjectName(QString());
    // The search is recursive, so no descendant can still be found by name while it waits for
    // deletion.
    for (QObject* child : widget->findChildren<QObject*>())
        child->setObjectName(QString());
    widget->deleteLater();
}

void retireLayoutItems(QLayout* layout) {
    // takeAt(0) until it returns null empties the layout. Each item is deleted only after its
    // widget has been retired and any nested layout emptied the same way.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        if (QLayout* inner = item->layout())
            retireLayoutItems(inner);
        delete item;
    }
}

void moveFocusBeforeRemoval(QWidget* leaving, QWidget* safe) {
    QWidget* focus = QApplication::focusWidget();
    // Nothing happens unless the focused widget is `leaving` itself or lies inside it.
    if (!leaving || !focus || (focus != leaving && !leaving->isAncestorOf(focus)))
        return;
    // A hidden `safe` cannot usefully take the focus, so in that case the focus is cleared
    // instead.
    if (safe && safe->isVisible())
        safe->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

} // namespace norel::ui
