#pragma once

#include "model/result.h"

#include <optional>
#include <string>

namespace norel {

// A persisted key/value store of strings that survives a restart.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    // nullopt when the key is absent.
    virtual Result<std::optional<std::string>> get(const std::string& key) = 0;
    virtual Result<Unit> set(const std::string& key, const std::string& value) = 0;
};

} // namespace norel
