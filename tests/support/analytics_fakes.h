#pragma once

#include "ports/analytics_client.h"
#include "ports/preference_store.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace norel::testing {

// The seven analytics settings, all present and well formed.
inline AnalyticsConfig completeAnalyticsSettings() {
    AnalyticsConfig c;
    c.apiKey = "AIzaTestTestTestTestTestTestTestTestTes";
    c.authDomain = "norel-test.firebaseapp.com";
    c.projectId = "norel-test";
    c.storageBucket = "norel-test.firebasestorage.app";
    c.messagingSenderId = "123456789012";
    c.appId = "1:123456789012:web:0123456789abcdef012345";
    c.measurementId = "G-TEST123456";
    return c;
}

struct RecordedEvent {
    std::string name;
    EventParams params;
};

// Keeps every event it is handed; can be told to throw.
class RecordingClient : public AnalyticsClient {
  public:
    explicit RecordingClient(std::shared_ptr<std::vector<RecordedEvent>> events)
        : m_events(std::move(events)) {}
    void logEvent(const std::string& name, const EventParams& params) override {
        if (throwOnLog)
            throw std::runtime_error(*throwOnLog);
        m_events->push_back({name, params});
    }
    std::optional<std::string> throwOnLog;

  private:
    std::shared_ptr<std::vector<RecordedEvent>> m_events;
};

// A platform whose support test answers only when the test says so.
class ScriptedPlatform : public AnalyticsPlatform {
  public:
    void isSupported(std::function<void(bool)> done) override {
        ++supportTests;
        if (throwOnTest)
            throw std::runtime_error(*throwOnTest);
        m_pending = std::move(done);
    }
    std::unique_ptr<AnalyticsClient> createClient(const AnalyticsConfig& config) override {
        ++clientsCreated;
        lastConfig = config;
        if (throwOnCreate)
            throw std::runtime_error(*throwOnCreate);
        auto client = std::make_unique<RecordingClient>(events);
        lastClient = client.get();
        return client;
    }
    // Delivers the support test's answer, as the UI thread would later.
    void answer(bool supported) {
        auto done = m_pending;
        if (done)
            done(supported);
    }
    bool hasPendingTest() const { return static_cast<bool>(m_pending); }

    int supportTests = 0;
    int clientsCreated = 0;
    std::optional<std::string> throwOnTest;
    std::optional<std::string> throwOnCreate;
    std::optional<AnalyticsConfig> lastConfig;
    RecordingClient* lastClient = nullptr;
    std::shared_ptr<std::vector<RecordedEvent>> events = std::make_shared<std::vector<RecordedEvent>>();

  private:
    std::function<void(bool)> m_pending;
};

struct LogLine {
    std::string level; // "info" or "warning"
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class RecordingLogSink : public LogSink {
  public:
    void info(const std::string& line) override { lines.push_back({"info", line}); }
    void warning(const std::string& line) override { lines.push_back({"warning", line}); }
    std::vector<LogLine> lines;
};

// A preference store in memory that can be told to fail reads or writes.
class InMemoryStore : public PreferenceStore {
  public:
    Result<std::optional<std::string>> get(const std::string& key) override {
        if (failGet)
            return Result<std::optional<std::string>>::failure(*failGet);
        auto it = values.find(key);
        if (it == values.end())
            return Result<std::optional<std::string>>::success(std::nullopt);
        return Result<std::optional<std::string>>::success(it->second);
    }
    Result<Unit> set(const std::string& key, const std::string& value) override {
        if (failSet)
            return Result<Unit>::failure(*failSet);
        values[key] = value;
        return Result<Unit>::success({});
    }
    std::map<std::string, std::string> values;
    std::optional<std::string> failGet;
    std::optional<std::string> failSet;
};

} // namespace norel::testing
