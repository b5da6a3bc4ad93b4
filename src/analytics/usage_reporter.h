#pragma once

#include "model/product.h"
#include "ports/analytics_client.h"
#include "ports/preference_store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace norel {

// Usage reporting: hands the product's usage events to the analytics client
// once the platform has said it can work here, and turns every failure into a
// warning line. Nothing here throws out or waits; everything runs on the UI
// thread.
class UsageReporter : public EventReporter {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The application version that every event carries.
    static constexpr const char* kAppVersion = product::version;
    static constexpr const char* kFirstLaunchMarkerKey = "norel_first_launch_tracked";

    // `clock` gives the moment of each report (the system clock when empty).
    explicit UsageReporter(LogSink& log, Clock clock = {});
    ~UsageReporter() override;
    UsageReporter(const UsageReporter&) = delete;
    UsageReporter& operator=(const UsageReporter&) = delete;

    // Starts the platform's support test and, if it passes, creates the
    // client. Only the first call does anything; events reported before the
    // test has answered are dropped, except the launch report, which waits
    // for the answer. The platform must outlive the pending test (its answer
    // is ignored once this reporter is gone).
    void initialise(AnalyticsPlatform& platform, const AnalyticsConfig& config);

    // True once the client exists.
    bool isInitialised() const;

    // Hands the event to the client with `app_version` and `timestamp` added
    // after the own parameters (replacing own ones of the same name).
    void report(const std::string& name, const EventParams& params = {}) override;

    // `first_launch` while the installation's marker is absent, then
    // `app_launch`. The marker is written once `first_launch` has reached the
    // client, or when reporting is unsupported on this system (there will
    // never be a client to hand it to). Asked before the support test has
    // answered, the report waits for the answer and runs then; `store` must
    // outlive this reporter. Runs once per reporter; later calls do nothing.
    void runLaunchReport(PreferenceStore& store, const std::string& platformName,
                         const std::string& language);

    // "macOS", "Windows", "Linux" or "Unknown" from a description of the
    // running system, tested in that order on the lower-cased text.
    static std::string platformNameFromDescription(std::string_view description);

    // The language tag as given, or "unknown" when the system gives none.
    static std::string languageOrUnknown(std::string_view languageTag);

    // The moment in UTC, ISO 8601 with milliseconds: 2024-05-01T09:30:00.000Z.
    static std::string formatTimestamp(std::chrono::system_clock::time_point moment);

  private:
    struct State;
    struct LaunchRequest;
    void info(const std::string& line) noexcept;
    void warning(const std::string& line) noexcept;
    // Sets the phase from the support test's answer, then runs a launch
    // report that was waiting for it.
    void applySupportAnswer(State& state, AnalyticsPlatform& platform, const AnalyticsConfig& config,
                            bool supported);
    void runWaitingLaunch(State& state);
    void launchReport(const LaunchRequest& request);
    // Hands the event to the client; true when it got there.
    bool deliver(const std::string& name, const EventParams& params);

    LogSink& m_log;
    Clock m_clock;
    // Shared with the pending support-test answer, which holds it weakly so
    // that an answer arriving after this reporter is gone does nothing.
    std::shared_ptr<State> m_state;
    bool m_launchReported = false;
};

} // namespace norel
