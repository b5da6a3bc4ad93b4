#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norel::platform {

// Watches one folder's listing and some files in it over
// QFileSystemWatcher, and tells of changes once per burst. A watched file
// that an editor replaced by renaming another file over it is watched again
// under its name; one that appears later is added when the folder changes.
// A new list of files for the same folder changes only the watches of the
// files that came, went or were replaced: a project of a thousand files
// renames one at a keystroke.
class QtFileWatcher final : public QObject {
    Q_OBJECT
  public:
    explicit QtFileWatcher(QObject* parent = nullptr);

    // Replaces what is watched; an empty folder stops the watching.
    void watch(const std::string& folder, const std::vector<std::string>& files,
               std::function<void()> changed);

  private:
    void somethingChanged();
    // Watches every wanted file that exists now and no other: those not
    // watched yet, and anew those that events named (`m_touched`) and that
    // are another file than the one watched (replaced by a rename).
    void rewatch();

    // What tells one file from another under the same name (device and
    // inode where the system has them, else nothing: watched anew each time).
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity& other) const {
            return device == other.device && inode == other.inode;
        }
    };
    static std::optional<Identity> identityOf(const QString& file);

    QFileSystemWatcher* m_watcher = nullptr;
    QString m_folder;
    QStringList m_files;
    QHash<QString, Identity> m_watched; // the files watched, as they were when watched
    QSet<QString> m_touched;            // the files events named since the last rewatch
    std::function<void()> m_changed;
    // Gathers a burst of changes (a checkout touches many files) into one call.
    QTimer m_settle;
};

} // namespace norel::platform
