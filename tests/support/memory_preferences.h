/*
 * Defines an in-memory PreferenceStore whose public fields the test reads or sets directly.
 */
#pragma once

#include "ports/preference_store.h"

#include <map>
#include <optional>
#include <string>

namespace norel::test {

// A preference store in memory that counts writes and can be told to fail.
class MemoryPreferences : public PreferenceStore {
  public:
    Result<std::optional<std::string>> get(const std::string& key) override {
        if (failReads)
            return Result<std::optional<std::string>>::failure("unreadable");
        // A missing key is a success holding nullopt, which is distinct from the failure that
        // failReads gives.
        const auto it = values.find(key);
        return Result<std::optional<std::string>>::success(it == values.end() ? std::nullopt
                                                                              : std::optional(it->second));
    }
    Result<Unit> set(const std::string& key, const std::string& value) override {
        // The write is counted before the failure check, so writes includes attempts that
        // failWrites rejects.
        ++writes;
        if (failWrites)
            return Result<Unit>::failure("read-only");
        values[key] = value;
        return Result<Unit>::success({});
    }

    std::map<std::string, std::string> values;
    int writes = 0;
    bool failReads = false;
    bool failWrites = false;
};

} // namespace norel::test
