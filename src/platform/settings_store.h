#pragma once

#include "ports/preference_store.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace norel::platform {

// The preference store on QSettings: the platform's user defaults for the
// application's organisation and name, or an INI file (tests).
class SettingsStore final : public PreferenceStore {
  public:
    SettingsStore();
    explicit SettingsStore(const QString& iniFilePath);

    Result<std::optional<std::string>> get(const std::string& key) override;
    Result<Unit> set(const std::string& key, const std::string& value) override;

  private:
    // A fresh QSettings per request: its status reports the errors of that
    // request only, and changes made by another instance are seen.
    std::unique_ptr<QSettings> open() const;

    QString m_iniFilePath;
};

} // namespace norel::platform
