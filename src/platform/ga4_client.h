#pragma once

#include "ports/analytics_client.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace norel::platform {

// How a Google Analytics 4 client sends and where it keeps its identity.
struct Ga4Options {
    // The client's own settings file (INI): installation id and session.
    QString settingsPath;
    // Where the hits go: https, or http on the loopback interface only.
    QUrl endpoint;
    // Shown in the User-Agent: "macOS", "Windows", "Linux" or "Unknown".
    QString platformName;
    // The system's language tag, sent as the user language; empty for none.
    QString language;
    std::chrono::milliseconds timeout{10000};
    // Events waiting beyond this are dropped.
    int maxQueued = 100;
    // Events sent together in one request.
    int maxBatch = 10;
    // Milliseconds since the Unix epoch; the system clock when empty.
    std::function<qint64()> clock;
};

// Sends usage events to GA4's collection endpoint, the way the web tag does:
// one installation id kept in its own settings, sessions that end after 30
// minutes without events, events queued in memory and sent in small batches
// without ever blocking the UI thread. A failed request costs its events and
// at most one warning line; events still queued when the client goes are
// dropped. Runs on the UI thread; needs a running event loop.
class Ga4Client : public AnalyticsClient {
  public:
    Ga4Client(QString measurementId, Ga4Options options, std::shared_ptr<LogSink> log);
    ~Ga4Client() override;
    Ga4Client(const Ga4Client&) = delete;
    Ga4Client& operator=(const Ga4Client&) = delete;

    void logEvent(const std::string& name, const EventParams& params) override;

    // The installation's client id, "<random 31-bit>.<unix seconds>".
    QString clientId() const { return m_clientId; }
    // Events queued and not yet handed to a request.
    int queuedEvents() const { return static_cast<int>(m_queue.size()); }

    // GA4's limits: names of events and parameters, values of text parameters.
    static constexpr int maxNameLength = 40;
    static constexpr int maxValueLength = 100;

  private:
    // One event ready to send: its own part of the hit and its session.
    struct QueuedEvent {
        std::vector<std::pair<QString, QString>> fields;
        qint64 sessionId = 0;
        qint64 sessionCount = 0;
    };

    qint64 nowMs() const;
    void loadOrCreateClientId();
    void scheduleSend();
    void sendNext();
    void finish(QNetworkReply* reply);
    void warnOnce(const QString& reason);

    QString m_measurementId;
    Ga4Options m_options;
    std::shared_ptr<LogSink> m_log;
    QSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;

    QString m_clientId;
    bool m_clientIdIsNew = false;
    qint64 m_pageLoadId = 0; // "_p": one random number per launch
    int m_hitCount = 0;      // "_s": requests sent by this launch
    qint64 m_lastEventMs = 0;
    std::deque<QueuedEvent> m_queue;
    QNetworkReply* m_inFlight = nullptr;
    bool m_sendScheduled = false;
    bool m_failureWarned = false;
    bool m_overflowWarned = false;
};

// Percent-encodes every byte but letters, digits and "-._~".
QByteArray encodeHitField(const QString& text);

// The first `maxChars` characters (code points) of the text.
QString truncateCharacters(const QString& text, int maxChars);

} // namespace norel::platform
