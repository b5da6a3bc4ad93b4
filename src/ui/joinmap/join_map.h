#pragma once

#include "ui/text/text_catalogue.h"
#include "workspace/workspace_state.h"

#include <QFrame>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace norel {
class Workspace;
struct FieldTarget;
} // namespace norel

namespace norel::ui {

class JoinTableModel;
class ProjectJoins;

// The join map of the selected zone's join space (the zone, or every zone
// of its controller address), over the lower part of the editor's content,
// inside the main window: a table of every assigned join (zone, device,
// command, group, number and, for a conflict, the other uses), conflicts
// first in the theme's error colour; per group the lowest free number and
// the free runs. The table sorts by a column (its header, or the sort box
// from the keyboard). Enter or a click on a row goes to that field and
// closes the map; "Copy as CSV" puts the rows, as shown, on the clipboard in
// norel-check's CSV form. It follows every change of the project and of the
// selection while it shows; Escape closes it and gives the focus back.
//
// Object names: joinMap, joinMapTitle, joinMapSpace, joinMapTotals,
// joinMapFreeDigital, joinMapFreeAnalog, joinMapSort, joinMapCopy,
// joinMapCopied, joinMapClose, joinMapTable, joinMapEmpty.
class JoinMap : public QFrame {
    Q_OBJECT
  public:
    // Takes the user to a field; false when the field is not there.
    using Jump = std::function<bool(const FieldTarget&)>;

    JoinMap(Workspace& workspace, ProjectJoins& joins, Jump jump, QWidget* parent);

    // The widget the map lies over, at its bottom; watched as it moves and
    // resizes.
    void showOver(QWidget* area);

    void open();
    void close();
    void toggle();
    // Follows the project and the selection while shown.
    void sync();
    // Goes to the field of a row, closing the map; false when it is not there.
    bool activate(int row);
    // Puts the rows on the clipboard in the CSV form of norel-check.
    void copyCsv();

    QTableView* table() const { return m_table; }
    JoinTableModel* model() const { return m_model; }

  signals:
    // How much of the bottom of the area the map covers: its height while
    // shown, 0 once closed. The area keeps what it holds scrollable above it.
    void coverChanged(int height);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void place();
    void rebuild();
    void setShown(bool shown);

    Workspace& m_workspace;
    ProjectJoins& m_joins;
    Jump m_jump;
    QLabel* m_title;
    QLabel* m_space;
    QLabel* m_totals;
    QLabel* m_freeDigital;
    QLabel* m_freeAnalog;
    QWidget* m_tools;
    QComboBox* m_sort;
    QPushButton* m_copy;
    QLabel* m_copied;
    QPushButton* m_close;
    QTableView* m_table;
    QLabel* m_empty;
    JoinTableModel* m_model;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_returnFocus;
    // What the shown rows were made from.
    std::optional<ZoneId> m_zone;
    std::uint64_t m_revision = 0;
    std::optional<Language> m_language;
    std::vector<ZoneId> m_zoneIds; // by place in the report
    bool m_drawn = false;
};

} // namespace norel::ui
