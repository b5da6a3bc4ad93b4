#pragma once

#include "ports/scheduler.h"

#include <QObject>

namespace norel::platform {

// Runs tasks later on the thread that created it (the UI thread). Tasks still
// waiting when the scheduler goes away are dropped.
class QtScheduler final : public Scheduler {
  public:
    void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

  private:
    QObject m_context;
};

} // namespace norel::platform
