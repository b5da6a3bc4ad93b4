#pragma once

#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "platform/qt_file_watcher.h"
#include "ports/host_services.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace norel::platform {

// Asks the user for one existing folder; nullopt when the user cancels.
using FolderChooser = std::function<std::optional<QString>(const QString& title)>;
// Hands an address to the system; false when the system refuses it.
using ExternalOpener = std::function<bool(const QUrl& address)>;

// The system's folder chooser, modal to `parent` (which may go away first).
// It opens in the folder that `startFolder` names when asked (the home
// folder without one).
FolderChooser nativeFolderChooser(QWidget* parent, std::function<QString()> startFolder = {});

// Where the chooser opens: the folder that holds `lastProject` (the project
// folder last opened) while it exists, else the home folder.
QString chooserStartFolder(const std::optional<QString>& lastProject);

// True for the schemes that may leave the application: http, https, mailto, tel.
bool isAllowedExternalAddress(const QUrl& address);

// The host services of the desktop app. File jobs run in order on one worker
// thread; every answer is delivered later on the thread that created this
// object (the UI thread), never before the request returns.
class QtHostServices final : public HostServices {
  public:
    // An empty opener uses QDesktopServices::openUrl.
    explicit QtHostServices(FolderChooser chooser, ExternalOpener opener = {});
    ~QtHostServices() override;

    QtHostServices(const QtHostServices&) = delete;
    QtHostServices& operator=(const QtHostServices&) = delete;

    GrantedFolders& grantedFolders() { return m_granted; }

    void chooseFolder(const std::string& title,
                      std::function<void(Result<std::optional<std::string>>)> done) override;
    void runFileJob(std::function<void(FileSystem&)> job, std::function<void()> done) override;
    void watchFiles(const std::string& folder, const std::vector<std::string>& files,
                    std::function<void()> changed) override;
    void openExternal(const std::string& address) override;

  private:
    FolderChooser m_chooser;
    ExternalOpener m_opener;
    GrantedFolders m_granted;
    FileAccess m_files{m_granted};
    // Lives on the UI thread; results are queued to it, and dropped with it.
    QObject m_context;
    QtFileWatcher m_watcher;
    // Declared last so it is destroyed first, while what its jobs use still exists.
    QThreadPool m_worker;
};

} // namespace norel::platform
