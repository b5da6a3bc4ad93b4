#pragma once

#include "model/json.h"
#include "workspace/workspace_state.h"

#include <QFrame>
#include <QString>
#include <QStringList>
#include <string>

class QLabel;
class QLineEdit;
class QAbstractButton;
class QLayout;

// The frame's own helpers live apart from the panels' ones, which share some names.
namespace norel::ui::frame {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The text a registry member shows: a string as it is, a number written out,
// nothing for an absent or null member. A registry read from disk is not checked.
QString memberText(const Json& object, const char* member);

// A registry entry's id as the workspace keys it (0 when it is not a number).
ZoneId entryId(const Json& entry);

// The registry's entries; empty when there is no registry or no array.
const Json& registryEntries(const WorkspaceState& state);

// Setters that leave a widget alone when it already shows the value, so that
// cursor, selection, undo history and focus survive a re-sync.
void setTextIfDifferent(QLabel* label, const QString& text);
void setTextIfDifferent(QLineEdit* field, const QString& text);
void setTextIfDifferent(QAbstractButton* button, const QString& text);
void setPlaceholderIfDifferent(QLineEdit* field, const QString& text);
void setToolTipIfDifferent(QWidget* widget, const QString& text);
void setVisibleIfDifferent(QWidget* widget, bool visible);
void setRolesIfDifferent(QWidget* widget, const QStringList& roles);
// Adds or removes one style role, re-polishing only when it changes.
void setRole(QWidget* widget, const QString& role, bool on);

QLabel* makeLabel(const QString& text, const QStringList& roles, const QString& objectName, QWidget* parent);

// Takes a widget out of the view at once and deletes it later, so that a
// widget whose own signal led here is not destroyed under its feet.
void retire(QWidget* widget);
// Retires every widget of a layout and empties it.
void retireLayoutItems(QLayout* layout);

} // namespace norel::ui::frame

namespace norel::ui {

// A frame that acts like a button: pressed with the mouse, or with Space or
// Enter once it has the keyboard focus.
class ClickableFrame : public QFrame {
    Q_OBJECT
  public:
    explicit ClickableFrame(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool m_pressed = false;
};

} // namespace norel::ui
