#pragma once

#include <chrono>
#include <functional>

namespace norel {

// Runs work later on the UI thread; tests advance a manual clock instead.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

} // namespace norel
