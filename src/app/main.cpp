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
#include "ui/text/utf8.h"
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
#include "app/first_paint_probe.h"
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
#define NOREL_MARK(step) norel::app::markStartupStep(step)
#else
#define NOREL_MARK(step) ((void)0)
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
    norel::app::EarlyStart early;
    // Arguments are ignored: Qt is given only the program's name.
    (void)argc;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgv);
    early.applicationMade();
    norel::ui::WelcomeScreen::readPicturesAhead(app.devicePixelRatio());
    NOREL_MARK("qapplication");
    QCoreApplication::setApplicationName(norel::ui::toQString(norel::product::name));
    QCoreApplication::setApplicationVersion(norel::ui::toQString(norel::product::version));
    QCoreApplication::setOrganizationName(norel::ui::toQString(norel::product::organisationName));
    QCoreApplication::setOrganizationDomain(norel::ui::toQString(norel::product::organisationDomain));
    QGuiApplication::setApplicationDisplayName(norel::ui::toQString(norel::product::name));
    QGuiApplication::setDesktopFileName(norel::ui::toQString(norel::product::identifier));

    // The editor's rules of the sheet wait for the editor: the welcome
    // screen is drawn with the sheet's first part alone.
    norel::ui::installTheme(app, norel::ui::ColourEmoji::later, norel::ui::EditorRules::later);
    NOREL_MARK("theme");

    // Host services first, so the interface has them from its first moment.
    // The folder chooser is modal to the window, which exists only later.
    // It opens next to the project last opened.
    norel::platform::SettingsStore preferences;
    QPointer<QWidget> chooserParent;
    norel::platform::QtHostServices host([&chooserParent, &preferences](const QString& title) {
        const auto start = [&preferences] {
            return norel::platform::chooserStartFolder(norel::app::lastProjectFolder(preferences));
        };
        return norel::platform::nativeFolderChooser(chooserParent, start)(title);
    });
    norel::platform::QtScheduler scheduler;

    // The language is decided before the first view is drawn.
    norel::ui::TextCatalogue& catalogue = norel::ui::TextCatalogue::instance();
    catalogue.initialise(preferences);
    norel::app::followLanguageWithQtTranslations(app);
    NOREL_MARK("settings-catalogue");
    struct Detach {
        norel::ui::TextCatalogue& catalogue;
        ~Detach() { catalogue.detachPreferenceStore(); }
    } detach{catalogue};

    norel::platform::QtLogSink log;
    norel::UsageReporter reporter(log);
    std::unique_ptr<norel::AnalyticsPlatform> analytics;

    norel::app::MainWindow window(host, scheduler, reporter);
    NOREL_MARK("main-window");
    chooserParent = &window;
    norel::app::rememberOpenedProjects(window.rootView().workspace(), preferences);

    // Off the path to the first paint: the colour emoji font (the welcome
    // screen's emoji draw the same without it), the window's icon (decoding
    // its pictures), then usage reporting. The support test is started, not
    // waited for; the launch report waits for its answer.
    norel::app::runAfterFirstPaint(window, [&app, &reporter, &analytics, &preferences] {
        norel::ui::installColourEmojiFont(app);
        setApplicationIcon();
        analytics = norel::platform::makeAnalyticsPlatform();
        reporter.initialise(*analytics, norel::platform::analyticsConfigFromBuild());
        const std::string platform = norel::UsageReporter::platformNameFromDescription(
            norel::ui::toStdString(QSysInfo::prettyProductName()));
        const std::string language = norel::UsageReporter::languageOrUnknown(
            norel::ui::toStdString(QLocale::system().uiLanguages().value(0, QStringLiteral("unknown"))));
        reporter.runLaunchReport(preferences, platform, language);
    });

#ifdef NOREL_STARTUP_PROBE
    // After the filter above, so that it is asked first and its moment
    // comes before the work put after the first paint.
    window.installEventFilter(new norel::app::FirstPaintProbe(&window));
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
