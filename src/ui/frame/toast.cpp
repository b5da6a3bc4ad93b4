/*
 * A plain-text label that stays hidden until sync gives it a text, then sits kMargin pixels in
 * from its parent's bottom-right corner, raised above its siblings; mouse events pass through it
 * to what lies beneath.
 */
#include "ui/frame/toast.h"

#include "ui/theme/roles.h"
#include "ui/theme/theme.h"

namespace norel::ui {

namespace {
constexpr int kMargin = 24;
}

Toast::Toast(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("toast"));
    setRoles(this, {QStringLiteral("toast")});
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Toast::place() {
    if (!parentWidget())
        return;
    adjustSize();
    const QSize area = parentWidget()->size();
    move(area.width() - width() - kMargin, area.height() - height() - kMargin);
}

void Toast::sync(const std::optional<QString>& text) {
    if (!text) {
        if (!isHidden())
            hide();
        return;
    }
    // Syncing the same text while it is shown does nothing, so repeated syncs do not replay the
    // slide-in.
    const bool appearing = isHidden() || this->text() != *text;
    if (!appearing)
        return;
    setText(*text);
    place();
    show();
    raise();
    slideIn(this);
}

} // namespace norel::ui
