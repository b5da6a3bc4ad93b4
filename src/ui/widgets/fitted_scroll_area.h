#pragma once

#include <QScrollArea>

namespace norel::ui {

// A vertical scroll area whose widget always takes the viewport's width and
// the height its layout needs at that width (at least the viewport's).
//
// A resizable QScrollArea does the same, but while its widget is taller than
// the viewport it asks the widget's height again for each of the scroll bar's
// pixel widths, one narrower each time: with wrapped texts, that lays out a
// panel of hundreds of cards nine times over at each change. This one asks at
// the viewport's width only, and again once when the scroll bar comes or goes.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit FittedScrollArea(QWidget* parent = nullptr);
    // Takes ownership of the widget, as QScrollArea::setWidget does.
    void setFittedWidget(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fit();
    bool m_fitting = false;
};

} // namespace norel::ui
