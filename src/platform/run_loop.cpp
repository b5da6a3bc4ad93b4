/*
 * Keeps posted tasks in a map ordered by due time, then posting number, and runs them one at a
 * time on the thread calling run().
 */
#include "platform/run_loop.h"

#include <algorithm>
#include <thread>

namespace norel::platform {

void RunLoop::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    const Clock::time_point due = Clock::now() + std::max(delay, std::chrono::milliseconds(0));
    m_tasks.emplace(std::make_pair(due, m_posted++), std::move(task));
}

void RunLoop::run() {
    m_quit = false;
    while (!m_quit && !m_tasks.empty()) {
        const auto first = m_tasks.begin();
        if (first->first.first > Clock::now()) {
            std::this_thread::sleep_until(first->first.first);
            continue;
        }
        // The task is moved out and erased before it runs, so a task that posts more or calls
        // quit() meets a consistent map.
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        task();
    }
}

} // namespace norel::platform
