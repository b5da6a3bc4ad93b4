#pragma once

#include "ports/analytics_client.h"

#include <QString>
#include <memory>

namespace norel::shell {

// The seven analytics settings this build was configured with (empty when
// the deployment supplied none, which makes the support test fail).
AnalyticsConfig analyticsConfigFromBuild();

// The app's analytics platform: GA4 at the configured endpoint, its client
// settings kept beside the user's preferences, warnings through Qt's log.
std::unique_ptr<AnalyticsPlatform> makeAnalyticsPlatform();

// A description of the running system for the platform name of the usage
// events, e.g. "macOS Sonoma (14.2)" or "Debian GNU/Linux 12 (bookworm)".
QString systemPlatformDescription();

// The system's preferred user-interface language tag (e.g. "fr-FR"), or an
// empty text when the system gives none.
QString systemLanguageTag();

} // namespace norel::shell
