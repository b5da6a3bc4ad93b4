#include "platform/qt_file_watcher.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace norel::platform {

namespace {

// How long a burst of changes may last before the owner is told.
constexpr int kSettleMs = 150;

} // namespace

QtFileWatcher::QtFileWatcher(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // Once per burst: a save of a hundred files is hundreds of events,
        // and each new watch costs a system call per file. Whatever changed
        // between the first event and now, the owner's look finds.
        rewatch();
        if (m_changed)
            m_changed();
    });
}

void QtFileWatcher::watch(const std::string& folder, const std::vector<std::string>& files,
                          std::function<void()> changed) {
    const QString newFolder = QString::fromStdString(folder);
    m_changed = std::move(changed);
    m_files.clear();
    for (const std::string& file : files)
        m_files.push_back(QString::fromStdString(file));
    if (m_watcher && !newFolder.isEmpty() && newFolder == m_folder) {
        // The same folder: the watches of the files that stay stay, and
        // what they have to tell is told.
        rewatch();
        return;
    }
    // Another folder: a new watcher drops whatever the old one still had to tell.
    delete m_watcher;
    m_watcher = nullptr;
    m_watched.clear();
    m_settle.stop();
    m_folder = newFolder;
    if (m_folder.isEmpty())
        return;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &QtFileWatcher::somethingChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &QtFileWatcher::somethingChanged);
    if (QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
    rewatch();
}

void QtFileWatcher::somethingChanged() {
    // Counted from the first change of a burst, so that a folder that never
    // rests still gets its reports.
    if (!m_settle.isActive())
        m_settle.start();
}

std::optional<QtFileWatcher::Identity> QtFileWatcher::identityOf(const QString& file) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
#else
    if (!QFileInfo::exists(file))
        return std::nullopt;
    return Identity{};
#endif
}

void QtFileWatcher::rewatch() {
    if (!m_watcher)
        return;
    // A watch follows the file it was set on: one that an editor replaced
    // by renaming another file over it, or removed and wrote again, is
    // another file now, watched anew; a file gone is no longer watched.
    const QStringList watchedList = m_watcher->files();
    const QSet<QString> stillWatched(watchedList.begin(), watchedList.end());
    QHash<QString, Identity> now;
    QStringList drop;
    QStringList add;
    for (const QString& file : m_files) {
        const std::optional<Identity> identity = identityOf(file);
        if (!identity || now.contains(file))
            continue;
        now.insert(file, *identity);
        [[maybe_unused]] const auto known = m_watched.constFind(file);
#if defined(Q_OS_UNIX)
        const bool same = known != m_watched.constEnd() && *known == *identity;
#else
        const bool same = false;
#endif
        if (same && stillWatched.contains(file))
            continue;
        if (stillWatched.contains(file))
            drop.push_back(file);
        add.push_back(file);
    }
    for (const QString& file : watchedList)
        if (!now.contains(file))
            drop.push_back(file);
    if (!drop.isEmpty())
        m_watcher->removePaths(drop);
    if (!add.isEmpty())
        m_watcher->addPaths(add);
    m_watched = std::move(now);
}

} // namespace norel::platform
