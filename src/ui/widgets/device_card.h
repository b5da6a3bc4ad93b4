#pragma once

#include "ui/widgets/card_issues.h"

#include <QFrame>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace norel::ui {

class DeleteControl;

// One device of a list: a header with the title and the "🗑️" control (which
// gives way to the inline confirmation), the body of fields (`device-form`)
// and, while the device has issues, the issue block (`card-errors`) with one
// "⚠️ field: message" line per issue. The card is drawn again in place: only
// texts that changed are set, and roles change only when they must.
class DeviceCard : public QFrame {
    Q_OBJECT
  public:
    DeviceCard(bool deletable, QWidget* parent);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_title; }
    // The body's layout, and the parent for the widgets placed in it.
    QVBoxLayout* body() const { return m_body; }
    QWidget* bodyWidget() const { return m_bodyBox; }
    DeleteControl* deleteControl() const { return m_delete; }

    void setConfirmOpen(bool open);
    // A record that is not an object cannot take an edit: the card says so
    // (common.recordNotEditable, under its header) and shows its fields read-only;
    // its delete button still works.
    void setRecordEditable(bool editable);
    bool isRecordEditable() const { return m_editable; }
    void setIssues(const CardIssues& issues);
    bool hasIssues() const { return m_hasIssues; }

  private:
    void applyIssues(const CardIssues& issues);

    QLabel* m_title;
    DeleteControl* m_delete = nullptr;
    QWidget* m_bodyBox;
    QVBoxLayout* m_body;
    QFrame* m_issueBlock = nullptr;
    QVBoxLayout* m_issueLayout = nullptr;
    std::vector<QLabel*> m_issueLines;
    bool m_hasIssues = false;
    QLabel* m_notEditable = nullptr;
    bool m_editable = true;
};

// The text of one issue line of a card.
QString issueLineText(const ValidationIssue& issue);

} // namespace norel::ui
