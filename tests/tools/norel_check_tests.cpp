/*
 * Runs the norel-check program as a child process against project folders written into a temporary
 * directory, and compares its exit status and both output streams exactly. The first tests cover
 * the validation report and command-line handling. The later ones cover --joins, a table of each
 * numeric join in the loaded zones (zone, device kind, index, group, command), with a conflict
 * reported when two uses share a group and number in zones with the same non-empty ws_url. light,
 * preset and zoneWith build zone documents, while rowOf and conflictOf flatten --json entries into
 * strings so each expectation reads as a list. With --joins the exit status stays that of
 * validation, --strict raises it to 1 when there is a conflict, and 2 still marks an unusable
 * folder or command line.
 */
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// exitCode stays -1 when the run times out or crashes, so any expected status of 0, 1 or 2 fails.
struct CheckRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Waits up to 60 seconds. On a timeout or an abnormal exit it kills the child and waits again to
// reap it, then returns the default CheckRun. The streams are read only after the process has
// finished.
CheckRun runCheck(const QStringList& args, const QString& workingDir = {}) {
    QProcess process;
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
    // Every join holds a number and ws_url uses the wss scheme, so validation reports nothing.
    // Tests copy this document and change one field.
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

// Each test gets a fresh QTemporaryDir that is removed with the fixture, so the files of one test
// never reach another.
class NorelCheckTest : public ::testing::Test {
  protected:
    fs::path root() const { return fs::path(dir.path().toStdString()); }
    QString folder() const { return dir.path(); }

    void writeFile(const std::string& name, const std::string& text) {
        // u8path reads the name as UTF-8, and binary mode writes the bytes with no newline
        // translation.
        std::ofstream file(root() / fs::u8path(name), std::ios::binary);
        file << text;
    }
    void writeRegistry(const Json& entries) {
        writeFile("zones.config.json", Json{{"zones", entries}}.dump(2));
    }
    // filename has no extension: the checker appends .json.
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
    // An http URL is only a warning, so the exit status stays 0.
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
    // The unnamed light gives a warning and its null power_off gives an error. Its power_on of 0
    // is not reported.
    salon["devices"]["lights"] = Json::array(
        {{{"is_rgb", false},
          {"commands",
           {{"digital", {{"power_on", 0}, {"power_off", nullptr}}}, {"ushort", {{"intensity", 12}}}}}}});
    // A missing file and broken JSON each count as one error under their own zone header, which
    // with Salon's error makes 3.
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
    salon.erase("zone_id");
    // Id 5 comes first and stays first: zones follow registry order. errors is 2, for the missing
    // file and the missing zone_id.
    writeRegistry(Json::array({entry(5, "Séjour d'été", "Sejourdete"), entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", salon.dump(2));
    const CheckRun run = runCheck({QStringLiteral("--json"), folder()});
    EXPECT_EQ(run.exitCode, 1) << run.err;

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
    // An empty zones array gives only the totals and exits 0, in both forms.
    writeFile("zones.config.json", R"({"zones": []})");
    const CheckRun text = runCheck({folder()});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "0 errors, 0 warnings\n");
    const CheckRun json = runCheck({folder(), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(Json::parse(json.out), Json::parse(R"({"zones": [], "errors": 0, "warnings": 0})"));
}

TEST_F(NorelCheckTest, RelativeFolderAndTrailingSeparatorOpenTheSameProject) {
    writeRegistry(Json::array({entry(1, "Salon", "Salon")}));
    writeFile("Salon.json", cleanZone(1, "Salon").dump(2));
    const QString parent = QString::fromStdString(root().parent_path().string());
    const QString relative = QString::fromStdString(root().filename().string()) + QStringLiteral("/");
    // The run starts from the parent directory with a relative name and a trailing slash, and must
    // produce the same output as the absolute path.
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
    // A registry without a zones array gets the same message as unparsable JSON.
    const Case cases[] = {
        {"no registry", nullptr, "Ce dossier ne contient pas de fichier zones.config.json\n"},
        {"not JSON", "{ zones: ", "Le fichier zones.config.json contient du JSON invalide\n"},
        {"no zones array", R"({"zones": {}})", "Le fichier zones.config.json contient du JSON invalide\n"},
    };
    for (const Case& c : cases) {
        // remove returns false rather than throwing when nothing is there, so each case starts
        // with no registry.
        fs::remove(root() / "zones.config.json");
        if (c.registry)
            writeFile("zones.config.json", c.registry);
        // Workspace messages go to standard error in both forms, and standard output stays empty.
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
    const CheckRun missing = runCheck({folder() + QStringLiteral("/does-not-exist")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_FALSE(missing.err.empty());
}

// Both a usage error, on standard error, and --help, on standard output, begin with these three
// lines.
constexpr const char* kUsage = "usage: norel-check [--json] FOLDER\n"
                               "       norel-check --joins [--json|--csv] [--strict] FOLDER\n"
                               "       norel-check --help | --version\n";

TEST(NorelCheckUsage, WrongCommandLinesExitTwoWithTheUsageLine) {
    // --csv and --strict are refused without --joins. --json together with --csv is refused, and
    // so is a repeated --csv. --joins alone still needs a folder.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--json")},
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--verbose"), QStringLiteral("a")},
        {QString()},
        // CSV and --strict belong to the join report; one output form at a time.
        {QStringLiteral("--csv"), QStringLiteral("a")},
        {QStringLiteral("--strict"), QStringLiteral("a")},
        {QStringLiteral("--joins"), QStringLiteral("--json"), QStringLiteral("--csv"), QStringLiteral("a")},
        {QStringLiteral("--joins"), QStringLiteral("--csv"), QStringLiteral("--csv"), QStringLiteral("a")},
        {QStringLiteral("--joins")},
    };
    for (const QStringList& args : cases) {
        const CheckRun run = runCheck(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.err, kUsage);
        EXPECT_EQ(run.out, "");
    }
}

TEST(NorelCheckUsage, HelpAndVersionAnswerOnStandardOutput) {
    const CheckRun help = runCheck({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Help must start with the full usage text and mention --joins, and it writes nothing to
    // standard error.
    EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--joins"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const CheckRun version = runCheck({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // NOREL_PROJECT_VERSION has to expand to a string literal, because it is joined to the
    // surrounding literals at compile time.
    EXPECT_EQ(version.out, "norel-check " NOREL_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// --- The join report ------------------------------------------------------

Json light(const std::string& name, const Json& powerOn, const Json& powerOff, const Json& intensity) {
    // Builds a non-RGB light whose three joins accept any JSON value, so a case can pass null, a
    // string or a fraction and see which ones are listed.
    return Json{{"name", name},
                {"is_rgb", false},
                {"commands",
                 {{"digital", {{"power_on", powerOn}, {"power_off", powerOff}}},
                  {"ushort", {{"intensity", intensity}}}}}};
}

Json preset(const std::string& name, const Json& join) {
    // A preset's join_id is reported in the digital group, as the last join case shows.
    return Json{{"name", name}, {"join_id", join}, {"icon", "lightbulb.fill"}};
}

// A zone document with the given device lists, and a global record whose
// joins are not assigned unless `global` is given.
Json zoneWith(int id, const std::string& url, const Json& devices, const Json& global = nullptr) {
    // The device object is copied so that global can be added to it. When global is not given,
    // global.power_on is null, which leaves an unassigned join. That is why most join cases also
    // carry a validation error and exit 1.
    Json all = devices;
    all["global"] =
        Json{{"commands", {{"digital", global.is_null() ? Json{{"power_on", nullptr}} : global}}}};
    // The report names zones by their registry entry, not by room_name, so one fixed room name
    // serves every zone.
    return Json{{"zone_id", id}, {"room_name", "Pièce"}, {"ws_url", url}, {"devices", all}};
}

// One row of the report as "zone kind index group command join".
std::string rowOf(const Json& join) {
    // dump prints numbers unquoted and a null index as "null", while get<std::string> throws if
    // kind, group or command is not a string. For example, the global row of zone 1 with join 9
    // reads "1 global null digital power_on 9".
    return join["zoneId"].dump() + " " + join["kind"].get<std::string>() + " " + join["index"].dump() + " " +
           join["group"].get<std::string>() + " " + join["command"].get<std::string>() + " " +
           join["join"].dump();
}

// One conflict as "group join: zone/kind/index/command, ...".
std::string conflictOf(const Json& conflict) {
    // The uses are joined in the order of the report. For example, "digital 5: 1/lights/0/power_on
    // 1/blinds/0/up".
    std::string text = conflict["group"].get<std::string>() + " " + conflict["join"].dump() + ":";
    for (const Json& use : conflict["uses"])
        text += " " + use["zoneId"].dump() + "/" + use["kind"].get<std::string>() + "/" +
                use["index"].dump() + "/" + use["command"].get<std::string>();
    return text;
}

TEST_F(NorelCheckTest, JoinReportListsAssignedJoinsAndTheirConflicts) {
    const std::string hub = "ws://192.168.1.20:49200";
    const std::string other = "ws://192.168.1.21:49200";
    struct Case {
        const char* what;
        // The documents become Zone1.json, Zone2.json and so on, registered with ids 1, 2 and so
        // on.
        std::vector<Json> zones; // zone documents, registry ids 1, 2, ...
        std::vector<std::string> rows;
        std::vector<std::string> conflicts;
    };
    const Case cases[] = {
        {"no conflict, sorted by zone, group and number",
         {zoneWith(1, hub, {{"lights", {light("A", 3, 1, 2)}}, {"blinds", Json::array()}}, {{"power_on", 9}}),
          zoneWith(2, other, {{"lights", {light("B", 1, 2, 3)}}})},
         {"1 lights 0 digital power_off 1", "1 lights 0 digital power_on 3",
          "1 global null digital power_on 9", "1 lights 0 ushort intensity 2",
          "2 lights 0 digital power_on 1", "2 lights 0 digital power_off 2", "2 lights 0 ushort intensity 3"},
         {}},
        {"conflict within a zone",
         {zoneWith(1, hub,
                   {{"lights", {light("A", 5, 6, 7)}},
                    {"blinds",
                     {{{"name", "Store"},
                       {"commands", {{"digital", {{"up", 5}, {"stop", nullptr}, {"down", 8}}}}}}}}})},
         {"1 lights 0 digital power_on 5", "1 blinds 0 digital up 5", "1 lights 0 digital power_off 6",
          "1 blinds 0 digital down 8", "1 lights 0 ushort intensity 7"},
         {"digital 5: 1/lights/0/power_on 1/blinds/0/up"}},
        {"conflict across two zones on the same controller",
         {zoneWith(1, hub, {{"lights", {light("A", 5, nullptr, nullptr)}}}),
          zoneWith(
              2, hub,
              {{"hvac", {{{"name", "Clim"}, {"commands", {{"ushort", {{"setpoint_temperature", 5}}}}}}}}},
              {{"power_on", 5}, {"power_off", 6}})},
         {"1 lights 0 digital power_on 5", "2 global null digital power_on 5",
          "2 global null digital power_off 6", "2 hvac 0 ushort setpoint_temperature 5"},
         {"digital 5: 1/lights/0/power_on 2/global/null/power_on"}},
        {"the same numbers on two different controllers, or with no address",
         {zoneWith(1, hub, {{"lights", {light("A", 5, 6, 7)}}}),
          zoneWith(2, other, {{"lights", {light("B", 5, 6, 7)}}}),
          zoneWith(3, "", {{"lights", {light("C", 5, 6, 7)}}}),
          zoneWith(4, "", {{"lights", {light("D", 5, 6, 7)}}})},
         {"1 lights 0 digital power_on 5", "1 lights 0 digital power_off 6", "1 lights 0 ushort intensity 7",
          "2 lights 0 digital power_on 5", "2 lights 0 digital power_off 6", "2 lights 0 ushort intensity 7",
          "3 lights 0 digital power_on 5", "3 lights 0 digital power_off 6", "3 lights 0 ushort intensity 7",
          "4 lights 0 digital power_on 5", "4 lights 0 digital power_off 6", "4 lights 0 ushort intensity 7"},
         {}},
        {"null, missing and non-number joins are not listed",
         {zoneWith(
             1, hub,
             {{"lights",
               {light("A", nullptr, 2, nullptr),
                {{"name", "Sans commandes"}, {"is_rgb", false}, {"commands", {{"digital", Json::object()}}}},
                {{"name", "Rien"}},
                light("C", "4", 4.5, nullptr)}},
              {"light_presets", {preset("Soir", nullptr), {{"name", "Sans join"}}}}})},
         {"1 lights 0 digital power_off 2"},
         {}},
        {"a preset against a digital command, not against a level",
         {zoneWith(1, hub,
                   {{"lights", {light("A", 9, nullptr, 9)}},
                    {"light_presets", {preset("Soir", 9), preset("Matin", 4)}}})},
         {"1 light_presets 1 digital join_id 4", "1 lights 0 digital power_on 9",
          "1 light_presets 0 digital join_id 9", "1 lights 0 ushort intensity 9"},
         {"digital 9: 1/lights/0/power_on 1/light_presets/0/join_id"}},
    };
    // The registry is rewritten for each case. Files from earlier cases remain in the folder but
    // are not listed, so they are not read.
    for (const Case& c : cases) {
        Json entries = Json::array();
        for (std::size_t i = 0; i < c.zones.size(); ++i) {
            const std::string name = "Zone" + std::to_string(i + 1);
            entries.push_back(entry(static_cast<int>(i + 1), name, name));
            writeFile(name + ".json", c.zones[i].dump(2));
        }
        writeRegistry(entries);

        const CheckRun run = runCheck({QStringLiteral("--joins"), QStringLiteral("--json"), folder()});
        // ASSERT ends the whole test, not just this case, because a status of 2 leaves no JSON
        // report to parse.
        ASSERT_NE(run.exitCode, 2) << c.what << run.err;
        const Json report = Json::parse(run.out);
        std::vector<std::string> rows;
        for (const Json& join : report["joins"])
            rows.push_back(rowOf(join));
        EXPECT_EQ(rows, c.rows) << c.what;
        std::vector<std::string> conflicts;
        for (const Json& conflict : report["conflicts"])
            conflicts.push_back(conflictOf(conflict));
        EXPECT_EQ(conflicts, c.conflicts) << c.what;

        // Conflicts are warnings: the status is that of the validation (the
        // cases hold unassigned joins, hence errors) unless --strict.
        const CheckRun issues = runCheck({folder()});
        // This compares against a plain validation run of the same folder.
        EXPECT_EQ(run.exitCode, issues.exitCode) << c.what;
        const CheckRun strict = runCheck({QStringLiteral("--joins"), QStringLiteral("--strict"), folder()});
        // --strict forces status 1 only when the case expects a conflict; otherwise it keeps the
        // validation status.
        EXPECT_EQ(strict.exitCode, c.conflicts.empty() ? issues.exitCode : 1) << c.what;
    }
}

// Two zones on one controller that both use digital join 5, one zone with a
// validation error (a missing join).
class NorelCheckJoinFormsTest : public NorelCheckTest {
  protected:
    // The device name holds a comma and the second registry name holds quotes, to test table
    // padding and CSV quoting. The light's null power_off is a validation error, so every form
    // exits 1. Passing {} as devices still yields a zone that has only a global record.
    void SetUp() override {
        Json salon = zoneWith(1, "ws://hub", {{"lights", {light("Plafond, nord", 5, nullptr, 3)}}});
        Json cuisine = zoneWith(2, "ws://hub", {}, {{"power_on", 5}, {"power_off", 6}});
        writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine \"bis\"", "Cuisine")}));
        writeFile("Salon.json", salon.dump(2));
        writeFile("Cuisine.json", cuisine.dump(2));
    }
};

TEST_F(NorelCheckJoinFormsTest, TextListsTheTableThenTheConflicts) {
    const CheckRun run = runCheck({QStringLiteral("--joins"), folder()});
    // The light's missing power_off is a validation error: the exit status is
    // that of the check without --joins.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Each column is as wide as its widest cell plus two spaces: NAME is 13 + 2 = 15 because of
    // Cuisine "bis". Global rows show "-" for the index and leave the device blank. The conflict
    // line gives the ws_url, then each use as name, #id and kind[index].command.
    EXPECT_EQ(run.out, "ZONE  NAME           KIND    INDEX  DEVICE         GROUP    COMMAND    JOIN\n"
                       "1     Salon          lights  0      Plafond, nord  digital  power_on   5\n"
                       "1     Salon          lights  0      Plafond, nord  ushort   intensity  3\n"
                       "2     Cuisine \"bis\"  global  -                     digital  power_on   5\n"
                       "2     Cuisine \"bis\"  global  -                     digital  power_off  6\n"
                       "4 joins, 1 conflict\n"
                       "conflict: digital 5 on ws://hub: Salon #1 lights[0].power_on, Cuisine \"bis\" #2 "
                       "global.power_on\n");
    EXPECT_EQ(run.err, "");
    // --strict may come before --joins. The status is 1 either way here, because validation
    // already fails.
    EXPECT_EQ(runCheck({QStringLiteral("--strict"), QStringLiteral("--joins"), folder()}).exitCode, 1);
}

TEST_F(NorelCheckJoinFormsTest, CsvQuotesFieldsAndNamesTheOtherUsesOfAConflict) {
    const CheckRun run = runCheck({QStringLiteral("--joins"), QStringLiteral("--csv"), folder()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Fields that hold a comma or a quote are quoted, with inner quotes doubled. Global rows leave
    // the index and device empty. The conflict column lists the other uses of the same join, and
    // it is empty when there are none.
    EXPECT_EQ(
        run.out,
        "zone_id,zone_name,kind,index,device,group,command,join,conflict\n"
        "1,Salon,lights,0,\"Plafond, nord\",digital,power_on,5,\"Cuisine \"\"bis\"\" #2 global.power_on\"\n"
        "1,Salon,lights,0,\"Plafond, nord\",ushort,intensity,3,\n"
        "2,\"Cuisine \"\"bis\"\"\",global,,,digital,power_on,5,Salon #1 lights[0].power_on\n"
        "2,\"Cuisine \"\"bis\"\"\",global,,,digital,power_off,6,\n");
}

TEST_F(NorelCheckJoinFormsTest, JsonHoldsTheJoinsAndAConflictsArray) {
    const CheckRun run = runCheck({QStringLiteral("--joins"), QStringLiteral("--json"), folder()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Each use in conflicts is the same object as its row in joins.
    const Json salonLight = Json::parse(R"({"zoneId": 1, "zoneName": "Salon", "kind": "lights", "index": 0,
        "device": "Plafond, nord", "group": "digital", "command": "power_on", "join": 5})");
    // Global rows have a null index and a null device in JSON.
    const Json cuisineOn = Json::parse(R"({"zoneId": 2, "zoneName": "Cuisine \"bis\"", "kind": "global",
        "index": null, "device": null, "group": "digital", "command": "power_on", "join": 5})");
    Json expected = Json::parse(R"({"joins": [], "conflicts": []})");
    expected["joins"] =
        Json::array({salonLight, Json::parse(R"({"zoneId": 1, "zoneName": "Salon", "kind": "lights",
        "index": 0, "device": "Plafond, nord", "group": "ushort", "command": "intensity", "join": 3})"),
                     cuisineOn, Json::parse(R"({"zoneId": 2, "zoneName": "Cuisine \"bis\"",
        "kind": "global", "index": null, "device": null, "group": "digital", "command": "power_off", "join": 6})")});
    expected["conflicts"] = Json::array({Json{{"group", "digital"},
                                              {"join", 5},
                                              {"wsUrl", "ws://hub"},
                                              {"uses", Json::array({salonLight, cuisineOn})}}});
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
}

TEST_F(NorelCheckTest, JoinReportSkipsZonesThatDidNotLoadAndKeepsTheUnusableExit) {
    writeRegistry(Json::array({entry(1, "Salon", "Salon"), entry(2, "Cuisine", "Cuisine")}));
    writeFile("Salon.json", zoneWith(1, "ws://hub", {{"lights", {light("A", 1, 2, 3)}}}).dump(2));
    writeFile("Cuisine.json", "{ not json");
    // Cuisine does not load, so it adds no rows. Its load error still makes the status 1.
    const CheckRun run = runCheck({QStringLiteral("--joins"), QStringLiteral("--csv"), folder()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "zone_id,zone_name,kind,index,device,group,command,join,conflict\n"
                       "1,Salon,lights,0,A,digital,power_on,1,\n"
                       "1,Salon,lights,0,A,digital,power_off,2,\n"
                       "1,Salon,lights,0,A,ushort,intensity,3,\n");

    // Without a registry the join report is unusable: status 2 and no output.
    fs::remove(root() / "zones.config.json");
    const CheckRun unusable = runCheck({QStringLiteral("--joins"), folder()});
    EXPECT_EQ(unusable.exitCode, 2);
    EXPECT_EQ(unusable.out, "");
}

// Zones that do not load (a missing file, a later entry of an id, a file
// reached through a link, invalid JSON) keep their places: the report names
// them, and the joins of the zones after them are listed under their own ids.
TEST_F(NorelCheckTest, ZonesThatDoNotLoadKeepThePlacesOfTheOthersInBothReports) {
    // The second entry with id 2 (Copie) is refused. Lien is a link to Salon.json, which Salon
    // already uses. Casse is broken JSON and Absent has no file. That gives 4 errors, while Salon
    // and Cuisine, whose globals are set, report nothing.
    writeRegistry(
        Json::array({entry(1, "Absent", "Absent"), entry(2, "Salon", "Salon"), entry(2, "Copie", "Copie"),
                     entry(3, "Lien", "Lien"), entry(4, "Cassé", "Casse"), entry(5, "Cuisine", "Cuisine")}));
    writeFile("Salon.json", zoneWith(2, "ws://hub", {{"lights", {light("Plafond", 5, 6, 7)}}},
                                     {{"power_on", 1}, {"power_off", 2}})
                                .dump(2));
    writeFile("Copie.json", zoneWith(2, "ws://hub", {{"lights", {light("Copie", 5, 6, 7)}}}).dump(2));
    fs::create_symlink("Salon.json", root() / "Lien.json");
    writeFile("Casse.json", "{ not json");
    writeFile("Cuisine.json", zoneWith(5, "ws://hub", {{"lights", {light("Applique", 8, 6, 9)}}},
                                       {{"power_on", 3}, {"power_off", 4}})
                                  .dump(2));
    struct Case {
        QStringList args;
        std::string out;
    };
    const Case cases[] = {
        {{},
         "Zone 1: Absent (Absent.json)\n"
         "  error Absent: Fichier Absent.json introuvable\n"
         "Zone 2: Salon (Salon.json)\n"
         "Zone 2: Copie (Copie.json)\n"
         "  error Copie: ID 2 en double : zone non chargée\n"
         "Zone 3: Lien (Lien.json)\n"
         "  error Lien: Fichier Lien.json déjà utilisé par une autre zone\n"
         "Zone 4: Cassé (Casse.json)\n"
         "  error Cassé: JSON invalide dans Casse.json\n"
         "Zone 5: Cuisine (Cuisine.json)\n"
         "4 errors, 0 warnings\n"},
        {{QStringLiteral("--joins")},
         "ZONE  NAME     KIND    INDEX  DEVICE    GROUP    COMMAND    JOIN\n"
         "2     Salon    global  -                digital  power_on   1\n"
         "2     Salon    global  -                digital  power_off  2\n"
         "2     Salon    lights  0      Plafond   digital  power_on   5\n"
         "2     Salon    lights  0      Plafond   digital  power_off  6\n"
         "2     Salon    lights  0      Plafond   ushort   intensity  7\n"
         "5     Cuisine  global  -                digital  power_on   3\n"
         "5     Cuisine  global  -                digital  power_off  4\n"
         "5     Cuisine  lights  0      Applique  digital  power_off  6\n"
         "5     Cuisine  lights  0      Applique  digital  power_on   8\n"
         "5     Cuisine  lights  0      Applique  ushort   intensity  9\n"
         "10 joins, 1 conflict\n"
         "conflict: digital 6 on ws://hub: Salon #2 lights[0].power_off, Cuisine #5 lights[0].power_off\n"},
    };
    for (const Case& c : cases) {
        // The options go before the folder. An empty args gives the plain validation report.
        const CheckRun run = runCheck(c.args + QStringList{folder()});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
