#pragma once

#include <QWidget>
#include <string>

namespace norel::ui {

class LazyList;

// Holds a place of a LazyList until its item is made: as tall as a made item
// of the same shape at the same width. It draws nothing; Tab stops at it as
// at the item, which the list then makes.
class LazyListPlaceholder : public QWidget {
  public:
    LazyListPlaceholder(LazyList& list, QWidget* parent);

    void setShape(const std::string& shape);
    // As a made item of its shape says of itself.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    LazyList& m_list;
    std::string m_shape;
};

} // namespace norel::ui
