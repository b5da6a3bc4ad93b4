#pragma once

#include <QObject>

namespace norel::app {

// Files dropped onto the window have no effect: the drop is refused before
// any field can take the file's address as text. Installed on the application.
class FileDropFilter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace norel::app
