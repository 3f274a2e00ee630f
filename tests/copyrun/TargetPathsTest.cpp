/*
 * Checks how folders are created along a path and how they take over mode, date and owner from
 * their counterpart in the other tree. Each test works in its own temporary folder, with 's' as
 * source root and 't' as target root entered in the global run context. The routines under test
 * read those roots, the current profile and the permission state, and the results are read back
 * from the file system. Tests that change the roots or profile options do so before the call that
 * depends on them. Changing owners needs root, so that test is skipped otherwise.
 */
#include "copyrun/TargetPaths.h"
#include "copyrun/Permissions.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "CopyRunFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {
// The word struct is needed in the return type, because the function stat hides the type of the
// same name. lstat describes a link itself and not what it points to.
struct stat statOf(const QString& path)
{
    // Starts zeroed, so a path that cannot be read gives zeros and not leftovers.
    struct stat st {};
    ::lstat(NativeNameBytes(path).constData(), &st);
    return st;
}

// The mask drops the file type and keeps the permissions together with set-user-id, set-group-id
// and the sticky bit.
mode_t modeOf(const QString& path) { return statOf(path).st_mode & 07777; }

// Sets the mode with chmod, which the umask does not touch, and the date last. Creating an entry
// inside a folder changes that folder's date, so nested folders are made from the deepest one up.
// It returns void because ASSERT needs that, and a failure leaves only this helper.
void makeFolder(const QString& path, mode_t mode, time_t mtime)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(NativeNameBytes(path).constData(), mode), 0);
    const utimbuf times{mtime, mtime};
    ASSERT_EQ(::utime(NativeNameBytes(path).constData(), &times), 0);
}

class TargetPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        // Both roots end in a slash. Neither folder exists yet; a test creates what it needs.
        CurrentRun().CurrentSourceRoot = root + QStringLiteral("/s/");
        CurrentRun().CurrentTargetRoot = root + QStringLiteral("/t/");
        CurrentPermissionState().PermissionCopyMode = 1;
        ProfileRecord& p = CurrentProfile();
        p.CopyFolderDate = true;
        // Copying owners is off by default, since it would need root.
        p.CopyPermissionsAndOwner = false;
        p.CopyPermissionsAndOwnerShowNoError = false;
        // With this mode and no backup folder, the target root has the source root as its
        // counterpart.
        p.CopyMode = CopyModeSynchronise;
        p.CreateBackupFolder = false;
        CurrentRunStatistics() = RunStatistics{};
    }
    void TearDown() override
    {
        // The permission state and the roots are global; left in place they would point into a
        // temporary folder that is deleted with the fixture.
        CurrentPermissionState() = PermissionCopyState{};
        CurrentRun().CurrentSourceRoot.clear();
        CurrentRun().CurrentTargetRoot.clear();
    }
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    QString root;
};

// Every new level takes the mode and date of its counterpart, the target root
// that of the source root, even when a counterpart is read-only and although
// creating the deeper levels touches the upper ones.
TEST_F(TargetPaths, EachNewLevelFollowsItsCounterpart)
{
    // Deepest level first: creating 'b' after 'a' was dated would change the date of 'a'. The mode
    // 0555 makes this counterpart read-only.
    makeFolder(path(QStringLiteral("s/a/b")), 0555, 1000000300);
    makeFolder(path(QStringLiteral("s/a")), 0705, 1000000200);
    makeFolder(path(QStringLiteral("s")), 0750, 1000000100);
    QString error;
    // The start value -1 cannot be a count, so the 3 below must come from the call.
    int created = -1;
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("t/a/b")), error,
                                 CreatePathInTargetTree, false, created),
              1);
    // Three levels are new: t, t/a and t/a/b.
    EXPECT_EQ(created, 3);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The empty text stands for the roots themselves and compares t/ with s/.
    for (const char* level : {"a/b", "a", ""}) {
        const QString relative = QString::fromLatin1(level);
        SCOPED_TRACE(level);
        const QString target = path(QStringLiteral("t/") + relative);
        const QString source = path(QStringLiteral("s/") + relative);
        EXPECT_EQ(modeOf(target), modeOf(source));
        EXPECT_EQ(statOf(target).st_mtime, statOf(source).st_mtime);
    }
    // Nothing to do the second time.
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("t/a/b/")), error,
                                 CreatePathInTargetTree, false, created),
              1);
    // The count is set anew by each call and not added to the 3 from before. The slash at the end
    // of the path makes no extra level.
    EXPECT_EQ(created, 0);
}

TEST_F(TargetPaths, TemplatesByModeAndTheBackupFolder)
{
    makeFolder(path(QStringLiteral("s")), 0711, 1000000000);
    // Also creates t on the way. The mode 0701 differs from the 0711 of s, so the result tells
    // which folder served as the model.
    makeFolder(path(QStringLiteral("t/x")), 0701, 1000000000);
    QString error;
    int created = 0;
    // A folder in the source tree follows the target tree.
    ASSERT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("s/x")), error,
                                 CreatePathInSourceTree, false, created),
              1);
    EXPECT_EQ(modeOf(path(QStringLiteral("s/x"))), mode_t(0701));
    // No template: the folder keeps what it was created with.
    ::umask(022);
    // With a umask of 022, a folder requested with 0777 ends up as 0755, the value expected
    // wherever no counterpart applies.
    ASSERT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("t/y")), error,
                                 CreatePathNoTemplate, false, created),
              1);
    EXPECT_EQ(modeOf(path(QStringLiteral("t/y"))), mode_t(0755));
    // The backup folder of the backup mode is the target root without a counterpart.
    CurrentProfile().CopyMode = CopyModeBackup;
    CurrentProfile().CreateBackupFolder = true;
    // Moves the target root to b, which does not exist yet, so the next call creates the root
    // itself.
    CurrentRun().CurrentTargetRoot = path(QStringLiteral("b/"));
    ASSERT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("b")), error,
                                 CreatePathInTargetTree, true, created),
              1);
    // The source root has 0711, so 0755 proves that its mode was not taken over.
    EXPECT_EQ(modeOf(path(QStringLiteral("b"))), mode_t(0755));
    ASSERT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("c")), error,
                                 CreatePathInTargetTree, false, created),
              1);
    EXPECT_EQ(modeOf(path(QStringLiteral("c"))), mode_t(0755)); // not below either root
}

TEST_F(TargetPaths, InvalidPathsAndLevelsThatCannotBeMade)
{
    QString error;
    // The 5 has to become 0, which shows that the count is set even when the path is refused.
    int created = 5;
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), QStringLiteral("abc"), error, CreatePathNoTemplate,
                                 false, created),
              0);
    EXPECT_EQ(error, QStringLiteral("Der Ordnerpfad 'abc' ist ungültig und konnte nicht erstellt werden!"));
    EXPECT_EQ(created, 0);
    error.clear();
    // The root folder alone gives 0 as well, but without a message, unlike the relative path
    // above.
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), QStringLiteral("/"), error, CreatePathNoTemplate,
                                 false, created),
              0);
    EXPECT_TRUE(error.isEmpty());

    testing_support::WriteAll(path(QStringLiteral("file")), "x");
    // Here 'file' is a new folder below 'new' and has nothing to do with the regular file just
    // written, so all levels can be made.
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("new/file/sub")), error,
                                 CreatePathNoTemplate, false, created),
              1);
    // Now 'file' is the regular file, and no folder can be created inside it. The message for such
    // a failure starts with '#'.
    EXPECT_EQ(xCreatePathDorader(CurrentRun(), CurrentProfile(), path(QStringLiteral("file/sub")), error,
                                 CreatePathNoTemplate, false, created),
              0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("#"))) << error.toStdString();
}

TEST_F(TargetPaths, SourceFolderNamesAtTheTarget)
{
    // Without the option, or with type 0, the name is the last part of the path, with or without a
    // slash at its end. Type 1 keeps the whole path without the outer slashes, and withRoot
    // changes nothing about that. The root folder has no last part and gives an empty name.
    struct Case {
        bool option;
        int type;
        bool withRoot;
        const char* path;
        const char* name;
    } cases[] = {
        {false, 0, false, "/", ""},
        {false, 0, false, "/data/photos/", "photos"},
        {false, 0, false, "/data/photos", "photos"},
        {true, 0, false, "/data/photos/", "photos"},
        {true, 1, false, "/data/photos/", "data/photos"},
        {true, 1, true, "/data/photos/", "data/photos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ProfileRecord& p = CurrentProfile();
        p.CreateSourceFolderAtDest = c.option;
        p.CreateSourceFolderAtDestType = quint8(c.type);
        p.CreateSourceFolderAtDestWithDrive = c.withRoot;
        EXPECT_EQ(GetSourceFolderNameAtDest(CurrentProfile(), QString::fromLatin1(c.path)),
                  QString::fromLatin1(c.name));
    }
    // SetUp does not set this option, so it is switched off again here.
    CurrentProfile().CreateSourceFolderAtDest = false;
}

TEST_F(TargetPaths, ModeBitsAreCopiedAndLinksLeftAlone)
{
    const QString source = path(QStringLiteral("source"));
    const QString target = path(QStringLiteral("target"));
    testing_support::WriteAll(source, "a");
    testing_support::WriteAll(target, "a");
    // The order matters: the last mode, 0, stays on the target and is what the link checks below
    // compare with. Mode 0 can still be read and copied, because that takes ownership of the file
    // and not read permission.
    for (mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0444), mode_t(02755), mode_t(0)}) {
        ::chmod(NativeNameBytes(source).constData(), mode);
        // An empty text means success; a failure comes back as a message.
        EXPECT_EQ(CopyAcl(source, target, true), QString());
        EXPECT_EQ(modeOf(target), mode);
    }
    // A link has nothing of its own, and a target link is not followed.
    const QString link = path(QStringLiteral("link"));
    ASSERT_EQ(::symlink("target", NativeNameBytes(link).constData()), 0);
    ::chmod(NativeNameBytes(source).constData(), 0600);
    EXPECT_EQ(CopyAcl(source, link, true), QString());
    // The source has 0600 by now. Had the link been followed, the target would have that mode
    // instead of 0.
    EXPECT_EQ(modeOf(target), mode_t(0));
    EXPECT_EQ(CopyAcl(link, source, true), QString());
    // With the link as source nothing is copied. Following it would have given the source the
    // target's mode 0.
    EXPECT_EQ(modeOf(source), mode_t(0600));

    // A source that does not exist yields a message ending in the name of the step that failed.
    EXPECT_TRUE(CopyAcl(path(QStringLiteral("missing")), target, true).endsWith(QStringLiteral(" [GetFileSecurityWide2]")));
}

TEST_F(TargetPaths, OwnerAndGroupAreCopiedWithOrWithoutAName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing owners needs root";
    const QString source = path(QStringLiteral("source"));
    const QString target = path(QStringLiteral("target"));
    testing_support::WriteAll(source, "a");
    testing_support::WriteAll(target, "a");
    CurrentProfile().CopyPermissionsAndOwner = true;

    // The owner comes first and the mode second, because changing the owner can clear the
    // set-user-id bit.
    ASSERT_EQ(::chown(NativeNameBytes(source).constData(), 1, 1), 0); // daemon:daemon
    ::chmod(NativeNameBytes(source).constData(), 04755);
    QString error;
    EXPECT_EQ(GetFileOwner(source, error), QStringLiteral("daemon"));
    EXPECT_EQ(CopyAcl(source, target, true), QString());
    EXPECT_EQ(statOf(target).st_uid, uid_t(1));
    EXPECT_EQ(statOf(target).st_gid, gid_t(1));
    EXPECT_EQ(modeOf(target), mode_t(04755)); // the owner change kept set-user-id

    // An owner and a group without an account name arrive by number.
    ASSERT_EQ(::chown(NativeNameBytes(source).constData(), 54321, 54322), 0);
    EXPECT_EQ(CopyAcl(source, target, true), QString());
    EXPECT_EQ(statOf(target).st_uid, uid_t(54321));
    EXPECT_EQ(statOf(target).st_gid, gid_t(54322));
}

TEST_F(TargetPaths, AFailedPermissionCopyIsLoggedAndCounted)
{
    const QString missing = path(QStringLiteral("missing"));
    const QString target = path(QStringLiteral("target"));
    testing_support::WriteAll(target, "a");
    // The log may already hold entries, so only the text added after this point is searched.
    const QString before = ErrorLogText();
    EXPECT_FALSE(CopyNTFS_ACL(missing, target, true));
    EXPECT_TRUE(ErrorLogText().mid(before.size()).contains(
        QStringLiteral("Beim Übertragen der Dateiberechtigungen von '%1' auf '%2' ist ein Fehler aufgetreten: ")
            .arg(missing, target)));
    // One failure raises two counters: the source side's errors and the profile's total.
    EXPECT_EQ(CurrentRunStatistics().SideErrors[0], 1);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 1);
    // Copying a file's permissions onto itself is allowed and succeeds.
    EXPECT_TRUE(CopyNTFS_ACL(target, target, true));
}

TEST_F(TargetPaths, PermissionModeOfAFolderPair)
{
    // A copy of root, because the check changes its argument and adds the slash at the end.
    QString checked = root;
    EXPECT_TRUE(NTFS_Check(checked));
    EXPECT_EQ(checked, root + QLatin1Char('/'));
    // Mode 0 means no copying, 1 copies for everything, and 2 is chosen when the profile limits
    // copying to new and copied files. That option counts only together with the copy option.
    struct Case {
        bool copy, onlyNew, hardLinks;
        int mode;
    } cases[] = {
        {false, false, false, 0}, {false, false, true, 0}, {true, false, false, 1}, {true, true, true, 2},
    };
    for (const Case& c : cases) {
        ProfileRecord& p = CurrentProfile();
        p.CopyPermissions = c.copy;
        p.CopyPermissionsOnlyNewAndCopied = c.onlyNew;
        p.BackupDifferentialHardlinks = c.hardLinks;
        NTFS_Check_Init(CurrentProfile(), root, root);
        EXPECT_TRUE(CurrentPermissionState().SourceOnNtfs);
        EXPECT_TRUE(CurrentPermissionState().TargetOnNtfs);
        EXPECT_EQ(CurrentPermissionState().PermissionCopyMode, c.mode);
        // The hard-link option must come out as it went in, both when it was on and when it was
        // off.
        EXPECT_EQ(p.BackupDifferentialHardlinks, c.hardLinks);
    }
    CurrentProfile().CopyPermissions = false;
}
} // namespace
