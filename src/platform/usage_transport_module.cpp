// The usage transport as a module of its own: the app loads it after its
// first paint, so that Qt Network is not loaded before the window shows.

#include "platform/usage_transport_module.h"

#include "platform/ga4_platform.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT norel::AnalyticsPlatform*
norel_make_usage_platform_v1(const norel::AnalyticsConfig& settings,
                             const norel::platform::Ga4Options& options,
                             const std::shared_ptr<norel::LogSink>& log) {
    return new norel::platform::Ga4Platform(settings, options, log);
}

// The entry keeps the signature the app calls through.
static_assert(std::is_same_v<decltype(&norel_make_usage_platform_v1), norel::platform::MakeUsagePlatform>);
