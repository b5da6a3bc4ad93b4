/*
 * Checks runAfterFirstPaint on real Qt widgets: the work waits for the window's first paint and
 * runs once, still runs when a shown window never paints, and does not run when the window is
 * destroyed first. PaintCounter records how many paints had happened when the work ran, and the
 * tests turn the event loop through ui_driver::waitUntil and QTest::qWait.
 */
#include "app/after_first_paint.h"
#include "support/ui_driver.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace norel::app {
namespace {

// Counts the paints the window has had when the work runs.
class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// processEvents before show proves that pending events alone do not start the work, and
// paintsWhenRun starts at -1 so work that never ran cannot pass the paint check.
TEST(AfterFirstPaint, RunsOnceJustAfterTheFirstPaintAndNeverBefore) {
    PaintCounter window;
    window.resize(300, 200);
    int runs = 0;
    int paintsWhenRun = -1;
    runAfterFirstPaint(window, [&] {
        ++runs;
        paintsWhenRun = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "not before the window is shown";

    window.show();
    EXPECT_EQ(runs, 0) << "not while it is being shown";
    ASSERT_TRUE(test::ui_driver::waitUntil([&] { return runs > 0; }));
    EXPECT_GE(paintsWhenRun, 1) << "after a paint";

    // Later paints and shows do not run it again.
    window.repaint();
    window.hide();
    window.show();
    QTest::qWait(50);
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// With updates disabled the window gets no paint events, yet showing it still runs the work
// exactly once.
TEST(AfterFirstPaint, RunsWhenTheShownWindowDoesNotPaint) {
    PaintCounter window;
    window.resize(300, 200);
    window.setUpdatesEnabled(false);
    int runs = 0;
    runAfterFirstPaint(window, [&] { ++runs; });
    window.show();
    ASSERT_TRUE(test::ui_driver::waitUntil([&] { return runs == 1; }));
    EXPECT_EQ(window.paints, 0);
}

TEST(AfterFirstPaint, DoesNotRunForAWindowGoneBeforeItsPaint) {
    int runs = 0;
    {
        auto window = std::make_unique<PaintCounter>();
        runAfterFirstPaint(*window, [&] { ++runs; });
        window->show();
    }
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace norel::app
