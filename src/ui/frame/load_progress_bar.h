#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QLabel;

namespace norel {
class Workspace;
}

namespace norel::ui {

// Above the content while the zone files of an open (or of a registry read
// again) are read, once that has taken more than a moment: how many of them
// are read of their total, with a busy cursor over the window. The window
// stays live meanwhile; the reading counts off the UI thread, so the bar
// looks again a few times a second while the workspace is busy.
class LoadProgressBar : public QFrame {
  public:
    explicit LoadProgressBar(Workspace& workspace, QWidget* parent = nullptr);
    ~LoadProgressBar() override;

    void sync();

  private:
    // How long a load runs before it is shown, and how often it is looked at.
    static constexpr int kMomentMs = 400;
    static constexpr int kLookMs = 100;

    void look();
    void setBusyCursor(bool busy);

    Workspace& m_workspace;
    QLabel* m_text;
    QTimer m_timer;
    QElapsedTimer m_loadSeen; // since the load under way was first seen
    bool m_busyCursor = false;
};

} // namespace norel::ui
