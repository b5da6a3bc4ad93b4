/*
 * Reads and writes string preferences through a QSettings opened anew for each call, the platform
 * default or an INI file, and turns a bad status into a failure naming the key, the file and the
 * cause.
 */
#include "platform/settings_store.h"

namespace norel::platform {

namespace {

std::string statusText(QSettings::Status status) {
    switch (status) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        return "the preferences could not be accessed";
    case QSettings::FormatError:
        return "the preferences are malformed";
    }
    // NoError reaches here and gives empty text.
    return {};
}

std::string failureText(std::string_view action, const std::string& key, const QSettings& settings) {
    return std::string(action) + " preference " + key + " in " + settings.fileName().toStdString() +
           " with error: " + statusText(settings.status());
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const QString& iniFilePath) : m_iniFilePath(iniFilePath) {}

// An empty path selects the platform's default store.
std::unique_ptr<QSettings> SettingsStore::open() const {
    if (m_iniFilePath.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(m_iniFilePath, QSettings::IniFormat);
}

Result<std::optional<std::string>> SettingsStore::get(const std::string& key) {
    const std::unique_ptr<QSettings> settings = open();
    const QString name = QString::fromStdString(key);
    // Presence is asked apart from the value, since a missing key and a stored empty string both
    // read as an empty QString.
    const bool present = settings->contains(name);
    const QString value = settings->value(name).toString();
    if (settings->status() != QSettings::NoError)
        return Result<std::optional<std::string>>::failure(failureText("failed to read", key, *settings));
    if (!present)
        return Result<std::optional<std::string>>::success(std::nullopt);
    return Result<std::optional<std::string>>::success(value.toStdString());
}

Result<Unit> SettingsStore::set(const std::string& key, const std::string& value) {
    const std::unique_ptr<QSettings> settings = open();
    settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
    // sync() writes now, so the status checked next reports this call's write.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return Result<Unit>::failure(failureText("failed to store", key, *settings));
    return Result<Unit>::success(Unit{});
}

} // namespace norel::platform
