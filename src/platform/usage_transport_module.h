#pragma once

#include "platform/ga4_client.h"
#include "ports/analytics_client.h"

#include <memory>

namespace norel::platform {

// What the usage transport module gives: a new GA4 platform, owned by the
// caller. The module stays loaded for the rest of the process.
using MakeUsagePlatform = AnalyticsPlatform* (*)(const AnalyticsConfig& settings, const Ga4Options& options,
                                                 const std::shared_ptr<LogSink>& log);

// The name the module exports its maker under; a new version of the
// signature takes a new name.
inline constexpr char kMakeUsagePlatformSymbol[] = "norel_make_usage_platform_v1";

} // namespace norel::platform
