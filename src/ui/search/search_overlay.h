#pragma once

#include "search/project_index.h"

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QTimer;

namespace norel {
class Workspace;
}

namespace norel::ui {

class SearchResultsModel;

// The project's search, over the editor's content: a field, the count of
// what it finds and the results grouped by zone. Ctrl+F (⌘F) opens it from
// anywhere in the editor, with its text selected; results follow each
// keystroke. Up and Down move among the results, Enter or a click goes to
// the result's field (through the jump its owner gives), and F3 (⌘G) or
// Shift+F3 goes to the next or previous result without opening it. Escape
// closes it: its text is emptied and the focus goes back where it was.
// When the focus goes elsewhere (a jump, a click outside) it steps aside
// and keeps its text for the next Ctrl+F.
//
// Searching changes no document. The index follows the state: at each
// change while the search shows, and when it opens (an edit indexes its zone
// only); a project's zones, once loaded, are indexed while the window is
// idle, so that the first Ctrl+F finds them indexed.
//
// Object names: searchOverlay, searchField, searchCount, searchResults.
class SearchOverlay : public QFrame {
    Q_OBJECT
  public:
    // Takes the user to a field; false when the field is not there.
    using Jump = std::function<bool(const FieldTarget&)>;

    SearchOverlay(Workspace& workspace, Jump jump, QWidget* parent);

    // The widget the search shows over, centred at its top; watched as it
    // moves and resizes. Narrower than a search, the whole parent is used.
    void showOver(QWidget* area);

    void open();
    void dismiss();
    // Follows the workspace's state: results again while shown.
    void sync();
    // Goes to the next (1) or previous (-1) result.
    void goToResult(int step);

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }
    SearchResultsModel* results() const { return m_model; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Searches the text again over the state as it is; keeps `keepRow` current
    // when it is still a result, else the first result.
    void runSearch(int keepRow = -1);
    void setCurrent(int row);
    int currentRow() const;
    void activate(int row);
    void place();
    QRect area() const;

    Workspace& m_workspace;
    Jump m_jump;
    ProjectIndex m_index;
    QWidget* m_body;
    QLineEdit* m_field;
    QLabel* m_count;
    QListView* m_list;
    SearchResultsModel* m_model;
    QTimer* m_indexLater;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_returnFocus;      // where Escape gives the focus back
    std::optional<std::string> m_project; // the project the text was typed in
};

} // namespace norel::ui
