#pragma once

#include "ports/analytics_client.h"

namespace norel::platform {

// Usage reporting's diagnostic lines through Qt's message handler, as they are.
class QtLogSink : public LogSink {
  public:
    void info(const std::string& line) override;
    void warning(const std::string& line) override;
};

} // namespace norel::platform
