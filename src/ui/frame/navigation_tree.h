#pragma once

#include "ui/widgets/clickable_frame.h"
#include "workspace/workspace_state.h"

#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace norel {
class Workspace;
}

namespace norel::ui {

// One row of the tree: an icon, a label taking the free width, and badges.
class TreeRow : public ClickableFrame {
    Q_OBJECT
  public:
    TreeRow(const QString& icon, QWidget* parent);

    QLabel* icon() const { return m_icon; }
    QLabel* label() const { return m_label; }
    QHBoxLayout* badges() const { return m_badges; }

  private:
    QLabel* m_icon;
    QLabel* m_label;
    QHBoxLayout* m_badges;
};

// The navigation tree of the sidebar: the registry's root row, one node per
// zone entry and, under an open zone, its device rows or its load error.
// Rebuilt only when its shape changes (zones, open zones, device kinds
// present); otherwise labels, counts, badges and the active row are updated in place.
// A rebuild keeps the keyboard focus on the row that had it.
//
// The keyboard drives it as a native tree: Up and Down move the focus from row
// to row (Home and End to the first and last), Right opens a closed zone or
// goes to its first device, Left closes an open zone or goes from a device to
// its zone, and Enter or Space opens the row as a click does.
class NavigationTree : public QWidget {
    Q_OBJECT
  public:
    NavigationTree(Workspace& workspace, QWidget* parent = nullptr);

    void sync();
    // The row of the selection, or null when none shows it.
    QWidget* activeRow() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct ZoneShape {
        ZoneId id = 0;
        bool expanded = false;
        bool hasLoadError = false;
        unsigned deviceKinds = 0; // bit per kind shown under the open zone
        bool operator==(const ZoneShape&) const = default;
    };
    struct ZoneRows {
        ZoneId id = 0;
        TreeRow* row = nullptr;
        QLabel* errorBadge = nullptr;
        QLabel* warningBadge = nullptr;
        QLabel* loadErrorBadge = nullptr;
        std::vector<std::pair<int, TreeRow*>> deviceRows; // kind index, row
        QLabel* loadError = nullptr;
    };

    std::vector<ZoneShape> currentShape() const;
    void rebuild(const std::vector<ZoneShape>& shape);
    void syncZone(const ZoneRows& rows, const Json& entry);
    // The rows in reading order, and the zone of each (none for the root).
    std::vector<std::pair<TreeRow*, const ZoneRows*>> rowsInOrder() const;

    Workspace& m_workspace;
    QVBoxLayout* m_layout;
    TreeRow* m_root;
    QLabel* m_empty;
    QWidget* m_zonesBox;
    QVBoxLayout* m_zonesLayout;
    std::vector<ZoneShape> m_shape;
    std::vector<ZoneRows> m_zones;
    bool m_built = false;
};

} // namespace norel::ui
