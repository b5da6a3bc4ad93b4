#pragma once

#include "platform/ga4_client.h"
#include "ports/analytics_client.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace norel::platform {

// The analytics platform over GA4: its support test looks only at this
// machine and these settings, and it makes Ga4Client instances.
class Ga4Platform : public AnalyticsPlatform {
  public:
    // `settings` are the deployment's seven settings; `options` say where
    // the client keeps its identity and where it sends.
    Ga4Platform(AnalyticsConfig settings, Ga4Options options, std::shared_ptr<LogSink> log);
    ~Ga4Platform() override;

    // Answers on the next turn of the event loop; never if the platform is
    // gone by then.
    void isSupported(std::function<void(bool)> done) override;
    // Null when the given settings cannot drive a client.
    std::unique_ptr<AnalyticsClient> createClient(const AnalyticsConfig& config) override;

    // The support test itself, run at once.
    bool checkSupport() const;

    // "G-" followed by 10 upper-case letters or digits.
    static bool isWellFormedMeasurementId(const QString& id);
    // All seven settings present and the measurement id well formed.
    static bool areSettingsComplete(const AnalyticsConfig& settings);
    // https, or plain http to the loopback interface only (a local test
    // collector); nothing else.
    static bool isAcceptableEndpoint(const QUrl& endpoint);

  private:
    bool settingsStorageWorks() const;

    AnalyticsConfig m_settings;
    Ga4Options m_options;
    std::shared_ptr<LogSink> m_log;
    // Receiver of the queued answers, so that none outlives the platform.
    std::unique_ptr<QObject> m_context;
};

} // namespace norel::platform
