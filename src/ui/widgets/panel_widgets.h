#pragma once

// Small widgets and helpers shared by the zone panel and the device panels.
//
// Object names (what tests and tools look widgets up by; names are unique
// within their card or panel, so look a card up first, then its field):
//   panels        "zonePanel", "lightsPanel", "blindsPanel", "audioPanel", "hvacPanel",
//                 "globalPanel", "videoPanel", "lightPresetsPanel"
//   device cards  "card0", "card1", ... by index in the list; the global card "globalCard"
//   (the confirmation row, a join input's marker and a card's issue block are
//   made the first time they show, so they may be absent before that)
//   in a card     "title", "deleteButton", "deleteConfirm" (the confirmation row),
//                 "confirmText", "confirmYes", "confirmNo",
//                 "issues" (the issue block) with lines "issue0", "issue1", ...
//                 "name", "isRgb", "description" (global), "section_<n>" (commands sections from 0)
//   join inputs   named after their member: "power_on", "intensity", "red", "source_select",
//                 "arrow_up", "key_0", ...; inside: "label", "field", "marker"
//   empty state   "emptyCard" holding "emptyText" (and "emptyHint" for presets)
//   add buttons   "addButton"; the lights panel's second one "addRgbButton"
//   video card    "section_nav", "section_playback", "section_keypad", "section_sources"
//                 (each with "header" and "content"; the sources section's content is
//                 "sourcesList"), "addSourceButton",
//                 sources "source0", "source1", ... each with "sourceTitle",
//                 "sourceDeleteButton", "sourceConfirmYes", "sourceConfirmNo",
//                 "sourceId", "sourceName", "sourceIcon", "sourceKeypad"
//   preset card   "name", "joinId", "icon", "suggestions", "sfSymbolsLink"
//   zone panel    "loadErrorCard" ("loadErrorText"), "settingsCard" ("settingsTitle",
//                 "roomName", "wsUrl", "zoneId"), "devicesCard" ("devicesTitle",
//                 "summary_lights", "summary_blinds", "summary_audio_zones",
//                 "summary_video_zones", "summary_hvac"), "issuesCard" ("issuesTitle",
//                 "issueLine0" ... "issueLine4", "moreIssues"), "loadingText"

#include "model/json.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace norel::ui {

class CrestronGridLayout;

// Sets the roles from one space-separated list ("btn btn-small btn-danger").
void applyRoles(QWidget* widget, const char* roles);
// Adds or removes one role only when that changes something: re-polishing
// is the costly part of a redraw.
void setRoleIf(QWidget* widget, const QString& role, bool on);

// Shown texts are set only when they differ, so the cursor, selection, undo
// history and focus of a field survive every redraw.
void setTextIfDifferent(QLineEdit* field, const QString& text);
void setTextIfDifferent(QLabel* label, const QString& text);
void setTextIfDifferent(QAbstractButton* button, const QString& text);
void setCheckedIfDifferent(QAbstractButton* box, bool checked);

// Catalogue texts that a widget shows: `prefix` + t(key). The binding is kept
// on the widget so that retranslate() can set it again after a change of
// language.
void bindText(QWidget* widget, const char* key, const QString& prefix = {});
void bindPlaceholder(QLineEdit* field, const char* key);
void bindToolTip(QWidget* widget, const char* key);
void retranslate(QWidget* root);

QString fixedText(const char* utf8);

// A frame that draws its style-sheet background and frame.
QFrame* makeBox(const char* roles, QWidget* parent);
QLabel* makeLabel(const QString& text, const char* roles, QWidget* parent);

// A label whose text wraps. It remembers its height for the last width:
// Qt lays the text out again at every layout pass otherwise, which in a
// panel of hundreds of cards is most of the cost of adding one.
class WrappingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit WrappingLabel(QWidget* parent);
    int heightForWidth(int width) const override;

  private:
    mutable int m_width = -1;
    mutable int m_height = 0;
    mutable QString m_text;
    mutable QFont m_font;
};
QLabel* makeWrappingLabel(const QString& text, const char* roles, QWidget* parent);
QPushButton* makeButton(const QString& text, const char* roles, QWidget* parent);
QLineEdit* makeTextField(const QString& placeholder, QWidget* parent);

// A `form-group`: a label (named "label") above a field. Build the field with
// the group as its parent and hand it to setField.
//
// Every widget of the panels is made with its final parent: moving a built
// widget to another parent makes Qt apply the style sheet to its whole
// subtree again, which costs seconds in a panel of many cards.
class FormGroup : public QFrame {
    Q_OBJECT
  public:
    explicit FormGroup(QWidget* parent);
    QLabel* label() const { return m_label; }
    void setField(QWidget* field);

  private:
    QLabel* m_label;
};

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

// A number field for typed integers. Up and Down step the value by one
// (bounded below by `minimum` when given); typed text is never limited.
// Every change by the user, typed or stepped, emits textEdited.
class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberField(QWidget* parent = nullptr);
    void setMinimum(std::optional<std::int64_t> minimum) { m_minimum = minimum; }
    void stepBy(int steps);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<std::int64_t> m_minimum;
};

// Shows the number a document member holds (integers in decimal), or
// nothing for null and anything that is not a number.
QString numberText(const Json& value);
// True when a number field's text already stands for the value: it shows it,
// or the integer typed at its start is that value ("1.9" for 1, "-" or "abc"
// for null). Such a field is left as the user typed it.
bool fieldShowsNumber(const QString& text, const Json& value);

// The "🗑️" button that gives way to an inline confirmation. Owners keep
// which confirmation is open and call setConfirmOpen.
class DeleteControl : public QWidget {
    Q_OBJECT
  public:
    struct Names {
        const char* button = "deleteButton";
        const char* yes = "confirmYes";
        const char* no = "confirmNo";
    };
    // withQuestion: the confirmation reads common.deleteConfirm before its buttons.
    DeleteControl(bool withQuestion, Names names, QWidget* parent);
    void setConfirmOpen(bool open);
    bool isConfirmOpen() const { return m_open; }
    QPushButton* deleteButton() const { return m_delete; }

    std::function<void()> onRequest; // the trash button
    std::function<void()> onConfirm; // yes
    std::function<void()> onCancel;  // no

  private:
    void buildConfirmation();

    QPushButton* m_delete;
    QWidget* m_confirm = nullptr;
    bool m_open = false;
    bool m_withQuestion = false;
    Names m_names;
};

// The card shown instead of an empty list: its text centred and muted.
QFrame* makeEmptyCard(const char* textKey, QWidget* parent);

// A link in the accent colour, underlined while the pointer is over it;
// pressing it (or Enter / Space while focused) calls onActivated.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(QWidget* parent = nullptr);
    std::function<void()> onActivated;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setUnderline(bool on);
};

} // namespace norel::ui
