// The norel-configurator program: identity, host services, theme, language,
// usage reporting, the one main window and the event loop.

#include "analytics/usage_reporter.h"
#include "app/after_first_paint.h"
#include "app/desktop_memory.h"
#include "app/early_start.h"
#include "app/main_window.h"
#include "model/product.h"
#include "platform/analytics_platform_factory.h"
#include "platform/qt_host_services.h"
#include "platform/qt_log_sink.h"
#include "platform/qt_scheduler.h"
#include "platform/settings_store.h"
#include "ui/frame/root_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#include "ui/welcome/welcome_screen.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#ifdef NOREL_STARTUP_PROBE
#include <QFile>
#include <chrono>
#endif

namespace {

constexpr int kFatalExitStatus = 101;
constexpr char kRunFailure[] = "an error occurred while running the application: %s\n";

[[noreturn]] void endAfterFatalFailure(const char* what) {
    std::fprintf(stderr, kRunFailure, what);
    std::fflush(stderr);
    std::_Exit(kFatalExitStatus);
}

QtMessageHandler previousHandler = nullptr;

// Qt's fatal messages (no display to open the window on, for instance) end
// the program with the fatal status rather than an abort.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg)
        endAfterFatalFailure(message.toLocal8Bit().constData());
    if (previousHandler)
        previousHandler(type, context, message);
}

// A failure that escapes an event handler ends the program with the fatal
// status instead of leaving it in an unknown state.
class Application : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            endAfterFatalFailure(error.what());
        } catch (...) {
            endAfterFatalFailure("unknown error");
        }
    }
};

#ifdef NOREL_STARTUP_PROBE
long long steadyNow() {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
}

// The start-up trace: the moment each step ends, on the steady clock.
void mark(const char* step) {
    std::printf("mark %s %lld\n", step, steadyNow());
}
#define NOREL_MARK(step) mark(step)
#else
#define NOREL_MARK(step) ((void)0)
#endif

#ifdef NOREL_STARTUP_PROBE
// The resident memory at this moment, in kB, where the system tells it.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Prints the moment of the window's first paint on the steady clock (shared
// by every process on the machine) and ends the program.
class FirstPaintProbe : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint has been flushed to the screen.
            mark("paint-event");
            QTimer::singleShot(0, [] {
                std::printf("first-paint-steady-ns %lld\n", steadyNow());
                std::printf("resident-kb %ld\n", residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_seen = false;
};
#endif

void setApplicationIcon() {
    QIcon icon;
    for (const char* path :
         {norel::ui::kIcon32Resource, norel::ui::kIcon128Resource, norel::ui::kIcon256Resource})
        icon.addFile(QString::fromLatin1(path));
    QApplication::setWindowIcon(icon);
}

int run(int argc, char** argv) {
    NOREL_MARK("main");
    norel::shell::EarlyStart early;
    // Arguments are ignored: Qt is given only the program's name.
    (void)argc;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgv);
    early.applicationMade();
    norel::ui::WelcomeScreen::readPicturesAhead(app.devicePixelRatio());
    NOREL_MARK("qapplication");
    QCoreApplication::setApplicationName(QString::fromUtf8(norel::product::name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(norel::product::version));
    QCoreApplication::setOrganizationName(QString::fromUtf8(norel::product::organisationName));
    QCoreApplication::setOrganizationDomain(QString::fromUtf8(norel::product::organisationDomain));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(norel::product::name));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(norel::product::identifier));

    // The editor's rules of the sheet wait for the editor: the welcome
    // screen is drawn with the sheet's first part alone.
    norel::ui::installTheme(app, norel::ui::ColourEmoji::later, norel::ui::EditorRules::later);
    NOREL_MARK("theme");

    // Host services first, so the interface has them from its first moment.
    // The folder chooser is modal to the window, which exists only later.
    // It opens next to the project last opened.
    norel::shell::SettingsStore preferences;
    QPointer<QWidget> chooserParent;
    norel::shell::QtHostServices host([&chooserParent, &preferences](const QString& title) {
        const auto start = [&preferences] {
            return norel::shell::chooserStartFolder(norel::shell::lastProjectFolder(preferences));
        };
        return norel::shell::nativeFolderChooser(chooserParent, start)(title);
    });
    norel::shell::QtScheduler scheduler;

    // The language is decided before the first view is drawn.
    norel::ui::TextCatalogue& catalogue = norel::ui::TextCatalogue::instance();
    catalogue.initialise(preferences);
    norel::shell::followLanguageWithQtTranslations(app);
    NOREL_MARK("settings-catalogue");
    struct Detach {
        norel::ui::TextCatalogue& catalogue;
        ~Detach() { catalogue.detachPreferenceStore(); }
    } detach{catalogue};

    norel::shell::QtLogSink log;
    norel::UsageReporter reporter(log);
    std::unique_ptr<norel::AnalyticsPlatform> analytics;

    norel::shell::MainWindow window(host, scheduler, reporter);
    NOREL_MARK("main-window");
    chooserParent = &window;
    norel::shell::rememberOpenedProjects(window.rootView().workspace(), preferences);

    // Off the path to the first paint: the colour emoji font (the welcome
    // screen's emoji draw the same without it), the window's icon (decoding
    // its pictures), then usage reporting. The support test is started, not
    // waited for; the launch report waits for its answer.
    norel::shell::runAfterFirstPaint(window, [&app, &reporter, &analytics, &preferences] {
        norel::ui::installColourEmojiFont(app);
        setApplicationIcon();
        analytics = norel::shell::makeAnalyticsPlatform();
        reporter.initialise(*analytics, norel::shell::analyticsConfigFromBuild());
        const std::string platform =
            norel::UsageReporter::platformNameFromDescription(QSysInfo::prettyProductName().toStdString());
        const std::string language = norel::UsageReporter::languageOrUnknown(
            QLocale::system().uiLanguages().value(0, QStringLiteral("unknown")).toStdString());
        reporter.runLaunchReport(preferences, platform, language);
    });

#ifdef NOREL_STARTUP_PROBE
    // After the filter above, so that it is asked first and its moment
    // comes before the work put after the first paint.
    window.installEventFilter(new FirstPaintProbe(&window));
#endif
    window.show();
    window.activateWindow();
    NOREL_MARK("show");
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    previousHandler = qInstallMessageHandler(handleMessage);
    std::set_terminate([] {
        const std::exception_ptr current = std::current_exception();
        if (current) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                endAfterFatalFailure(error.what());
            } catch (...) {
            }
        }
        endAfterFatalFailure("unexpected termination");
    });
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, kRunFailure, error.what());
    } catch (...) {
        std::fprintf(stderr, kRunFailure, "unknown error");
    }
    return kFatalExitStatus;
}
