#pragma once

#include "validation/validation.h"

#include <QFrame>
#include <string>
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
        // The issue it shows.
        std::string shownPath;
        std::string shownMessage;
        std::string shownSeverity;
    };

    Entry makeEntry(std::size_t index);
    static bool shows(const Entry& entry, const ValidationIssue& issue);
    static void draw(Entry& entry, const ValidationIssue& issue);

    Workspace& m_workspace;
    QLabel* m_title;
    QPushButton* m_close;
    QVBoxLayout* m_entriesLayout;
    std::vector<Entry> m_entries;
};

} // namespace norel::ui
