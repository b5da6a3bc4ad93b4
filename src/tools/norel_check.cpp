// norel-check: opens a project folder the way the app does and lists the
// validation issues of every zone, or every assigned join, for scripts,
// continuous integration and the processor program's author.
//
//   norel-check [--json] FOLDER
//   norel-check --joins [--json|--csv] [--strict] FOLDER
//   norel-check --schema [zone|registry]
//   norel-check --help | --version
//
// Exit status: 0 without errors (warnings allowed), 1 when a zone has an
// error or could not be loaded (or, with --joins --strict, when joins
// conflict), 2 when the folder cannot be opened as a project or the command
// line is wrong.
//
// It needs no window system: the workspace runs over host services that do
// their file work directly and a plain run loop, without Qt.

#include "model/product.h"
#include "platform/direct_host_services.h"
#include "platform/run_loop.h"
#include "ports/analytics_client.h"
#include "tools/check_report.h"
#include "tools/join_report.h"
#include "validation/file_schemas.h"
#include "workspace/workspace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr int kExitClean = 0;
constexpr int kExitIssues = 1;
constexpr int kExitUnusable = 2;

constexpr const char* kUsageText = "usage: norel-check [--json] FOLDER\n"
                                   "       norel-check --joins [--json|--csv] [--strict] FOLDER\n"
                                   "       norel-check --help | --version\n";

constexpr const char* kHelpText =
    "Lists the validation issues of every zone of a Norel project folder, or with\n"
    "--joins every assigned join.\n"
    "  --json     one JSON object instead of text\n"
    "  --joins    list every assigned join of every loaded zone (zone, device kind,\n"
    "             device index from 0 and name, group, command, join number), sorted\n"
    "             by zone, group and number, then the conflicts: within one join\n"
    "             space (a zone, or all zones with the same ws_url), one group and\n"
    "             number used by two different commands. A light preset's join_id\n"
    "             counts as digital.\n"
    "  --csv      with --joins: comma-separated values, a conflict column\n"
    "  --strict   with --joins: conflicts make the exit status 1\n"
    "  --schema [zone|registry]\n"
    "             print the JSON Schema (draft 2020-12) of a zone file, or of\n"
    "             zones.config.json, for a code editor; it needs no FOLDER\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 no errors (warnings and conflicts allowed), 1 errors, zones that\n"
    "could not be loaded, or conflicts with --strict, 2 the folder is not a usable\n"
    "project or the command line is wrong.\n";

// A command-line check reports nothing about its use.
class NoEvents : public norel::EventReporter {
  public:
    void report(const std::string&, const norel::EventParams&) override {}
};

void writeOut(const std::string& text, std::FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

enum class Format { Text, Json, Csv };
enum class Schema { None, Zone, Registry };

struct Arguments {
    bool help = false;
    bool version = false;
    bool joins = false;
    bool strict = false;
    Schema schema = Schema::None;
    Format format = Format::Text;
    std::string folder;
};

// Takes one option into `parsed`; false for an unknown one or a second format.
bool takeOption(std::string_view arg, Arguments& parsed, bool& formatGiven) {
    const auto setFormat = [&](Format format) {
        if (formatGiven)
            return false;
        formatGiven = true;
        parsed.format = format;
        return true;
    };
    if (arg == "--json")
        return setFormat(Format::Json);
    if (arg == "--csv")
        return setFormat(Format::Csv);
    if (arg == "--joins")
        parsed.joins = true;
    else if (arg == "--strict")
        parsed.strict = true;
    else if (arg == "--help" || arg == "-h")
        parsed.help = true;
    else if (arg == "--version")
        parsed.version = true;
    else
        return false;
    return true;
}

// Takes --schema at argv[i] and the word after it when that names the file
// (moving i past it); false for a second --schema.
bool takeSchema(int argc, char** argv, int& i, Arguments& parsed) {
    if (parsed.schema != Schema::None)
        return false;
    const std::string_view which = i + 1 < argc ? argv[i + 1] : "";
    parsed.schema = which == "registry" ? Schema::Registry : Schema::Zone;
    if (which == "registry" || which == "zone")
        ++i;
    return true;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments parsed;
    bool haveFolder = false;
    bool optionsEnded = false;
    bool formatGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool option = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!option) {
            if (haveFolder || arg.empty())
                return std::nullopt;
            parsed.folder = arg;
            haveFolder = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--schema") {
            if (!takeSchema(argc, argv, i, parsed))
                return std::nullopt;
        } else if (!takeOption(arg, parsed, formatGiven)) {
            return std::nullopt;
        }
    }
    if (parsed.help || parsed.version)
        return parsed;
    // The schema is the whole output: no folder, nothing of the reports.
    if (parsed.schema != Schema::None)
        return haveFolder || parsed.joins || parsed.strict || formatGiven ? std::nullopt
                                                                          : std::optional<Arguments>(parsed);
    // CSV and --strict belong to the join report.
    if (!haveFolder || (!parsed.joins && (parsed.format == Format::Csv || parsed.strict)))
        return std::nullopt;
    return parsed;
}

// The folder as the app's folder chooser would answer it: absolute, without
// "." or ".." steps and without a trailing separator.
std::string chooserAnswer(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(folder), error);
    if (error)
        path = fs::path(folder);
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    if (!arguments) {
        writeOut(kUsageText, stderr);
        return kExitUnusable;
    }
    if (arguments->help) {
        writeOut(std::string(kUsageText) + kHelpText, stdout);
        return kExitClean;
    }
    if (arguments->version) {
        writeOut(std::string("norel-check ") + norel::product::version + "\n", stdout);
        return kExitClean;
    }

    if (arguments->schema != Schema::None) {
        const norel::Json schema =
            arguments->schema == Schema::Registry ? norel::registrySchema() : norel::zoneFileSchema();
        writeOut(schema.dump(2) + "\n", stdout);
        return kExitClean;
    }

    norel::platform::RunLoop loop;
    norel::platform::DirectHostServices host(chooserAnswer(arguments->folder), loop);
    NoEvents events;
    norel::Workspace workspace(host, loop, events);

    // The project is opened to report: each zone document is looked at as it
    // is read and then let go, so that a large project is never held whole.
    norel::tools::JoinCollector joins;
    norel::Workspace::DocumentLook look;
    if (arguments->joins)
        look = [&joins](norel::EntryKey key, const norel::Json& document) { joins.look(key, document); };

    int status = kExitUnusable;
    workspace.openProjectToReport(look, [&] {
        const norel::WorkspaceState& state = workspace.state();
        loop.quit();
        if (state.currentView != "editor" || !state.zonesConfig) {
            writeOut(state.error.value_or("Impossible d'ouvrir le projet") + "\n", stderr);
            status = kExitUnusable;
            return;
        }
        status = norel::tools::countTotals(state).errors > 0 ? kExitIssues : kExitClean;
        if (!arguments->joins) {
            writeOut(arguments->format == Format::Json ? norel::tools::renderJson(state)
                                                       : norel::tools::renderText(state),
                     stdout);
            return;
        }
        const norel::JoinReport report = joins.report(state);
        switch (arguments->format) {
        case Format::Text:
            writeOut(norel::tools::renderJoinsText(report), stdout);
            break;
        case Format::Json:
            writeOut(norel::tools::renderJoinsJson(report), stdout);
            break;
        case Format::Csv:
            writeOut(norel::renderJoinsCsv(report), stdout);
            break;
        }
        if (arguments->strict && !report.conflicts.empty())
            status = kExitIssues;
    });
    loop.run();
    // The report is out; the system takes back the memory of the open project
    // (its entries, issues and joins) at once, rather than one by one.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
