// norel-check: opens a project folder the way the app does and lists the
// validation issues of every zone, for scripts and continuous integration.
//
//   norel-check [--json] FOLDER
//
// Exit status: 0 without errors (warnings allowed), 1 when a zone has an
// error or could not be loaded, 2 when the folder cannot be opened as a
// project or the command line is wrong.

#include "ports/analytics_client.h"
#include "workspace/workspace.h"
#include "platform/qt_host_services.h"
#include "platform/qt_scheduler.h"
#include "tools/check_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int exitClean = 0;
constexpr int exitIssues = 1;
constexpr int exitUnusable = 2;

constexpr const char* usageLine = "usage: norel-check [--json] FOLDER\n";

// A command-line check reports nothing about its use.
class NoEvents : public norel::EventReporter {
  public:
    void report(const std::string&, const norel::EventParams&) override {}
};

void writeOut(const std::string& text, std::FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

struct Arguments {
    bool json = false;
    QString folder;
};

std::optional<Arguments> parseArguments(const QStringList& args, bool& wantsHelp) {
    Arguments parsed;
    bool haveFolder = false;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--json")) {
            parsed.json = true;
        } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            wantsHelp = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return std::nullopt; // unknown option
        } else if (haveFolder || arg.isEmpty()) {
            return std::nullopt;
        } else {
            parsed.folder = arg;
            haveFolder = true;
        }
    }
    if (!haveFolder && !wantsHelp)
        return std::nullopt;
    return parsed;
}

// The folder as the folder chooser would answer it: absolute, without a
// trailing separator.
QString chooserAnswer(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    bool wantsHelp = false;
    const auto arguments = parseArguments(QCoreApplication::arguments(), wantsHelp);
    if (wantsHelp) {
        writeOut(usageLine, stdout);
        writeOut("Lists the validation issues of every zone of a Norel project folder.\n"
                 "  --json   one JSON object instead of text\n"
                 "Exit status: 0 no errors (warnings allowed), 1 errors or zones that could not be\n"
                 "loaded, 2 the folder is not a usable project or the command line is wrong.\n",
                 stdout);
        return exitClean;
    }
    if (!arguments) {
        writeOut(usageLine, stderr);
        return exitUnusable;
    }

    const QString folder = chooserAnswer(arguments->folder);
    norel::shell::QtHostServices host([folder](const QString&) -> std::optional<QString> { return folder; });
    norel::shell::QtScheduler scheduler;
    NoEvents events;
    norel::Workspace workspace(host, scheduler, events);

    int status = exitUnusable;
    QTimer::singleShot(0, &app, [&] {
        workspace.openProject([&] {
            const norel::WorkspaceState& state = workspace.state();
            if (state.currentView != "editor" || !state.zonesConfig) {
                writeOut(state.error.value_or("Impossible d'ouvrir le projet") + "\n", stderr);
                status = exitUnusable;
            } else {
                writeOut(arguments->json ? norel::tools::renderJson(state) : norel::tools::renderText(state),
                         stdout);
                status = norel::tools::countTotals(state).errors > 0 ? exitIssues : exitClean;
            }
            QCoreApplication::exit(status);
        });
    });
    app.exec();
    return status;
}
