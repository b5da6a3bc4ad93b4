/*
 * Queues each task on a single-shot timer owned by the scheduler's context object; negative delays
 * become zero.
 */
#include "platform/qt_scheduler.h"

#include <QTimer>
#include <algorithm>

namespace norel::platform {

void QtScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    QTimer::singleShot(std::max(delay, std::chrono::milliseconds(0)), &m_context, std::move(task));
}

} // namespace norel::platform
