#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace norel {

using EventValue = std::variant<std::string, std::int64_t>;
// Ordered: own parameters first, then the ones reporting adds.
using EventParams = std::vector<std::pair<std::string, EventValue>>;

// The seven deployment settings of the analytics project.
struct AnalyticsConfig {
    std::string apiKey;
    std::string authDomain;
    std::string projectId;
    std::string storageBucket;
    std::string messagingSenderId;
    std::string appId;
    std::string measurementId;
};

class AnalyticsClient {
  public:
    virtual ~AnalyticsClient() = default;
    // Queues the event; never blocks and never fails towards the caller.
    virtual void logEvent(const std::string& name, const EventParams& params) = 0;
};

// The platform component that tests for support and makes the client.
class AnalyticsPlatform {
  public:
    virtual ~AnalyticsPlatform() = default;
    // Answers later, on the UI thread.
    virtual void isSupported(std::function<void(bool)> done) = 0;
    virtual std::unique_ptr<AnalyticsClient> createClient(const AnalyticsConfig& config) = 0;
};

// Where reporting's diagnostic lines go.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void info(const std::string& line) = 0;
    virtual void warning(const std::string& line) = 0;
};

// What the workspace and the device operations report events through.
class EventReporter {
  public:
    virtual ~EventReporter() = default;
    virtual void report(const std::string& name, const EventParams& params = {}) = 0;
};

} // namespace norel
