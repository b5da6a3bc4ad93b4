/*
 * Tests SettingsStore on files in a temporary folder. Values written through one instance are read
 * back through new instances opened on the same file. A missing key reads as an empty optional,
 * and a later set replaces an earlier one. Non-ASCII text survives the round trip. A store whose
 * folder is blocked by a regular file must fail to set, and its error must name the key.
 */
#include "host_test_support.h"
#include "platform/settings_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace norel::platform {
namespace {

TEST(SettingsStore, KeepsStringsAcrossInstances) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.filePath(QStringLiteral("preferences.ini"));
    {
        SettingsStore store(file);
        const auto absent = store.get("norel-language");
        ASSERT_TRUE(absent.ok()) << absent.error();
        EXPECT_FALSE(absent.value().has_value());
        ASSERT_TRUE(store.set("norel-language", "en").ok());
        ASSERT_TRUE(store.set("norel_first_launch_tracked", "true").ok());
        ASSERT_TRUE(store.set("norel-language", "fr").ok());
    }
    // The first store was destroyed at the end of the block, so these reads come from the file
    // itself.
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.get("norel-language").value(), "fr");
    EXPECT_EQ(reopened.get("norel_first_launch_tracked").value(), "true");
    ASSERT_TRUE(reopened.set("norel-note", "Séjour 🛋️").ok());
    EXPECT_EQ(SettingsStore(file).get("norel-note").value(), "Séjour 🛋️");
}

TEST(SettingsStore, ReportsAStoreThatCannotBeWritten) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A regular file where the store's folder should be.
    const QString blocker = temp.filePath(QStringLiteral("not-a-folder"));
    testing::writeBytes(blocker.toStdString(), "x");
    // The path runs through a regular file, so its parent folder can never be created.
    SettingsStore store(blocker + QStringLiteral("/preferences.ini"));
    const Result<Unit> result = store.set("norel-language", "en");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("norel-language"), std::string::npos) << result.error();
}

} // namespace
} // namespace norel::platform
