/*
 * Checks QtScheduler against a live Qt event loop. runAfter only queues a task, and the task runs
 * later on the application's main thread, in order of its delay. Tasks still queued when their
 * scheduler is destroyed never run.
 */
#include "platform/qt_scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace norel::platform {
namespace {

using namespace std::chrono_literals;

// Pumps events, waiting up to 20 ms for new ones each round, until done returns true; the 30 s
// deadline stops a test that never finishes from blocking for good.
void runEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

TEST(QtScheduler, RunsTasksLaterOnTheUiThreadByDeadline) {
    QtScheduler scheduler;
    std::vector<int> ran;
    bool offUiThread = false;
    const auto task = [&](int id) {
        return [&, id] {
            // Sticky flag: once any task runs off the thread that owns the application object, it
            // stays true.
            offUiThread = offUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            ran.push_back(id);
        };
    };
    scheduler.runAfter(50ms, task(3));
    scheduler.runAfter(0ms, task(1));
    // A negative delay is expected to act as zero, so task 2 runs after task 1, which was posted
    // first, and before task 3 at 50 ms.
    scheduler.runAfter(-5ms, task(2));
    EXPECT_TRUE(ran.empty());
    runEventsUntil([&] { return ran.size() == 3; });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(offUiThread);
}

TEST(QtScheduler, DropsTasksStillWaitingWhenItGoesAway) {
    bool ran = false;
    {
        QtScheduler scheduler;
        scheduler.runAfter(0ms, [&] { ran = true; });
    }
    // The second scheduler's task is due after the dropped one, so once it has run the loop has
    // had the chance to run the dropped task too.
    QtScheduler other;
    bool later = false;
    other.runAfter(1ms, [&] { later = true; });
    runEventsUntil([&] { return later; });
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace norel::platform
