#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace norel::ui {

// The "🗑️" button that gives way to a confirmation. Owners keep which
// confirmation is open and call setConfirmOpen; the control tells them what
// the user pressed through its signals.
//
// The confirmation is a row in place of the button (yes and no, after the
// question common.deleteConfirm when asked for), or a warning block that the
// owner lays out under its content (see makeWarningBlock).
class DeleteControl : public QWidget {
    Q_OBJECT
  public:
    struct Names {
        const char* button = "deleteButton";
        const char* yes = "confirmYes";
        const char* no = "confirmNo";
    };
    // withQuestion: the row reads common.deleteConfirm before its buttons.
    DeleteControl(bool withQuestion, Names names, QWidget* parent);

    // The catalogue texts of a warning block.
    struct WarningTexts {
        const char* title;
        const char* no;
        const char* yes;
    };
    // Makes the confirmation a warning block (`delete-warning`, named
    // "deleteWarning") instead of the row: its title ("deleteWarningTitle"),
    // a text that the owner sets ("deleteWarningText", rich text) and the no
    // and yes buttons at its right. Made at once and hidden; while it shows,
    // the whole control gives way. Call once, before the first confirmation.
    QFrame* makeWarningBlock(WarningTexts texts, QWidget* parent);
    QLabel* warningText() const { return m_warningText; }

    // Opening gives the focus to "no" when the delete button had it or was
    // just pressed; closing gives it back to the delete button when the
    // confirmation had it. Escape in the open confirmation answers no.
    void setConfirmOpen(bool open);
    bool isConfirmOpen() const { return m_open; }
    QPushButton* deleteButton() const { return m_delete; }
    // The confirmation's buttons; null until the confirmation is first made.
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

  signals:
    void requested(); // the trash button
    void confirmed(); // yes
    void cancelled(); // no

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildConfirmation();
    bool focusInConfirmation() const;
    void connectAnswers();

    QPushButton* m_delete;
    QWidget* m_confirm = nullptr;
    QFrame* m_warning = nullptr;
    QLabel* m_warningText = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    bool m_open = false;
    bool m_focusOnOpen = false; // the delete button is being pressed
    bool m_withQuestion = false;
    Names m_names;
};

} // namespace norel::ui
