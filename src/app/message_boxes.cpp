/*
 * Builds the About box and the unsaved-changes question in the catalogue's language, both
 * window-modal, and gives each the app's look through themeMessageBox. The About box is only
 * opened and deletes itself when closed. The question runs its own event loop and maps the clicked
 * button to a CloseAnswer.
 */
#include "app/message_boxes.h"

#include "model/product.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace norel::app {

void themeMessageBox(QMessageBox& box, QWidget* window) {
    // With no window, the application's icon is used.
    QIcon icon = window ? window->windowIcon() : QApplication::windowIcon();
    if (icon.isNull()) // before the window's icon is set, after the first paint
        icon = QIcon(QString::fromLatin1(ui::kIcon128Resource));
    box.setIconPixmap(icon.pixmap(64, 64));
    for (QAbstractButton* button : box.buttons()) {
        // The default button, or any button with the accept role, is drawn as primary: Ok in the
        // About box and Save in the question.
        const bool main = button == box.defaultButton() || box.buttonRole(button) == QMessageBox::AcceptRole;
        ui::setRoles(button, {QStringLiteral("btn"),
                              main ? QStringLiteral("btn-primary") : QStringLiteral("btn-secondary")});
        button->setCursor(Qt::PointingHandCursor);
    }
}

void showAboutBox(QWidget* window) {
    auto* box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(ui::t("about.title"));
    // Plain text, so the product name and translated strings show literally rather than as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ui::toQString(product::name));
    box->setInformativeText(ui::t("about.version", {{"version", ui::toQString(product::version)}}));
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    themeMessageBox(*box, window);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

CloseAnswer askToSaveBeforeClosing(QWidget* window) {
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("closeQuestion"));
    box.setWindowTitle(ui::toQString(product::name));
    box.setTextFormat(Qt::PlainText);
    box.setText(ui::t("closeQuestion.text"));
    box.setInformativeText(ui::t("closeQuestion.detail"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The standard buttons are relabelled from the catalogue only after setStandardButtons has
    // created them.
    box.button(QMessageBox::Save)->setText(ui::t("closeQuestion.save"));
    box.button(QMessageBox::Discard)->setText(ui::t("closeQuestion.discard"));
    box.button(QMessageBox::Cancel)->setText(ui::t("closeQuestion.cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    themeMessageBox(box, window);
    box.setWindowModality(Qt::WindowModal);
    // Any result other than Save or Discard counts as Cancel, including Escape.
    switch (box.exec()) {
    case QMessageBox::Save:
        return CloseAnswer::Save;
    case QMessageBox::Discard:
        return CloseAnswer::Discard;
    default:
        return CloseAnswer::Cancel;
    }
}

} // namespace norel::app
