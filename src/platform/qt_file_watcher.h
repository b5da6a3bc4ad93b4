#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace norel::platform {

// Watches one folder's listing and some files in it over
// QFileSystemWatcher, and tells of changes once per burst. A watched file
// that an editor replaced by renaming another file over it is watched again
// under its name; one that appears later is added when the folder changes.
class QtFileWatcher final : public QObject {
    Q_OBJECT
  public:
    explicit QtFileWatcher(QObject* parent = nullptr);

    // Replaces what is watched; an empty folder stops the watching.
    void watch(const std::string& folder, const std::vector<std::string>& files,
               std::function<void()> changed);

  private:
    void somethingChanged();
    // Watches again every wanted file that exists now.
    void rewatch();

    QFileSystemWatcher* m_watcher = nullptr;
    QString m_folder;
    QStringList m_files;
    std::function<void()> m_changed;
    // Gathers a burst of changes (a checkout touches many files) into one call.
    QTimer m_settle;
};

} // namespace norel::platform
