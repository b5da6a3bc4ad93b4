/*
 * Turns usage events into GA4 measurement hits and posts them over Qt networking. logEvent stamps
 * each event with a session kept in the client's INI settings, truncates names and values, queues
 * it and schedules a zero-delay send. sendNext takes up to maxBatch queued events of one session,
 * builds the shared fields plus the events' own fields and posts them. finish releases the reply,
 * logs at most one warning per run of failures and schedules the next send while events remain.
 * m_inFlight and m_sendScheduled keep one request and one pending timer at a time.
 */
#include "platform/ga4_client.h"

#include "model/product.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace norel::platform {

namespace {

// Keys in the client's own INI file; the session keys are read and rewritten on every event, so a
// session can continue across launches.
const QString clientIdKey = QStringLiteral("ga4/clientId");
const QString sessionIdKey = QStringLiteral("ga4/sessionId");
const QString sessionCountKey = QStringLiteral("ga4/sessionCount");
const QString lastEventKey = QStringLiteral("ga4/lastEventAt");

// Thirty minutes: the silence that ends a session, and also the cap on the engagement time one
// event reports.
constexpr qint64 sessionTimeoutMs = 30LL * 60 * 1000;

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A random number below 2^31, as the web tag draws it.
qint64 random31() {
    // Masking off the top bit of the 32-bit draw gives 0 to 2147483647; a draw of 0xFFFFFFFF
    // yields 2147483647.
    return qint64(QRandomGenerator::system()->generate() & 0x7fffffffu);
}

// Builds "key=value&key=value" with both sides percent-encoded, so {"en", "a b"} becomes
// "en=a%20b"; an empty list gives an empty array.
QByteArray joinFields(const std::vector<std::pair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [key, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += encodeHitField(key);
        out += '=';
        out += encodeHitField(value);
    }
    return out;
}

} // namespace

QByteArray encodeHitField(const QString& text) {
    // The text is converted to UTF-8 before encoding, so "é" becomes "%C3%A9".
    return QUrl::toPercentEncoding(text);
}

QString truncateCharacters(const QString& text, int maxChars) {
    // Counts code points, not UTF-16 units, so a pair is never cut: "a😀b" with maxChars 2 ends at
    // pos 3 and gives "a😀". A lone surrogate counts as one character, and maxChars of 0 or less
    // gives an empty string.
    qsizetype pos = 0;
    for (int count = 0; pos < text.size() && count < maxChars; ++count) {
        // A surrogate pair is one character.
        if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
            pos += 2;
        else
            pos += 1;
    }
    return text.left(pos);
}

Ga4Client::Ga4Client(QString measurementId, Ga4Options options, std::shared_ptr<LogSink> log)
    : m_measurementId(std::move(measurementId)), m_options(std::move(options)), m_log(std::move(log)),
      m_settings(m_options.settingsPath, QSettings::IniFormat),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    m_pageLoadId = random31();
    // The per-launch id is kept nonzero: a draw of 0 becomes 1.
    if (m_pageLoadId == 0)
        m_pageLoadId = 1;
    // The first event's engagement time is measured from the client's construction.
    m_lastEventMs = nowMs();
    // A collector on this machine is reached directly, whatever proxy the
    // environment names.
    const QHostAddress host(m_options.endpoint.host());
    if (m_options.endpoint.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()))
        m_network->setProxy(QNetworkProxy::NoProxy);
    loadOrCreateClientId();
}

Ga4Client::~Ga4Client() {
    // Queued events are dropped; a request under way is abandoned quietly.
    if (m_inFlight) {
        // Disconnecting before abort() keeps the finished handler from running finish() on a
        // client being destroyed. The reply is deleted here because finish(), which would call
        // deleteLater, never runs.
        QObject::disconnect(m_inFlight, nullptr, m_network.get(), nullptr);
        m_inFlight->abort();
        delete m_inFlight;
        m_inFlight = nullptr;
    }
    m_queue.clear();
    // Flushes the session keys that logEvent wrote without syncing.
    m_settings.sync();
}

qint64 Ga4Client::nowMs() const {
    // An injected clock lets tests drive session gaps and engagement times.
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

void Ga4Client::loadOrCreateClientId() {
    // Accepts only 1–10 digits, a dot, then 1–12 digits; an empty or malformed stored value makes
    // a fresh id.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,10}\\.[0-9]{1,12}$"));
    const QString stored = m_settings.value(clientIdKey).toString();
    if (form.match(stored).hasMatch()) {
        m_clientId = stored;
        return;
    }
    // A draw of 12345 with nowMs 5000 gives "12345.5".
    m_clientId = QString::number(random31()) + QLatin1Char('.') + QString::number(nowMs() / 1000);
    m_clientIdIsNew = true;
    m_settings.setValue(clientIdKey, m_clientId);
    // Synced at once, so the id survives even if the process ends before the destructor runs.
    m_settings.sync();
}

void Ga4Client::logEvent(const std::string& name, const EventParams& params) {
    // A full queue drops the event. Only the first drop of a run is logged, and the flag resets
    // once an event is accepted again.
    if (static_cast<int>(m_queue.size()) >= m_options.maxQueued) {
        if (!m_overflowWarned && m_log)
            m_log->warning("[Firebase] ⚠️ Trop d'événements en attente, événements ignorés");
        m_overflowWarned = true;
        return;
    }
    m_overflowWarned = false;

    const qint64 now = nowMs();
    QueuedEvent event;

    // Session: continues while events follow each other within 30 minutes,
    // across launches too, since it lives in the settings.
    qint64 sessionId = m_settings.value(sessionIdKey).toLongLong();
    qint64 sessionCount = m_settings.value(sessionCountKey).toLongLong();
    const qint64 lastEvent = m_settings.value(lastEventKey).toLongLong();
    // A new session starts when none is stored, after more than 1,800,000 ms of silence, or when
    // the clock went backwards. For example, lastEvent 1,000,000 and now 2,800,001 give a gap of
    // 1,800,001, so sessionId becomes 2800.
    const bool newSession = sessionId <= 0 || now - lastEvent > sessionTimeoutMs || now < lastEvent;
    if (newSession) {
        sessionId = now / 1000;
        // A negative stored count is clamped to 0 first, so the first session counts as 1.
        sessionCount = std::max<qint64>(sessionCount, 0) + 1;
        m_settings.setValue(sessionIdKey, sessionId);
        m_settings.setValue(sessionCountKey, sessionCount);
    }
    // Every event moves the last-event time, which keeps extending the session.
    m_settings.setValue(lastEventKey, now);
    // The session is fixed when the event is queued; sendNext groups events by it.
    event.sessionId = sessionId;
    event.sessionCount = sessionCount;

    event.fields.emplace_back(QStringLiteral("en"), truncateCharacters(fromStd(name), maxNameLength));
    // Added only to the first event of a new session.
    if (newSession)
        event.fields.emplace_back(QStringLiteral("_ss"), QStringLiteral("1"));
    // Added only to the first event after a new client id was created, and then cleared.
    if (m_clientIdIsNew) {
        event.fields.emplace_back(QStringLiteral("_fv"), QStringLiteral("1"));
        m_clientIdIsNew = false;
    }
    for (const auto& [key, value] : params) {
        const QString paramName = truncateCharacters(fromStd(key), maxNameLength);
        // Text parameters go under "ep." and are truncated to 100 characters; any other value is
        // read as std::int64_t under "epn.".
        if (const auto* text = std::get_if<std::string>(&value))
            event.fields.emplace_back(QStringLiteral("ep.") + paramName,
                                      truncateCharacters(fromStd(*text), maxValueLength));
        else
            event.fields.emplace_back(QStringLiteral("epn.") + paramName,
                                      QString::number(std::get<std::int64_t>(value)));
    }
    // Engagement time since the previous event of this launch, at least 1 ms.
    const qint64 engaged = std::clamp<qint64>(now - m_lastEventMs, 1, sessionTimeoutMs);
    m_lastEventMs = now;
    event.fields.emplace_back(QStringLiteral("_et"), QString::number(engaged));

    m_queue.push_back(std::move(event));
    scheduleSend();
}

void Ga4Client::scheduleSend() {
    // A pending timer or a request in flight will reach the new event anyway, because finish()
    // reschedules.
    if (m_sendScheduled || m_inFlight)
        return;
    m_sendScheduled = true;
    // Later, so that events raised together leave in one request.
    QTimer::singleShot(0, m_network.get(), [this] {
        m_sendScheduled = false;
        sendNext();
    });
}

void Ga4Client::sendNext() {
    if (m_inFlight || m_queue.empty())
        return;

    std::vector<QueuedEvent> batch;
    const qint64 sessionId = m_queue.front().sessionId;
    // A batch holds only the front event's session, since sid and sct are sent once per request.
    // std::max(1, …) keeps a maxBatch of zero or less from looping with nothing taken.
    while (!m_queue.empty() && static_cast<int>(batch.size()) < std::max(1, m_options.maxBatch) &&
           m_queue.front().sessionId == sessionId) {
        batch.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }

    std::vector<std::pair<QString, QString>> shared{
        {QStringLiteral("v"), QStringLiteral("2")},
        {QStringLiteral("tid"), m_measurementId},
        {QStringLiteral("_p"), QString::number(m_pageLoadId)},
        {QStringLiteral("cid"), m_clientId},
    };
    if (!m_options.language.isEmpty())
        shared.emplace_back(QStringLiteral("ul"), m_options.language.toLower());
    shared.emplace_back(QStringLiteral("sid"), QString::number(batch.front().sessionId));
    shared.emplace_back(QStringLiteral("sct"), QString::number(batch.front().sessionCount));
    // The counter is pre-incremented, so the first request sends 1.
    shared.emplace_back(QStringLiteral("_s"), QString::number(++m_hitCount));

    // One event travels whole in the address; several go one per line in
    // the body, as the web tag batches them.
    QByteArray query = joinFields(shared);
    QByteArray body;
    // A single event's fields go after the shared ones in the query, and the body stays empty.
    if (batch.size() == 1) {
        query += '&';
        query += joinFields(batch.front().fields);
    } else {
        for (const QueuedEvent& event : batch) {
            if (!body.isEmpty())
                body += "\r\n";
            body += joinFields(event.fields);
        }
    }

    // The endpoint's own query is kept ahead of the hit fields, and its fragment is dropped.
    QByteArray address = m_options.endpoint.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QByteArray endpointQuery = m_options.endpoint.query(QUrl::FullyEncoded).toLatin1();
    address += '?';
    if (!endpointQuery.isEmpty())
        address += endpointQuery + '&';
    address += query;

    QNetworkRequest request(QUrl::fromEncoded(address, QUrl::StrictMode));
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("%1/%2 (%3)")
            .arg(QString::fromUtf8(product::name), QString::fromUtf8(product::version),
                 m_options.platformName.isEmpty() ? QStringLiteral("Unknown") : m_options.platformName));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain;charset=UTF-8"));
    // When the transfer timeout expires, Qt aborts the reply with OperationCanceledError, which
    // finish reports as no response.
    request.setTransferTimeout(static_cast<int>(m_options.timeout.count()));

    m_inFlight = m_network->post(request, body);
    QNetworkReply* reply = m_inFlight;
    // The reply is captured so finish() can ignore any reply that is no longer current.
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [this, reply] { finish(reply); });
}

void Ga4Client::finish(QNetworkReply* reply) {
    if (reply != m_inFlight)
        return;
    m_inFlight = nullptr;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Code 0 means no HTTP status arrived, for example when the connection failed.
    const int code = status.isValid() ? status.toInt() : 0;
    // Success re-arms the warning. A failed batch's events are not requeued.
    if (reply->error() == QNetworkReply::NoError && code >= 200 && code < 300) {
        m_failureWarned = false;
    } else if (code != 0) {
        warnOnce(QStringLiteral("HTTP %1").arg(code));
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        warnOnce(QStringLiteral("pas de réponse après %1 ms").arg(m_options.timeout.count()));
    } else {
        warnOnce(reply->errorString());
    }
    // deleteLater, because this runs inside the reply's own finished signal.
    reply->deleteLater();

    // Keeps draining events that were queued while the request was out.
    if (!m_queue.empty())
        scheduleSend();
}

void Ga4Client::warnOnce(const QString& reason) {
    // One line per run of failures: an offline machine does not flood the log.
    if (m_failureWarned)
        return;
    m_failureWarned = true;
    if (m_log)
        m_log->warning(("[Firebase] ⚠️ Erreur d'envoi: " + reason.toStdString()));
}

} // namespace norel::platform
