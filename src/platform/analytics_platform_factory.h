#pragma once

#include "ports/analytics_client.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace norel::platform {

// The seven analytics settings this build was configured with (empty when
// the deployment supplied none, which makes the support test fail).
AnalyticsConfig analyticsConfigFromBuild();

// The app's analytics platform: GA4 at the configured endpoint, its client
// settings kept beside the user's preferences, warnings through Qt's log.
// On Linux the transport is a module of its own (norel-usage-transport.so),
// looked for in `usageTransportFolders()`; without it, usage reporting is off
// (the platform says it is unsupported) and one warning says why.
std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform();
std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform(const QStringList& moduleFolders);

// Where the app looks for its usage transport module: beside the program
// (the build tree), then the library folder it is installed in. Empty where
// the transport is part of the program.
QStringList usageTransportFolders();

// A description of the running system for the platform name of the usage
// events, e.g. "macOS Sonoma (14.2)" or "Debian GNU/Linux 12 (bookworm)".
QString systemPlatformDescription();

// The system's preferred user-interface language tag (e.g. "fr-FR"), or an
// empty text when the system gives none.
QString systemLanguageTag();

} // namespace norel::platform
