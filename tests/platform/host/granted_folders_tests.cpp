/*
 * Exercises GrantedFolders on a real folder tree in a temporary folder, with symbolic links
 * leading inside, outside, in chains, in a loop, and to nothing. A path passes only if it is
 * absolute and already in plain form, with no empty, "." or ".." parts, no trailing slash and no
 * embedded NUL. It must also name a granted folder or an entry directly in one, and that entry's
 * name must not start with a dot. Links are followed and the target is judged instead of the link.
 * A refusal's error is "forbidden path: " followed by the path as given.
 */
#include "host_test_support.h"
#include "platform/granted_folders.h"

#include <QDir>
#include <QTemporaryDir>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace norel::platform {
namespace {

using testing::writeBytes;

// Changes only the bytes a to z, so "café" becomes "CAFé" and the accented letter stays as it was.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

class GrantedFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.isValid());
        // The temporary folder's own path may pass through a link. Resolving it first makes m_root
        // the same form that check() returns.
        char resolved[PATH_MAX];
        ASSERT_NE(::realpath(m_temp.path().toStdString().c_str(), resolved), nullptr);
        m_root = resolved;
        m_project = m_root + "/Projet";
        m_outside = m_root + "/outside";
        // A folder with a non-ASCII name, to show that case folding stops at A to Z.
        for (const std::string& folder : {m_project, m_project + "/sub", m_outside, m_root + "/café"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        for (const std::string& file :
             {m_project + "/zones.config.json", m_project + "/Salon.json", m_project + "/.hidden",
              m_project + "/sub/a.json", m_outside + "/secret.json"})
            writeBytes(file, "{}");
        // Relative link targets resolve from the link's own folder. For example, up-link leads
        // through ".." to the outside folder.
        link("zones.config.json", m_project + "/in-link");
        link(m_project + "/Salon.json", m_project + "/abs-in-link");
        link("in-link", m_project + "/chain-link");
        link(m_outside + "/secret.json", m_project + "/out-link");
        link("../outside/secret.json", m_project + "/up-link");
        link(m_outside, m_project + "/dir-link");
        link("sub/a.json", m_project + "/sub-link");
        link(".hidden", m_project + "/hidden-link");
        link("new.json", m_project + "/dangling-in");
        link(m_outside + "/new.json", m_project + "/dangling-out");
        // loop-a and loop-b point at each other, so following them never ends on a real entry.
        link("loop-b", m_project + "/loop-a");
        link("loop-a", m_project + "/loop-b");
        link(m_project, m_root + "/alias");

        // Two grants: the project folder and the non-ASCII folder.
        m_granted.grant(m_project);
        m_granted.grant(m_root + "/café");
    }

    void link(const std::string& target, const std::string& at) {
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
    }

    QTemporaryDir m_temp;
    std::string m_root;
    std::string m_project;
    std::string m_outside;
    GrantedFolders m_granted;
};

TEST_F(GrantedFoldersTest, JudgesTheEntryTheSystemWouldTouch) {
    struct Case {
        std::string path;
        bool granted;
    };
    const std::string p = m_project;
    // The added length is 18 bytes of "/zones.config.json", one NUL and "/x", which is 21 in all.
    // The path is refused as a whole rather than cut at the NUL.
    const Case cases[] = {
        {p + "/zones.config.json", true},
        {p + "/not-yet-there.json", true},
        {p, true},                  // the granted folder itself
        {p + "/sub", true},         // a folder directly inside is an entry too
        {p + "/sub/a.json", false}, // but not what is inside it
        {p + "/", false},
        {p + "//zones.config.json", false},
        {p + "/./zones.config.json", false},
        {p + "/sub/../zones.config.json", false},
        {p + "/..", false},
        {p + "/.", false},
        {p + "/.hidden", false},
        {p + "/.new.json", false},
        {"Projet/zones.config.json", false},
        {"", false},
        {p + std::string("/zones.config.json\0/x", 21), false},
        {upperAscii(p) + "/ZONES.CONFIG.JSON", true}, // letter case of A-Z/a-z is ignored
        {m_root + "/CAFé/x.json", true},
        {m_root + "/CAFÉ/x.json", false}, // other letters must match exactly
        {m_outside + "/secret.json", false},
        {m_root, false},
        {m_root + "/alias/zones.config.json", true}, // reached through a link to the folder
        {p + "/in-link", true},
        {p + "/abs-in-link", true},
        {p + "/chain-link", true},
        {p + "/dangling-in", true},
        {p + "/out-link", false},
        {p + "/up-link", false},
        {p + "/dir-link", false},
        {p + "/dir-link/secret.json", false},
        {p + "/sub-link", false},
        {p + "/hidden-link", false},
        {p + "/dangling-out", false},
        {p + "/loop-a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<std::string> result = m_granted.check(c.path);
        EXPECT_EQ(result.ok(), c.granted);
        // The error repeats the path exactly as passed, including mixed case or parts that were
        // not in plain form.
        if (!c.granted) {
            EXPECT_EQ(result.error(), "forbidden path: " + c.path);
        }
    }
}

// value() gives the resolved target. A link to a file that does not exist yet gives the path the
// file would have.
TEST_F(GrantedFoldersTest, ALinkLeadsToItsTarget) {
    EXPECT_EQ(m_granted.check(m_project + "/in-link").value(), m_project + "/zones.config.json");
    EXPECT_EQ(m_granted.check(m_project + "/chain-link").value(), m_project + "/zones.config.json");
    EXPECT_EQ(m_granted.check(m_project + "/dangling-in").value(), m_project + "/new.json");
    EXPECT_EQ(m_granted.check(m_root + "/alias/Salon.json").value(), m_project + "/Salon.json");
}

// A new GrantedFolders refuses everything, even the root folder.
TEST_F(GrantedFoldersTest, NothingIsGrantedAtFirst) {
    GrantedFolders empty;
    EXPECT_FALSE(empty.isGranted(m_project + "/zones.config.json"));
    EXPECT_FALSE(empty.isGranted(m_project));
    EXPECT_FALSE(empty.isGranted("/"));
}

TEST_F(GrantedFoldersTest, AFolderGrantedThroughALinkIsKnownByBothForms) {
    GrantedFolders granted;
    // Granted through the link and with a trailing slash: both the link's form and the resolved
    // folder's form are accepted.
    granted.grant(m_root + "/alias/");
    EXPECT_TRUE(granted.isGranted(m_root + "/alias/zones.config.json"));
    EXPECT_TRUE(granted.isGranted(m_project + "/zones.config.json"));
    EXPECT_TRUE(granted.isGranted(m_root + "/alias"));
    EXPECT_FALSE(granted.isGranted(m_outside + "/secret.json"));
}

// After the grant, the folder is renamed and a link to the outside folder is put in its place. The
// check follows the path as it is now, so the old name no longer gives access.
TEST_F(GrantedFoldersTest, AFolderReplacedByALinkAfterTheChoiceLeadsNowhere) {
    const std::string moved = m_root + "/moved";
    ASSERT_EQ(::rename(m_project.c_str(), moved.c_str()), 0);
    link(m_outside, m_project);
    EXPECT_FALSE(m_granted.isGranted(m_project + "/secret.json"));
}

} // namespace
} // namespace norel::platform
