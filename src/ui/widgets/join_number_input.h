#pragma once

#include "model/json.h"
#include "ui/widgets/number_field.h"

#include <QFrame>

class QLabel;

namespace norel::ui {

// A labelled field for one Crestron join number (`crestron-input-group`):
// the label above a number field with the placeholder "ID". Every change of
// the text is turned into a value (the leading integer, or null) and handed
// in valueEdited; a number beyond 64 bits is refused (see NumberField). While the value is null the field
// takes the warning style and, when the input has one, the "⚠️" marker at its right end.
//
// One widget covers the three uses: the plain input (marker), the lights
// panel's input whose warning is its owner's flag (marker, setValue with a
// flag), and the video panel's inputs (no marker, compact on request).
class JoinNumberInput : public QFrame {
    Q_OBJECT
  public:
    struct Options {
        bool marker = true;
        bool compact = false; // smaller gap between label and field
    };

    JoinNumberInput(const QString& label, Options options, QWidget* parent);

    void setLabel(const QString& text);
    QLabel* label() const { return m_label; }
    NumberField* field() const { return m_field; }

    // Shows the document's value unless the field, while it has the focus,
    // already shows it (typing "1.9" or "-" is left alone while the document
    // holds what it means); once the focus leaves, the value exactly.
    // The warning follows the value being null, or `warning` when given.
    void setValue(const Json& value);
    void setValue(const Json& value, bool warning);

    // The warning style shows (a missing value, or a conflict).
    bool hasWarning() const { return m_warning; }

    // Other commands of the join space use the number shown: the field takes
    // the warning style, quietly (no marker: nothing is missing), and `text`
    // (rich text naming those uses) as its tooltip. Empty text: none do. No
    // validation issue comes of it.
    void setConflict(const QString& text);
    const QString& conflict() const { return m_field->advice(); }

  signals:
    // The user changed the text: the value it now stands for.
    void valueEdited(const Json& value);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setWarning(bool missing);
    void placeMarker();

    QLabel* m_label;
    NumberField* m_field;
    QLabel* m_marker = nullptr;
    bool m_hasMarker = false;
    bool m_warning = false; // until the first value arrives
    bool m_missing = false; // the warning of a missing value, with the marker
};

} // namespace norel::ui
