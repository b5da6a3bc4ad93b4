/*
 * Exercises QtHostServices and FileAccess against a real temporary tree. The fixture resolves a
 * canonical root and creates a project folder with a subfolder, plus an outside folder holding a
 * secret file. It builds the services with a scripted folder chooser and a recording address
 * opener. A folder becomes usable only after it is granted through choose, which takes the next
 * queued answer from m_answers and logs the dialog title. Each file helper wraps one FileSystem
 * call in onFiles, which hands it to runFiles and waits in await until the answer arrives, so the
 * tests read like plain sequential calls.
 */
#include "host_test_support.h"
#include "platform/file_access.h"
#include "platform/granted_folders.h"
#include "platform/qt_host_services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norel::platform {
namespace {

using testing::await;
using testing::errorOf;
using testing::osReason;
using testing::readBytes;
using testing::writeBytes;

// An effective user id of 0 is the superuser, whom permission bits do not stop, so the permission
// test skips on it.
bool isRoot() {
    return ::geteuid() == 0;
}

// Each test gets a fresh temporary tree and fresh services. m_answers, m_titles and m_opened are
// the script and the record of the two callbacks given to m_host.
class HostServicesTest : public ::testing::Test {
  protected:
    // realpath gives the canonical spelling of the temporary folder. The tests compare chosen
    // folders and error texts against m_project verbatim, so a temporary location reached through
    // a symlink would otherwise produce strings that do not match.
    void SetUp() override {
        ASSERT_TRUE(m_temp.isValid());
        // realpath writes at most PATH_MAX bytes into the caller's buffer, so this array must be
        // at least that large.
        char resolved[PATH_MAX];
        ASSERT_NE(::realpath(m_temp.path().toStdString().c_str(), resolved), nullptr);
        m_root = resolved;
        m_project = m_root + "/Projet";
        m_outside = m_root + "/outside";
        // mkpath also creates missing parents, so Projet is made before Projet/sub. The loop stops
        // the test on the first folder that cannot be created.
        for (const std::string& folder : {m_project, m_project + "/sub", m_outside})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        // The secret file lies outside every grant. Tests try to reach it, then check that it
        // still holds "secret" to prove nothing touched it.
        writeBytes(m_outside + "/secret.json", "secret");
    }

    // The chmod results are ignored because a folder may already be gone by now, for example after
    // a test removed sub.
    void TearDown() override {
        // Lets the temporary folder go even where a test took permissions away.
        for (const std::string& folder : {m_project, m_project + "/sub", m_outside})
            ::chmod(folder.c_str(), 0755);
    }

    // Grants the project folder the way the user does: through the chooser.
    void chooseProject() {
        // The answer is queued before the chooser runs, because the chooser callback pops from the
        // front of m_answers at the moment it is called.
        m_answers.push_back(QString::fromStdString(m_project));
        const auto chosen = choose("Ouvrir un projet");
        ASSERT_TRUE(chosen.ok());
        ASSERT_EQ(chosen.value(), m_project);
    }

    Result<std::optional<std::string>> choose(const std::string& title) {
        // await calls the start lambda before it returns, so capturing title and m_host by
        // reference only requires them to live for the duration of this call.
        return await<std::optional<std::string>>([&](auto done) { m_host.chooseFolder(title, done); });
    }
    // Runs the file work as a job of the host and waits for its answer.
    template <typename T, typename Work> Result<T> onFiles(Work work) {
        // work is captured by reference for the same reason: await runs the start lambda at once.
        // The answer then comes back through runFiles' done callback.
        return await<T>([&](auto done) { runFiles(m_host, work, done); });
    }
    // Each helper captures its arguments by value, because the lambda is handed to the host as a
    // job and runs later, after the helper's own frame has moved on.
    Result<bool> exists(const std::string& path) {
        return onFiles<bool>([path](FileSystem& files) { return files.exists(path); });
    }
    Result<std::string> read(const std::string& path) {
        return onFiles<std::string>([path](FileSystem& files) { return files.readText(path); });
    }
    Result<Unit> write(const std::string& path, const std::string& text) {
        return onFiles<Unit>([path, text](FileSystem& files) { return files.writeText(path, text); });
    }
    Result<Unit> remove(const std::string& path) {
        return onFiles<Unit>([path](FileSystem& files) { return files.remove(path); });
    }
    Result<Unit> rename(const std::string& from, const std::string& to) {
        return onFiles<Unit>([from, to](FileSystem& files) { return files.rename(from, to); });
    }
    // removeSaveLeftovers gives back nothing, so the wrapper reports success to fit Result<Unit>.
    // An ok() result therefore only shows that the job ran and answered.
    Result<Unit> removeSaveLeftovers(const std::string& folder) {
        return onFiles<Unit>([folder](FileSystem& files) {
            files.removeSaveLeftovers(folder);
            return Result<Unit>::success({});
        });
    }
    // The tests below expect an empty optional for a missing file and a failure for a forbidden
    // path.
    Result<std::optional<FileIdentity>> identity(const std::string& path) {
        return onFiles<std::optional<FileIdentity>>(
            [path](FileSystem& files) { return files.identity(path); });
    }
    using Stamps = std::vector<std::optional<FileStamp>>;
    // stamps returns a bare vector with one entry per path, in order. A missing or forbidden file
    // gives an empty entry rather than an error, hence the success wrapper.
    Result<Stamps> stamps(const std::vector<std::string>& paths) {
        return onFiles<Stamps>(
            [paths](FileSystem& files) { return Result<Stamps>::success(files.stamps(paths)); });
    }

    // Names left in the project folder by a write (none, once it is done).
    std::vector<std::string> leftoverTempFiles() const {
        // Hidden and System are needed because the leftover names begin with a dot. Any entry
        // whose name starts with .norel counts, folders and links included. The names come in
        // QDir's default name order, which the expected list in SaveLeftoversGoButNothingElse
        // relies on.
        std::vector<std::string> names;
        for (const QString& name : QDir(QString::fromStdString(m_project))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
            if (name.startsWith(QLatin1String(".norel")))
                names.push_back(name.toStdString());
        return names;
    }

    // m_temp is declared first, so it is constructed before the paths are resolved from it.
    QTemporaryDir m_temp;
    std::string m_root;
    std::string m_project;
    std::string m_outside;
    // Each chooser call takes the front answer. An empty optional stands for a cancelled dialog,
    // and an empty queue also answers with no folder.
    std::deque<std::optional<QString>> m_answers;
    std::vector<QString> m_titles;
    // The opener returns true to report that the address was opened. The list records every
    // address that was let through.
    std::vector<QUrl> m_opened;
    // Declared last, m_host is built after every member its callbacks use and destroyed before any
    // of them, since members are destroyed in reverse order.
    QtHostServices m_host{[this](const QString& title) -> std::optional<QString> {
                              m_titles.push_back(title);
                              if (m_answers.empty())
                                  return std::nullopt;
                              auto answer = m_answers.front();
                              m_answers.pop_front();
                              return answer;
                          },
                          [this](const QUrl& address) {
                              m_opened.push_back(address);
                              return true;
                          }};
};

// Both queued answers are ways a dialog can come back empty: no value, and an empty string. Each
// must give a successful answer with no folder, not an error, and must grant nothing.
TEST_F(HostServicesTest, CancellingTheChooserGrantsNothing) {
    writeBytes(m_project + "/zones.config.json", "{}");
    // The project file exists on disk, so the forbidden errors further down come from the missing
    // grant and not from an absent file.
    m_answers = {std::nullopt, QString()};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto chosen = choose("Ouvrir un projet");
        ASSERT_TRUE(chosen.ok());
        EXPECT_FALSE(chosen.value().has_value());
    }
    EXPECT_EQ(m_titles,
              (std::vector<QString>{QStringLiteral("Ouvrir un projet"), QStringLiteral("Ouvrir un projet")}));
    const std::string path = m_project + "/zones.config.json";
    // A refused path fails with "forbidden path: " followed by the path exactly as it was asked.
    EXPECT_EQ(errorOf(exists(path)), "forbidden path: " + path);
    EXPECT_EQ(errorOf(read(path)), "forbidden path: " + path);
}

TEST_F(HostServicesTest, AConfirmedChoiceIsUsableAtOnceWithoutTrailingSeparator) {
    // The chooser answers with a trailing slash, yet the chosen value must be m_project with no
    // separator at the end.
    m_answers = {QString::fromStdString(m_project + "/")};
    const auto chosen = choose("Choisir");
    ASSERT_TRUE(chosen.ok());
    ASSERT_EQ(chosen.value(), m_project);

    const std::string registry = m_project + "/zones.config.json";
    // A missing file inside a granted folder gives ok(false), not an error.
    EXPECT_FALSE(exists(registry).value());
    ASSERT_TRUE(write(registry, "{}").ok());
    EXPECT_TRUE(exists(registry).value());
    EXPECT_TRUE(exists(m_project).value());
    // These expectations show the grant reaches neither the entries of a subfolder nor a dot-named
    // entry, even though both lie inside the project folder.
    EXPECT_EQ(errorOf(exists(m_project + "/sub/a.json")), "forbidden path: " + m_project + "/sub/a.json");
    EXPECT_EQ(errorOf(exists(m_project + "/.hidden")), "forbidden path: " + m_project + "/.hidden");
}

// Grants add up: choosing a second folder keeps the first, and a later cancelled choice takes
// neither away.
TEST_F(HostServicesTest, AFolderChosenEarlierStaysUsableAfterAnother) {
    const std::string second = m_root + "/Autre";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(second)));
    chooseProject();
    m_answers = {QString::fromStdString(second)};
    ASSERT_EQ(choose("Choisir").value(), second);
    // The queued empty answer makes this choice a cancel.
    m_answers = {std::nullopt};
    ASSERT_FALSE(choose("Choisir").value().has_value());

    ASSERT_TRUE(write(m_project + "/a.json", "A").ok());
    ASSERT_TRUE(write(second + "/b.json", "B").ok());
    EXPECT_EQ(read(m_project + "/a.json").value(), "A");
    EXPECT_EQ(read(second + "/b.json").value(), "B");
}

TEST_F(HostServicesTest, OtherLetterCaseOfAGrantedPathIsAccepted) {
    chooseProject();
    std::string shouted = m_project;
    // This swaps the last six characters, "Projet", for "PROJET". Only ok() is checked, because
    // whether the file is then found depends on whether the disk tells letter case apart.
    shouted.replace(shouted.size() - 6, 6, "PROJET");
    // On a case-sensitive disk the file is simply not there; on others it is.
    const Result<bool> answer = exists(shouted + "/zones.config.json");
    EXPECT_TRUE(answer.ok()) << answer.error();
}

// out-link has a name inside the project but points at the secret file, so a check on the name
// alone would let it through.
TEST_F(HostServicesTest, EveryFileOperationRefusesAPathOutsideTheGrantedFolders) {
    chooseProject();
    writeBytes(m_project + "/zones.config.json", "{}");
    // ::symlink returns 0 on success, so the test stops here if the link could not be made.
    ASSERT_EQ(::symlink((m_outside + "/secret.json").c_str(), (m_project + "/out-link").c_str()), 0);
    const std::string secret = m_outside + "/secret.json";
    const std::string outLink = m_project + "/out-link";
    const std::string inside = m_project + "/zones.config.json";

    EXPECT_EQ(errorOf(exists(secret)), "forbidden path: " + secret);
    EXPECT_EQ(errorOf(read(outLink)), "forbidden path: " + outLink);
    EXPECT_EQ(errorOf(write(outLink, "overwritten")), "forbidden path: " + outLink);
    EXPECT_EQ(errorOf(write(m_outside + "/new.json", "x")), "forbidden path: " + m_outside + "/new.json");
    EXPECT_EQ(errorOf(remove(secret)), "forbidden path: " + secret);
    EXPECT_EQ(errorOf(remove(outLink)), "forbidden path: " + outLink);
    // A rename is checked at both ends. An outside target is reported with the target path, and an
    // outside source with the source path, as the next case shows.
    EXPECT_EQ(errorOf(rename(inside, m_outside + "/stolen.json")),
              "forbidden path: " + m_outside + "/stolen.json");
    EXPECT_EQ(errorOf(rename(secret, m_project + "/brought.json")), "forbidden path: " + secret);

    // Nothing was touched.
    EXPECT_EQ(readBytes(secret), "secret");
    EXPECT_EQ(readBytes(inside), "{}");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_outside + "/new.json")));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(outLink)).isSymLink());
}

// Parti is granted and then removed behind the services' back. This shows how a granted folder
// that has vanished behaves.
TEST_F(HostServicesTest, FailuresCarryTheSystemsReasonInTheirForm) {
    const std::string gone = m_root + "/Parti";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(gone)));
    chooseProject();
    m_answers = {QString::fromStdString(gone)};
    ASSERT_TRUE(choose("Choisir").ok());
    // rmdir only removes an empty folder, and Parti holds nothing.
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(gone)));
    writeBytes(m_project + "/sub/a.json", "{}");

    const std::string missing = m_project + "/missing.json";
    const std::string folder = m_project + "/sub";
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Every call in the array runs, in order, before any comparison. osReason builds the system
    // text, as in "No such file or directory (os error 2)" for ENOENT on Linux. The last case
    // expects success, meaning exists answers false inside the vanished folder instead of failing.
    const Case cases[] = {
        {errorOf(remove(missing)),
         "failed to get metadata of path: " + missing + " with error: " + osReason(ENOENT)},
        {errorOf(read(missing)),
         "failed to open file at path: " + missing + " with error: " + osReason(ENOENT)},
        {errorOf(read(folder)),
         "failed to read file as text at path: " + folder + " with error: " + osReason(EISDIR)},
        {errorOf(write(folder, "{}")),
         "failed to open file at path: " + folder + " with error: " + osReason(EISDIR)},
        {errorOf(remove(folder)), "failed to remove path: " + folder + " with error: " + osReason(ENOTEMPTY)},
        // A move is the write of the new path.
        {errorOf(rename(missing, m_project + "/b.json")),
         "failed to write bytes to file at path: " + m_project + "/b.json with error: " + osReason(ENOENT)},
        // The folder was chosen, then removed behind the application's back.
        {errorOf(write(gone + "/a.json", "{}")),
         "failed to open file at path: " + gone + "/a.json with error: " + osReason(ENOENT)},
        {errorOf(exists(gone + "/a.json")), "<success>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// GTEST_SKIP ends the test, so the superuser never reaches the chmod calls below.
TEST_F(HostServicesTest, PermissionFailuresUseTheOpenAndRemoveForms) {
    if (isRoot())
        GTEST_SKIP() << "permissions do not stop the superuser";
    chooseProject();
    const std::string locked = m_project + "/locked.json";
    writeBytes(locked, "locked");
    // Mode 0 takes every permission from the owner too, so the read fails when the file is opened.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_EQ(errorOf(read(locked)),
              "failed to open file at path: " + locked + " with error: " + osReason(EACCES));

    const std::string readOnly = m_project + "/read-only.json";
    writeBytes(readOnly, "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(errorOf(write(readOnly, "new")),
              "failed to open file at path: " + readOnly + " with error: " + osReason(EACCES));
    EXPECT_EQ(readBytes(readOnly), "kept");

    const std::string registry = m_project + "/zones.config.json";
    writeBytes(registry, "the old registry");
    // The registry file itself is still writable. Its refusal under a read-only folder shows the
    // write needs a new entry in the folder rather than writing the file in place, and the remove
    // needs the folder's write bit as well.
    ASSERT_EQ(::chmod(m_project.c_str(), 0555), 0);
    EXPECT_EQ(errorOf(write(registry, "{}")),
              "failed to open file at path: " + registry + " with error: " + osReason(EACCES));
    EXPECT_EQ(readBytes(registry), "the old registry");
    EXPECT_EQ(errorOf(remove(registry)),
              "failed to remove path: " + registry + " with error: " + osReason(EACCES));
    EXPECT_TRUE(leftoverTempFiles().empty());

    // A folder that cannot be searched cannot tell whether the file is there.
    ASSERT_EQ(::chmod(m_project.c_str(), 0600), 0);
    EXPECT_EQ(errorOf(exists(registry)),
              "failed to get metadata of path: " + registry + " with error: " + osReason(EACCES));
}

// The new text is written as 100000 bytes against a 4096-byte size limit, so the system refuses
// the write partway. The old text and an empty set of leftovers must remain.
TEST_F(HostServicesTest, AWriteThatFailsHalfwayLeavesTheOldFile) {
    chooseProject();
    const std::string registry = m_project + "/zones.config.json";
    writeBytes(registry, "the old registry");

    // A file size limit makes the system refuse the write in the middle,
    // whoever runs the test.
    struct rlimit saved {};
    // The current limits are saved so the process can be given back exactly the limits it had.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored right after the write and before any expectation.
    // This way later writes in the same process are not cut at 4096 bytes.
    const Result<Unit> result = write(registry, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(errorOf(result),
              "failed to write bytes to file at path: " + registry + " with error: " + osReason(EFBIG));
    EXPECT_EQ(readBytes(registry), "the old registry");
    EXPECT_TRUE(leftoverTempFiles().empty());
}

TEST_F(HostServicesTest, ReadingDecodesUtf8) {
    chooseProject();
    const std::string path = m_project + "/zone.json";
    // The first three bytes are the UTF-8 byte-order mark, which the read must drop. The é stays
    // exactly as encoded.
    writeBytes(path, "\xEF\xBB\xBF{\"room_name\": \"Séjour\"}");
    EXPECT_EQ(read(path).value(), "{\"room_name\": \"Séjour\"}");
    // The literal is split because "\xFFcd" would be read as one hex escape that swallows c and d.
    // 0xFF is never valid in UTF-8, and 0xC3 at the end starts a sequence that never finishes.
    writeBytes(path, "ab\xFF"
                     "cd\xC3");
    // Each bad byte comes back as EF BF BD, the UTF-8 form of U+FFFD. The split again keeps cd out
    // of the escape.
    EXPECT_EQ(read(path).value(), "ab\xEF\xBF\xBD"
                                  "cd\xEF\xBF\xBD");
    writeBytes(path, "");
    EXPECT_EQ(read(path).value(), "");
}

TEST_F(HostServicesTest, AFileLargerThanTheLimitIsNotRead) {
    chooseProject();
    const std::string path = m_project + "/huge.json";
    // The file starts empty, then truncate gives it a size of 64 MiB plus one byte with no data
    // written. The refusal can therefore only come from the size.
    writeBytes(path, "");
    // Sparse: no data is written.
    ASSERT_EQ(::truncate(path.c_str(), 64 * 1024 * 1024 + 1), 0);
    const std::string error = errorOf(read(path));
    // rfind(prefix, 0) == 0 checks that the error starts with the prefix, since the text after
    // "file too large" is left open.
    EXPECT_EQ(error.rfind("failed to read file as text at path: " + path + " with error: file too large", 0),
              0u)
        << error;
}

TEST_F(HostServicesTest, WritingReplacesTheWholeFileWithExactlyTheText) {
    chooseProject();
    const std::string path = m_project + "/Salon.json";
    // 5000 bytes of 'o' are then replaced with two. A write that overwrote only the start of the
    // file would leave the tail behind.
    writeBytes(path, std::string(5000, 'o'));
    ASSERT_TRUE(write(path, "{}").ok());
    EXPECT_EQ(readBytes(path), "{}");

    const std::string text = "{\n  \"room_name\": \"Séjour 🛋️\"\n}";
    ASSERT_TRUE(write(path, text).ok());
    EXPECT_EQ(readBytes(path), text); // no byte-order mark, no final line end
    ASSERT_TRUE(write(path, "").ok());
    EXPECT_EQ(readBytes(path), "");
    EXPECT_TRUE(leftoverTempFiles().empty());
}

// Writing through a symlink must change the target, keep the link a link, and keep the target's
// 0640 mode.
TEST_F(HostServicesTest, WritingKeepsTheFilesModeAndLinks) {
    chooseProject();
    const std::string target = m_project + "/Salon.json";
    writeBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string link = m_project + "/link.json";
    ASSERT_EQ(::symlink("Salon.json", link.c_str()), 0);

    ASSERT_TRUE(write(link, "new").ok());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(readBytes(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // umask can only be read by setting it, so the value is set to 022 and the old mask restored
    // at once. With a mask of 022, a new file is expected at 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const std::string created = m_project + "/Cuisine.json";
    ASSERT_TRUE(write(created, "{}").ok());
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

// Removing a link takes away the link and leaves its target. Removing the empty folder sub also
// succeeds.
TEST_F(HostServicesTest, RemovingTakesTheEntryItself) {
    chooseProject();
    const std::string file = m_project + "/Salon.json";
    const std::string link = m_project + "/link.json";
    writeBytes(file, "{}");
    ASSERT_EQ(::symlink("Salon.json", link.c_str()), 0);

    // isSymLink is false once the link itself has gone. The target still reads "{}" on the next
    // line.
    ASSERT_TRUE(remove(link).ok());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(readBytes(file), "{}");
    ASSERT_TRUE(remove(file).ok());
    EXPECT_FALSE(exists(file).value());
    ASSERT_TRUE(remove(m_project + "/sub").ok());
    EXPECT_FALSE(exists(m_project + "/sub").value());
}

TEST_F(HostServicesTest, RenamingMovesInOneStepAndReplacesTheTarget) {
    chooseProject();
    writeBytes(m_project + "/salon.json", "salon");
    writeBytes(m_project + "/old.json", "old");
    // This rename differs only in letter case, and it must work even where the disk ignores case.
    ASSERT_TRUE(rename(m_project + "/salon.json", m_project + "/Salon.json").ok());
    EXPECT_EQ(read(m_project + "/Salon.json").value(), "salon");
    // Renaming onto an existing file replaces it. old.json then holds the moved text and the
    // source name is gone.
    ASSERT_TRUE(rename(m_project + "/Salon.json", m_project + "/old.json").ok());
    EXPECT_EQ(read(m_project + "/old.json").value(), "salon");
    EXPECT_FALSE(exists(m_project + "/Salon.json").value());
}

// writeTexts writes the batch in order and stops at the first failure. Earlier files keep their
// new text and later ones keep their old text.
TEST_F(HostServicesTest, ABatchWriteReplacesInOrderAndStopsAtAFailure) {
    chooseProject();
    const std::string a = m_project + "/A.json";
    const std::string b = m_project + "/B.json";
    const std::string c = m_project + "/C.json";
    for (const std::string& path : {a, b, c})
        writeBytes(path, "old");
    const auto writeAll = [&](const std::vector<FileText>& files) {
        return onFiles<Unit>([files](FileSystem& fs) { return fs.writeTexts(files); });
    };

    // A successful batch gives each file exactly its new text, so the three reads concatenated
    // equal "a1b1c1".
    EXPECT_TRUE(writeAll({{a, "a1"}, {b, "b1"}, {c, "c1"}}).ok());
    EXPECT_EQ(readBytes(a) + readBytes(b) + readBytes(c), "a1b1c1");
    // (The replaced files are dropped before the next request runs.)
    ASSERT_TRUE(exists(a).ok());
    EXPECT_TRUE(leftoverTempFiles().empty());

    // The second target cannot be written: the first has its new text, the
    // second and third keep theirs, and the error is the one write's.
    const std::string folder = m_project + "/sub";
    // sub is a folder, so its write fails with EISDIR at open. a already holds a2, and c keeps c1
    // because the batch stopped before it.
    EXPECT_EQ(errorOf(writeAll({{a, "a2"}, {folder, "x"}, {c, "c2"}})),
              "failed to open file at path: " + folder + " with error: " + osReason(EISDIR));
    EXPECT_EQ(readBytes(a) + readBytes(c), "a2c1");
    // A path outside the granted folders stops the batch the same way.
    EXPECT_FALSE(writeAll({{a, "a3"}, {m_outside + "/secret.json", "x"}}).ok());
    EXPECT_EQ(readBytes(a), "a3");
    EXPECT_EQ(readBytes(m_outside + "/secret.json"), "secret");
    ASSERT_TRUE(exists(a).ok());
    EXPECT_TRUE(leftoverTempFiles().empty());
}

// A long batch is written on two threads, and still stops in order: the
// files before the one that fails get their new text, and none after it.
TEST_F(HostServicesTest, ALongBatchStopsAtItsFirstFailureInOrder) {
    // Twelve files are used, a batch long enough to be split across two threads, as the comment
    // above says. Index 5 is turned into the folder sub and index 9 into the outside secret file.
    chooseProject();
    std::vector<FileText> batch;
    for (int i = 0; i < 12; ++i) {
        const std::string path = m_project + "/Z" + std::to_string(i) + ".json";
        writeBytes(path, "old");
        batch.push_back({path, "new"});
    }
    batch[5].path = m_project + "/sub";
    batch[9].path = m_outside + "/secret.json";
    const auto written = onFiles<Unit>([batch](FileSystem& fs) { return fs.writeTexts(batch); });
    // Both bad entries fail, but the error is that of index 5, the first in order, and not that of
    // index 9.
    EXPECT_EQ(errorOf(written),
              "failed to open file at path: " + m_project + "/sub with error: " + osReason(EISDIR));
    std::string texts;
    for (int i = 0; i < 12; ++i)
        if (i != 5 && i != 9)
            texts += readBytes(m_project + "/Z" + std::to_string(i) + ".json") + " ";
    // Index 5 and index 9 are skipped. Files 0 to 4 have the new text and 6, 7, 8, 10 and 11 keep
    // the old, giving five "new" followed by five "old".
    EXPECT_EQ(texts, "new new new new new old old old old old ");
    EXPECT_EQ(readBytes(m_outside + "/secret.json"), "secret");
    ASSERT_TRUE(exists(m_project + "/Z0.json").ok());
    EXPECT_TRUE(leftoverTempFiles().empty());

    // With every path pointing back at its own file, the same batch writes all twelve.
    for (int i = 0; i < 12; ++i)
        batch[std::size_t(i)].path = m_project + "/Z" + std::to_string(i) + ".json";
    ASSERT_TRUE(onFiles<Unit>([batch](FileSystem& fs) { return fs.writeTexts(batch); }).ok());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(readBytes(m_project + "/Z" + std::to_string(i) + ".json"), "new") << i;
}

// A batch frees none of the files it replaces: each keeps a save's
// temporary name until the batch's answer is out, then goes.
TEST_F(HostServicesTest, ABatchWriteSetsTheFilesItReplacedAsideUntilItsAnswerIsOut) {
    // FileAccess is used directly here, with no host worker, so the set-aside files stay until
    // dropSetAside is called.
    chooseProject();
    const std::string a = m_project + "/A.json";
    const std::string b = m_project + "/B.json";
    const std::string c = m_project + "/C.json";
    writeBytes(a, "old a");
    writeBytes(b, "old b");
    // A grant made on GrantedFolders directly replaces going through the chooser.
    platform::GrantedFolders granted;
    granted.grant(m_project);
    platform::FileAccess files(granted);

    ASSERT_TRUE(files.writeTexts({{a, "a1"}, {b, "b1"}, {c, "c1"}}).ok());
    EXPECT_EQ(readBytes(a) + readBytes(b) + readBytes(c), "a1b1c1");
    std::vector<std::string> aside;
    for (const std::string& name : leftoverTempFiles())
        aside.push_back(readBytes(m_project + "/" + name));
    // The order of the temporary names is not fixed, so the contents are sorted. C.json was new
    // and has nothing to set aside, which leaves only the old a and old b.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"old a", "old b"}));
    files.dropSetAside();
    EXPECT_TRUE(leftoverTempFiles().empty());

    // Left behind by a crash, they go with the other leftovers.
    ASSERT_TRUE(files.writeTexts({{a, "a2"}}).ok());
    EXPECT_EQ(leftoverTempFiles().size(), 1u);
    files.removeSaveLeftovers(m_project);
    EXPECT_TRUE(leftoverTempFiles().empty());
    // Dropping after the leftover was already removed must leave the new text of a as it is.
    files.dropSetAside();
    EXPECT_EQ(readBytes(a), "a2");

    // The app's worker drops them before it takes the next request.
    ASSERT_TRUE(onFiles<Unit>([&](FileSystem& fs) { return fs.writeTexts({{a, "a3"}, {b, "b3"}}); }).ok());
    ASSERT_TRUE(exists(a).value());
    EXPECT_TRUE(leftoverTempFiles().empty());
    EXPECT_EQ(readBytes(a) + readBytes(b), "a3b3");
}

// Of the dotted names, only .norel-save-123.tmp goes. The expected survivors show that an empty
// middle, letters, an extra suffix, a folder and a link are all kept.
TEST_F(HostServicesTest, SaveLeftoversGoButNothingElse) {
    chooseProject();
    for (const char* name : {".norel-save-123.tmp", ".norel-save-abc.tmp", ".norel-save-1.tmp.json",
                             "norel-save-2.tmp", ".norel-save-.tmp", "Salon.json"})
        writeBytes(m_project + "/" + name, "x");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_project + "/.norel-save-7.tmp")));
    ASSERT_EQ(::symlink((m_outside + "/secret.json").c_str(), (m_project + "/.norel-save-8.tmp").c_str()), 0);
    writeBytes(m_outside + "/.norel-save-9.tmp", "not in the project");

    // The helper answers ok() whatever was removed, so the effect is checked on disk below.
    const auto done = removeSaveLeftovers(m_project);
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(leftoverTempFiles(),
              (std::vector<std::string>{".norel-save-.tmp", ".norel-save-1.tmp.json", ".norel-save-7.tmp",
                                        ".norel-save-8.tmp", ".norel-save-abc.tmp"}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_project + "/Salon.json")));
    EXPECT_EQ(readBytes(m_outside + "/secret.json"), "secret");

    // A folder that was never granted is not touched.
    EXPECT_TRUE(removeSaveLeftovers(m_outside).ok());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_outside + "/.norel-save-9.tmp")));
}

// One file however it is reached has one identity; two files have two.
TEST_F(HostServicesTest, FileIdentityFollowsLinksAndTellsFilesApart) {
    chooseProject();
    writeBytes(m_project + "/A.json", "a");
    writeBytes(m_project + "/a.json", "other");
    ASSERT_EQ(::symlink("A.json", (m_project + "/B.json").c_str()), 0);
    // C.json is a hard link, a second name for the same file, while B.json is a symlink. Both must
    // share A.json's identity.
    ASSERT_EQ(::link((m_project + "/A.json").c_str(), (m_project + "/C.json").c_str()), 0);
    const auto identityOf = [&](const std::string& name) { return identity(m_project + "/" + name); };
    const auto a = identityOf("A.json");
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(a.value());
    EXPECT_EQ(identityOf("B.json").value(), a.value());
    EXPECT_EQ(identityOf("C.json").value(), a.value());
    // a.json differs from A.json only in case, and it holds a different file, so its identity must
    // differ.
    EXPECT_NE(identityOf("a.json").value(), a.value());
    const auto missing = identityOf("D.json");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value());
    // A forbidden path gives a failure, while a missing file inside the grant gives an empty
    // result.
    EXPECT_FALSE(identity(m_outside + "/secret.json").ok());
}

// A stamp holds the size in bytes and the modification time in nanoseconds since the epoch, plus
// whether that time is settled.
TEST_F(HostServicesTest, StampsGiveSizeAndTimeAndNothingForAMissingOrForbiddenFile) {
    chooseProject();
    writeBytes(m_project + "/A.json", "abc");
    const auto found =
        stamps({m_project + "/A.json", m_project + "/missing.json", m_outside + "/secret.json"});
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found.value().size(), 3u);
    ASSERT_TRUE(found.value()[0]);
    EXPECT_EQ(found.value()[0]->size, 3);
    struct stat info {};
    ASSERT_EQ(::stat((m_project + "/A.json").c_str(), &info), 0);
    // The expected nanoseconds are built the same way, as seconds × 1000000000 + nanoseconds, from
    // stat.
    EXPECT_EQ(found.value()[0]->modifiedNs,
              std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec);
    // A file written a moment ago is not yet settled.
    EXPECT_FALSE(found.value()[0]->settled) << "written a moment ago";
    EXPECT_FALSE(found.value()[1]);
    EXPECT_FALSE(found.value()[2]);

    // A time well in the past is settled.
    const struct timespec hourAgo[2] = {{info.st_mtim.tv_sec - 3600, 0}, {info.st_mtim.tv_sec - 3600, 0}};
    // Both the access time and the modification time are set an hour back, with zero nanoseconds.
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_project + "/A.json").c_str(), hourAgo, 0), 0);
    const auto aged = stamps({m_project + "/A.json"});
    ASSERT_TRUE(aged.ok() && aged.value().front());
    EXPECT_TRUE(aged.value().front()->settled);
    // The stamp changed along with the time, so it no longer equals the first stamp.
    EXPECT_NE(aged.value().front(), found.value()[0]);
}

// A time is trusted once no later change can share it: after a tenth of a
// second where the disk keeps times to the nanosecond, after two seconds
// where a time holds whole seconds (the coarsest disks).
TEST_F(HostServicesTest, AStampSettlesAfterTheStepOfItsDisksTimes) {
    // The disk's own time step is tested first: a fresh file whose time has zero nanoseconds
    // points to a disk that keeps whole seconds, and the cases below would not hold there.
    chooseProject();
    const std::string file = m_project + "/A.json";
    writeBytes(file, "abc");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    if (info.st_mtim.tv_nsec == 0)
        GTEST_SKIP() << "this disk keeps whole seconds";
    struct timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const struct {
        std::int64_t agoNs;
        long nanoseconds; // of the time set
        bool settled;
    } cases[] = {
        {std::int64_t{500} * 1000 * 1000, 123456789, true},
        {std::int64_t{200} * 1000 * 1000, 0, false},
        {std::int64_t{3} * 1000 * 1000 * 1000, 0, true},
    };
    // at is whole seconds of (now − agoNs), rounded down. Case 1 sets at plus 0.123456789 s, which
    // is at least 0.377 s old, above 0.1 s, so it is settled. Case 2 has zero nanoseconds and is
    // between 0.2 s and 1.2 s old, under 2 s, so it is not settled. Case 3 is 3 to 4 s old, so it
    // is settled.
    for (const auto& c : cases) {
        const std::int64_t at = (std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec - c.agoNs) / 1000000000;
        const struct timespec times[2] = {{at, c.nanoseconds}, {at, c.nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        const auto found = stamps({file});
        ASSERT_TRUE(found.ok() && found.value().front());
        EXPECT_EQ(found.value().front()->settled, c.settled) << c.agoNs << " ns ago, " << c.nanoseconds;
    }
}

// The watcher tells of a file written in place, of one replaced by renaming
// another over it (and keeps watching the new one), and of one added.
TEST_F(HostServicesTest, TheWatcherTellsOfChangesAndFollowsReplacedFiles) {
    // The watcher is given a folder, a list of files in it and a callback. told counts the
    // callback's calls.
    chooseProject();
    const std::string file = m_project + "/A.json";
    writeBytes(file, "1");
    int told = 0;
    m_host.watchFiles(m_project, {file, m_project + "/B.json"}, [&] { ++told; });
    // toldAfter makes one change, then waits up to ten seconds, running events, for the count to
    // rise.
    const auto toldAfter = [&](const std::function<void()>& change) {
        const int before = told;
        change();
        return QTest::qWaitFor([&] { return told > before; }, 10000);
    };
    EXPECT_TRUE(toldAfter([&] { writeBytes(file, "22"); })) << "written in place";
    EXPECT_TRUE(toldAfter([&] {
        // The new text goes to a hidden file that is then renamed over A.json, which replaces the
        // file rather than writing it in place.
        writeBytes(m_project + "/.A.json.new", "333");
        ::rename((m_project + "/.A.json.new").c_str(), file.c_str());
    })) << "replaced by a rename";
    // Only a watch on the new file tells of this one: the folder's listing
    // does not change.
    EXPECT_TRUE(toldAfter([&] { writeBytes(file, "4444"); })) << "the replaced file written in place";
    EXPECT_TRUE(toldAfter([&] { writeBytes(m_project + "/B.json", "b"); })) << "added";

    // A new list for the same folder (a zone's file renamed): the file that
    // left the list is no longer told of, the one that stayed and the one
    // that came are.
    writeBytes(m_project + "/C.json", "c");
    // After this wait, notices from creating C.json have passed and cannot be mistaken for the
    // ones checked next.
    QTest::qWait(400); // what that creation tells is over
    // A second call for the same folder replaces the list. A.json stays, B.json leaves and C.json
    // comes in.
    m_host.watchFiles(m_project, {file, m_project + "/C.json"}, [&] { ++told; });
    EXPECT_TRUE(toldAfter([&] { writeBytes(m_project + "/C.json", "cc"); })) << "came";
    EXPECT_TRUE(toldAfter([&] { writeBytes(file, "666666"); })) << "stayed";
    const int beforeLeft = told;
    // B.json is no longer on the list, so no notice is expected within the 400 ms wait.
    writeBytes(m_project + "/B.json", "bb");
    QTest::qWait(400);
    EXPECT_EQ(told, beforeLeft) << "left the list";

    // An empty folder, list and callback stop the watching.
    m_host.watchFiles({}, {}, {});
    const int before = told;
    writeBytes(file, "55555");
    QTest::qWait(400);
    EXPECT_EQ(told, before) << "nothing once stopped";
}

// A text the host would refuse to read back is refused before anything is written.
TEST_F(HostServicesTest, WritingMoreThanTheReadLimitFailsAndLeavesTheFile) {
    chooseProject();
    const std::string path = m_project + "/zone.json";
    writeBytes(path, "before");
    // One byte over kMaxTextFileBytes is enough to be refused, and the message names 64 MiB as the
    // limit.
    const auto written = write(path, std::string(static_cast<std::size_t>(kMaxTextFileBytes) + 1, 'a'));
    EXPECT_EQ(errorOf(written), "failed to write bytes to file at path: " + path +
                                    " with error: file too large (the limit is 64 MiB)");
    EXPECT_EQ(readBytes(path), "before");
    EXPECT_TRUE(leftoverTempFiles().empty());
}

// Four requests are queued without waiting between them. Their answers must come back in the order
// they were made, and each must see the effect of the ones before it.
TEST_F(HostServicesTest, RequestsCompleteInTheOrderTheyWereMade) {
    chooseProject();
    const std::string path = m_project + "/zone.json";
    std::vector<int> order;
    std::optional<std::string> readBack;
    runFiles(
        m_host, [path](FileSystem& files) { return files.writeText(path, "one"); },
        [&](const Result<Unit>&) { order.push_back(1); });
    runFiles(
        m_host, [path](FileSystem& files) { return files.writeText(path, "two"); },
        [&](const Result<Unit>&) { order.push_back(2); });
    runFiles(
        m_host, [path](FileSystem& files) { return files.readText(path); },
        [&](const Result<std::string>& text) {
            order.push_back(3);
            readBack = text.ok() ? text.value() : text.error();
        });
    runFiles(
        m_host, [path](FileSystem& files) { return files.remove(path); },
        [&](const Result<Unit>&) { order.push_back(4); });
    // No answer may come while runFiles is being called. Answers arrive only from the event loop.
    EXPECT_TRUE(order.empty());
    // The last request's answer comes last; waiting on it waits for all.
    const Result<bool> last = exists(path);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // The read ran after both writes, so it saw "two". The final exists answers false because the
    // remove ran before it.
    EXPECT_EQ(readBack, "two");
    EXPECT_FALSE(last.value());
}

// No fixture is used here. The services are destroyed at the end of the inner block, before the
// event loop has had a chance to deliver either answer.
TEST(HostServicesLifetime, AnswersStillOnTheWayAreDroppedWithTheServices) {
    bool answered = false;
    {
        QtHostServices host([](const QString&) { return std::nullopt; });
        runFiles(
            host, [](FileSystem& files) { return files.exists("/nowhere"); },
            [&](const Result<bool>&) { answered = true; });
        host.chooseFolder("x", [&](const Result<std::optional<std::string>>&) { answered = true; });
    }
    // The event loop is run twice, which gives any answer still queued a chance to arrive. None
    // must.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

// Only http and https in any letter case, mailto and tel addresses reach the opener. Other
// schemes, bare paths, addresses with no scheme and the empty string must not.
TEST_F(HostServicesTest, OnlyWebMailAndTelephoneAddressesLeaveTheApplication) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://developer.apple.com/sf-symbols/", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com", true},
        {"tel:+33123456789", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"smb://server/share", false},
        {"/Applications/Calculator.app", false},
        {"example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The record is cleared before each case, so the count of opened addresses belongs to that
        // case alone.
        m_opened.clear();
        m_host.openExternal(c.address);
        EXPECT_EQ(m_opened.size(), c.opened ? 1u : 0u);
    }
}

// This uses the real dialog. The chooser blocks in the dialog's own event loop, so the answer has
// to come from a timer firing inside that loop.
TEST(NativeFolderChooser, ReturnsTheChosenFolderOrNothing) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QWidget window;
    // It opens where it is told, asked at each opening.
    QString start = QDir::homePath();
    // The start folder is asked for at each opening, so changing start changes where the next
    // dialog opens.
    const FolderChooser chooser = nativeFolderChooser(&window, [&start] { return start; });
    QString openedIn;

    // Answers the dialog from the event loop it runs.
    const auto answerNextDialog = [&openedIn](bool accept, const QString& folder) {
        // The timer has no parent and deletes itself once it has acted. It also serves as the
        // context of the connection, so the connection goes away with it.
        auto* timer = new QTimer;
        // Every 10 ms the timer looks for the modal file dialog. Until the dialog shows up, it
        // returns and tries again on the next tick.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, accept, folder, &openedIn] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            openedIn = dialog->directory().canonicalPath();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ouvrir un projet"));
            if (accept) {
                // The directory is set first, and that directory becomes the chosen folder when
                // the dialog is accepted.
                dialog->setDirectory(folder);
                // Through the base class, where accepting is public.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        timer->start(10);
    };

    answerNextDialog(false, QString());
    EXPECT_FALSE(chooser(QStringLiteral("Ouvrir un projet")).has_value());
    // With start at the home folder, the first dialog opened there. Canonical paths are compared
    // because the spellings may differ.
    EXPECT_EQ(openedIn, QDir::home().canonicalPath());

    start = temp.path();

    answerNextDialog(true, temp.path());
    const std::optional<QString> chosen = chooser(QStringLiteral("Ouvrir un projet"));
    ASSERT_TRUE(chosen.has_value());
    // Both sides are made canonical, since the chosen path and the temporary path may reach the
    // same folder by different spellings.
    EXPECT_EQ(QDir(*chosen).canonicalPath().toStdString(), QDir(temp.path()).canonicalPath().toStdString());
    EXPECT_EQ(openedIn, QDir(temp.path()).canonicalPath());
}

// chooserStartFolder gives the folder holding the last project when that folder exists, and the
// home folder otherwise.
TEST(NativeFolderChooser, StartsInTheFolderHoldingTheLastProjectOrAtHome) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("Maison")));
    // The expected holder is the temporary folder itself, the parent of every project path listed
    // below.
    const QString holder = QDir(temp.path()).absolutePath();
    struct Case {
        std::optional<QString> lastProject;
        QString start;
    };
    // A trailing slash still gives the parent. So does a project folder that no longer exists, as
    // long as its parent does. A missing parent, an empty string or no project at all give the
    // home folder.
    const Case cases[] = {
        {temp.path() + QStringLiteral("/Maison"), holder},
        {temp.path() + QStringLiteral("/Maison/"), holder},
        // The project folder itself may be gone; the folder holding it is enough.
        {temp.path() + QStringLiteral("/Ancienne"), holder},
        {temp.path() + QStringLiteral("/gone/Maison"), QDir::homePath()},
        {QString(), QDir::homePath()},
        {std::nullopt, QDir::homePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastProject.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(chooserStartFolder(c.lastProject), c.start);
    }
}

} // namespace
} // namespace norel::platform
