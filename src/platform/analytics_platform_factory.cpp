#include "platform/analytics_platform_factory.h"

#include "analytics/usage_reporter.h"
#include "model/product.h"
#include "platform/analytics_settings.h" // generated at configure time
#include "platform/ga4_platform.h"
#include "platform/qt_log_sink.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

namespace norel::shell {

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

std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform() {
    Ga4Options options;
    // A folder of the product's own beside the user's preferences, whatever
    // application name the process was given.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    options.settingsPath =
        base.isEmpty()
            ? QString()
            : QDir(base).filePath(QString::fromUtf8(product::identifier) + QStringLiteral("/analytics.ini"));
    options.endpoint = QUrl(QString::fromUtf8(build_settings::analyticsEndpoint), QUrl::StrictMode);
    options.platformName = QString::fromStdString(
        UsageReporter::platformNameFromDescription(systemPlatformDescription().toStdString()));
    options.language = systemLanguageTag();
    return std::make_unique<Ga4Platform>(analyticsConfigFromBuild(), std::move(options),
                                         std::make_shared<QtLogSink>());
}

} // namespace norel::shell
