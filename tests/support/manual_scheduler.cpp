/*
 * Implements the manual scheduler. runAfter queues a task at now plus delay. advance runs the
 * earliest due task, ties going to the earlier scheduled one, until none falls due by the target.
 */
#include "support/manual_scheduler.h"

#include <algorithm>
#include <utility>

namespace norel::test {

void ManualScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    m_tasks.push_back(
        {m_now + std::max(delay, std::chrono::milliseconds(0)), m_nextOrder++, std::move(task)});
}

void ManualScheduler::advance(std::chrono::milliseconds by) {
    const auto target = m_now + by;
    for (;;) {
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_tasks.end() || next->due > target)
            break;
        m_now = next->due;
        // The task is moved out and erased before it runs, so tasks it schedules cannot invalidate
        // the iterator.
        auto run = std::move(next->run);
        m_tasks.erase(next);
        run();
    }
    m_now = target;
}

} // namespace norel::test
