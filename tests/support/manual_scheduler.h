#pragma once

#include "ports/scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace norel::test {

// A scheduler whose clock moves only when the test advances it. Tasks run in
// the order of their due time, and in the order they were scheduled for one time.
class ManualScheduler : public Scheduler {
  public:
    void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

    // Moves the clock forward, running every task that falls due on the way
    // (also tasks scheduled by those tasks, when they fall due in time).
    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const { return m_now; }
    std::size_t pendingCount() const { return m_tasks.size(); }

  private:
    struct Task {
        std::chrono::milliseconds due;
        std::uint64_t order;
        std::function<void()> run;
    };
    std::vector<Task> m_tasks;
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_nextOrder = 0;
};

} // namespace norel::test
