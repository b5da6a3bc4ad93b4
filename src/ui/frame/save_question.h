#pragma once

#include "workspace/workspace_state.h"

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

namespace norel::ui {

// The question a save asks when files changed on disk since the editor read
// or wrote them: it names them all and offers to write the editor's version
// over them, to read them again, or to cancel the save. Shown window-modal
// and at once; `answered` gets the choice once (Escape and closing the box
// cancel). The box deletes itself when closed.
QPointer<QMessageBox> showSaveQuestion(QWidget* parent, const std::vector<std::string>& files,
                                       std::function<void(SaveAnswer)> answered);

} // namespace norel::ui
