#pragma once

#include "ui/text/text_catalogue.h"
#include "ui/widgets/clickable_frame.h"
#include "workspace/workspace_state.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace norel {
class Workspace;
}

namespace norel::ui {

class LazyList;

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
// A zone's node is made again only when its shape changes (its id, whether
// it is open, its device kinds present); otherwise its labels, counts,
// badges and active row are updated in place, and only for the zones whose
// entry, loaded zone or selection changed. A node made again keeps the
// keyboard focus on the row that had it.
//
// The nodes are places of a long list: a tree of up to a hundred zones has
// every node made, a longer one the first hundred and those near the view
// (the others are made as the view, the keyboard or the selection reaches
// them), so that a project of a thousand zones opens as fast as one of a
// hundred.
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
    // The row of the selection, made now when its node is not yet, or null
    // when none shows it.
    QWidget* activeRow();

  signals:
    // The row of a later entry of an id was clicked: its registry entry is
    // where the user can see and mend it.
    void entryWanted(EntryKey entry);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct ZoneShape {
        ZoneId id = 0;
        EntryKey key = 0;
        // The first entry of its id, the one the workspace finds by it; a
        // later one is never loaded, never opens and is never selected.
        bool first = true;
        bool expanded = false;
        bool hasLoadError = false;
        unsigned deviceKinds = 0; // bit per kind shown under the open zone
        bool operator==(const ZoneShape&) const = default;
    };
    struct ZoneRows {
        ZoneId id = 0;
        EntryKey key = 0;
        bool first = true;
        QWidget* node = nullptr;
        TreeRow* row = nullptr;
        QLabel* errorBadge = nullptr;
        QLabel* warningBadge = nullptr;
        QLabel* loadErrorBadge = nullptr;
        std::vector<std::pair<int, TreeRow*>> deviceRows; // kind index, row
        QLabel* loadError = nullptr;
        // What the rows were last drawn from.
        bool drawn = false;
        std::string name;
        LoadedZonePtr zone;
        std::optional<SelectionType> selected; // the selection's type when it is in this zone
        Language language = Language::French;
    };

    std::vector<ZoneShape> currentShape() const;
    // The zone of the entry of a row, loaded or not; null when it has none.
    LoadedZonePtr zoneOf(ZoneId id, EntryKey key) const;
    // Makes again the nodes of the zones whose shape changed.
    void rebuild(const std::vector<ZoneShape>& shape);
    // A zone's node and rows, not shown, in `parent`.
    ZoneRows makeNode(const ZoneShape& zone, QWidget* parent);
    // Draws a made node; says whether its height may have changed.
    bool syncZone(ZoneRows& rows, const Json& entry);
    // The list's pass: the nodes due are made, every made one drawn.
    void syncNodes();
    // The row the key moves the focus to, made first when its zone's node is not yet.
    void makeRowForKey(int key);
    // The node of the zone at this place, made now when it is not yet.
    void makeNodeNow(std::size_t index);
    // The place of the zone whose node holds this row, if any.
    std::optional<std::size_t> placeOfRow(const QWidget* row) const;
    // The rows in reading order, and the zone of each (none for the root).
    std::vector<std::pair<TreeRow*, const ZoneRows*>> rowsInOrder() const;

    Workspace& m_workspace;
    QVBoxLayout* m_layout;
    TreeRow* m_root;
    QLabel* m_empty;
    QWidget* m_zonesBox;
    LazyList* m_list;
    // More changed nodes than this are drawn hidden, and shown at once with their box.
    static constexpr std::size_t kNodesShownOneByOne = 4;
    // Trees of up to this many zones have every node made.
    static constexpr std::size_t kNodesMadeAtOnce = 100;
    // The name of the focused row of a node made again, to take the focus back.
    QString m_focusedRow;

    std::vector<ZoneShape> m_shape;
    std::vector<ZoneRows> m_zones;
    bool m_built = false;
};

} // namespace norel::ui
