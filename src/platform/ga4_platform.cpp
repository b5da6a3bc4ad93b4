/*
 * Decides whether GA4 analytics can run here and creates its clients. checkSupport checks that
 * every config field is plain, that the measurement id and endpoint are acceptable, that TLS is
 * available for https, and that the settings file survives a write and read-back. isSupported runs
 * that check later on the event loop and hands the result to a callback. createClient repeats the
 * cheap checks, but not the storage probe, before building a Ga4Client.
 */
#include "platform/ga4_platform.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QTimer>

namespace norel::platform {

namespace {

// A temporary key, written and then removed by settingsStorageWorks.
const QString probeKey = QStringLiteral("ga4/probe");

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A setting is usable when it is there and holds no blanks or control
// characters (a deployment that pasted a line break would send garbage).
bool isPlainSetting(const std::string& value) {
    if (value.empty())
        return false;
    // Rejects space, control bytes and DEL, while UTF-8 bytes of 0x80 and above pass.
    for (unsigned char c : value)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

Ga4Platform::Ga4Platform(AnalyticsConfig settings, Ga4Options options, std::shared_ptr<LogSink> log)
    : m_settings(std::move(settings)), m_options(std::move(options)), m_log(std::move(log)),
      m_context(std::make_unique<QObject>()) {}

Ga4Platform::~Ga4Platform() = default;

bool Ga4Platform::isWellFormedMeasurementId(const QString& id) {
    // "G-ABC1234567" passes; lowercase letters or nine characters after "G-" fail.
    static const QRegularExpression form(QStringLiteral("^G-[A-Z0-9]{10}$"));
    return form.match(id).hasMatch();
}

bool Ga4Platform::areSettingsComplete(const AnalyticsConfig& s) {
    // Every one of the seven fields must be plain, and the measurement id must also be well
    // formed.
    for (const std::string* value : {&s.apiKey, &s.authDomain, &s.projectId, &s.storageBucket,
                                     &s.messagingSenderId, &s.appId, &s.measurementId})
        if (!isPlainSetting(*value))
            return false;
    return isWellFormedMeasurementId(fromStd(s.measurementId));
}

bool Ga4Platform::isAcceptableEndpoint(const QUrl& endpoint) {
    if (!endpoint.isValid() || endpoint.host().isEmpty())
        return false;
    const QString scheme = endpoint.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain http would carry the installation id in clear over the network.
    const QString host = endpoint.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Names other than localhost parse as null addresses and are rejected; only literal loopback
    // addresses pass.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool Ga4Platform::settingsStorageWorks() const {
    if (m_options.settingsPath.isEmpty())
        return false;
    // A fresh random value keeps a leftover probe from an earlier run from passing the read-back.
    const QString probe = QString::number(QRandomGenerator::global()->generate64());
    {
        QSettings writer(m_options.settingsPath, QSettings::IniFormat);
        writer.setValue(probeKey, probe);
        writer.sync();
        if (writer.status() != QSettings::NoError)
            return false;
    }
    // Read the file itself: settings objects of one process share a cache.
    bool readBack = false;
    {
        QFile file(m_options.settingsPath);
        readBack = file.open(QIODevice::ReadOnly) && file.readAll().contains(probe.toLatin1());
    }
    // The probe is removed even when the read-back failed, but both must succeed for a true
    // result.
    QSettings cleaner(m_options.settingsPath, QSettings::IniFormat);
    cleaner.remove(probeKey);
    cleaner.sync();
    return readBack && cleaner.status() == QSettings::NoError;
}

bool Ga4Platform::checkSupport() const {
    if (!areSettingsComplete(m_settings))
        return false;
    if (!isAcceptableEndpoint(m_options.endpoint))
        return false;
    // https needs a TLS backend in the Qt build; without one, the client could never deliver.
    if (m_options.endpoint.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        !QSslSocket::supportsSsl())
        return false;
    return settingsStorageWorks();
}

void Ga4Platform::isSupported(std::function<void(bool)> done) {
    // The check runs after the call returns, through m_context, so the callback is dropped if the
    // platform is destroyed first.
    QTimer::singleShot(0, m_context.get(), [this, done = std::move(done)] { done(checkSupport()); });
}

std::unique_ptr<AnalyticsClient> Ga4Platform::createClient(const AnalyticsConfig& config) {
    // Returns null on an incomplete config or an unacceptable endpoint.
    if (!areSettingsComplete(config) || !isAcceptableEndpoint(m_options.endpoint))
        return nullptr;
    return std::make_unique<Ga4Client>(fromStd(config.measurementId), m_options, m_log);
}

} // namespace norel::platform
