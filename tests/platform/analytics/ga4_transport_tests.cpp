/*
 * Runs the GA4 client, its platform and the usage reporter against a TestCollector on the loopback
 * address over plain HTTP. Each test reads back the requests and the decoded per-event fields the
 * collector received. Every client's clock reads the fixture's nowMs, so a test moves time by
 * assigning nowMs between calls instead of sleeping. The fixture's temporary folder holds the
 * client's settings file, so each test starts as a new installation, and clients made later in the
 * same test see what earlier ones stored. Waits spin the Qt event loop, which is what lets
 * requests leave and replies arrive.
 */
#include "analytics/usage_reporter.h"
#include "platform/ga4_client.h"
#include "platform/ga4_platform.h"
#include "support/analytics_fakes.h"
#include "test_collector.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace norel::platform {
namespace {

using norel::testing::LogLine;
using norel::testing::RecordingLogSink;
using testing::TestCollector;

// 2024-05-01T09:30:00.000Z
constexpr qint64 startMs = 1714555800000LL;
// One minute in the client clock's millisecond unit, used to step nowMs.
constexpr qint64 minuteMs = 60 * 1000;
// Generous: waiting is not what is tested.
constexpr int waitMs = 10000;

// A full, well-formed set of analytics settings; tests that need a bad set edit a copy.
AnalyticsConfig completeSettings() {
    return norel::testing::completeAnalyticsSettings();
}

// Members are built in declaration order, so the folder and collector exist before options() reads
// them. Clients made inside a test are locals and go away before these members do.
class Ga4TransportTest : public ::testing::Test {
  protected:
    // The clock lambda captures this and reads nowMs at each call, so a change to nowMs after the
    // client is built is seen by the next event.
    Ga4Options options() {
        Ga4Options o;
        o.settingsPath = dir.filePath(QStringLiteral("analytics.ini"));
        o.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/g/collect").arg(collector.port()));
        o.platformName = QStringLiteral("Linux");
        o.language = QStringLiteral("fr-FR");
        o.clock = [this] { return nowMs; };
        return o;
    }
    // Takes the options by value so a test can change a field, such as the timeout, before the
    // client is built.
    std::unique_ptr<Ga4Client> makeClient(Ga4Options o) {
        return std::make_unique<Ga4Client>(QStringLiteral("G-TEST123456"), std::move(o), log);
    }
    std::unique_ptr<Ga4Client> makeClient() { return makeClient(options()); }

    // Returns false if the count is not reached within waitMs; callers wrap it in ASSERT_TRUE so a
    // missing request ends the test instead of reading past the end.
    bool waitForEvents(std::size_t count) {
        return QTest::qWaitFor([&] { return collector.events().size() >= count; }, waitMs);
    }
    bool waitForRequests(std::size_t count) {
        return QTest::qWaitFor([&] { return collector.requests().size() >= count; }, waitMs);
    }
    bool waitForLogLines(std::size_t count) {
        return QTest::qWaitFor([&] { return log->lines.size() >= count; }, waitMs);
    }
    // Lets the event loop run for a while, for checks that something did not happen.
    static void settle() { QTest::qWait(300); }

    // A fresh folder per test, so the settings file at analytics.ini does not exist when a test
    // begins.
    QTemporaryDir dir;
    TestCollector collector;
    // Shared with every client and platform, which append to lines; tests compare the exact list.
    std::shared_ptr<RecordingLogSink> log = std::make_shared<RecordingLogSink>();
    // Starts at startMs, so the first session id and the client id's second half are startMs /
    // 1000.
    qint64 nowMs = startMs;
};

// Follows a report from UsageReporter through the platform's client to the wire, then checks the
// request line, the user agent and each decoded hit field.
TEST_F(Ga4TransportTest, ReportedEventReachesTheCollectorWithEveryHitField) {
    ASSERT_TRUE(dir.isValid());
    Ga4Platform platform(completeSettings(), options(), log);
    // The reporter's own clock is fixed at startMs; that is where ep.timestamp comes from.
    UsageReporter reporter(
        *log, [] { return std::chrono::system_clock::time_point{std::chrono::milliseconds{startMs}}; });
    reporter.initialise(platform, completeSettings());
    // Initialisation answers on a later turn of the event loop, so reporting before this point
    // would be queued or dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reporter.isInitialised(); }, waitMs));

    reporter.report("project_saved", {{"zone_count", std::int64_t{3}}});
    ASSERT_TRUE(waitForEvents(1));

    const auto& request = collector.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/g/collect");
    EXPECT_EQ(request.headers.value("user-agent"), "Norel Configurator/1.0.0 (Linux)");

    const auto event = collector.events().at(0);
    EXPECT_EQ(event.value(QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(event.value(QStringLiteral("tid")), QStringLiteral("G-TEST123456"));
    // The client id is two decimal numbers joined by a dot. The first is below 2^31 and the second
    // is the client clock in seconds when the id was made, startMs / 1000 here.
    const QRegularExpression cidForm(QStringLiteral("^([0-9]+)\\.([0-9]+)$"));
    const auto cid = cidForm.match(event.value(QStringLiteral("cid")));
    ASSERT_TRUE(cid.hasMatch()) << event.value(QStringLiteral("cid")).toStdString();
    EXPECT_LT(cid.captured(1).toLongLong(), 1LL << 31);
    EXPECT_EQ(cid.captured(2).toLongLong(), startMs / 1000);
    EXPECT_EQ(event.value(QStringLiteral("sid")), QString::number(startMs / 1000));
    EXPECT_EQ(event.value(QStringLiteral("sct")), QStringLiteral("1"));
    EXPECT_EQ(event.value(QStringLiteral("_s")), QStringLiteral("1"));
    EXPECT_GT(event.value(QStringLiteral("_p")).toLongLong(), 0);
    // The language option "fr-FR" is sent lower-cased.
    EXPECT_EQ(event.value(QStringLiteral("ul")), QStringLiteral("fr-fr"));
    EXPECT_EQ(event.value(QStringLiteral("en")), QStringLiteral("project_saved"));
    // An integer parameter goes under the epn. prefix, while text parameters go under ep.
    EXPECT_EQ(event.value(QStringLiteral("epn.zone_count")), QStringLiteral("3"));
    EXPECT_EQ(event.value(QStringLiteral("ep.app_version")), QStringLiteral("1.0.0"));
    EXPECT_EQ(event.value(QStringLiteral("ep.timestamp")), QStringLiteral("2024-05-01T09:30:00.000Z"));
    EXPECT_GE(event.value(QStringLiteral("_et")).toLongLong(), 1);

    // An exact comparison, so any extra line such as a send warning fails the test.
    const std::vector<LogLine> expected{
        {"info", "[Firebase] ✅ Analytics initialisé"},
        {"info", R"([Firebase] 📊 Event: project_saved {"zone_count":3})"},
    };
    EXPECT_EQ(log->lines, expected);
}

// Awkward characters in both a parameter name and a value: a space, '&', '=', '+', '/', '?' and
// accented letters.
TEST_F(Ga4TransportTest, NamesAndValuesArePercentEncoded) {
    auto client = makeClient();
    const std::string awkward = "Salon & Cuisine = +1 été";
    client->logEvent("zone_created", {{"zone_name", awkward}, {"note key", std::string("a/b?c")}});
    ASSERT_TRUE(waitForEvents(1));

    const auto& request = collector.requests().at(0);
    // The query and the body are searched together, because a field may travel in either place.
    const QByteArray raw = request.rawQuery + request.body;
    EXPECT_TRUE(raw.contains("ep.zone_name=Salon%20%26%20Cuisine%20%3D%20%2B1%20%C3%A9t%C3%A9"))
        << raw.toStdString();
    EXPECT_TRUE(raw.contains("ep.note%20key=a%2Fb%3Fc")) << raw.toStdString();
    // A space must be %20 rather than '+', a literal '+' must be %2B, and every byte of a
    // non-ASCII character must be escaped.
    for (char c : raw) {
        EXPECT_FALSE(c == ' ' || c == '+' || static_cast<unsigned char>(c) >= 0x80) << raw.toStdString();
    }
    const auto event = collector.events().at(0);
    // Decoding on the collector's side gives back the original text exactly.
    EXPECT_EQ(event.value(QStringLiteral("ep.zone_name")), QString::fromUtf8(awkward.c_str()));
    EXPECT_EQ(event.value(QStringLiteral("ep.note key")), QStringLiteral("a/b?c"));
}

// The event name (45 'n') and the parameter name (50 'p') are cut to 40 characters. The value
// holding 120 two-byte accented letters (240 bytes) keeps 100 letters. So the value limit counts
// characters, not bytes.
TEST_F(Ga4TransportTest, NamesAndValuesAreCutToTheLimitsOnCharacterBoundaries) {
    auto client = makeClient();
    std::string longName(45, 'n');
    std::string longParam(50, 'p');
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "é";
    // 99 ASCII bytes and two four-byte emoji: the cut after 100 characters keeps the first emoji
    // whole and drops the second, rather than splitting one.
    const std::string emoji = std::string(99, 'a') + "😀😀";
    client->logEvent(longName, {{longParam, accents}, {"emoji", emoji}});
    ASSERT_TRUE(waitForEvents(1));

    const auto event = collector.events().at(0);
    EXPECT_EQ(event.value(QStringLiteral("en")), QString(40, QLatin1Char('n')));
    const QString cutAccents = event.value(QStringLiteral("ep.") + QString(40, QLatin1Char('p')));
    EXPECT_EQ(cutAccents, QString(100, QChar(0xe9)));
    EXPECT_EQ(event.value(QStringLiteral("ep.emoji")),
              QString(99, QLatin1Char('a')) + QString::fromUtf8("😀"));
}

// The client id is stored in the settings file, so a second client in the same folder reuses it.
// The hit counter _s restarts for each client.
TEST_F(Ga4TransportTest, ClientIdIsKeptAcrossLaunchesAndHitsAreCounted) {
    QString firstCid;
    {
        auto first = makeClient();
        firstCid = first->clientId();
        first->logEvent("app_launch", {});
        // Each wait makes every event leave in its own request before time moves. It also means
        // the first client has sent everything before it is destroyed at the end of the block,
        // since a destroyed client drops what it still holds.
        ASSERT_TRUE(waitForRequests(1));
        nowMs += minuteMs;
        first->logEvent("project_opened", {});
        ASSERT_TRUE(waitForRequests(2));
    }
    nowMs += minuteMs;
    auto second = makeClient();
    EXPECT_EQ(second->clientId(), firstCid);
    second->logEvent("app_launch", {});
    ASSERT_TRUE(waitForEvents(3));

    const auto events = collector.events();
    EXPECT_EQ(events[0].value(QStringLiteral("_s")), QStringLiteral("1"));
    EXPECT_EQ(events[1].value(QStringLiteral("_s")), QStringLiteral("2"));
    EXPECT_EQ(events[2].value(QStringLiteral("_s")), QStringLiteral("1")); // counted per launch
    for (const auto& event : events)
        EXPECT_EQ(event.value(QStringLiteral("cid")), firstCid);
    // First visit only on the installation's first event.
    EXPECT_EQ(events[0].value(QStringLiteral("_fv")), QStringLiteral("1"));
    // _fv appears only on the installation's first event; the second client already finds its
    // client id in the settings file.
    EXPECT_FALSE(events[1].contains(QStringLiteral("_fv")));
    EXPECT_FALSE(events[2].contains(QStringLiteral("_fv")));
    // A launch two minutes later continues the session.
    EXPECT_EQ(events[2].value(QStringLiteral("sid")), events[0].value(QStringLiteral("sid")));
    EXPECT_EQ(events[2].value(QStringLiteral("sct")), QStringLiteral("1"));
    // Both events of the first client carry the same _p.
    EXPECT_EQ(events[0].value(QStringLiteral("_p")), events[1].value(QStringLiteral("_p")));
}

// The gaps are 29 minutes, which keeps the session, then 31 minutes, which starts a new one whose
// id is the renewing event's time in seconds.
TEST_F(Ga4TransportTest, SessionRenewsAfterThirtyMinutesWithoutEvents) {
    auto client = makeClient();
    client->logEvent("app_launch", {});
    nowMs += 29 * minuteMs;
    client->logEvent("project_opened", {});
    // The third event happens at startMs + 60 minutes, so its sid is renewedAt / 1000 and sct
    // counts a second session.
    const qint64 renewedAt = nowMs + 31 * minuteMs;
    nowMs = renewedAt;
    client->logEvent("project_saved", {});
    ASSERT_TRUE(waitForEvents(3));

    const auto events = collector.events();
    EXPECT_EQ(events[0].value(QStringLiteral("sid")), QString::number(startMs / 1000));
    EXPECT_EQ(events[1].value(QStringLiteral("sid")), QString::number(startMs / 1000));
    EXPECT_EQ(events[2].value(QStringLiteral("sid")), QString::number(renewedAt / 1000));
    EXPECT_EQ(events[1].value(QStringLiteral("sct")), QStringLiteral("1"));
    EXPECT_EQ(events[2].value(QStringLiteral("sct")), QStringLiteral("2"));
    // _ss marks the first event of each session: events 0 and 2, not 1.
    EXPECT_EQ(events[0].value(QStringLiteral("_ss")), QStringLiteral("1"));
    EXPECT_FALSE(events[1].contains(QStringLiteral("_ss")));
    EXPECT_EQ(events[2].value(QStringLiteral("_ss")), QStringLiteral("1"));
    // Events of different sessions never share a request.
    for (const auto& request : collector.requests()) {
        // Every request's query carries sid as a shared field, and a request has only one query,
        // so it cannot hold two sessions.
        const auto shared = TestCollector::decodeFields(request.rawQuery);
        EXPECT_TRUE(shared.contains(QStringLiteral("sid")));
    }
}

// Two events logged in the same turn of the event loop are batched.
TEST_F(Ga4TransportTest, EventsRaisedTogetherLeaveInOneRequest) {
    auto client = makeClient();
    client->logEvent("first_launch", {{"platform", std::string("Linux")}});
    client->logEvent("app_launch", {{"platform", std::string("Linux")}});
    ASSERT_TRUE(waitForEvents(2));
    // Waiting a little more checks that no second request follows the first.
    settle();
    ASSERT_EQ(collector.requests().size(), 1u);
    const auto events = collector.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value(QStringLiteral("en")), QStringLiteral("first_launch"));
    EXPECT_EQ(events[1].value(QStringLiteral("en")), QStringLiteral("app_launch"));
    // tid is in the shared query, and TestCollector::events merges it into each body line's
    // fields.
    EXPECT_EQ(events[1].value(QStringLiteral("tid")), QStringLiteral("G-TEST123456"));
}

// checkSupport answers at once here. Both the settings and the options are checked, and a settings
// file that cannot be created also makes the system unsupported.
TEST_F(Ga4TransportTest, SupportTestNeedsCompleteWellFormedSettingsAndUsableStorage) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsConfig&, Ga4Options&)> change;
        bool supported;
    };
    // A plain file named like a folder, so a settings path below it can never be created.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = dir.filePath(QStringLiteral("not-a-folder/analytics.ini"));

    // A measurement id passes as "G-" followed by ten upper-case letters or digits: the lower-case
    // form and the nine-character form both fail. Plain http is accepted only for the loopback
    // endpoint the fixture uses.
    const Case cases[] = {
        {"complete", [](AnalyticsConfig&, Ga4Options&) {}, true},
        {"no settings at all", [](AnalyticsConfig& c, Ga4Options&) { c = AnalyticsConfig{}; }, false},
        {"api key missing", [](AnalyticsConfig& c, Ga4Options&) { c.apiKey.clear(); }, false},
        {"app id missing", [](AnalyticsConfig& c, Ga4Options&) { c.appId.clear(); }, false},
        {"lower-case measurement id",
         [](AnalyticsConfig& c, Ga4Options&) { c.measurementId = "G-test123456"; }, false},
        {"short measurement id", [](AnalyticsConfig& c, Ga4Options&) { c.measurementId = "G-TEST12345"; },
         false},
        {"universal analytics id", [](AnalyticsConfig& c, Ga4Options&) { c.measurementId = "UA-12345678-1"; },
         false},
        {"line break in a setting", [](AnalyticsConfig& c, Ga4Options&) { c.projectId = "norel\ntest"; },
         false},
        {"settings file cannot be written",
         [&](AnalyticsConfig&, Ga4Options& o) { o.settingsPath = blocked; }, false},
        {"plain http to another machine",
         [](AnalyticsConfig&, Ga4Options& o) {
             o.endpoint = QUrl(QStringLiteral("http://192.0.2.1/g/collect"));
         },
         false},
        {"not a web address",
         [](AnalyticsConfig&, Ga4Options& o) { o.endpoint = QUrl(QStringLiteral("ftp://127.0.0.1/g")); },
         false},
    };
    // Each case starts again from complete settings and the fixture's options, then applies its
    // one change, so the cases do not affect each other.
    for (const Case& c : cases) {
        AnalyticsConfig settings = completeSettings();
        Ga4Options o = options();
        c.change(settings, o);
        Ga4Platform platform(settings, o, log);
        EXPECT_EQ(platform.checkSupport(), c.supported) << c.what;
    }
    // The probe leaves nothing behind in the client's settings.
    QSettings settings(options().settingsPath, QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(QStringLiteral("ga4/probe")));
}

// Without a measurement id the reporter logs one "not supported" line and then drops every report
// without a request or another log line.
TEST_F(Ga4TransportTest, IncompleteSettingsSendNothing) {
    AnalyticsConfig settings = completeSettings();
    settings.measurementId.clear();
    Ga4Platform platform(settings, options(), log);
    UsageReporter reporter(*log);
    reporter.initialise(platform, settings);
    // The unsupported answer also arrives through the event loop, so the line is awaited rather
    // than checked at once.
    ASSERT_TRUE(waitForLogLines(1));
    EXPECT_EQ(log->lines.at(0),
              (LogLine{"info", "[Firebase] ⚠️ Analytics non supporté sur cette plateforme"}));

    reporter.report("project_opened");
    reporter.report("app_launch", {{"platform", std::string("Linux")}});
    settle();
    EXPECT_TRUE(collector.requests().empty());
    EXPECT_EQ(log->lines.size(), 1u);
    // And no client at all comes from those settings.
    EXPECT_EQ(platform.createClient(settings), nullptr);
}

// The root view asks for the launch report at its first display, before the
// support test has answered: the report waits for the answer.
TEST_F(Ga4TransportTest, LaunchReportAskedBeforeReportingIsReadyReachesTheCollector) {
    // Preferences outlive the first block, the way a store kept between starts of the program
    // would.
    norel::testing::InMemoryStore preferences;
    {
        Ga4Platform platform(completeSettings(), options(), log);
        UsageReporter reporter(*log);
        reporter.initialise(platform, completeSettings());
        // Confirms the launch report really is asked for before initialisation finishes.
        ASSERT_FALSE(reporter.isInitialised());
        reporter.runLaunchReport(preferences, "Linux", "fr-FR");

        // The first start sends first_launch and then app_launch, and records the marker as
        // "true".
        ASSERT_TRUE(waitForEvents(2));
        const auto events = collector.events();
        EXPECT_EQ(events[0].value(QStringLiteral("en")), QStringLiteral("first_launch"));
        EXPECT_EQ(events[1].value(QStringLiteral("en")), QStringLiteral("app_launch"));
        EXPECT_EQ(preferences.values["norel_first_launch_tracked"], "true");
    }

    // The next start of the same installation.
    Ga4Platform platform(completeSettings(), options(), log);
    UsageReporter reporter(*log);
    reporter.initialise(platform, completeSettings());
    reporter.runLaunchReport(preferences, "Linux", "fr-FR");
    ASSERT_TRUE(waitForEvents(3));
    // After the settle, exactly three events: the second start, which finds the marker, sends
    // app_launch alone.
    settle();
    const auto events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].value(QStringLiteral("en")), QStringLiteral("app_launch"));
}

// Even when nothing can be sent, the marker is written, so a later supported start does not report
// a first launch.
TEST_F(Ga4TransportTest, UnsupportedSystemWritesTheFirstLaunchMarkerAndSendsNothing) {
    AnalyticsConfig settings = completeSettings();
    settings.measurementId.clear();
    Ga4Platform platform(settings, options(), log);
    UsageReporter reporter(*log);
    norel::testing::InMemoryStore preferences;
    reporter.initialise(platform, settings);
    reporter.runLaunchReport(preferences, "Linux", "fr-FR");

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preferences.values.count("norel_first_launch_tracked") == 1; }, waitMs));
    settle();
    EXPECT_TRUE(collector.requests().empty());
}

// Failures are logged once for each unbroken run: two refused requests give one warning line.
TEST_F(Ga4TransportTest, RefusedRequestsCostOneWarningLinePerRunOfFailures) {
    collector.setMode(TestCollector::Mode::Fail);
    auto client = makeClient();
    client->logEvent("app_launch", {});
    // Waiting after each event keeps them in separate requests, so there are two failures rather
    // than one batch.
    ASSERT_TRUE(waitForRequests(1));
    client->logEvent("project_opened", {});
    ASSERT_TRUE(waitForRequests(2));
    settle();
    EXPECT_EQ(log->lines, (std::vector<LogLine>{{"warning", "[Firebase] ⚠️ Erreur d'envoi: HTTP 500"}}));
    // Failed events are not sent again.
    EXPECT_EQ(collector.requests().size(), 2u);

    // After a success, a new failure is worth a new line.
    collector.setMode(TestCollector::Mode::Accept);
    client->logEvent("project_saved", {});
    ASSERT_TRUE(waitForRequests(3));
    // The settle lets the 204 reply be handled, which ends the run of failures before the next one
    // starts.
    settle();
    collector.setMode(TestCollector::Mode::Fail);
    client->logEvent("project_saved", {});
    ASSERT_TRUE(waitForLogLines(2));
    EXPECT_EQ(log->lines.size(), 2u);
}

// In Silent mode the collector reads the request and never answers, so only the client's timeout
// ends it.
TEST_F(Ga4TransportTest, SilentServerTimesOutWithOneWarningLine) {
    collector.setMode(TestCollector::Mode::Silent);
    Ga4Options o = options();
    o.timeout = std::chrono::milliseconds{300};
    auto client = makeClient(o);
    client->logEvent("app_launch", {});
    ASSERT_TRUE(waitForLogLines(1));
    settle();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].level, "warning");
    // The warning names the configured timeout in milliseconds.
    EXPECT_EQ(log->lines[0].text, "[Firebase] ⚠️ Erreur d'envoi: pas de réponse après 300 ms");
    EXPECT_EQ(collector.requests().size(), 1u);
}

// 150 events in one turn: only 100 stay queued, and the overflow costs a single warning, not one
// for each dropped event.
TEST_F(Ga4TransportTest, QueueIsBoundedAndDroppedQuietlyAtExit) {
    collector.setMode(TestCollector::Mode::Silent);
    auto client = makeClient();
    for (int i = 0; i < 150; ++i)
        client->logEvent("device_added", {{"device_type", std::string("light")}});
    // Counted before the event loop runs, so nothing has left yet.
    EXPECT_EQ(client->queuedEvents(), 100);
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].level, "warning");

    ASSERT_TRUE(waitForRequests(1));
    // Once the first request has taken events off the queue, fewer than 100 remain, because the
    // silent collector never answers that request.
    EXPECT_LT(client->queuedEvents(), 100);
    // Destroying the client drops the rest of the queue without a warning and without another
    // request.
    client.reset();
    settle();
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(collector.requests().size(), 1u);
}

} // namespace
} // namespace norel::platform
