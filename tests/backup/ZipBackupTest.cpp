// Backups into ZIP archives after a folder pair: the archive the profile
// names, read back by unzip and 7z (encrypted ones with the password), the
// stored paths, methods that cannot be written here, parts, one archive for
// all folder pairs, source files deleted only when it is safe, and results
// that count errors only where the profile has one.
#include "ZipRunFixture.h"
#include "backup/ZipBackup.h"
#include "settings/NumberFormat.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace ziptest;

namespace {

// The tests set profile fields, list source files on the shared zip component, usually with
// walk(), let ZipSicherung() build the archive, and then judge the result with outside tools, the
// log and what is left on disk. The base fixture supplies the folders and the clock. Profile
// settings come before walk(), which starts with Init_ZipControl(). A test that wants the zip
// itself to fail or stop changes the surroundings between walk() and ZipSicherung(), when the
// files are already listed.
class ZipBackupTest : public ZipRunFixture {
protected:
    void SetUp() override
    {
        ZipRunFixture::SetUp();
        // One text file, one block of noise and one empty file, with spaces, umlauts and ß in the
        // names. The noise hardly shrinks, so part counts can be reckoned from it: 120000 bytes
        // already need two parts of 65536.
        Write(source + QStringLiteral("/Brief an Jürgen.txt"), Text(3000));
        Write(source + QStringLiteral("/Ordner mit Ä/Bild ß.bin"), Noise(120000));
        Write(source + QStringLiteral("/Ordner mit Ä/leer.txt"), {});
        // Type 1 stores paths relative to the source folder, so tests can look up "Brief an
        // Jürgen.txt" without the path of the temporary folder.
        CurrentProfile().ZipStoreFilePathType = 1;
    }

    // What the walk does for the pair: one entry per folder, no recursion.
    void walk()
    {
        // Comes before the list is filled; the test with several pairs repeats it for each pair on
        // the same component.
        Init_ZipControl();
        XceedZip1().AddFilesToProcess(source + QStringLiteral("/*"));
        // The subfolder needs this entry of its own, because the first one does not reach into it;
        // without it the log would count 1 file instead of 3.
        XceedZip1().AddFilesToProcess(source + QStringLiteral("/Ordner mit Ä/*"));
    }

    // The time in the name is the fixture's clock at the first zip, so a test that moves the clock
    // before then would look for the wrong file.
    QString archive() const { return target + QStringLiteral("/Daten (24_03_15 14_30_05).zip"); }
};

TEST_F(ZipBackupTest, ThePairsFilesGoIntoTheArchiveTheTemplateNames)
{
    walk();
    EXPECT_EQ(ZipSicherung(), 0);
    ASSERT_TRUE(QFile::exists(archive()));
    EXPECT_TRUE(UnzipTests(archive()));
    EXPECT_TRUE(SevenZipTests(archive()));
    EXPECT_TRUE(logged(QStringLiteral("ZIP-Datei '") + archive() + QStringLiteral("' wird erstellt")));
    // The empty file counts as a compressed file too.
    EXPECT_TRUE(logged(QStringLiteral("Dateien komprimiert: 3")));
    // The sources stay without "DeleteSourceData".
    EXPECT_TRUE(QFile::exists(source + QStringLiteral("/Brief an Jürgen.txt")));
}

struct PathTypeCase {
    // 0 stores the full path without its leading "/", 1 the path below the source folder, 2 the
    // bare file name.
    int type;
    QStringList names; // "<src>" stands for the source folder without its leading "/"
};

class ZipBackupPaths : public ZipBackupTest, public ::testing::WithParamInterface<PathTypeCase> {};

TEST_P(ZipBackupPaths, StoredPathsFollowTheProfile)
{
    CurrentProfile().ZipStoreFilePathType = quint8(GetParam().type);
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    QStringList expected;
    // Each name is taken by value because replace() changes it in place and the parameter is
    // const. With the source "/tmp/x/Quelle ä", "<src>/Ordner mit Ä/leer.txt" becomes
    // "tmp/x/Quelle ä/Ordner mit Ä/leer.txt".
    for (QString name : GetParam().names)
        expected << name.replace(QStringLiteral("<src>"), source.mid(1));
    // The type 2 case lists "Brief" before "Bild"; sorting brings the names into the order in
    // which UnzipNames() gives them.
    expected.sort();
    EXPECT_EQ(UnzipNames(archive()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, ZipBackupPaths,
    ::testing::Values(PathTypeCase{0, {QStringLiteral("<src>/Brief an Jürgen.txt"),
                                       QStringLiteral("<src>/Ordner mit Ä/Bild ß.bin"),
                                       QStringLiteral("<src>/Ordner mit Ä/leer.txt")}},
                      PathTypeCase{1, {QStringLiteral("Brief an Jürgen.txt"), QStringLiteral("Ordner mit Ä/Bild ß.bin"),
                                       QStringLiteral("Ordner mit Ä/leer.txt")}},
                      PathTypeCase{2, {QStringLiteral("Brief an Jürgen.txt"), QStringLiteral("Bild ß.bin"),
                                       QStringLiteral("leer.txt")}}));

struct CryptCase {
    const char* what;
    // 1 asks for AES-256, 0 for the older ZipCrypto.
    int cryptType;
    // This is the profile's own index, not the ZIP method number: 0 is Deflate, 1 Deflate64 and 4
    // BZip2.
    int methodIndex;
    const char* password;
    const char* method7z;  // what 7z must name the method of the entries
};

class ZipBackupCrypt : public ZipBackupTest, public ::testing::WithParamInterface<CryptCase> {};

TEST_P(ZipBackupCrypt, EncryptedArchivesOpenOnlyWithThePasswordWhichIsNeverLogged)
{
    const CryptCase& c = GetParam();
    ProfileRecord& p = CurrentProfile();
    p.ZipCryptFile = true;
    p.ZipCryptType = quint8(c.cryptType);
    p.ZipCryptPW = QString::fromUtf8(c.password);
    p.ZipCompressMode = quint8(c.methodIndex);
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(SevenZipTests(archive(), p.ZipCryptPW));
    // An archive without encryption would pass the check above, since 7z ignores a password it
    // does not need; the refusal of a wrong one shows that the contents are encrypted.
    EXPECT_FALSE(SevenZipTests(archive(), QStringLiteral("falsch")));
    // No password is needed to list the entries: ZIP encrypts the contents, while names and
    // methods stay readable in the directory.
    const QString method = SevenZipEntries(archive()).value(QStringLiteral("Brief an Jürgen.txt"));
    EXPECT_TRUE(method.contains(QString::fromLatin1(c.method7z))) << method.toStdString();
    const QByteArray logs = allLogs();
    // The password is searched for as UTF-16 and as UTF-8, because the bytes of the two differ and
    // a search for one form would miss the other.
    EXPECT_FALSE(logs.contains(testing_support::Utf16Le(p.ZipCryptPW)));
    EXPECT_FALSE(logs.contains(p.ZipCryptPW.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(
    All, ZipBackupCrypt,
    ::testing::Values(CryptCase{"aes_deflate", 1, 0, "Kennwort mit Ümlaut", "AES-256 Deflate"},
                      CryptCase{"zipcrypto_deflate", 0, 0, "Kennwort123", "ZipCrypto Deflate"},
                      CryptCase{"aes_bzip2", 1, 4, "Kennwort123", "AES-256 BZip2"},
                      CryptCase{"aes_deflate64", 1, 1, "Kennwort123", "AES-256 Deflate64"},
                      // 7z, which writes Deflate64, takes no such password: Deflate it is.
                      CryptCase{"deflate64_falls_back_with_umlaut", 1, 1, "Kennwort Ä", "AES-256 Deflate"}),
    [](const ::testing::TestParamInfo<CryptCase>& info) { return std::string(info.param.what); });

TEST_F(ZipBackupTest, AMethodNothingHereCanWriteFallsBackToDeflateWithALogLine)
{
    CurrentProfile().ZipCompressMode = 2; // BWT
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(UnzipTests(archive()));
    // Without encryption 7z gives the method first; the name of an encrypted entry would begin
    // with "AES-256" or "ZipCrypto".
    EXPECT_TRUE(SevenZipEntries(archive()).value(QStringLiteral("Brief an Jürgen.txt")).startsWith(u"Deflate"));
    // The log gives the component's method number: index 2 of the profile leads to 18, which
    // CanWriteMethod() refuses.
    EXPECT_TRUE(logged(QStringLiteral("Komprimierungsmethode 18")));
}

struct SplitCase {
    // 0 gives the parts the standard names, where .zip is the last part; 1 leaves them as the
    // component names them, where .zip is the first part and .z02 follows.
    int compatible;
    QStringList parts;
};

class ZipBackupSplit : public ZipBackupTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ZipBackupSplit, ASplitArchiveGetsItsPartsNamedAndReadsBackJoined)
{
    ProfileRecord& p = CurrentProfile();
    // With the noise from SetUp() this makes 210000 bytes that hardly shrink, and 210000 / 65536
    // is about 3.2, so four parts come out under either naming.
    Write(source + QStringLiteral("/mehr.bin"), Noise(90000, 3));
    p.ZipSplit = true;
    // In bytes, and the smallest part size that Info-ZIP's zip accepts.
    p.ZipSplitSize = Currency::FromWhole(65536);
    p.ZipSplitCompatible = quint8(GetParam().compatible);
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(logged(QStringLiteral("Größe einer mehrteiligen Archivdatei: ")
                       + FormatSizeByUnit(1, 65536, true, false, true)));
    QStringList parts;
    // Digits sort before letters, so .z01 stands before .zip. The whole target folder is listed,
    // so a leftover file would show up here as well.
    for (const QString& name : QDir(target).entryList(QDir::Files, QDir::Name))
        parts << name.mid(name.lastIndexOf(u'.'));
    EXPECT_EQ(parts, GetParam().parts);
    // A reader looks for the directory of a split ZIP in the last part and expects that one to be
    // called .zip. With 1 that name belongs to the first part, so the test stops at the names.
    if (GetParam().compatible == 0) {
        // 7z takes the parts together as one archive.
        EXPECT_TRUE(SevenZipTests(archive()));
        const QString out = dir.path() + QStringLiteral("/aus");
        ASSERT_TRUE(SevenZipExtract(archive(), out));
        EXPECT_EQ(Read(out + QStringLiteral("/Ordner mit Ä/Bild ß.bin")), Noise(120000));
        EXPECT_EQ(Read(out + QStringLiteral("/mehr.bin")), Noise(90000, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ZipBackupSplit,
                         ::testing::Values(SplitCase{0, {".z01", ".z02", ".z03", ".zip"}},
                                           SplitCase{1, {".z02", ".z03", ".z04", ".zip"}}));

TEST_F(ZipBackupTest, AllPairsShareOneArchiveAndOnlyTheLastSplitsIt)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipAllSourcesInOneZipFile = true;
    // Even with this set, the archive made by the first pair must survive the second and third;
    // otherwise the extraction below would miss files.
    p.ZipDeleteExistingZipFile = true;
    p.ZipSplit = true;
    // Three files of 50000 bytes of noise make 150000, more than two parts of 65536 hold, so the
    // finished archive really has to be split.
    p.ZipSplitSize = Currency::FromWhole(65536);
    p.ZipStoreFilePathType = 0;
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        const QString folder = dir.path() + QStringLiteral("/Quelle %1").arg(i);
        Write(folder + QStringLiteral("/Datei %1.bin").arg(i), Noise(50000, quint32(i + 10)));
        sources << folder;
    }
    for (int i = 0; i < 3; ++i) {
        // Hands over the position of the pair and the number of pairs; the archive is complete
        // only after index 2 of 3.
        pair(sources[i], target, i, 3);
        Init_ZipControl();
        XceedZip1().AddFilesToProcess(sources[i] + QStringLiteral("/*"));
        ASSERT_EQ(ZipSicherung(), 0) << i;
        // Nothing can be added to an archive once it is split, so the size stays 0 until the last
        // pair.
        EXPECT_EQ(XceedZip1().SplitSize, i == 2 ? 65536 : 0) << i;
        now = now.addSecs(7); // the later pairs keep the first pair's name
    }
    // Had the name followed the clock, the second pair would have written "14_30_12" and the third
    // "14_30_19".
    EXPECT_EQ(p.ZipAllSourcesFileName, QStringLiteral("Daten (24_03_15 14_30_05)"));
    EXPECT_TRUE(QFile::exists(archive()));
    EXPECT_TRUE(QFile::exists(archive().chopped(4) + QStringLiteral(".z01")));
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(archive(), out));
    // Type 0 drops the leading "/" of the stored path, and sources[i] still has it, so the two
    // strings join to the extracted file without a separator.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Read(out + sources[i] + QStringLiteral("/Datei %1.bin").arg(i)), Noise(50000, quint32(i + 10))) << i;
}

TEST_F(ZipBackupTest, SourceFilesAreDeletedOnlyAfterTheArchiveIsWritten)
{
    CurrentProfile().DeleteSourceData = true;
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(UnzipTests(archive()));
    EXPECT_FALSE(QFile::exists(source + QStringLiteral("/Brief an Jürgen.txt")));
    EXPECT_FALSE(QFile::exists(source + QStringLiteral("/Ordner mit Ä/Bild ß.bin")));
    EXPECT_TRUE(logged(QStringLiteral("Lösche Quelldateien...")));
}

TEST_F(ZipBackupTest, AFailedArchiveDeletesNoSourceAndCountsAnError)
{
    CurrentProfile().DeleteSourceData = true;
    walk();
    // The files are listed by now, so taking the target away makes the writing fail and not the
    // listing.
    ASSERT_TRUE(QDir(target).removeRecursively());
    const int result = ZipSicherung();
    EXPECT_NE(result, 0);
    EXPECT_TRUE(logged(QStringLiteral("ist ein Fehler aufgetreten")));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral("/Brief an Jürgen.txt")));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral("/Ordner mit Ä/Bild ß.bin")));
}

TEST_F(ZipBackupTest, WithASafetyCopyTheSourceGoesOnlyOnceTheCopyIsMade)
{
    ProfileRecord& p = CurrentProfile();
    p.DeleteSourceData = true;
    p.DataProtectionMode = 2;
    p.BackupDataType = 7; // moved files are covered
    // With this value the copies lie below the source folder's own name, "Quelle ä", and keep
    // their subfolders.
    p.BackupFolderStructure = 1;
    const QString backup = dir.path() + QStringLiteral("/Sicherung");
    QDir().mkpath(backup);
    p.DataProtectionRunFolder = backup;
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_FALSE(QFile::exists(source + QStringLiteral("/Brief an Jürgen.txt")));
    EXPECT_EQ(Read(backup + QStringLiteral("/Quelle ä/Brief an Jürgen.txt")), Text(3000));
    EXPECT_EQ(Read(backup + QStringLiteral("/Quelle ä/Ordner mit Ä/Bild ß.bin")), Noise(120000));
}

TEST_F(ZipBackupTest, AFailedSafetyCopyKeepsTheSourceFile)
{
    ProfileRecord& p = CurrentProfile();
    p.DeleteSourceData = true;
    p.DataProtectionMode = 2;
    p.BackupDataType = 7;
    // A file where the backup folder should be: no copy can be made.
    const QString blocked = dir.path() + QStringLiteral("/keine Sicherung");
    Write(blocked, "kein Ordner");
    p.DataProtectionRunFolder = blocked;
    walk();
    // The archive itself is made; the failure comes afterwards, when the sources are about to go.
    ZipSicherung();
    EXPECT_TRUE(UnzipTests(archive()));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral("/Brief an Jürgen.txt")));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral("/Ordner mit Ä/Bild ß.bin")));
    // The line is matched only up to the source folder, so it does not matter which file is
    // reported.
    EXPECT_TRUE(logged(QStringLiteral("Beim Löschen der Quelldatei '") + source));
}

TEST_F(ZipBackupTest, ChangingAttributesOnlyKeepsTheSources)
{
    ProfileRecord& p = CurrentProfile();
    p.ChangeSourceFileAttr = true;
    p.ChangeSourceFileAttrSet = 1; // read-only
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    const QString file = source + QStringLiteral("/Brief an Jürgen.txt");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
}

TEST_F(ZipBackupTest, NothingListedIsNothingDone)
{
    Init_ZipControl();
    // The component answers an empty list with NothingToDo, which must turn into neither an error,
    // an archive nor a log line.
    EXPECT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_TRUE(host.LiveLog.isEmpty());
}

TEST_F(ZipBackupTest, ALockedFileIsReportedButCountsNoErrorOfTheArchive)
{
    const QString locked = source + QStringLiteral("/Brief an Jürgen.txt");
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    // flock() locks belong to the open file description, so this one also holds against another
    // open() in the same process, and the test can play the other program itself.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    walk();
    // Must run while fd is open, because closing it gives up the lock.
    const int result = ZipSicherung();
    ::close(fd);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(logged(QStringLiteral("Die Datei '") + locked + QStringLiteral("' konnte nicht komprimiert werden: 103")));
    EXPECT_EQ(UnzipNames(archive()).size(), 2);
    // The locked file is counted apart from the result: this counter goes up while ZipSicherung()
    // still returns 0.
    EXPECT_EQ(CurrentRunStatistics().SideErrors[0], 1);
}

// The parameter is the stored path type, 0 for full and 1 for relative paths.
class ZipBackupSnapshot : public ZipBackupTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZipBackupSnapshot, LockedFilesAreZippedAgainFromTheSnapshotUnderTheirOwnNames)
{
    // The volume is the test folder; its snapshot a copy elsewhere, where the
    // locked file still has its earlier content.
    QTemporaryDir snapshot;
    const QString locked = source + QStringLiteral("/Brief an Jürgen.txt");
    // The path below the volume is carried over to the snapshot: with the test folder "/tmp/a" and
    // the snapshot "/tmp/b", "/tmp/a/Quelle ä" becomes "/tmp/b/Quelle ä".
    const QString inSnapshot = snapshot.path() + source.mid(dir.path().size()) + QStringLiteral("/Brief an Jürgen.txt");
    Write(inSnapshot, "Stand im Schnappschuss");
    CopyEngineState& s = CopyState();
    s.ShadowCopyActive = true;
    s.ShadowCopyVolumeRoot = dir.path();
    s.ShadowCopyDevicePath = snapshot.path();
    ProfileRecord& p = CurrentProfile();
    p.ZipStoreFilePathType = quint8(GetParam());
    p.DeleteSourceData = true;
    p.ZipSplit = true;
    p.ZipSplitSize = Currency::FromWhole(65536);
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    walk();
    const int result = ZipSicherung();
    ::close(fd);
    EXPECT_EQ(result, 0);
    // One summary line stands in for the line per file, since the snapshot supplies the file after
    // all.
    EXPECT_TRUE(logged(QStringLiteral("1 Dateien konnten nicht komprimiert werden, da der Zugriff gesperrt war.")));
    EXPECT_FALSE(logged(QStringLiteral("konnte nicht komprimiert werden: 103")));
    // The parts come only after the second zip, which could not add to them.
    EXPECT_TRUE(QFile::exists(archive().chopped(4) + QStringLiteral(".z01")));
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(archive(), out));
    // The stored name has to come from the original path; the snapshot's folder must not appear in
    // it.
    const QString stored = GetParam() == 0 ? source.mid(1) + QStringLiteral("/Brief an Jürgen.txt")
                                           : QStringLiteral("Brief an Jürgen.txt");
    // The snapshot's text differs from the original's 3000 bytes, so the content shows which of
    // the two was read.
    EXPECT_EQ(Read(out + u'/' + stored), QByteArray("Stand im Schnappschuss"));
    const QString other = GetParam() == 0 ? source.mid(1) + QStringLiteral("/Ordner mit Ä/Bild ß.bin")
                                          : QStringLiteral("Ordner mit Ä/Bild ß.bin");
    EXPECT_EQ(Read(out + u'/' + other), Noise(120000));
    // The locked original stays; the others went after the archive was made.
    EXPECT_EQ(Read(locked), Text(3000));
    // The snapshot's file was zipped as well, yet deleting the sources must not reach into the
    // snapshot.
    EXPECT_TRUE(QFile::exists(inSnapshot));
    EXPECT_FALSE(QFile::exists(source + QStringLiteral("/Ordner mit Ä/Bild ß.bin")));
}

INSTANTIATE_TEST_SUITE_P(FullAndRelativePaths, ZipBackupSnapshot, ::testing::Values(0, 1));

TEST_F(ZipBackupTest, AStopOutsideTheTaskWindowCountsNoError)
{
    walk();
    ASSERT_TRUE(QDir(target).removeRecursively());
    // A missing target gives a result other than 0 in
    // AFailedArchiveDeletesNoSourceAndCountsAnError; with this stop reason set the same failure
    // must give 0.
    StopReason() = StopReasonExclusionPeriod;
    EXPECT_EQ(ZipSicherung(), 0);
}

TEST_F(ZipBackupTest, AStoppedZipIsAPlainLineAndNoError)
{
    walk();
    // Set after the listing, so the stop meets the zip while it still has files to do.
    RunState() = RunStateStopProfile;
    EXPECT_EQ(ZipSicherung(), 0);
    EXPECT_FALSE(QFile::exists(archive()));
    EXPECT_TRUE(logged(QStringLiteral("Der ZIP-Vorgang wurde vom Anwender gestoppt.")));
}

TEST_F(ZipBackupTest, ATemporaryFolderThatCannotBeMadeIsAnErrorButTheZipRuns)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipUseTempFolder = true;
    Write(dir.path() + QStringLiteral("/datei"), "x");
    // "datei" is a file, so no folder can be made below it.
    p.ZipTempFolder = dir.path() + QStringLiteral("/datei/temp");
    walk();
    ZipSicherung();
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 1);
    EXPECT_TRUE(logged(QStringLiteral("Temp-Ordner: ") + p.ZipTempFolder));
    EXPECT_TRUE(logged(QStringLiteral("Beim Erstellen des temporären Ordners")));
}

TEST_F(ZipBackupTest, ATemporaryFolderIsUsedAndEmptiedAgain)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipUseTempFolder = true;
    // The test does not make this folder; the run has to.
    p.ZipTempFolder = dir.path() + QStringLiteral("/temp");
    walk();
    ASSERT_EQ(ZipSicherung(), 0);
    EXPECT_TRUE(UnzipTests(archive()));
    EXPECT_TRUE(logged(QStringLiteral("Die temporäre ZIP-Datei '")));
    EXPECT_TRUE(QDir(p.ZipTempFolder).isEmpty());
}

TEST(ZipSplitNaming, PartsGetTheStandardNamesAndASinglePartStaysTheArchive)
{
    struct Case {
        int parts;
        QStringList expected;
    };
    for (const Case& c : {Case{3, {"a.z01", "a.z02", "a.zip"}}, Case{1, {"a.zip"}}}) {
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/a");
        Write(base + QStringLiteral(".zip"), "1");
        // Each part holds its own number, so the contents show where it went. With three parts
        // .zip becomes .z01, .z02 keeps its name and .z03 becomes .zip, which then holds 3. The
        // old .zip has to move away before the last part can take its name. With one part the loop
        // writes nothing.
        for (int n = 2; n <= c.parts; ++n)
            Write(base + QStringLiteral(".z%1").arg(n, 2, 10, QLatin1Char('0')), QByteArray::number(n));
        ZIP_MakeSplittedZipFilesCompatibleWithWinZip(base);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), c.expected) << c.parts;
        EXPECT_EQ(Read(base + QStringLiteral(".zip")), QByteArray::number(c.parts == 1 ? 1 : c.parts));
    }
}

} // namespace
