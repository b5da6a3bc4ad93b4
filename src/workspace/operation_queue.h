#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace norel {

// The order of the workspace's folder operations: one first-in, first-out
// queue, each operation starting when the one before it has finished. Every
// step (an operation's start, a host's answer, the end of an operation) runs
// from one trampoline, so that a host that answers before it returns never
// nests one step inside another. Everything runs on the UI thread.
class OperationQueue {
  public:
    using Finish = std::function<void()>;
    using Operation = std::function<void(Finish)>;

    // `afterEach` runs when an operation has finished, before its `done`.
    explicit OperationQueue(std::function<void()> afterEach);
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Queues `run`; it gets the Finish to call once it is done (once: later
    // calls are ignored). `done`, when given, runs after it.
    void enqueue(Operation run, std::function<void()> done);
    // True while operations are queued or running.
    bool isBusy() const { return m_running || !m_queue.empty(); }
    // The operations that have not started are dropped, without their `done`.
    void dropWaiting() { m_queue.clear(); }

    // Runs `task` after the steps already posted, never inside one.
    void post(std::function<void()> task);

    // Expires with the queue: late answers and timers test it before acting.
    std::weak_ptr<int> lifetime() const { return m_alive; }

    // A callback that hands its value to `then` through post(): at most once,
    // and not at all once the queue is gone.
    template <typename T> std::function<void(T)> deliver(std::function<void(T)> then) {
        auto answered = std::make_shared<bool>(false);
        return [this, weak = lifetime(), answered, then = std::move(then)](T value) {
            if (weak.expired() || *answered)
                return;
            *answered = true;
            post([then, value = std::move(value)]() mutable { then(std::move(value)); });
        };
    }

  private:
    struct Queued {
        Operation run;
        std::function<void()> done;
    };

    void pump();

    std::function<void()> m_afterEach;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::deque<std::function<void()>> m_posted;
    bool m_draining = false;
    std::deque<Queued> m_queue;
    bool m_running = false;
};

} // namespace norel
