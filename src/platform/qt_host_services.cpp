#include "platform/qt_host_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace norel::shell {

namespace {

std::string chosenFolderPath(const QString& chosen) {
    // cleanPath drops a trailing separator (and keeps "/" for the root).
    return QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()).toStdString();
}

} // namespace

QString chooserStartFolder(const std::optional<QString>& lastProject) {
    if (lastProject && !lastProject->isEmpty()) {
        QDir holder(QDir::cleanPath(*lastProject));
        if (holder.cdUp() && holder.exists())
            return holder.absolutePath();
    }
    return QDir::homePath();
}

FolderChooser nativeFolderChooser(QWidget* parent, std::function<QString()> startFolder) {
    QPointer<QWidget> guardedParent(parent);
    return [guardedParent, startFolder](const QString& title) -> std::optional<QString> {
        const QString start = startFolder ? startFolder() : QDir::homePath();
        const QString folder =
            QFileDialog::getExistingDirectory(guardedParent.data(), title, start, QFileDialog::ShowDirsOnly);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
}

bool isAllowedExternalAddress(const QUrl& address) {
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme();
    for (const char* allowed : {"http", "https", "mailto", "tel"}) {
        if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QtHostServices::QtHostServices(FolderChooser chooser, ExternalOpener opener)
    : m_chooser(std::move(chooser)), m_opener(std::move(opener)) {
    if (!m_opener)
        m_opener = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    // One thread keeps the requests in the order they were made.
    m_worker.setMaxThreadCount(1);
}

QtHostServices::~QtHostServices() {
    m_worker.clear();
    m_worker.waitForDone();
}

template <typename T>
void QtHostServices::runOffThread(std::function<Result<T>()> work, std::function<void(Result<T>)> done) {
    QPointer<QObject> context(&m_context);
    m_worker.start([context, work = std::move(work), done = std::move(done)] {
        Result<T> result = work();
        // The context outlives every job (the pool is emptied first), but the
        // pointer keeps this honest if that ever changes.
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [done, result] { done(result); }, Qt::QueuedConnection);
    });
}

void QtHostServices::chooseFolder(const std::string& title,
                                  std::function<void(Result<std::optional<std::string>>)> done) {
    // Shown from the event loop so the answer never arrives before this returns.
    QMetaObject::invokeMethod(
        &m_context,
        [this, title, done = std::move(done)] {
            const std::optional<QString> chosen =
                m_chooser ? m_chooser(QString::fromStdString(title)) : std::nullopt;
            if (!chosen || chosen->isEmpty()) {
                done(Result<std::optional<std::string>>::success(std::nullopt));
                return;
            }
            const std::string folder = chosenFolderPath(*chosen);
            m_granted.grant(folder);
            done(Result<std::optional<std::string>>::success(folder));
        },
        Qt::QueuedConnection);
}

void QtHostServices::fileExists(const std::string& path, std::function<void(Result<bool>)> done) {
    runOffThread<bool>([this, path] { return m_files.exists(path); }, std::move(done));
}

void QtHostServices::fileIdentity(const std::string& path,
                                  std::function<void(Result<std::optional<FileIdentity>>)> done) {
    runOffThread<std::optional<FileIdentity>>([this, path] { return m_files.identity(path); },
                                              std::move(done));
}

void QtHostServices::fileStamps(std::vector<std::string> paths,
                                std::function<void(Result<std::vector<std::optional<FileStamp>>>)> done) {
    using Stamps = std::vector<std::optional<FileStamp>>;
    runOffThread<Stamps>(
        [this, paths = std::move(paths)] { return Result<Stamps>::success(m_files.stamps(paths)); },
        std::move(done));
}

void QtHostServices::readTextFile(const std::string& path, std::function<void(Result<std::string>)> done) {
    runOffThread<std::string>([this, path] { return m_files.readText(path); }, std::move(done));
}

void QtHostServices::writeTextFile(const std::string& path, const std::string& text,
                                   std::function<void(Result<Unit>)> done) {
    runOffThread<Unit>([this, path, text] { return m_files.writeText(path, text); }, std::move(done));
}

void QtHostServices::writeTextFiles(std::vector<FileText> files, std::function<void(Result<Unit>)> done) {
    runOffThread<Unit>([this, files = std::move(files)] { return m_files.writeTexts(files); },
                       std::move(done));
}

void QtHostServices::removeFile(const std::string& path, std::function<void(Result<Unit>)> done) {
    runOffThread<Unit>([this, path] { return m_files.remove(path); }, std::move(done));
}

void QtHostServices::renameFile(const std::string& from, const std::string& to,
                                std::function<void(Result<Unit>)> done) {
    runOffThread<Unit>([this, from, to] { return m_files.rename(from, to); }, std::move(done));
}

void QtHostServices::removeSaveLeftovers(const std::string& folder, std::function<void(Result<Unit>)> done) {
    runOffThread<Unit>([this, folder] { return m_files.removeSaveLeftovers(folder); }, std::move(done));
}

void QtHostServices::watchFiles(const std::string& folder, const std::vector<std::string>& files,
                                std::function<void()> changed) {
    // Only what the granted folders allow is watched.
    const bool granted = folder.empty() || m_granted.check(folder).ok();
    m_watcher.watch(granted ? folder : std::string(), files, std::move(changed));
}

void QtHostServices::openExternal(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    if (!isAllowedExternalAddress(url))
        return;
    // A refusal by the system is not reported: nobody waits for the answer.
    m_opener(url);
}

} // namespace norel::shell
