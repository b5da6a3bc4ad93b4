#include "platform/qt_file_watcher.h"

#include <QFile>
#include <QFileInfo>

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
    m_touched.clear();
    m_settle.stop();
    m_folder = newFolder;
    if (m_folder.isEmpty())
        return;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& file) {
        m_touched.insert(file);
        somethingChanged();
    });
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
    // another file now (an event named it), watched anew; a file gone, or
    // no longer wanted, is no longer watched.
    const QStringList watchedList = m_watcher->files();
    const QSet<QString> stillWatched(watchedList.begin(), watchedList.end());
    const QSet<QString> wanted(m_files.begin(), m_files.end());
    QStringList drop;
    QStringList add;
    for (const QString& file : wanted) {
        const bool watched = stillWatched.contains(file);
        if (watched && !m_touched.contains(file))
            continue;
        const std::optional<Identity> identity = identityOf(file);
        if (!identity) {
            m_watched.remove(file);
            if (watched)
                drop.push_back(file);
            continue;
        }
        [[maybe_unused]] const auto known = m_watched.constFind(file);
#if defined(Q_OS_UNIX)
        if (watched && known != m_watched.constEnd() && *known == *identity)
            continue;
#endif
        if (watched)
            drop.push_back(file);
        add.push_back(file);
        m_watched.insert(file, *identity);
    }
    for (const QString& file : watchedList)
        if (!wanted.contains(file)) {
            drop.push_back(file);
            m_watched.remove(file);
        }
    for (auto it = m_watched.begin(); it != m_watched.end();)
        it = wanted.contains(it.key()) ? std::next(it) : m_watched.erase(it);
    m_touched.clear();
    if (!drop.isEmpty())
        m_watcher->removePaths(drop);
    if (!add.isEmpty())
        m_watcher->addPaths(add);
}

} // namespace norel::platform
