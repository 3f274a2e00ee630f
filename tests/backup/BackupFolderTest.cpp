// The data-protection backup folder: made once per profile run, items placed
// in it with their folder structure (moved, or copied when the caller moves
// them), folder trees moved, a stop in the middle, and the zipping of the
// folder at the end of the profile.
#include "ChildProcess.h"
#include "ZipRunFixture.h"
#include "backup/ZipBackup.h"
#include "filesystem/FileTimes.h"
#include "core/DateValue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace ziptest;

namespace {

// Mode 2 with a dated subfolder is the starting point. After SetUp there is no run folder yet: a
// test first calls BackupordnerExist, which makes it and stores its path in
// DataProtectionRunFolder, or sets that path itself, and then hands items to BackupDaten.
class BackupFolderTest : public ZipRunFixture {
protected:
    void SetUp() override
    {
        ZipRunFixture::SetUp();
        ProfileRecord& p = CurrentProfile();
        p.DataProtectionMode = 2;
        // With the profile "Daten" and a run at 14:30:05 on 15 March 2024, %P% becomes "Daten" and
        // CreateSubFolder adds one more level, which gives /V4Backup/Daten/240315_143005.
        p.DataProtectionFolder = dir.path() + QStringLiteral("/V4Backup/%P%/");
        p.CreateSubFolder = true;
    }

    // Reads the profile afresh on every call, so it is empty until the run folder has been made
    // and follows a test that changes the field.
    QString runFolder() const { return CurrentProfile().DataProtectionRunFolder; }
};

TEST_F(BackupFolderTest, TheRunsFolderIsMadeWithTheMomentOfTheRun)
{
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(runFolder(), dir.path() + QStringLiteral("/V4Backup/Daten/240315_143005"));
    EXPECT_TRUE(QFileInfo(runFolder()).isDir());
    // The folder carries the run's moment as its modification time as well as in its name, so the
    // test's clock is compared here, not the time at which the test really runs.
    EXPECT_EQ(FromDateValue(xGetModifiedDateByPath_W(runFolder())), now);
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeStopsTheProfile)
{
    // A plain file occupies the name of the upper folder, so nothing can be created below it.
    // Unlike withdrawn permissions, this also fails for a privileged user.
    Write(dir.path() + QStringLiteral("/V4Backup"), "eine Datei");
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(logged(QStringLiteral("Beim Erstellen des Sicherungsordners '")));
}

TEST_F(BackupFolderTest, OtherModesMakeNoFolder)
{
    CurrentProfile().DataProtectionMode = 1;
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    EXPECT_TRUE(runFolder().isEmpty());
    // The upper folder is checked, not just the dated one: in mode 1 not even the first level of
    // the path may appear.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/V4Backup")));
}

struct PlaceCase {
    const char* what;
    // 0 rebuilds the item's full path below the run folder, 1 begins with the target folder's own
    // name: "a/x.txt" goes to "<target>/a/x.txt" or to "Ziel ö/a/x.txt".
    int structure;
    const char* item;   // below the target folder
    // Passed on to BackupDaten. The test itself looks at 5, for which the item is built as a
    // folder instead of a file.
    int reason;
    // Index into FilesBackedUp, the counter that must have risen after the backup.
    int side;
    const char* placed; // below the run folder; "<target>" the target folder without its leading "/"
    bool stays;         // the item is still in its place afterwards
};

class BackupPlacing : public BackupFolderTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BackupPlacing, AnItemKeepsItsFolderStructureInTheBackupFolder)
{
    const PlaceCase& c = GetParam();
    CurrentProfile().BackupFolderStructure = quint8(c.structure);
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    const QString item = target + u'/' + QString::fromUtf8(c.item);
    // The tree has a file one level down and an empty folder beside it. The empty one shows that
    // folders are carried over for their own sake and not just as the path of some file.
    if (c.reason == 5) {
        Write(item + QStringLiteral("/innen/Datei ü.txt"), "Inhalt");
        QDir().mkpath(item + QStringLiteral("/leer"));
    } else {
        Write(item, "Inhalt");
    }
    QString error;
    EXPECT_EQ(BackupDaten(item, c.reason, c.side, error), 1) << error.toStdString();
    QString placed = QString::fromUtf8(c.placed);
    // The leading "/" is dropped because the run folder and a "/" are put in front: "/tmp/t/Ziel
    // ö" becomes "<run folder>/tmp/t/Ziel ö". For the cases with structure 1 there is no
    // placeholder and the text stays as it is.
    placed.replace(QStringLiteral("<target>"), target.mid(1));
    const QString where = runFolder() + u'/' + placed;
    if (c.reason == 5) {
        EXPECT_EQ(Read(where + QStringLiteral("/innen/Datei ü.txt")), QByteArray("Inhalt"));
        EXPECT_TRUE(QFileInfo(where + QStringLiteral("/leer")).isDir());
        // The tree consists of one file and the folders "a", "innen" and "leer", yet the counter
        // stands at 1: its entries are not all counted.
        EXPECT_EQ(CurrentRunStatistics().FilesBackedUp[c.side], 1);
    } else {
        EXPECT_EQ(Read(where), QByteArray("Inhalt"));
        EXPECT_EQ(CurrentRunStatistics().FilesBackedUp[c.side], 1);
    }
    EXPECT_EQ(QFileInfo::exists(item), c.stays);
}

// The same nested item under both structures shows the two layouts, and reason 14 is the one case
// whose item remains. The first field becomes part of the test's name, so it must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, BackupPlacing,
    ::testing::Values(PlaceCase{"full_path_overwritten", 0, "a/x ä.txt", 1, 1, "<target>/a/x ä.txt", false},
                      PlaceCase{"below_root_deleted", 1, "a/b/x.txt", 2, 1, "Ziel ö/a/b/x.txt", false},
                      PlaceCase{"in_the_root", 1, "x.txt", 2, 1, "Ziel ö/x.txt", false},
                      PlaceCase{"moved_away_is_copied", 1, "a/x.txt", 14, 1, "Ziel ö/a/x.txt", true},
                      PlaceCase{"old_generation", 1, "alt.zip", 15, 1, "Ziel ö/alt.zip", false},
                      PlaceCase{"folder_with_its_tree", 1, "a", 5, 1, "Ziel ö/a", false},
                      PlaceCase{"folder_full_path", 0, "a", 5, 1, "<target>/a", false}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.what); });

// A link, also one handed over as a folder, is placed as the link itself,
// moved or (for a file the caller moves, or with "CopyNTFS") copied; what it
// leads to stays as it is.
TEST_F(BackupFolderTest, ALinkIsPlacedAsTheLinkItself)
{
    struct Case {
        int reason;
        bool copyNtfs;
        // False also for the folder case with copyNtfs: the link is copied there, but it is gone
        // from its old place afterwards just as after a move. It remains for reason 14 alone.
        bool stays;
    } cases[] = {{5, false, false}, {5, true, false}, {2, false, false}, {14, false, true}};
    CurrentProfile().BackupFolderStructure = 1;
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(outside + QStringLiteral("/innen.txt"), "Inhalt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        CurrentProfile().CopyNTFS = c.copyNtfs;
        const QString item = target + QStringLiteral("/link");
        ASSERT_TRUE(QFile::link(outside, item));
        QString error;
        EXPECT_EQ(BackupDaten(item, c.reason, 1, error), 1) << error.toStdString();
        const QFileInfo placed(runFolder() + QStringLiteral("/Ziel ö/link"));
        EXPECT_TRUE(placed.isSymLink());
        EXPECT_EQ(placed.symLinkTarget(), outside);
        // isSymLink looks at the entry itself. An exists() would follow the link and answer for
        // the folder outside.
        EXPECT_EQ(QFileInfo(item).isSymLink(), c.stays);
        EXPECT_EQ(Read(outside + QStringLiteral("/innen.txt")), QByteArray("Inhalt"));
        // Both names must be free for the next case, because QFile::link does not replace an
        // existing entry. Removing a link leaves its target alone.
        QFile::remove(placed.filePath());
        QFile::remove(item);
    }
    // Nor is a link ever listed as the folder whose content is moved.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/link")));
    qint32 count = 0;
    EXPECT_EQ(BackupDatenR(target + QStringLiteral("/link"), runFolder() + QStringLiteral("/weg"), count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Read(outside + QStringLiteral("/innen.txt")), QByteArray("Inhalt"));
}

TEST_F(BackupFolderTest, ASecondBackupOfAFileReplacesTheFirstUnlessCopiesAreNumbered)
{
    CurrentProfile().BackupFolderStructure = 1;
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    const QString item = target + QStringLiteral("/x.txt");
    QString error;
    for (const char* content : {"eins", "zwei"}) {
        Write(item, content);
        ASSERT_EQ(BackupDaten(item, 1, 1, error), 1);
    }
    EXPECT_EQ(Read(runFolder() + QStringLiteral("/Ziel ö/x.txt")), QByteArray("zwei"));

    // Numbering is switched on in the middle of the run. The plain x.txt already there does not
    // count as a numbered copy, so "drei" gets .0001 and "vier" .0002; the limit of 10 is far
    // enough away that neither is dropped.
    CurrentProfile().DataProtectionFileVersions = 1;
    CurrentProfile().DataProtectionGenerationsCount = 10;
    for (const char* content : {"drei", "vier"}) {
        Write(item, content);
        ASSERT_EQ(BackupDaten(item, 1, 1, error), 1);
    }
    EXPECT_EQ(Read(runFolder() + QStringLiteral("/Ziel ö/x.txt.0001")), QByteArray("drei"));
    EXPECT_EQ(Read(runFolder() + QStringLiteral("/Ziel ö/x.txt.0002")), QByteArray("vier"));
}

// A folder of the backup folder that another folder has taken the place of
// since the run listed it (moved in from outside) is not the one listed:
// the version is not kept, and neither folder's numbered copies move.
TEST_F(BackupFolderTest, AFolderMovedInWhereTheListedOneWasIsLeftAlone)
{
    ProfileRecord& p = CurrentProfile();
    p.BackupFolderStructure = 1;
    p.DataProtectionFileVersions = 1;
    // The limit is already reached by the two copies written below, so keeping "drei" has to shift
    // them: "eins" is dropped, "zwei" moves from .0002 to .0001 and "drei" takes .0002.
    p.DataProtectionGenerationsCount = 2;
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    const QString item = target + QStringLiteral("/x.txt");
    const QString level = runFolder() + QStringLiteral("/Ziel ö");
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(level + QStringLiteral("/x.txt.0001"), "eins");
    Write(level + QStringLiteral("/x.txt.0002"), "zwei");
    Write(outside + QStringLiteral("/x.txt.0001"), "fremd eins");
    Write(outside + QStringLiteral("/x.txt.0002"), "fremd zwei");
    Write(item, "drei");
    QString dest;
    QString error;
    // The replaced file as the walk hands it over: its folder's descriptor and its name.
    const auto keep = [&] {
        const int at = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const qint32 kept = BackupKeepVersion(at, QByteArrayLiteral("x.txt"), item, 1, dest, error);
        ::close(at);
        return kept;
    };
    // This first call also makes the run get to know the level folder, which is what gives the
    // exchange below its meaning.
    ASSERT_EQ(keep(), 1) << error.toStdString();
    BackupVersionKept(dest, 1);
    EXPECT_EQ(Read(level + QStringLiteral("/x.txt.0001")), QByteArray("zwei"));
    EXPECT_EQ(Read(level + QStringLiteral("/x.txt.0002")), QByteArray("drei"));

    const QString away = dir.path() + QStringLiteral("/weg");
    // The listed folder must leave its name before the other can take it. It keeps its identity
    // under the new name, so its copies can still be checked there.
    ASSERT_TRUE(QDir().rename(level, away));
    ASSERT_TRUE(QDir().rename(outside, level));
    // Without this, writing "vier" through the old name could change the kept copy too, and .0002
    // in the folder moved away would no longer read "drei".
    ASSERT_TRUE(QFile::remove(item)); // the kept copy is a second name of it
    Write(item, "vier");
    EXPECT_EQ(keep(), 0);
    EXPECT_TRUE(logged(QStringLiteral("Datensicherung - Datei kopieren: ")));
    // The complete list shows that no further number was added beside the two foreign files.
    EXPECT_EQ(QDir(level).entryList(QDir::Files), QStringList({"x.txt.0001", "x.txt.0002"}));
    EXPECT_EQ(Read(level + QStringLiteral("/x.txt.0001")), QByteArray("fremd eins"));
    EXPECT_EQ(Read(level + QStringLiteral("/x.txt.0002")), QByteArray("fremd zwei"));
    EXPECT_EQ(Read(away + QStringLiteral("/x.txt.0001")), QByteArray("zwei"));
    EXPECT_EQ(Read(away + QStringLiteral("/x.txt.0002")), QByteArray("drei"));
}

TEST_F(BackupFolderTest, AStopDuringAFolderBackupLeavesTheRestAndIsAFailure)
{
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    const QString item = target + QStringLiteral("/a");
    Write(item + QStringLiteral("/eins.txt"), "1");
    Write(item + QStringLiteral("/zwei.txt"), "2");
    // Set after the run folder has been made, so that the stop meets BackupDaten and not the
    // creation of the folder.
    RunState() = RunStateStopProfile;
    QString error;
    EXPECT_EQ(BackupDaten(item, 5, 1, error), 0);
    EXPECT_TRUE(QFile::exists(item + QStringLiteral("/eins.txt")));
    // This message has an en dash after "Datensicherung", the other messages checked here have a
    // hyphen. The search text must keep that difference.
    EXPECT_TRUE(logged(QStringLiteral("Datensicherung – Ordner wird gelöscht: ")));
}

TEST_F(BackupFolderTest, AFolderThatCannotTakeTheItemLeavesItInPlace)
{
    // The path is set by hand, without BackupordnerExist, and a plain file stands there, so the
    // level for the item cannot be created. The item must survive and the reason must come back in
    // error.
    CurrentProfile().DataProtectionRunFolder = dir.path() + QStringLiteral("/Datei statt Ordner");
    Write(CurrentProfile().DataProtectionRunFolder, "x");
    const QString item = target + QStringLiteral("/x.txt");
    Write(item, "Inhalt");
    QString error;
    EXPECT_EQ(BackupDaten(item, 2, 1, error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(item), QByteArray("Inhalt"));
    EXPECT_TRUE(logged(QStringLiteral("Datensicherung - Ordner erstellen: ")));
}

// A folder that holds the backup folder would be moved into itself, level
// after level, for ever: it stays where it is, and the failure says why. The
// backup runs in a child of the test, which must end on its own.
TEST_F(BackupFolderTest, HoldingFolderChild)
{
    // The value and this test's name must match what the parent test passes: a skipped test also
    // ends with exit code 0, which the parent takes as success.
    if (qEnvironmentVariable("DORADER_TEST_CHILD") != u"holding-folder")
        GTEST_SKIP() << "runs only as the child of AFolderThatHoldsTheBackupFolderStaysInPlace";
    const QString item = target + QStringLiteral("/a");
    CurrentProfile().DataProtectionFolder = item + QStringLiteral("/_prot/%P%/");
    qint32 errors = 0;
    bool ok = true;
    BackupordnerExist(errors, ok);
    // Makes sure the situation is really there: the run folder lies at a/_prot/Daten/ and its
    // dated level, inside the very folder to be moved.
    ASSERT_TRUE(runFolder().startsWith(item + u'/'));
    Write(item + QStringLiteral("/eins.txt"), "1");
    QString error;
    EXPECT_EQ(BackupDaten(item, 5, 1, error), 0);
    EXPECT_TRUE(error.contains(runFolder())) << error.toStdString();
    EXPECT_EQ(Read(item + QStringLiteral("/eins.txt")), QByteArray("1"));
    EXPECT_TRUE(QFileInfo(runFolder()).isDir());
    // Not even a first empty level was created, so the refusal comes before anything is placed.
    EXPECT_TRUE(QDir(runFolder()).isEmpty());
}

TEST(BackupFolderHolding, AFolderThatHoldsTheBackupFolderStaysInPlace)
{
    const auto r = child_process::RunSelf("BackupFolderTest.HoldingFolderChild",
                                          child_process::Environment({{"DORADER_TEST_CHILD", "holding-folder"}}), 30000);
    // Asserted first, since the exit code says something only about a child that ended by itself.
    ASSERT_TRUE(r.Finished) << "the backup of the folder did not end";
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
}

// ---- zipping the backup folder ----

class ZipBackupFolderTest : public BackupFolderTest {
protected:
    // The base fixture sets the mode and the path that BackupordnerExist needs. Each test of this
    // class therefore begins with an existing, empty run folder and an initialised zip control.
    void SetUp() override
    {
        BackupFolderTest::SetUp();
        CurrentProfile().DataProtectionZipData = true;
        qint32 errors = 0;
        bool ok = true;
        BackupordnerExist(errors, ok);
        Init_ZipControl();
    }
    // The archive lies inside the run folder and has a space where the folder's name has an
    // underscore: 240315_143005/240315 143005.zip.
    QString archive() const { return runFolder() + QStringLiteral("/240315 143005.zip"); }
};

TEST_F(ZipBackupFolderTest, TheSubfoldersArePackedAndRemovedWhatLiesBesideThemStays)
{
    Write(runFolder() + QStringLiteral("/Ziel ö/a/x ä.txt"), Text(500));
    Write(runFolder() + QStringLiteral("/Ziel ö/nur lesen.txt"), "fest");
    // A read-only file can still be packed, and it must not keep its folder from being removed
    // afterwards.
    QFile::setPermissions(runFolder() + QStringLiteral("/Ziel ö/nur lesen.txt"), QFileDevice::ReadOwner);
    Write(runFolder() + QStringLiteral("/Quelle/b.bin"), Noise(5000));
    Write(runFolder() + QStringLiteral("/älter.zip"), "ein Archiv von früher");
    Write(runFolder() + QStringLiteral("/lose.txt"), "lose");
    EXPECT_EQ(ZipBackupOrdner(), 0);
    EXPECT_TRUE(SevenZipTests(archive()));
    EXPECT_EQ(UnzipNames(archive()), (QStringList{QStringLiteral("Quelle/b.bin"), QStringLiteral("Ziel ö/a/x ä.txt"),
                                                  QStringLiteral("Ziel ö/nur lesen.txt")}));
    // The subfolders themselves are gone, not merely emptied. "älter.zip" comes last because the
    // names are sorted by character code, where "ä" follows the plain letters.
    EXPECT_EQ(QDir(runFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("240315 143005.zip"), QStringLiteral("lose.txt"), QStringLiteral("älter.zip")}));
}

TEST_F(ZipBackupFolderTest, OnlyFilesInTheFolderMeanNothingToZip)
{
    Write(runFolder() + QStringLiteral("/lose.txt"), "lose");
    EXPECT_EQ(ZipBackupOrdner(), 0);
    EXPECT_FALSE(QFile::exists(archive()));
}

TEST_F(ZipBackupFolderTest, AStoppedZipLeavesTheFoldersAndCountsNoError)
{
    Write(runFolder() + QStringLiteral("/Ziel ö/x.txt"), "x");
    RunState() = RunStateStopProfile;
    // 0 is also the result of a successful zip, so the file still lying in its folder is what
    // shows that nothing was cleared away.
    EXPECT_EQ(ZipBackupOrdner(), 0);
    EXPECT_TRUE(QFile::exists(runFolder() + QStringLiteral("/Ziel ö/x.txt")));
}

TEST_F(ZipBackupFolderTest, AZipThatSkippedAFileLeavesTheFoldersAndIsCounted)
{
    Write(runFolder() + QStringLiteral("/Ziel ö/x.txt"), "x");
    const QString locked = runFolder() + QStringLiteral("/Ziel ö/gesperrt.txt");
    Write(locked, "g");
    // A flock belongs to the opened file, not to the process, so another open of the same file
    // within this process meets the lock as well.
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The result is stored so that the lock is held for the whole call and released by the close
    // before the checks.
    const int result = ZipBackupOrdner();
    ::close(fd);
    EXPECT_EQ(result, ZipResult::FilesSkipped);
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_TRUE(QFileInfo(runFolder() + QStringLiteral("/Ziel ö")).isDir());
    EXPECT_TRUE(logged(QStringLiteral("Der Inhalt des Sicherungsordners wurde deshalb nicht gelöscht.")));
}

TEST_F(ZipBackupFolderTest, ATakenArchiveNameIsNeverAddedTo)
{
    Write(runFolder() + QStringLiteral("/Ziel ö/x.txt"), "x");
    // The content is no valid archive, so any attempt to add to it would show. The run has to move
    // on to the name with " (2)" before the extension.
    Write(archive(), "ein fremdes Archiv");
    EXPECT_EQ(ZipBackupOrdner(), 0);
    EXPECT_EQ(Read(archive()), QByteArray("ein fremdes Archiv"));
    EXPECT_TRUE(SevenZipTests(runFolder() + QStringLiteral("/240315 143005 (2).zip")));
}

TEST_F(ZipBackupFolderTest, AFolderThatCannotBeClearedIsReported)
{
    Write(runFolder() + QStringLiteral("/Ziel ö/x.txt"), "x");
    ZipEventSink* saved = XceedZip1().Events;
    // The component keeps this file: its folder cannot be removed.
    struct Keeper : XceedZip1Handlers {
        void DeletingFile64(ZipComponent& zip, ZipDeletingFileEvent& e) override
        {
            // The normal handler runs first and the flag is set after it, so that its own decision
            // cannot override this one.
            XceedZip1Handlers::DeletingFile64(zip, e);
            e.DoNotDelete = true;
        }
    } keeper;
    XceedZip1().Events = &keeper;
    const int result = ZipBackupOrdner();
    // keeper is a local object and Events a plain pointer to it, so the former sink must be back
    // before the test ends.
    XceedZip1().Events = saved;
    // Packing itself succeeded, which is why the archive must exist below. The separate value
    // tells a failed clearing from skipped files.
    EXPECT_EQ(result, -99);
    EXPECT_TRUE(logged(QStringLiteral("Beim Löschen des Inhalts des Sicherungsordners '")));
    EXPECT_TRUE(QFile::exists(archive()));
}

} // namespace
