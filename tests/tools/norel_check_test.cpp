/*
 * Runs the norel-check program as a child process against project folders written into a temporary
 * directory, and compares its exit status, standard output and standard error exactly. Each
 * fixture test writes a registry, zones.config.json, that lists zones, plus one JSON document per
 * zone, and then calls runCheck. The expected strings fix the text report: a "Zone id: name
 * (file.json)" header for each registry entry, indented issue lines, and a final error and warning
 * total. The exit codes under test are 0 when there are no errors, 1 when there is any error, and
 * 2 when the folder or the command line cannot be used.
 */
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// exitCode stays -1 when the run times out or crashes, so a test that expects 0, 1 or 2 fails
// instead of reading partial output.
struct CheckRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Waits up to 60 seconds. On a timeout or an abnormal exit it kills the process and waits again so
// the child is reaped, then returns the default CheckRun. Both streams are read only after the
// process has finished.
CheckRun runCheck(const QStringList& args, const QString& workingDir = {}) {
    QProcess process;
    // An empty workingDir keeps the test runner's own directory. The relative-path test is the
    // only caller that sets one.
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(NOREL_CHECK_PATH), args);
    CheckRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// A zone document whose every join is set: no issue at all.
Json cleanZone(int id, const std::string& room) {
    // Every join holds a number and ws_url uses the wss scheme. Tests copy this document and
    // change one field to provoke exactly one issue.
    return Json{{"zone_id", id},
                {"room_name", room},
                {"ws_url", "wss://192.168.1.20:49200"},
                {"devices",
                 {{"lights", Json::array({{{"name", "Plafond"},
                                           {"is_rgb", false},
                                           {"commands",
                                            {{"digital", {{"power_on", 1}, {"power_off", 2}}},
                                             {"ushort", {{"intensity", 3}}}}}}})},
                  {"global", {{"commands", {{"digital", {{"power_on", 10}, {"power_off", 11}}}}}}}}}};
}

// Each test gets a fresh QTemporaryDir, which is removed with the fixture, so the files of one
// test never reach another.
class NorelCheckTest : public ::testing::Test {
  protected:
    fs::path root() const { return fs::path(dir.path().toStdString()); }
    QString folder() const { return dir.path(); }

    void writeFile(const std::string& name, const std::string& text) {
        // u8path reads the name as UTF-8. Binary mode writes the text bytes with no newline
        // translation.
        std::ofstream file(root() / fs::u8path(name), std::ios::binary);
        file << text;
    }
    void writeRegistry(const Json& entries) {
        writeFile("zones.config.json", Json{{"zones", entries}}.dump(2));
    }
    // filename has no extension: the checker appends .json, as the "(Salon.json)" headers show.
    static Json entry(int id, const std::string& name, const std::string& filename) {
        return Json{{"id", id}, {"name", name}, {"filename", filename}, {"icon", "house.fill"}};
    }

    QTemporaryDir dir;
};

TEST_F(NorelCheckTest, CleanProjectExitsZero) {
    writeRegistry(Json::array({entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", cleanZone(1, "Salon").dump(2));
    const CheckRun run = runCheck({folder()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Zone 1: Salon (Salon.json)\n0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(NorelCheckTest, WarningsAloneStillExitZero) {
    Json zone = cleanZone(1, "Salon");
    // An http URL only earns a warning, so the exit status stays 0. The total uses the singular "1
    // warning".
    zone["ws_url"] = "http://192.168.1.20";
    writeRegistry(Json::array({entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", zone.dump(2));
    const CheckRun run = runCheck({folder()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Zone 1: Salon (Salon.json)\n"
                       "  warning Salon: URL WebSocket invalide (doit commencer par ws:// ou wss://)\n"
                       "0 errors, 1 warning\n");
}

TEST_F(NorelCheckTest, ErrorsAndLoadErrorsAreListedByZoneAndExitOne) {
    Json salon = cleanZone(1, "Salon");
    // The replacement light has no name, which gives a warning, and a null power_off, which gives
    // an error. Its power_on of 0 and its intensity are not reported.
    salon["devices"]["lights"] = Json::array(
        {{{"is_rgb", false},
          {"commands",
           {{"digital", {{"power_on", 0}, {"power_off", nullptr}}}, {"ushort", {{"intensity", 12}}}}}}});
    // Salon loads with issues, Cuisine has no file and Chambre holds broken JSON. Each load
    // failure counts as one error under its own header, giving 1 + 1 + 1 = 3 errors.
    writeRegistry(Json::array(
        {entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine"), entry(3, "Chambre", "Chambre")}));
    writeFile("Salon.json", salon.dump(2));
    writeFile("Chambre.json", "{ not json");
    const CheckRun run = runCheck({folder()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "Zone 1: Salon (Salon.json)\n"
                       "  warning Salon > Lights > Lumière #1: Nom manquant\n"
                       "  error Salon > Lights > Lumière #1: ID Crestron 'power_off' manquant\n"
                       "Zone 2: Cuisine (Cuisine.json)\n"
                       "  error Cuisine: Fichier Cuisine.json introuvable\n"
                       "Zone 3: Chambre (Chambre.json)\n"
                       "  error Chambre: JSON invalide dans Chambre.json\n"
                       "3 errors, 1 warning\n");
}

TEST_F(NorelCheckTest, JsonReportListsZonesInRegistryOrder) {
    Json salon = cleanZone(1, "Salon");
    // Without zone_id the zone gets one error, whose issue id is "Salon-zone_id".
    salon.erase("zone_id");
    // Id 5 is listed before id 1, and the report keeps registry order, not id order. The accented
    // name checks that UTF-8 passes through unchanged.
    writeRegistry(Json::array({entry(5, "Séjour d'été", "Sejourdete"), entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", salon.dump(2));
    const CheckRun run = runCheck({QStringLiteral("--json"), folder()});
    EXPECT_EQ(run.exitCode, 1) << run.err;

    // errors is 2: the missing Sejourdete.json plus the missing zone_id. A load error has an empty
    // issues array; a loaded zone has a null loadError.
    const Json report = Json::parse(run.out);
    const Json expected = Json::parse(R"({
      "zones": [
        {"id": 5, "name": "Séjour d'été", "filename": "Sejourdete",
         "loadError": "Fichier Sejourdete.json introuvable", "issues": []},
        {"id": 1, "name": "Salon", "filename": "Salon", "loadError": null,
         "issues": [{"id": "Salon-zone_id", "path": "Salon", "field": "zone_id",
                     "message": "ID de zone manquant", "severity": "error", "zoneFilename": "Salon"}]}
      ],
      "errors": 2,
      "warnings": 0
    })");
    EXPECT_EQ(report, expected) << run.out;
}

TEST_F(NorelCheckTest, EmptyRegistryIsACleanProject) {
    // An empty zones array prints no zone header, only the totals, and exits 0.
    writeFile("zones.config.json", R"({"zones": []})");
    const CheckRun text = runCheck({folder()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "0 errors, 0 warnings\n");
    // --json is placed after the folder here, so option position does not matter.
    const CheckRun json = runCheck({folder(), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(Json::parse(json.out), Json::parse(R"({"zones": [], "errors": 0, "warnings": 0})"));
}

TEST_F(NorelCheckTest, RelativeFolderAndTrailingSeparatorOpenTheSameProject) {
    writeRegistry(Json::array({entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", cleanZone(1, "Salon").dump(2));
    const QString parent = QString::fromStdString(root().parent_path().string());
    const QString relative = QString::fromStdString(root().filename().string()) + QStringLiteral("/");
    // The run starts from the parent directory, with a relative name and a trailing slash. The
    // output must match the absolute-path run.
    const CheckRun run = runCheck({relative}, parent);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Zone 1: Salon (Salon.json)\n0 errors, 0 warnings\n");
}

TEST_F(NorelCheckTest, FolderThatIsNotAProjectExitsTwoWithTheWorkspaceMessage) {
    struct Case {
        const char* what;
        const char* registry; // null: no registry file
        const char* message;
    };
    // A registry without a zones array gets the same message as one that does not parse.
    const Case cases[] = {
        {"no registry", nullptr, "Ce dossier ne contient pas de fichier zones.config.json\n"},
        {"not JSON", "{ zones: ", "Le fichier zones.config.json contient du JSON invalide\n"},
        {"no zones array", R"({"zones": {}})", "Le fichier zones.config.json contient du JSON invalide\n"},
    };
    for (const Case& c : cases) {
        // fs::remove returns false instead of throwing when the file is absent, so each case
        // starts with no registry before optionally writing its own.
        fs::remove(root() / "zones.config.json");
        if (c.registry)
            writeFile("zones.config.json", c.registry);
        // Each case runs in text and JSON form. Workspace messages always go to standard error and
        // leave standard output empty.
        for (const bool json : {false, true}) {
            QStringList args{folder()};
            if (json)
                args.prepend(QStringLiteral("--json"));
            const CheckRun run = runCheck(args);
            EXPECT_EQ(run.exitCode, 2) << c.what;
            EXPECT_EQ(run.err, c.message) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
        }
    }
    // For a folder that does not exist, only the status and a non-empty standard error are fixed,
    // not the message text.
    const CheckRun missing = runCheck({folder() + QStringLiteral("/does-not-exist")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_FALSE(missing.err.empty());
}

TEST(NorelCheckUsage, WrongCommandLinesExitTwoWithTheUsageLine) {
    // The cases are no arguments, an option with no folder, two folders, an unknown option, and an
    // empty folder argument.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--json")},
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--verbose"), QStringLiteral("a")},
        {QString()},
    };
    for (const QStringList& args : cases) {
        const CheckRun run = runCheck(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.err, "usage: norel-check [--json] FOLDER\n");
        EXPECT_EQ(run.out, "");
    }
    const CheckRun help = runCheck({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 checks only that the help text begins with the usage line. Help writes
    // to standard output and exits 0, unlike a usage error.
    EXPECT_EQ(help.out.rfind("usage: norel-check [--json] FOLDER\n", 0), 0u);
}

} // namespace
