/*
 * Checks UsageReporter against scripted fakes: a ScriptedPlatform that holds each support test
 * until answer() is called and records created clients and sent events, a RecordingLogSink that
 * keeps each line's level and text, and an InMemoryStore holding the first-launch marker. The
 * fixture gives the reporter a clock lambda that reads the fixture's own now field, so a test
 * moves time by assigning now before reporting. Most tests call initialise, then answer, then
 * report or runLaunchReport, and check the log lines, the recorded events and the stored marker.
 * The last three suites call the reporter's static helpers directly with tables of inputs.
 */
#include "analytics/usage_reporter.h"
#include "support/analytics_fakes.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norel {
namespace {

using testing::InMemoryStore;
using testing::LogLine;
using testing::RecordingLogSink;
using testing::ScriptedPlatform;
using namespace std::chrono;

// Expected log texts are compared byte for byte, emoji and accents included; the other expected
// lines are built inline in the tests.
constexpr const char* initialisedLine = "[Firebase] ✅ Analytics initialisé";
constexpr const char* unsupportedLine = "[Firebase] ⚠️ Analytics non supporté sur cette plateforme";

// 2024-05-01T09:30:00.000Z
const system_clock::time_point fixedMoment = sys_days{year{2024} / 5 / 1} + hours{9} + minutes{30};

// Settings handed to each initialise call; only measurementId is checked later, through the config
// the platform kept when it created a client.
AnalyticsConfig sampleConfig() {
    AnalyticsConfig c;
    c.apiKey = "key";
    c.projectId = "norel-test";
    c.measurementId = "G-ABCDEFGH12";
    return c;
}

// Member order matters here: now, log and platform are declared before reporter, so they are built
// first and the constructor can hand the sink and the now-reading lambda to the reporter, which is
// also destroyed before them.
class UsageReporterTest : public ::testing::Test {
  protected:
    // The lambda captures this, so each call returns the current value of now, not its value at
    // construction.
    UsageReporterTest() : reporter(log, [this] { return now; }) {}

    // A reporter whose client exists, with the log emptied.
    void initialiseSupported() {
        // The support test stays pending until answer(true), so the client exists only after that
        // call and the assertion has to come after it.
        reporter.initialise(platform, sampleConfig());
        platform.answer(true);
        ASSERT_TRUE(reporter.isInitialised());
        // Drops the initialisation success line so each test compares only the lines its own calls
        // produce.
        log.lines.clear();
    }
    const std::vector<testing::RecordedEvent>& events() const { return *platform.events; }

    system_clock::time_point now = fixedMoment;
    RecordingLogSink log;
    ScriptedPlatform platform;
    UsageReporter reporter;
};

// The support test is asked once at initialise, but the client waits for the answer; an event
// reported in between is neither queued nor logged, so only the later project_created reaches the
// client.
TEST_F(UsageReporterTest, SupportedPlatformCreatesTheClientFromTheSettingsOnlyWhenTheTestAnswers) {
    reporter.initialise(platform, sampleConfig());
    EXPECT_EQ(platform.supportTests, 1);
    EXPECT_EQ(platform.clientsCreated, 0);
    EXPECT_FALSE(reporter.isInitialised());

    // Reported before the answer: dropped for good, without a line.
    reporter.report("project_opened");
    EXPECT_TRUE(log.lines.empty());

    platform.answer(true);
    EXPECT_TRUE(reporter.isInitialised());
    ASSERT_TRUE(platform.lastConfig.has_value());
    EXPECT_EQ(platform.lastConfig->measurementId, "G-ABCDEFGH12");
    // The success info line is the only one, with no event line for the dropped project_opened.
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{"info", initialisedLine}}));
    EXPECT_TRUE(events().empty());

    reporter.report("project_created");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "project_created");
}

// Calls before and after the answer start no second support test, and a repeated answer creates no
// second client and logs no second success line.
TEST_F(UsageReporterTest, InitialisingTwiceRunsTheSupportTestOnce) {
    reporter.initialise(platform, sampleConfig());
    reporter.initialise(platform, sampleConfig());
    platform.answer(true);
    reporter.initialise(platform, sampleConfig());
    EXPECT_EQ(platform.supportTests, 1);
    EXPECT_EQ(platform.clientsCreated, 1);

    // A platform that answers twice by mistake does not make a second client.
    platform.answer(true);
    EXPECT_EQ(platform.clientsCreated, 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

// An unsupported answer logs one info line and leaves no client; runLaunchReport still writes the
// marker but sends neither launch event, and report adds no line.
TEST_F(UsageReporterTest, UnsupportedPlatformNeverGetsAnEventButTheMarkerIsStillWritten) {
    reporter.initialise(platform, sampleConfig());
    platform.answer(false);
    EXPECT_FALSE(reporter.isInitialised());
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{"info", unsupportedLine}}));

    // Not retried by a later call either.
    reporter.initialise(platform, sampleConfig());
    EXPECT_EQ(platform.supportTests, 1);

    InMemoryStore store;
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    reporter.report("project_saved", {{"zone_count", std::int64_t{3}}});
    EXPECT_EQ(platform.clientsCreated, 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(log.lines.size(), 1u);
    // The marker is written although nothing was sent; the case table further down shows the
    // failures that leave it unwritten.
    EXPECT_EQ(store.values["norel_first_launch_tracked"], "true");
}

// One way initialisation can fail: what names the generated test, and the two flags choose which
// fake step throws.
struct InitFailure {
    const char* what;
    bool throwOnTest;
    bool throwOnCreate;
};

class UsageReporterInitFailure : public UsageReporterTest,
                                 public ::testing::WithParamInterface<InitFailure> {};

// Whichever step throws, the reporter catches it: initialise and answer return normally, the error
// text becomes one warning with the non-blocking prefix, and later reports add neither events nor
// lines.
TEST_P(UsageReporterInitFailure, BecomesOneWarningAndReportingStaysOff) {
    const InitFailure& c = GetParam();
    if (c.throwOnTest)
        platform.throwOnTest = "support test exploded";
    if (c.throwOnCreate)
        platform.throwOnCreate = "bad settings";

    EXPECT_NO_THROW(reporter.initialise(platform, sampleConfig()));
    EXPECT_NO_THROW(platform.answer(true));
    EXPECT_FALSE(reporter.isInitialised());

    // Each case sets exactly one flag, so the expected message is the one set just above.
    const std::string error = c.throwOnTest ? "support test exploded" : "bad settings";
    EXPECT_EQ(log.lines,
              (std::vector<LogLine>{
                  {"warning", "[Firebase] ⚠️ Erreur d'initialisation (non bloquant): " + error}}));

    reporter.report("app_launch");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

// The name generator turns each case's what field into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, UsageReporterInitFailure,
                         ::testing::Values(InitFailure{"supportTestThrows", true, false},
                                           InitFailure{"clientCreationThrows", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The reporter is built without a clock and destroyed while its support test is still pending; the
// later answer must not reach it, so no client is created and the sink, which outlives the
// reporter, gets no line.
TEST(UsageReporterLifetime, AnAnswerArrivingAfterTheReporterIsGoneDoesNothing) {
    RecordingLogSink log;
    ScriptedPlatform platform;
    {
        UsageReporter reporter(log);
        reporter.initialise(platform, sampleConfig());
    }
    ASSERT_TRUE(platform.hasPendingTest());
    platform.answer(true);
    EXPECT_EQ(platform.clientsCreated, 0);
    EXPECT_TRUE(log.lines.empty());
}

// Sent parameters are the caller's own in the given order, then app_version and timestamp; moving
// now 7 ms past the fixed moment shows as .007 in the timestamp. The log line shows only the
// caller's parameters as compact JSON, strings quoted and integers bare.
TEST_F(UsageReporterTest, EventCarriesOwnParametersThenAppVersionAndTimestamp) {
    initialiseSupported();
    now = fixedMoment + milliseconds{7};
    reporter.report("zone_created", {{"zone_name", std::string("Salon")}, {"position", std::int64_t{2}}});

    ASSERT_EQ(events().size(), 1u);
    const EventParams expected{{"zone_name", std::string("Salon")},
                               {"position", std::int64_t{2}},
                               {"app_version", std::string("1.0.0")},
                               {"timestamp", std::string("2024-05-01T09:30:00.007Z")}};
    EXPECT_EQ(events()[0].params, expected);
    EXPECT_EQ(log.lines,
              (std::vector<LogLine>{
                  {"info", R"([Firebase] 📊 Event: zone_created {"zone_name":"Salon","position":2})"}}));
}

// Caller keys that match the added ones are dropped from the sent event and the added values go
// last: the caller's timestamp and integer app_version vanish, so device_type comes first.
TEST_F(UsageReporterTest, AddedParametersReplaceOwnOnesOfTheSameName) {
    initialiseSupported();
    reporter.report("device_added", {{"timestamp", std::string("yesterday")},
                                     {"device_type", std::string("light_rgb")},
                                     {"app_version", std::int64_t{0}}});

    ASSERT_EQ(events().size(), 1u);
    const EventParams expected{{"device_type", std::string("light_rgb")},
                               {"app_version", std::string("1.0.0")},
                               {"timestamp", std::string("2024-05-01T09:30:00.000Z")}};
    EXPECT_EQ(events()[0].params, expected);
    // The line shows the event's own parameters as they were given.
    EXPECT_EQ(
        log.lines.at(0).text,
        R"([Firebase] 📊 Event: device_added {"timestamp":"yesterday","device_type":"light_rgb","app_version":0})");
}

// With no caller parameters the line ends at the name, without empty braces, and the event still
// carries the two added parameters.
TEST_F(UsageReporterTest, EventWithoutParametersLogsItsNameAlone) {
    initialiseSupported();
    reporter.report("project_opened");
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{"info", "[Firebase] 📊 Event: project_opened"}}));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].params.size(), 2u);
}

// The trailing byte is not valid UTF-8, so turning the parameter into log text must not throw;
// only the level and the sent event are checked, not the text.
TEST_F(UsageReporterTest, ParameterTextThatIsNotUtf8IsLoggedWithoutThrowing) {
    initialiseSupported();
    EXPECT_NO_THROW(reporter.report("zone_deleted", {{"zone_name", std::string("Sal\xff")}}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, "info");
    EXPECT_EQ(events().size(), 1u);
}

// A throw from the client's log call replaces the event line with one warning naming the event and
// the error, and the event is not recorded; resetting throwOnLog shows the same client then takes
// the next event.
TEST_F(UsageReporterTest, ClientErrorBecomesOneWarningInsteadOfTheEventLine) {
    initialiseSupported();
    platform.lastClient->throwOnLog = "queue closed";
    EXPECT_NO_THROW(reporter.report("project_saved", {{"zone_count", std::int64_t{3}}}));
    EXPECT_EQ(log.lines, (std::vector<LogLine>{
                             {"warning", "[Firebase] ⚠️ Erreur event project_saved: queue closed"}}));

    // The next event goes through again.
    platform.lastClient->throwOnLog.reset();
    reporter.report("project_saved", {{"zone_count", std::int64_t{3}}});
    EXPECT_EQ(events().size(), 1u);
}

// With no marker in the store, first_launch goes before app_launch, each starting with platform
// then language, and the marker becomes "true"; a second call on the same reporter sends nothing.
TEST_F(UsageReporterTest, FirstLaunchThenAppLaunchOnANewInstallation) {
    initialiseSupported();
    InMemoryStore store;
    reporter.runLaunchReport(store, "macOS", "fr-FR");

    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].name, "first_launch");
    EXPECT_EQ(events()[1].name, "app_launch");
    for (const auto& event : events()) {
        ASSERT_GE(event.params.size(), 2u);
        EXPECT_EQ(event.params[0], (EventParams::value_type{"platform", std::string("macOS")}));
        EXPECT_EQ(event.params[1], (EventParams::value_type{"language", std::string("fr-FR")}));
    }
    EXPECT_EQ(store.values["norel_first_launch_tracked"], "true");

    // Once per process.
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    EXPECT_EQ(events().size(), 2u);
}

// A non-empty marker skips first_launch and is left as it was, not rewritten to "true".
TEST_F(UsageReporterTest, LaterLaunchOfTheSameInstallationReportsOnlyAppLaunch) {
    initialiseSupported();
    InMemoryStore store;
    store.values["norel_first_launch_tracked"] = "yes"; // any non-empty value counts
    reporter.runLaunchReport(store, "Linux", "unknown");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "app_launch");
    EXPECT_EQ(store.values["norel_first_launch_tracked"], "yes");
}

// An empty stored value is handled like a missing marker: first_launch is sent and the value is
// overwritten with "true".
TEST_F(UsageReporterTest, EmptyMarkerCountsAsAbsent) {
    initialiseSupported();
    InMemoryStore store;
    store.values["norel_first_launch_tracked"] = "";
    reporter.runLaunchReport(store, "Linux", "en");
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].name, "first_launch");
    EXPECT_EQ(store.values["norel_first_launch_tracked"], "true");
}

// A launch report asked for before the answer is held and run once the answer comes, in the same
// order; the store is not touched until then, and the report in between is still dropped, so
// exactly two events appear.
TEST_F(UsageReporterTest, LaunchReportAskedBeforeTheSupportAnswerWaitsForIt) {
    reporter.initialise(platform, sampleConfig());
    InMemoryStore store;
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(store.values.count("norel_first_launch_tracked"), 0u);

    // Other events keep being dropped until the answer.
    reporter.report("project_opened");
    platform.answer(true);

    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].name, "first_launch");
    EXPECT_EQ(events()[1].name, "app_launch");
    EXPECT_EQ(store.values["norel_first_launch_tracked"], "true");

    // Still once per process.
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    EXPECT_EQ(events().size(), 2u);
}

// Without a client, nothing is sent; the marker is written only when the
// system will never have one, so that a failed start still counts its first
// launch next time.
TEST_F(UsageReporterTest, WaitingLaunchReportWithoutAClientWritesTheMarkerOnlyWhenUnsupported) {
    // Each case builds its own sink, platform, reporter and store, so no state carries from one
    // case to the next.
    struct Case {
        const char* what;
        bool supported;
        std::optional<std::string> throwOnTest;
        std::optional<std::string> throwOnCreate;
        bool markerWritten;
    };
    const Case cases[] = {
        {"unsupported", false, std::nullopt, std::nullopt, true},
        {"client creation fails", true, std::nullopt, "no network stack", false},
        {"support test throws", true, "boom", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLogSink caseLog;
        ScriptedPlatform casePlatform;
        casePlatform.throwOnTest = c.throwOnTest;
        casePlatform.throwOnCreate = c.throwOnCreate;
        // The lambda still reads the fixture's now, which every case shares.
        UsageReporter caseReporter(caseLog, [this] { return now; });
        InMemoryStore store;

        // Asking for the launch report before initialise means it is already waiting when the
        // answer or the failure arrives.
        caseReporter.runLaunchReport(store, "Linux", "en");
        caseReporter.initialise(casePlatform, sampleConfig());
        casePlatform.answer(c.supported);

        EXPECT_TRUE(casePlatform.events->empty());
        EXPECT_EQ(store.values.count("norel_first_launch_tracked"), c.markerWritten ? 1u : 0u);
    }
}

// A failing marker read gives one warning with the first launch prefix and sends neither event.
TEST_F(UsageReporterTest, StoreReadFailureStopsTheLaunchReport) {
    initialiseSupported();
    InMemoryStore store;
    store.failGet = "disk gone";
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(log.lines,
              (std::vector<LogLine>{{"warning", "[Firebase] ⚠️ Erreur first launch: disk gone"}}));
}

// The marker is read and first_launch sent before the write; the failing write then logs its
// warning after the event line, and app_launch is not sent.
TEST_F(UsageReporterTest, StoreWriteFailureStopsBeforeAppLaunch) {
    initialiseSupported();
    InMemoryStore store;
    store.failSet = "read-only";
    reporter.runLaunchReport(store, "macOS", "fr-FR");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].name, "first_launch");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], (LogLine{"warning", "[Firebase] ⚠️ Erreur first launch: read-only"}));
}

// Matching ignores case and checks macOS, then Windows, then Linux: "MacIntel" counts as macOS and
// "LINUX" as Linux, text naming two systems takes the earlier one in that order, and anything
// else, empty text included, is Unknown.
TEST(UsageReporterPlatformName, FromDescriptionText) {
    struct Case {
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {"macOS Sonoma (14.2)", "macOS"},
        {"MacIntel", "macOS"},
        {"Microsoft Windows 11 Version 23H2", "Windows"},
        {"Debian GNU/Linux 12 (bookworm)", "Linux"},
        {"LINUX", "Linux"},
        // The tests run in order: a text naming both is taken as the first.
        {"mac and windows", "macOS"},
        {"linux under windows", "Windows"},
        {"FreeBSD 14", "Unknown"},
        {"", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageReporter::platformNameFromDescription(c.description), c.expected) << c.description;
}

// An empty tag becomes unknown, while a real tag comes back unchanged.
TEST(UsageReporterLanguage, TagOrUnknown) {
    EXPECT_EQ(UsageReporter::languageOrUnknown("fr-FR"), "fr-FR");
    EXPECT_EQ(UsageReporter::languageOrUnknown(""), "unknown");
}

// UTC ISO 8601 with exactly three fraction digits: the epoch gives all zeros, a leap day is
// accepted, and 999999 microseconds shows as .999 instead of carrying into the next day.
TEST(UsageReporterTimestamp, UtcIso8601WithMilliseconds) {
    struct Case {
        system_clock::time_point moment;
        const char* expected;
    };
    const Case cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {fixedMoment, "2024-05-01T09:30:00.000Z"},
        {sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999},
         "2024-02-29T23:59:59.999Z"},
        // Below a millisecond is cut, never rounded up into the next second.
        {sys_days{year{2031} / 12 / 31} + hours{23} + minutes{59} + seconds{59} + microseconds{999999},
         "2031-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageReporter::formatTimestamp(c.moment), c.expected);
}

} // namespace
} // namespace norel
