/*
 * Keeps each reported event's name and parameters in the public `events` vector, in call order, so
 * tests can check what was reported. `names()` and `count()` only read that vector, and `clear()`
 * empties it between steps of a test.
 */
#pragma once

#include "ports/analytics_client.h"

#include <algorithm>
#include <string>
#include <vector>

namespace norel::test {

// An event reporter that keeps every event, in order.
class RecordingReporter : public EventReporter {
  public:
    struct Event {
        std::string name;
        EventParams params;
    };

    void report(const std::string& name, const EventParams& params = {}) override {
        events.push_back({name, params});
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& event : events)
            result.push_back(event.name);
        return result;
    }
    int count(const std::string& name) const {
        // Counts exact name matches, so a name that was never reported gives 0.
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
    }
    void clear() { events.clear(); }

    std::vector<Event> events;
};

} // namespace norel::test
