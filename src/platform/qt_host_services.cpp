#include "platform/qt_host_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace norel::platform {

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
    return [guardedParent,
            startFolder = std::move(startFolder)](const QString& title) -> std::optional<QString> {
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

void QtHostServices::runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) {
    QPointer<QObject> context(&m_context);
    m_worker.start([this, context, job = std::move(job), done = std::move(done)] {
        job(m_files);
        // The context outlives every job (the pool is emptied first), but the
        // pointer keeps this honest if that ever changes.
        if (context)
            QMetaObject::invokeMethod(context.data(), done, Qt::QueuedConnection);
        // What a save set aside goes while its answer is being taken.
        m_files.dropSetAside();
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

} // namespace norel::platform
