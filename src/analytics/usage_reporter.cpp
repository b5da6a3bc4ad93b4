/*
 * Forwards usage events to an analytics client only after the platform's support test has answered
 * yes, and turns each failure into a warning line. `initialise` moves the shared `State` from
 * NotStarted to Testing, and the answer callback, which holds that state weakly, lets
 * `applySupportAnswer` set Ready, Unsupported or Failed. A launch report asked for while the test
 * is pending waits in `State::waitingLaunch` until `runWaitingLaunch` runs it. `deliver` adds
 * `app_version` and `timestamp` and hands the event to the client only in Ready. `launchReport`
 * reads the first-launch marker, sends `first_launch` when it is absent or empty, then sends
 * `app_launch`.
 */
#include "analytics/usage_reporter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace norel {

namespace {

// Fixed log lines and prefixes; the error text goes after them, following a space or ": ".
constexpr const char* kInitialisedLine = "[Firebase] ✅ Analytics initialisé";
constexpr const char* kUnsupportedLine = "[Firebase] ⚠️ Analytics non supporté sur cette plateforme";
constexpr const char* kInitialiseErrorPrefix = "[Firebase] ⚠️ Erreur d'initialisation (non bloquant):";
constexpr const char* kEventLinePrefix = "[Firebase] 📊 Event: ";
constexpr const char* kEventErrorPrefix = "[Firebase] ⚠️ Erreur event ";
constexpr const char* kFirstLaunchErrorPrefix = "[Firebase] ⚠️ Erreur first launch:";

// `deliver` drops the caller's `app_version` and `timestamp` and appends its own; `platform` and
// `language` are the launch report's two parameters.
constexpr const char* kAppVersionParam = "app_version";
constexpr const char* kTimestampParam = "timestamp";
constexpr const char* kPlatformParam = "platform";
constexpr const char* kLanguageParam = "language";

// The text of whatever was thrown, for the warning lines.
std::string describeCurrentException() {
    // Must only be called inside a catch block: `throw;` rethrows the exception being handled so
    // that its `what()` text can be read; anything not derived from std::exception gets a fixed
    // text.
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "erreur inconnue";
    }
}

// The own parameters as one JSON object, in their order; empty when none.
std::string renderParams(const EventParams& params) {
    // Returns "" for no parameters, otherwise a leading space and compact JSON, so it can go
    // straight after the event name: {{"a","x"},{"n",3}} gives ` {"a":"x","n":3}`.
    if (params.empty())
        return {};
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        // A value that is not text is read as std::int64_t.
        if (const auto* text = std::get_if<std::string>(&value))
            object[key] = *text;
        else
            object[key] = std::get<std::int64_t>(value);
    }
    // Replace rather than throw on text that is not valid UTF-8.
    return " " + object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

// Copies of the launch report's arguments, so the request can wait in `State` after the caller
// returns; `store` is not owned.
struct UsageReporter::LaunchRequest {
    PreferenceStore* store;
    std::string platformName;
    std::string language;
};

struct UsageReporter::State {
    // Unsupported: the system said no. Failed: the test or the client failed.
    enum class Phase { NotStarted, Testing, Ready, Unsupported, Failed };
    // Set only by `initialise` and `applySupportAnswer`; nothing here sets it back to NotStarted.
    Phase phase = Phase::NotStarted;
    // Set only together with phase Ready, which is the only phase in which `deliver` uses it.
    std::unique_ptr<AnalyticsClient> client;
    // A launch report asked for before the support test answered.
    std::optional<LaunchRequest> waitingLaunch;

    // Ready, Unsupported and Failed count as answered.
    bool answered() const { return phase != Phase::NotStarted && phase != Phase::Testing; }
};

// An empty clock is replaced, so `deliver` can always call `m_clock`.
UsageReporter::UsageReporter(LogSink& log, Clock clock)
    : m_log(log), m_clock(std::move(clock)), m_state(std::make_shared<State>()) {
    if (!m_clock)
        m_clock = [] { return std::chrono::system_clock::now(); };
}

UsageReporter::~UsageReporter() = default;

// Both log helpers swallow whatever the sink throws, which lets the catch blocks below call them.
void UsageReporter::info(const std::string& line) noexcept {
    try {
        m_log.info(line);
    } catch (...) {
        // A failing log sink must not turn reporting into a failure.
    }
}

void UsageReporter::warning(const std::string& line) noexcept {
    try {
        m_log.warning(line);
    } catch (...) {
    }
}

bool UsageReporter::isInitialised() const {
    return m_state->phase == State::Phase::Ready;
}

// The phase becomes Testing before the platform is asked, so a second call, even one made from
// inside `isSupported`, returns at once, and a launch report asked for meanwhile waits.
void UsageReporter::initialise(AnalyticsPlatform& platform, const AnalyticsConfig& config) {
    if (m_state->phase != State::Phase::NotStarted)
        return;
    m_state->phase = State::Phase::Testing;

    // Only a weak reference goes into the callback: once the reporter is gone, `lock` fails and
    // the answer does nothing.
    std::weak_ptr<State> weakState = m_state;
    // The platform may answer more than once by mistake; only the first
    // answer counts.
    auto answered = std::make_shared<bool>(false);
    // `config` is copied and `platform` is held by reference. The answer may come from inside
    // `isSupported` or later.
    auto onAnswer = [this, weakState, answered, &platform, config](bool supported) {
        auto state = weakState.lock();
        if (!state || *answered)
            return;
        *answered = true;
        applySupportAnswer(*state, platform, config, supported);
    };

    try {
        platform.isSupported(onAnswer);
    } catch (...) {
        // If the platform answered and then threw, the answer's phase stays; otherwise the phase
        // becomes Failed. Either way, a later answer is ignored.
        const std::string error = describeCurrentException();
        // An answer already given stands; the throw is still reported.
        if (!*answered) {
            *answered = true;
            m_state->phase = State::Phase::Failed;
        }
        warning(std::string(kInitialiseErrorPrefix) + " " + error);
        // Runs a waiting launch report even though the phase is not Ready: its events are dropped,
        // and the marker is not written.
        runWaitingLaunch(*m_state);
    }
}

// Every branch, including a throwing `createClient`, leaves an answered phase, so the waiting
// report runs against a settled state.
void UsageReporter::applySupportAnswer(State& state, AnalyticsPlatform& platform,
                                       const AnalyticsConfig& config, bool supported) {
    try {
        if (!supported) {
            state.phase = State::Phase::Unsupported;
            info(kUnsupportedLine);
        } else if (auto client = platform.createClient(config)) {
            state.client = std::move(client);
            state.phase = State::Phase::Ready;
            info(kInitialisedLine);
        } else {
            state.phase = State::Phase::Failed;
            warning(std::string(kInitialiseErrorPrefix) + " aucun client créé");
        }
    } catch (...) {
        state.phase = State::Phase::Failed;
        warning(std::string(kInitialiseErrorPrefix) + " " + describeCurrentException());
    }
    runWaitingLaunch(state);
}

// The slot is cleared before the request runs, so it runs only once.
void UsageReporter::runWaitingLaunch(State& state) {
    if (!state.waitingLaunch)
        return;
    const LaunchRequest request = std::move(*state.waitingLaunch);
    state.waitingLaunch.reset();
    launchReport(request);
}

// The delivery result is dropped; failures have already become warning lines.
void UsageReporter::report(const std::string& name, const EventParams& params) {
    deliver(name, params);
}

// Returns false without logging in every phase but Ready, so events before the answer, or on an
// unsupported or failed platform, are dropped silently.
bool UsageReporter::deliver(const std::string& name, const EventParams& params) {
    if (m_state->phase != State::Phase::Ready)
        return false;
    try {
        EventParams sent;
        sent.reserve(params.size() + 2);
        // {timestamp:"x", page:"a"} is sent as {page:"a", app_version:…, timestamp:<now>}.
        for (const auto& param : params)
            if (param.first != kAppVersionParam && param.first != kTimestampParam)
                sent.push_back(param);
        sent.emplace_back(kAppVersionParam, std::string(kAppVersion));
        sent.emplace_back(kTimestampParam, formatTimestamp(m_clock()));

        m_state->client->logEvent(name, sent);
        // Logs the caller's own parameters, not the added ones, and only once `logEvent` has
        // returned; a throw from it becomes the warning below.
        info(kEventLinePrefix + name + renderParams(params));
        return true;
    } catch (...) {
        warning(kEventErrorPrefix + name + ": " + describeCurrentException());
        return false;
    }
}

void UsageReporter::runLaunchReport(PreferenceStore& store, const std::string& platformName,
                                    const std::string& language) {
    // Marked before anything else, so later calls do nothing, even while the first request is
    // still waiting.
    if (m_launchReported)
        return;
    m_launchReported = true;
    LaunchRequest request{&store, platformName, language};
    // If `initialise` is never called, the request waits for good.
    if (!m_state->answered()) {
        m_state->waitingLaunch = std::move(request);
        return;
    }
    launchReport(request);
}

// If the marker cannot be read, neither event is sent.
void UsageReporter::launchReport(const LaunchRequest& request) {
    const EventParams params{{kPlatformParam, request.platformName}, {kLanguageParam, request.language}};
    try {
        const auto marker = request.store->get(kFirstLaunchMarkerKey);
        if (!marker.ok()) {
            warning(std::string(kFirstLaunchErrorPrefix) + " " + marker.error());
            return;
        }
        // An absent or empty marker means this is the first launch.
        if (!marker.value() || marker.value()->empty()) {
            const bool handed = deliver("first_launch", params);
            // Without a client here there never will be one on this system:
            // the marker stops asking. After a failure the next start tries again.
            if (handed || m_state->phase == State::Phase::Unsupported) {
                const auto written = request.store->set(kFirstLaunchMarkerKey, "true");
                if (!written.ok()) {
                    warning(std::string(kFirstLaunchErrorPrefix) + " " + written.error());
                    // If the marker cannot be written, `app_launch` is skipped too.
                    return;
                }
            }
        }
        // Sent on every run, including the one that just sent `first_launch`.
        deliver("app_launch", params);
    } catch (...) {
        warning(std::string(kFirstLaunchErrorPrefix) + " " + describeCurrentException());
    }
}

// Only ASCII letters are lower-cased. "Microsoft Windows 11" becomes "microsoft windows 11", which
// has no "mac", so it gives "Windows".
std::string UsageReporter::platformNameFromDescription(std::string_view description) {
    std::string lower(description);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (lower.find("mac") != std::string::npos)
        return "macOS";
    if (lower.find("win") != std::string::npos)
        return "Windows";
    if (lower.find("linux") != std::string::npos)
        return "Linux";
    return "Unknown";
}

std::string UsageReporter::languageOrUnknown(std::string_view languageTag) {
    // An empty tag gives "unknown".
    return languageTag.empty() ? std::string("unknown") : std::string(languageTag);
}

std::string UsageReporter::formatTimestamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    // floor rounds toward earlier times, so the time of day is never negative: 1 ms before
    // midnight gives that day's date and 23:59:59.999.
    const auto ms = floor<milliseconds>(moment);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{ms - day};
    // The formatted text is 24 characters for four-digit years, well within the buffer.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

} // namespace norel
