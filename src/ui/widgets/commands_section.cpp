/*
 * Builds a titled section: a vertical layout holding a wrapping title label and a widget whose
 * CrestronGridLayout arranges the inputs. Callers create inputs under grid() and hand them to
 * addInput, which appends them to the grid in order.
 */
#include "ui/widgets/commands_section.h"

#include "ui/theme/roles.h"
#include "ui/theme/tokens.h"
#include "ui/widgets/crestron_grid_layout.h"
#include "ui/widgets/widget_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace norel::ui {

CommandsSection::CommandsSection(const QString& title, QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_StyledBackground);
    applyRoles(this, "commands-section");
    auto* layout = new QVBoxLayout(this);
    // The title's own box puts 12 px between it and the grid.
    layout->setSpacing(0);
    QLabel* label = makeWrappingLabel(title, "section-title", this);
    // Tests and tools look the title up by this object name.
    label->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(label);
    m_gridWidget = new QWidget(this);
    applyRoles(m_gridWidget, "crestron-grid");
    // Columns of at least 140 px, as many as fit (0), the shared grid spacing, cells aligned to
    // the tops of their rows.
    m_grid = new CrestronGridLayout({140, 0, kCrestronGridSpacing, true}, m_gridWidget);
    layout->addWidget(m_gridWidget);
}

void CommandsSection::addInput(QWidget* input) {
    m_grid->addWidget(input);
}

} // namespace norel::ui
