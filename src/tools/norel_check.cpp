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

constexpr int exitClean = 0;
constexpr int exitIssues = 1;
constexpr int exitUnusable = 2;

constexpr const char* usageText = "usage: norel-check [--json] FOLDER\n"
                                  "       norel-check --joins [--json|--csv] [--strict] FOLDER\n"
                                  "       norel-check --help | --version\n";

constexpr const char* helpText =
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

enum class Format { text, json, csv };
enum class Schema { none, zone, registry };

struct Arguments {
    bool help = false;
    bool version = false;
    bool joins = false;
    bool strict = false;
    Schema schema = Schema::none;
    Format format = Format::text;
    std::string folder;
};

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments parsed;
    bool haveFolder = false;
    bool optionsEnded = false;
    bool formatGiven = false;
    const auto setFormat = [&](Format format) {
        if (formatGiven)
            return false;
        formatGiven = true;
        parsed.format = format;
        return true;
    };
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
        } else if (arg == "--json") {
            if (!setFormat(Format::json))
                return std::nullopt;
        } else if (arg == "--csv") {
            if (!setFormat(Format::csv))
                return std::nullopt;
        } else if (arg == "--joins") {
            parsed.joins = true;
        } else if (arg == "--strict") {
            parsed.strict = true;
        } else if (arg == "--schema") {
            if (parsed.schema != Schema::none)
                return std::nullopt;
            parsed.schema = Schema::zone;
            // Which file's: the word after it, when it names one.
            if (i + 1 < argc) {
                const std::string_view which = argv[i + 1];
                if (which == "registry" || which == "zone") {
                    parsed.schema = which == "registry" ? Schema::registry : Schema::zone;
                    ++i;
                }
            }
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else {
            return std::nullopt; // unknown option
        }
    }
    if (parsed.help || parsed.version)
        return parsed;
    // The schema is the whole output: no folder, nothing of the reports.
    if (parsed.schema != Schema::none)
        return haveFolder || parsed.joins || parsed.strict || formatGiven ? std::nullopt
                                                                          : std::optional<Arguments>(parsed);
    // CSV and --strict belong to the join report.
    if (!haveFolder || (!parsed.joins && (parsed.format == Format::csv || parsed.strict)))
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
        writeOut(usageText, stderr);
        return exitUnusable;
    }
    if (arguments->help) {
        writeOut(std::string(usageText) + helpText, stdout);
        return exitClean;
    }
    if (arguments->version) {
        writeOut(std::string("norel-check ") + norel::product::version + "\n", stdout);
        return exitClean;
    }

    if (arguments->schema != Schema::none) {
        const norel::Json schema =
            arguments->schema == Schema::registry ? norel::registrySchema() : norel::zoneFileSchema();
        writeOut(schema.dump(2) + "\n", stdout);
        return exitClean;
    }

    norel::platform::RunLoop loop;
    norel::platform::DirectHostServices host(chooserAnswer(arguments->folder), loop);
    NoEvents events;
    norel::Workspace workspace(host, loop, events);

    int status = exitUnusable;
    workspace.openProject([&] {
        const norel::WorkspaceState& state = workspace.state();
        loop.quit();
        if (state.currentView != "editor" || !state.zonesConfig) {
            writeOut(state.error.value_or("Impossible d'ouvrir le projet") + "\n", stderr);
            status = exitUnusable;
            return;
        }
        status = norel::tools::countTotals(state).errors > 0 ? exitIssues : exitClean;
        if (!arguments->joins) {
            writeOut(arguments->format == Format::json ? norel::tools::renderJson(state)
                                                       : norel::tools::renderText(state),
                     stdout);
            return;
        }
        const norel::JoinReport report = norel::tools::collectJoins(state);
        switch (arguments->format) {
        case Format::text:
            writeOut(norel::tools::renderJoinsText(report), stdout);
            break;
        case Format::json:
            writeOut(norel::tools::renderJoinsJson(report), stdout);
            break;
        case Format::csv:
            writeOut(norel::renderJoinsCsv(report), stdout);
            break;
        }
        if (arguments->strict && !report.conflicts.empty())
            status = exitIssues;
    });
    loop.run();
    // The report is out; the system takes back the memory of the open project
    // at once, where freeing its documents one by one would cost a fifth of
    // the run on a large project.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
