// The JSON Schemas norel-check prints, checked by a validator of their own
// (Python's jsonschema, from the system's packages), over projects the
// editor makes and over files a person may write. Skipped where no such
// validator is installed.
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"
#include "workspace/device_operations.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norel::Json;

// Validates each case against the zone or the registry schema and prints the
// cases whose outcome is not the expected one; exits 1 then.
constexpr char kValidator[] = R"(import json, sys
from jsonschema import Draft202012Validator
zone, registry, cases = (json.load(open(p, encoding="utf-8")) for p in sys.argv[1:4])
validators = {}
for name, schema in (("zone", zone), ("registry", registry)):
    Draft202012Validator.check_schema(schema)
    validators[name] = Draft202012Validator(schema)
wrong = 0
for case in cases:
    instance = json.load(open(case["file"], encoding="utf-8")) if "file" in case else case["instance"]
    errors = [e.message for e in validators[case["schema"]].iter_errors(instance)]
    if (not errors) != case["valid"]:
        wrong += 1
        print(case["what"], "expected", "valid" if case["valid"] else "invalid", errors[:3])
sys.exit(1 if wrong else 0)
)";

// Holds the result of one child program; exitCode stays -1 when the program did not finish
// normally.
struct ProcessRun {
    int exitCode = -1;
    std::string out;
};

ProcessRun run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    ProcessRun result;
    // A program that fails to start, runs past 120 seconds or crashes gives exit code -1 and no
    // output, which fails every check that expects 0 or 2.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    // The text holds the standard output first, then the standard error.
    result.out = (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
    return result;
}

// A Python with jsonschema and its draft 2020-12 validator, if any: the
// system's first (python3-jsonschema), then the one on the path.
std::optional<QString> findValidator() {
    // The search runs once per test program, and later calls return the same answer.
    static const std::optional<QString> found = []() -> std::optional<QString> {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty())
            candidates << onPath;
        // The first candidate that exists and can import the draft 2020-12 validator wins. The
        // python3 on the path may be /usr/bin/python3 again, and it is then probed twice.
        for (const QString& python : candidates)
            if (QFile::exists(python) &&
                run(python,
                    {QStringLiteral("-c"), QStringLiteral("from jsonschema import Draft202012Validator")})
                        .exitCode == 0)
                return python;
        return std::nullopt;
    }();
    return found;
}

// Each command line runs the real checker, so the exit code and output are what a user of it would
// see.
TEST(NorelCheckSchema, PrintsOneSchemaAndTakesNothingElse) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* title; // of the schema printed; null when none is
    };
    // Exit code 0 means a schema was printed. Exit code 2 marks a command line with anything
    // beyond one schema name, and no title is checked for those cases.
    const Case cases[] = {
        {{QStringLiteral("--schema")}, 0, "Norel zone file"},
        {{QStringLiteral("--schema"), QStringLiteral("zone")}, 0, "Norel zone file"},
        {{QStringLiteral("--schema"), QStringLiteral("registry")},
         0,
         "Norel project registry (zones.config.json)"},
        // The schema needs no folder and is the whole output.
        {{QStringLiteral("--schema"), QStringLiteral("MyHouse")}, 2, nullptr},
        {{QStringLiteral("--schema"), QStringLiteral("--joins"), QStringLiteral("MyHouse")}, 2, nullptr},
        {{QStringLiteral("--json"), QStringLiteral("--schema")}, 2, nullptr},
        {{QStringLiteral("--schema"), QStringLiteral("--schema"), QStringLiteral("registry")}, 2, nullptr},
    };
    for (const Case& c : cases) {
        const ProcessRun result = run(QStringLiteral(NOREL_CHECK_PATH), c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        if (c.title) {
            // The whole output must read as one JSON document whose title names the schema, so any
            // other text printed along with it fails the check.
            EXPECT_EQ(Json::parse(result.out).value("title", ""), c.title);
        }
    }
}

// Before each test's body runs, the test gets a fresh work folder holding both printed schemas and
// the validator script.
class FileSchemasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::optional<QString> python = findValidator();
        // GTEST_SKIP in SetUp skips the test body too, so machines without the validator report
        // the tests as skipped.
        if (!python)
            GTEST_SKIP() << "no JSON Schema validator (Debian: python3-jsonschema)";
        m_python = *python;
        for (const auto& [name, args] :
             {std::pair{"zone.schema.json", QStringList{QStringLiteral("--schema")}},
              std::pair{"registry.schema.json",
                        QStringList{QStringLiteral("--schema"), QStringLiteral("registry")}}}) {
            // Each schema is printed by the checker at NOREL_CHECK_PATH and saved under the file
            // name that check() passes on to the script.
            const ProcessRun schema = run(QStringLiteral(NOREL_CHECK_PATH), args);
            // A fatal failure in SetUp keeps the test body from running.
            ASSERT_EQ(schema.exitCode, 0) << schema.out;
            work.write(name, schema.out);
        }
        work.write("validate.py", kValidator);
    }

    // Checks every case; the cases that did not come out as expected, as the
    // validator names them.
    std::string check(const Json& cases) {
        // The cases go through a file rather than the command line. Each case is an object with
        // "what", "schema", "valid" and either "file" or "instance".
        work.write("cases.json", cases.dump());
        // The three paths follow the script's own path, in the order it reads sys.argv[1:4]: the
        // zone schema, then the registry schema, then the cases.
        const ProcessRun result = run(m_python, {QString::fromStdString(work.file("validate.py")),
                                                 QString::fromStdString(work.file("zone.schema.json")),
                                                 QString::fromStdString(work.file("registry.schema.json")),
                                                 QString::fromStdString(work.file("cases.json"))});
        // Exit 0 means every case came out as expected. Otherwise the text carries the script's
        // listing of wrong cases, or nothing after exit -1.
        return result.exitCode == 0 ? std::string()
                                    : "exit " + std::to_string(result.exitCode) + ": " + result.out;
    }

    // Every project file of a folder, expected to pass.
    static void addFolder(const std::string& folder, Json& cases) {
        for (const auto& file : fs::directory_iterator(folder)) {
            const std::string name = file.path().filename().string();
            // Only .json entries count. zones.config.json is checked as a registry and every other
            // file as a zone.
            if (file.path().extension() != ".json")
                continue;
            cases.push_back({{"what", name},
                             {"file", file.path().string()},
                             {"schema", name == "zones.config.json" ? "registry" : "zone"},
                             {"valid", true}});
        }
    }

    // Holds validate.py, both schemas and the cases of the current check; each call to check()
    // overwrites cases.json.
    norel::test::TempDir work;
    QString m_python;
};

TEST_F(FileSchemasTest, ProjectsTheEditorMakesPassTheSchemas) {
    using namespace norel;
    // Generated projects, with every kind of device and unassigned joins.
    test::TempDir generated;
    // Five zones of 40 devices, with zone 1 holding 120, give Zone1.json to Zone5.json plus the
    // registry: six files.
    test::writeSampleProject(generated, 5, 40, 120);

    // A project made through the editor's own operations and saved.
    test::TempDir edited;
    test::FakeHost host;
    test::ManualScheduler scheduler;
    test::RecordingReporter reporter;
    Workspace workspace(host, scheduler, reporter);
    DeviceOperations devices(workspace, reporter);
    // createProject takes its folder from the chooser's answer, so the project is written into
    // `edited`.
    host.setChooserAnswer(edited.path());
    workspace.createProject();
    workspace.addZone("Salon", "sofa.fill");
    workspace.addZone("Cuisine", "fork.knife");
    ASSERT_EQ(workspace.state().loadedZones.size(), 2u);
    // The zone that the map of loaded zones lists first gets every device.
    const ZoneId zone = workspace.state().loadedZones.begin()->first;
    devices.addLight(zone, false);
    devices.addLight(zone, true);
    devices.addLightPreset(zone);
    devices.addBlind(zone);
    devices.addAudioZone(zone);
    devices.addVideoZone(zone);
    devices.addVideoSource(zone, 0);
    devices.addHVAC(zone);
    // -5 is a negative join, which the zone schema must accept, as a value case below also states.
    devices.updateLightCommand(zone, 1, "ushort", "red", -5);
    devices.updateBlindCommand(zone, 0, "up", 12);
    devices.updateLightPreset(zone, 0, {{"join_id", 40}});
    devices.updateVideoSource(zone, 0, 0, {{"id", 0}});
    devices.updateGlobalCommand(zone, "power_on", 1);
    workspace.updateZoneData(zone, "ws_url", "wss://192.168.1.20:49200");
    workspace.saveProject();
    // Unsaved changes left after saving would mean the files on disk may not hold these edits.
    ASSERT_FALSE(workspace.state().hasUnsavedChanges);

    Json cases = Json::array();
    addFolder(generated.path(), cases);
    addFolder(edited.path(), cases);
    // The six generated files plus the edited project's two zones and its registry make at least
    // nine cases.
    ASSERT_GE(cases.size(), 9u);
    EXPECT_EQ(check(cases), "");
}

TEST_F(FileSchemasTest, KnownMembersHaveTheirTypesUnknownOnesPass) {
    struct Case {
        const char* what;
        const char* schema;
        const char* instance;
        bool valid;
    };
    // Unknown members must pass, while the known ones must keep their types. Each case names what
    // it checks and whether the schema should accept it.
    const Case cases[] = {
        {"unknown members anywhere", "zone",
         R"({"zone_id": 1, "extra": [1], "devices": {"lights": [{"name": "A", "dimmer_curve": "log",
            "commands": {"digital": {"power_on": 1, "flash": 9}, "scenes": {}}}], "cameras": []}})",
         true},
        {"joins are integers or null, negative ones too", "zone",
         R"({"devices": {"blinds": [{"commands": {"digital": {"up": null, "stop": -1, "down": 2}}}]}})",
         true},
        {"an address that is not yet typed", "zone", R"({"ws_url": ""})", true},
        {"a join written as text", "zone",
         R"({"devices": {"lights": [{"commands": {"digital": {"power_on": "4"}}}]}})", false},
        {"a fractional join", "zone",
         R"({"devices": {"hvac": [{"commands": {"ushort": {"setpoint_temperature": 1.5}}}]}})", false},
        {"a preset's join as text", "zone", R"({"devices": {"light_presets": [{"join_id": "x"}]}})", false},
        {"a name that is a number", "zone", R"({"devices": {"audio_zones": [{"name": 3}]}})", false},
        {"a device list that is an object", "zone", R"({"devices": {"lights": {"name": "A"}}})", false},
        {"an address of another scheme", "zone", R"({"ws_url": "http://192.168.1.20"})", false},
        {"a source id as text", "zone", R"({"devices": {"video_zones": [{"sources": [{"id": "1"}]}]}})",
         false},
        {"the document is no object", "zone", R"([])", false},
        {"a registry", "registry",
         R"({"zones": [{"id": 1, "name": "Salon", "filename": "Salon", "icon": "sofa.fill", "color": "red"},
                       {"id": 2.0, "filename": "chambre_2"}], "version": 2})",
         true},
        {"a registry without zones", "registry", R"({})", false},
        {"an entry without a file", "registry", R"({"zones": [{"id": 1, "name": "Salon"}]})", false},
        {"an entry's file in a subfolder", "registry", R"({"zones": [{"id": 1, "filename": "a/b"}]})", false},
        {"an entry named after the registry", "registry",
         R"({"zones": [{"id": 1, "filename": "Zones.Config"}]})", false},
        {"an id as text", "registry", R"({"zones": [{"id": "1", "filename": "a"}]})", false},
    };
    Json list = Json::array();
    for (const Case& c : cases)
        list.push_back({{"what", c.what},
                        {"instance", Json::parse(c.instance)},
                        {"schema", c.schema},
                        {"valid", c.valid}});
    // An empty result means every case matched its expected validity.
    EXPECT_EQ(check(list), "");
}

} // namespace
