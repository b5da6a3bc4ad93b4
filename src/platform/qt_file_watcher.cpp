#include "platform/qt_file_watcher.h"

#include <QFileInfo>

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
    // A new watcher drops whatever the old one still had to tell.
    delete m_watcher;
    m_watcher = nullptr;
    m_settle.stop();
    m_folder = QString::fromStdString(folder);
    m_files.clear();
    m_changed = std::move(changed);
    if (m_folder.isEmpty())
        return;
    for (const std::string& file : files)
        m_files.push_back(QString::fromStdString(file));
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

void QtFileWatcher::rewatch() {
    if (!m_watcher)
        return;
    // A watch follows the file it was set on: one that an editor replaced
    // by renaming another file over it, or removed and wrote again, is
    // another file now. Every wanted file that exists is watched anew.
    const QStringList watched = m_watcher->files();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    QStringList present;
    for (const QString& file : m_files)
        if (QFileInfo::exists(file))
            present.push_back(file);
    if (!present.isEmpty())
        m_watcher->addPaths(present);
}

} // namespace norel::platform
