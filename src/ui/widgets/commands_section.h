#pragma once

#include <QFrame>

class QString;

namespace norel::ui {

class CrestronGridLayout;

// A `commands-section`: a fixed title above a grid of join-number inputs.
class CommandsSection : public QFrame {
    Q_OBJECT
  public:
    CommandsSection(const QString& title, QWidget* parent);
    // The parent for the section's inputs; addInput places one in the grid.
    QWidget* grid() const { return m_gridWidget; }
    void addInput(QWidget* input);

  private:
    QWidget* m_gridWidget;
    CrestronGridLayout* m_grid;
};

} // namespace norel::ui
