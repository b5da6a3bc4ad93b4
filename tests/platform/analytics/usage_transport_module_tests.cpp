// The app's analytics platform where the transport is a module of its own:
// found beside the program, it makes GA4 clients; missing, usage reporting
// is off and says so once.
#include "platform/analytics_platform_factory.h"
#include "support/analytics_fakes.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace norel::platform {
namespace {

AnalyticsConfig completeSettings() {
    return norel::testing::completeAnalyticsSettings();
}

// The support test's answer, which comes on a later turn of the event loop.
std::optional<bool> supportAnswer(AnalyticsPlatform& platform) {
    std::optional<bool> answer;
    platform.isSupported([&answer](bool supported) { answer = supported; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
    return answer;
}

QStringList warningsWhile(const std::function<void()>& work) {
    // The handler has to be a captureless lambda to convert to QtMessageHandler, so it reaches the
    // current list through this static pointer.
    static QStringList* seen = nullptr;
    QStringList lines;
    seen = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                seen->append(text);
        });
    work();
    // The earlier handler is put back, so warnings after work() go wherever they went before.
    qInstallMessageHandler(previous);
    seen = nullptr;
    return lines;
}

class UsageTransportModule : public ::testing::Test {
  protected:
    // Standard paths point at test-only locations while each test runs.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
};

TEST_F(UsageTransportModule, TheModuleBesideTheProgramMakesTheClients) {
    QTemporaryDir empty;
    std::unique_ptr<AnalyticsPlatform> platform;
    const QStringList warnings = warningsWhile([&] {
        // The empty folder comes first in the search, so the module is found in the second, the
        // build's transport folder, and no warning is given for the first.
        platform = makeAnalyticsPlatform({empty.path(), QStringLiteral(NOREL_USAGE_TRANSPORT_DIR)});
    });
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_NE(platform->createClient(completeSettings()), nullptr);
    // This build's own settings decide the answer; what matters is that one comes.
    EXPECT_TRUE(supportAnswer(*platform).has_value());
}

TEST_F(UsageTransportModule, WithoutTheModuleUsageReportingIsOffAndSaysWhy) {
    QTemporaryDir empty;
    std::unique_ptr<AnalyticsPlatform> platform;
    // Only the empty folder is searched, so the module is missing there.
    const QStringList warnings = warningsWhile([&] { platform = makeAnalyticsPlatform({empty.path()}); });
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("[Firebase]"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("norel-usage-transport.so")))
        << warnings[0].toStdString();
    // The warning names both the module file and the folder that was searched.
    EXPECT_TRUE(warnings[0].contains(empty.path())) << warnings[0].toStdString();
    EXPECT_EQ(platform->createClient(completeSettings()), nullptr);
    EXPECT_EQ(supportAnswer(*platform), std::optional<bool>(false));
}

// A file with the module's name but not a library still counts as missing; the warning gives its
// full path.
TEST_F(UsageTransportModule, AFileThatIsNotTheModuleIsNamedInTheWarning) {
    QTemporaryDir folder;
    QFile fake(folder.filePath(QStringLiteral("norel-usage-transport.so")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    std::unique_ptr<AnalyticsPlatform> platform;
    const QStringList warnings = warningsWhile([&] { platform = makeAnalyticsPlatform({folder.path()}); });
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(fake.fileName())) << warnings[0].toStdString();
    EXPECT_EQ(supportAnswer(*platform), std::optional<bool>(false));
}

} // namespace
} // namespace norel::platform
