#pragma once

#include "ports/scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace norel::platform {

// A scheduler and event loop for a program without a window system (the
// command-line tools): tasks run on the thread that calls run(), by due time,
// tasks due at the same time in the order they were posted.
class RunLoop final : public Scheduler {
  public:
    void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

    // Runs tasks until quit() is called or none is left; waits for a task
    // that is not due yet.
    void run();
    void quit() { m_quit = true; }

  private:
    using Clock = std::chrono::steady_clock;
    // (due time, posting number) keeps posting order among equal due times.
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> m_tasks;
    std::uint64_t m_posted = 0;
    bool m_quit = false;
};

} // namespace norel::platform
