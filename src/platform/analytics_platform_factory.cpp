/*
 * Builds the app's AnalyticsPlatform from settings fixed at build time and from facts about the
 * running system. When NOREL_USAGE_TRANSPORT_MODULE is defined, makeAnalyticsPlatform searches
 * usageTransportFolders for a loadable module and resolves its maker symbol. It then hands that
 * maker the build config, the GA4 options and a Qt log sink. If no module gives a maker, it logs
 * one warning and returns a platform that reports itself unsupported. Otherwise a Ga4Platform is
 * made directly from the same three inputs.
 */
#include "platform/analytics_platform_factory.h"

#include "analytics/usage_reporter.h"
#include "model/product.h"
#include "platform/analytics_settings.h" // generated at configure time
#include "platform/ga4_platform.h"
#include "platform/qt_log_sink.h"
#include "platform/usage_transport_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

namespace norel::platform {

// Copies the generated constants field by field; empty values are not checked here.
AnalyticsConfig analyticsConfigFromBuild() {
    AnalyticsConfig config;
    config.apiKey = build_settings::analyticsApiKey;
    config.authDomain = build_settings::analyticsAuthDomain;
    config.projectId = build_settings::analyticsProjectId;
    config.storageBucket = build_settings::analyticsStorageBucket;
    config.messagingSenderId = build_settings::analyticsMessagingSenderId;
    config.appId = build_settings::analyticsAppId;
    config.measurementId = build_settings::analyticsMeasurementId;
    return config;
}

QString systemPlatformDescription() {
    return QSysInfo::prettyProductName();
}

QString systemLanguageTag() {
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QString() : languages.first();
}

namespace {

Ga4Options ga4Options() {
    Ga4Options options;
    // A folder of the product's own beside the user's preferences, whatever
    // application name the process was given.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no writable config location the settings path stays empty; otherwise it is
    // analytics.ini inside a folder named by the product's identifier, under that location.
    options.settingsPath =
        base.isEmpty()
            ? QString()
            : QDir(base).filePath(QString::fromUtf8(product::identifier) + QStringLiteral("/analytics.ini"));
    // StrictMode makes a malformed endpoint text yield an invalid QUrl instead of a corrected one.
    options.endpoint = QUrl(QString::fromUtf8(build_settings::analyticsEndpoint), QUrl::StrictMode);
    options.platformName = QString::fromStdString(
        UsageReporter::platformNameFromDescription(systemPlatformDescription().toStdString()));
    options.language = systemLanguageTag();
    return options;
}

#ifdef NOREL_USAGE_TRANSPORT_MODULE
// Usage reporting without its transport: never supported, no client.
class UnavailablePlatform : public AnalyticsPlatform {
  public:
    void isSupported(std::function<void(bool)> done) override {
        // The zero-delay timer tied to m_context delivers the answer from the event loop, so never
        // inside isSupported, and not at all if the platform is destroyed first.
        QTimer::singleShot(0, &m_context, [done = std::move(done)] { done(false); });
    }
    std::unique_ptr<AnalyticsClient> createClient(const AnalyticsConfig&) override { return nullptr; }

  private:
    QObject m_context;
};

// The maker of the first folder that holds a module that gives one; the
// module is never unloaded (the platforms it makes run its code).
MakeUsagePlatform findUsageTransport(const QStringList& folders, QStringList& tried) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("norel-usage-transport.so"));
        if (!QFileInfo::exists(path))
            continue;
        tried.append(path);
        auto* library = new QLibrary(path);
        // The first existing file whose maker symbol resolves wins and its QLibrary object is
        // kept; on failure, that path's entry in tried gains the loader's error in parentheses.
        if (auto make = reinterpret_cast<MakeUsagePlatform>(library->resolve(kMakeUsagePlatformSymbol)))
            return make;
        tried.last() += QStringLiteral(" (") + library->errorString() + QLatin1Char(')');
        delete library;
    }
    return nullptr;
}
#endif

} // namespace

QStringList usageTransportFolders() {
#ifdef NOREL_USAGE_TRANSPORT_MODULE
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // The program's own folder comes first, so a module in the build tree is preferred over the
    // installed one.
    return {programFolder.path(),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(NOREL_USAGE_TRANSPORT_INSTALLED_DIR)))};
#else
    return {};
#endif
}

std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform() {
    return makeAnalyticsPlatform(usageTransportFolders());
}

std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform(const QStringList& moduleFolders) {
    auto log = std::make_shared<QtLogSink>();
#ifdef NOREL_USAGE_TRANSPORT_MODULE
    QStringList tried;
    // An empty tried list means no folder held the module file, which selects the first wording of
    // the warning; otherwise each path found is listed with its error.
    if (MakeUsagePlatform make = findUsageTransport(moduleFolders, tried))
        return std::unique_ptr<AnalyticsPlatform>(make(analyticsConfigFromBuild(), ga4Options(), log));
    // Every line of usage reporting carries its prefix, this one too.
    log->warning("[Firebase] ⚠️ Usage reporting is off: its transport module norel-usage-transport.so " +
                 (tried.isEmpty()
                      ? "is in none of " + moduleFolders.join(QStringLiteral(", ")).toStdString()
                      : "could not be loaded: " + tried.join(QStringLiteral("; ")).toStdString()));
    return std::make_unique<UnavailablePlatform>();
#else
    (void)moduleFolders;
    return std::make_unique<Ga4Platform>(analyticsConfigFromBuild(), ga4Options(), log);
#endif
}

} // namespace norel::platform
