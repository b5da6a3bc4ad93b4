/*
 * Runs queued operations one at a time on a trampoline. post appends a task, and only the
 * outermost call drains the list, so tasks posted from inside a task run after it instead of
 * nested. pump starts the head operation, and its Finish posts the end step. That step clears
 * m_running, runs afterEach and done, then pumps the next operation.
 */
#include "workspace/operation_queue.h"

namespace norel {

OperationQueue::OperationQueue(std::function<void()> afterEach) : m_afterEach(std::move(afterEach)) {}

void OperationQueue::post(std::function<void()> task) {
    m_posted.push_back(std::move(task));
    if (m_draining)
        return;
    m_draining = true;
    const std::weak_ptr<int> weak = m_alive;
    while (!m_posted.empty()) {
        auto next = std::move(m_posted.front());
        m_posted.pop_front();
        next();
        // A task may destroy the queue; the weak check stops before any member is touched again.
        if (weak.expired())
            return;
    }
    m_draining = false;
}

void OperationQueue::enqueue(Operation run, std::function<void()> done) {
    m_queue.push_back({std::move(run), std::move(done)});
    post([this] { pump(); });
}

void OperationQueue::pump() {
    if (m_running || m_queue.empty())
        return;
    Queued next = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    auto finished = std::make_shared<bool>(false);
    next.run([this, weak = lifetime(), finished, done = std::move(next.done)] {
        if (weak.expired() || *finished)
            return;
        *finished = true;
        post([this, weak, done] {
            m_running = false;
            if (m_afterEach)
                m_afterEach();
            if (weak.expired())
                return;
            if (done) {
                done();
                if (weak.expired())
                    return;
            }
            pump();
        });
    });
}

} // namespace norel
