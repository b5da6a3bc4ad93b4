#pragma once

#include <QFrame>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace norel {
class Workspace;
}

namespace norel::ui {

// The right-hand column listing every validation issue of the project.
// Entries are rebuilt only when their number changes; otherwise their texts
// and severities are updated in place.
class ErrorPanel : public QFrame {
    Q_OBJECT
  public:
    ErrorPanel(Workspace& workspace, QWidget* parent = nullptr);

    void sync();

  private:
    struct Entry {
        QFrame* frame;
        QLabel* path;
        QLabel* message;
    };

    Workspace& m_workspace;
    QLabel* m_title;
    QPushButton* m_close;
    QVBoxLayout* m_entriesLayout;
    std::vector<Entry> m_entries;
};

} // namespace norel::ui
