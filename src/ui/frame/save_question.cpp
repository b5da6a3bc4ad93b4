/*
 * Builds and opens the window-modal question a save asks about files changed on disk, with each
 * file on its own bulleted line and an extra note when key::registryFile is among them. The three
 * buttons map to the SaveAnswer values, and their object names and roles let tests and the theme
 * find them. The callback is moved into shared storage so that every path through the box reaches
 * it at most once. The returned QPointer becomes null once the box deletes itself on close.
 */
#include "ui/frame/save_question.h"

#include "model/keys.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/widget_helpers.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace norel::ui {

QPointer<QMessageBox> showSaveQuestion(QWidget* parent, const std::vector<std::string>& files,
                                       std::function<void(SaveAnswer)> answered) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("saveQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(t("saveQuestion.title"));
    box->setTextFormat(Qt::PlainText);
    QString list;
    for (const std::string& file : files)
        list += QStringLiteral("\n• ") + toQString(file);
    box->setText(t("saveQuestion.text") + list);
    // What each answer does to the registry, which holds every zone's name.
    const bool registry = std::find(files.begin(), files.end(), key::registryFile) != files.end();
    box->setInformativeText(t("saveQuestion.detail") +
                            (registry ? QStringLiteral("\n\n") + t("saveQuestion.registry") : QString()));

    auto* overwrite = box->addButton(t("saveQuestion.overwrite"), QMessageBox::DestructiveRole);
    overwrite->setObjectName(QStringLiteral("saveQuestionOverwrite"));
    setRoles(overwrite, {QStringLiteral("btn"), QStringLiteral("btn-danger")});
    auto* reload = box->addButton(t("saveQuestion.reload"), QMessageBox::AcceptRole);
    reload->setObjectName(QStringLiteral("saveQuestionReload"));
    setRoles(reload, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    auto* cancel = box->addButton(t("saveQuestion.cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("saveQuestionCancel"));
    setRoles(cancel, {QStringLiteral("btn"), QStringLiteral("btn-secondary")});
    // Nothing is lost by the default: Enter and Escape cancel the save.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);

    // Answers once. Closing the box clicks its escape button: Cancel.
    auto pending = std::make_shared<std::function<void(SaveAnswer)>>(std::move(answered));
    // Each copy of the lambda shares the slot. The first answer moves the callback out and clears
    // the slot before calling it, so a second click, or an answer given from inside the callback,
    // finds the slot empty and returns.
    const auto answer = [pending](SaveAnswer choice) {
        if (!*pending)
            return;
        auto call = std::move(*pending);
        *pending = nullptr;
        call(choice);
    };
    QObject::connect(box, &QMessageBox::buttonClicked, box, [=](QAbstractButton* button) {
        // Any button that is neither Overwrite nor Reload maps to Cancel, including the escape
        // button that closing the box clicks.
        answer(button == overwrite ? SaveAnswer::Overwrite
               : button == reload  ? SaveAnswer::Reload
                                   : SaveAnswer::Cancel);
    });
    box->setWindowModality(Qt::WindowModal);
    // open() shows the box and returns at once, without a local event loop, so the answer arrives
    // later through buttonClicked.
    box->open();
    return box;
}

} // namespace norel::ui
