#pragma once

#include "ui/widgets/fitted_scroll_area.h"
#include "workspace/workspace_state.h"

#include <optional>
#include <string>

class QVBoxLayout;

namespace norel {
class Workspace;
class DeviceOperations;
class HostServices;
} // namespace norel

namespace norel::ui {

class ContentPanel;
class ProjectJoins;

// The scrolling content area of the editor: shows the panel of the selection.
// A panel is kept while the selection's type and zone stay the same and is
// re-synced on each change; it is built anew only when they change.
class ContentRouter : public FittedScrollArea {
    Q_OBJECT
  public:
    // `joins`: the project's joins, for the panels' join fields (may be null).
    ContentRouter(Workspace& workspace, DeviceOperations& devices, HostServices& host, ProjectJoins* joins,
                  QWidget* parent = nullptr);

    void sync();
    // Drops the panel shown, with its own state (a form, a confirmation),
    // when the project closes: the next project's panels start afresh.
    void clear();

    // The panel shown, or null while the area shows a message.
    ContentPanel* panel() const { return m_panel; }
    // The shown panel commits what its fields hold and have not committed yet.
    void commitPendingEdits();
    // Whether the shown panel holds what it has not committed (see ContentPanel).
    bool hasPendingEdits() const;
    // The shown panel brings the error line into view where it shows it.
    void revealError();
    // Something covers the bottom of the area by that many pixels (0: nothing):
    // what the area holds stays scrollable above it.
    void setBottomInset(int pixels);

  signals:
    // The zone panel asked for the join map.
    void joinMapRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The side padding of the content is the theme's, and half of it below a view width.
    static constexpr int kNarrowWidth = 400;

    enum class Kind { NoSelection, Registry, ZoneNotFound, ZonePanel };
    struct Route {
        Kind kind = Kind::NoSelection;
        SelectionType type = SelectionType::zonesConfig;
        ZoneId zoneId = 0;
        bool operator==(const Route&) const = default;
    };

    Route currentRoute() const;
    void show(const Route& route);
    QWidget* messageCard(const QString& text, const QString& objectName);

    Workspace& m_workspace;
    DeviceOperations& m_devices;
    HostServices& m_host;
    ProjectJoins* m_joins;
    QWidget* m_content;
    QVBoxLayout* m_layout;
    QWidget* m_shown = nullptr;
    ContentPanel* m_panel = nullptr;
    std::optional<Route> m_route;
    bool m_unsaved = false; // as last synced, to see a save end
};

} // namespace norel::ui
