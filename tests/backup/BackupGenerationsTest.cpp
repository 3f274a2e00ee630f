// Backup generations over a sequence of runs on days the test's clock sets:
// dated folders and ZIP archives kept by number or by age, a foreign folder
// and a foreign archive beside them never touched, the order taken from the
// names' dates, split parts removed with their archive, the carry-over of the
// newest old folder, the data-protection folder, and numbered copies.
#include "ZipRunFixture.h"
#include "backup/BackupFolder.h"
#include "backup/BackupGenerations.h"
#include "copyrun/BackupNames.h"
#include "backup/ZipBackup.h"
#include "filesystem/FileTimes.h"
#include "core/DateValue.h"

#include <unistd.h>

using namespace ziptest;

namespace {

class GenerationsTest : public ZipRunFixture {
protected:
    void SetUp() override
    {
        ZipRunFixture::SetUp();
        ProfileRecord& p = CurrentProfile();
        p.GenerationsActivated = true;
        p.GenerationsCount = 3;
        p.GenerationsDays = 14;
        p.ZipStoreFilePathType = 1;
        Write(source + QStringLiteral("/Brief.txt"), Text(100));
        // What lies beside the backups and must stay.
        Write(target + QStringLiteral("/Fremd/wichtig.txt"), "fremd");
        Write(target + QStringLiteral("/fremd.zip"), "ein fremdes Archiv");
        Write(target + QStringLiteral("/Daten Notizen/n.txt"), "n");
        Write(target + QStringLiteral("/Daten (nicht datiert).zip"), "n");
    }

    void foreignStays() const
    {
        EXPECT_EQ(Read(target + QStringLiteral("/Fremd/wichtig.txt")), QByteArray("fremd"));
        EXPECT_EQ(Read(target + QStringLiteral("/fremd.zip")), QByteArray("ein fremdes Archiv"));
        EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Daten Notizen/n.txt")));
        EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Daten (nicht datiert).zip")));
    }

    // The backups of this profile in the target, by name.
    QStringList backups(bool zips) const
    {
        QStringList out;
        const auto filter = zips ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(target).entryList(filter, QDir::Name))
            if (name.startsWith(QStringLiteral("Daten (2")))
                out << name;
        return out;
    }

    QString nameOn(const QDateTime& moment) const
    {
        return BuildSicherungsnamen(CurrentProfile().BackupFolderName, QStringLiteral("Daten"), source, moment);
    }

    // The generation steps of a pair as the run takes them: the carry-over
    // before the walk, the removal after it, which a failed carry-over
    // (an error of the pair) leaves out.
    qint16 generations(const QString& path, const QString& targetFolder, const QString& newArchive = {})
    {
        if (SicherungGenerationenCarryOver(path, targetFolder) == 0)
            return 0;
        return SicherungGenerationenCheck(path, targetFolder, true, newArchive);
    }

    // One run of a backup into a new dated folder: the run makes the folder,
    // then checks the generations.
    qint16 folderRun()
    {
        const QString folder = target + u'/' + nameOn(now);
        Write(folder + QStringLiteral("/Brief.txt"), "Sicherung");
        pair(source, folder, 0, 1);
        return generations(folder + u'/', folder + u'/');
    }

    // One run of a backup into a ZIP archive in the target: the archive is
    // written, then the generations are checked.
    qint16 zipRun()
    {
        pair(source, target, 0, 1);
        Init_ZipControl();
        XceedZip1().AddFilesToProcess(source + QStringLiteral("/*"));
        EXPECT_EQ(ZipSicherung(), 0);
        return generations(target + u'/', target + u'/', XceedZip1().ZipFilename);
    }

    // This run's archive, standing in the target.
    QString newArchive() const
    {
        const QString archive = target + u'/' + nameOn(now) + QStringLiteral(".zip");
        Write(archive, "neu");
        return archive;
    }
};

TEST_F(GenerationsTest, DatedFoldersKeepExactlyTheCountOverManyRuns)
{
    CurrentProfile().CreateBackupFolder = true;
    CurrentProfile().ZipData = false;
    QStringList expected;
    for (int day = 0; day < 6; ++day) {
        EXPECT_EQ(folderRun(), -1) << day;
        expected << nameOn(now);
        while (expected.size() > 3)
            expected.removeFirst();
        EXPECT_EQ(backups(false), expected) << day;
        now = now.addDays(1).addSecs(3600);
    }
    foreignStays();
}

TEST_F(GenerationsTest, TheNamesDateOrdersGenerationsWhateverTheFileTimesSay)
{
    CurrentProfile().CreateBackupFolder = true;
    CurrentProfile().ZipData = false;
    const QString oldest = nameOn(now.addDays(-3));
    for (int back = 3; back >= 1; --back)
        Write(target + u'/' + nameOn(now.addDays(-back)) + QStringLiteral("/x"), "x");
    // Someone touched the oldest one last.
    double touched = ToDateValue(now.addSecs(60));
    xChangeFileDate_W(target + u'/' + oldest, touched);
    EXPECT_EQ(folderRun(), -1);
    EXPECT_FALSE(QFile::exists(target + u'/' + oldest));
    EXPECT_EQ(backups(false).size(), 3);
}

TEST_F(GenerationsTest, ZipArchivesKeepTheCountWithTheRunsOwnArchive)
{
    CurrentProfile().ZipData = true;
    QStringList expected;
    for (int day = 0; day < 5; ++day) {
        EXPECT_EQ(zipRun(), -1) << day;
        expected << nameOn(now) + QStringLiteral(".zip");
        while (expected.size() > 3)
            expected.removeFirst();
        EXPECT_EQ(backups(true), expected) << day;
        now = now.addDays(1);
    }
    for (const QString& name : expected)
        EXPECT_TRUE(UnzipTests(target + u'/' + name)) << name.toStdString();
    foreignStays();
}

TEST_F(GenerationsTest, ByAgeAGenerationOfFourteenDaysGoesOneOfThirteenStays)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateBackupFolder = true;
    p.ZipData = false;
    p.GenerationsType = 1;
    for (int back : {20, 14, 13, 1})
        Write(target + u'/' + nameOn(now.addDays(-back).addSecs(-7200)) + QStringLiteral("/x"), "x");
    EXPECT_EQ(folderRun(), -1);
    EXPECT_EQ(backups(false), (QStringList{nameOn(now.addDays(-13).addSecs(-7200)),
                                           nameOn(now.addDays(-1).addSecs(-7200)), nameOn(now)}));
    foreignStays();
}

TEST_F(GenerationsTest, AnArchiveGoesWithItsPartsUpToTheFirstMissingOne)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipData = true;
    p.GenerationsCount = 1;
    const QString a = target + u'/' + nameOn(now.addDays(-2));
    const QString b = target + u'/' + nameOn(now.addDays(-1));
    for (const QString& part : {QStringLiteral(".zip"), QStringLiteral(".z01"), QStringLiteral(".z02")})
        Write(a + part, "a");
    for (const QString& part : {QStringLiteral(".zip"), QStringLiteral(".z02")})
        Write(b + part, "b");
    pair(source, target, 0, 1);
    EXPECT_EQ(generations(target + u'/', target + u'/', newArchive()), -1);
    for (const QString& part : {QStringLiteral(".zip"), QStringLiteral(".z01"), QStringLiteral(".z02")})
        EXPECT_FALSE(QFile::exists(a + part)) << part.toStdString();
    EXPECT_FALSE(QFile::exists(b + QStringLiteral(".zip")));
    EXPECT_TRUE(QFile::exists(b + QStringLiteral(".z02"))); // no .z01: the search stops at once
    foreignStays();
}

TEST_F(GenerationsTest, OldGenerationsGoIntoTheBackupFolderWhenTheProfileKeepsThem)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipData = true;
    p.GenerationsCount = 1;
    p.DataProtectionMode = 2;
    p.BackupDataType = 8;
    p.BackupFolderStructure = 1;
    p.DataProtectionRunFolder = dir.path() + QStringLiteral("/Sicherung");
    const QString old = nameOn(now.addDays(-1)) + QStringLiteral(".zip");
    Write(target + u'/' + old, "alt");
    pair(source, target, 0, 1);
    EXPECT_EQ(generations(target + u'/', target + u'/', newArchive()), -1);
    EXPECT_EQ(Read(p.DataProtectionRunFolder + QStringLiteral("/Ziel ö/") + old), QByteArray("alt"));
}

TEST_F(GenerationsTest, TheNewestOldFolderBecomesTheNewOneWithItsContent)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateBackupFolder = true;
    p.ZipData = false;
    p.UseOldBackupData = true;
    p.GenerationsCount = 2;
    const QString oldest = nameOn(now.addDays(-3));
    const QString older = nameOn(now.addDays(-2));
    const QString newer = nameOn(now.addDays(-1));
    Write(target + u'/' + oldest + QStringLiteral("/a.txt"), "ältester");
    Write(target + u'/' + older + QStringLiteral("/a.txt"), "älter");
    Write(target + u'/' + older + QStringLiteral("/sub/b.txt"), "b alt");
    Write(target + u'/' + newer + QStringLiteral("/a.txt"), "neuer");
    const QString folder = target + u'/' + nameOn(now);
    Write(folder + QStringLiteral("/sub/c.txt"), "schon da");
    pair(source, folder, 0, 1);
    EXPECT_EQ(generations(folder + u'/', folder + u'/'), -1);
    // Due: the oldest and the older one; the older one is carried over.
    EXPECT_EQ(backups(false), (QStringList{newer, nameOn(now)}));
    EXPECT_EQ(Read(folder + QStringLiteral("/a.txt")), QByteArray("älter"));
    EXPECT_EQ(Read(folder + QStringLiteral("/sub/b.txt")), QByteArray("b alt"));
    EXPECT_EQ(Read(folder + QStringLiteral("/sub/c.txt")), QByteArray("schon da"));
    EXPECT_TRUE(logged(QStringLiteral("übernommen")));
}

// Handed a new folder that is not one of the profile's backups (here the
// target itself), the carry-over is refused as an error: nothing is moved
// out of that folder and the old generation stays.
TEST_F(GenerationsTest, TheCarryOverTakesNothingFromAFolderThatIsNotABackup)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateBackupFolder = true;
    p.ZipData = false;
    p.UseOldBackupData = true;
    p.GenerationsCount = 1;
    const QString older = nameOn(now.addDays(-1));
    Write(target + u'/' + older + QStringLiteral("/a.txt"), "älter");
    Write(target + QStringLiteral("/Abend/x.txt"), "x"); // listed before the backups
    const QString folder = target + u'/' + nameOn(now);
    QDir().mkpath(folder);
    pair(source, target, 0, 1);
    EXPECT_EQ(generations(folder + u'/', target + u'/'), 0);
    foreignStays();
    EXPECT_EQ(Read(target + QStringLiteral("/Abend/x.txt")), QByteArray("x"));
    EXPECT_EQ(Read(target + u'/' + older + QStringLiteral("/a.txt")), QByteArray("älter"));
    EXPECT_EQ(backups(false), (QStringList{older, nameOn(now)}));
    EXPECT_TRUE(logged(QStringLiteral("ist kein Sicherungsordner dieses Profils")));
}

// A link in a generation, or in place of this run's folder, is the link
// itself: deleting a generation deletes the links in it, the carry-over
// replaces an old link by this run's folder of that name instead of moving
// the run's files into what the link leads to, and it never takes anything
// out of a folder that a link stands in for. What the links lead to stays.
TEST_F(GenerationsTest, LinksInGenerationsAreNeverGoneThrough)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateBackupFolder = true;
    p.ZipData = false;
    p.GenerationsCount = 1;
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(outside + QStringLiteral("/eigen.txt"), "eigen");
    const auto outsideStays = [&] {
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("eigen.txt")});
        EXPECT_EQ(Read(outside + QStringLiteral("/eigen.txt")), QByteArray("eigen"));
    };
    const auto link = [](const QString& text, const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_EQ(::symlink(text.toUtf8().constData(), path.toUtf8().constData()), 0) << path.toStdString();
    };
    const QString folder = target + u'/' + nameOn(now);

    // A generation due for deletion that holds a link to the folder outside.
    const QString old = target + u'/' + nameOn(now.addDays(-2));
    Write(old + QStringLiteral("/a.txt"), "alt");
    link(outside, old + QStringLiteral("/sub"));
    EXPECT_EQ(folderRun(), -1);
    EXPECT_FALSE(QFileInfo::exists(old));
    outsideStays();

    // The carry-over: the old generation's link "sub" gives way to the run's
    // own folder "sub".
    p.UseOldBackupData = true;
    QDir(folder).removeRecursively();
    const QString older = target + u'/' + nameOn(now.addDays(-1));
    Write(older + QStringLiteral("/a.txt"), "älter");
    link(outside, older + QStringLiteral("/sub"));
    Write(folder + QStringLiteral("/sub/c.txt"), "neu");
    pair(source, folder, 0, 1);
    EXPECT_EQ(generations(folder + u'/', folder + u'/'), -1);
    outsideStays();
    EXPECT_EQ(Read(folder + QStringLiteral("/a.txt")), QByteArray("älter"));
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/sub")).isSymLink());
    EXPECT_EQ(Read(folder + QStringLiteral("/sub/c.txt")), QByteArray("neu"));

    // A link standing where this run's folder belongs is no generation and
    // gives nothing away.
    QDir(folder).removeRecursively();
    const QString oldest = target + u'/' + nameOn(now.addDays(-3));
    Write(oldest + QStringLiteral("/a.txt"), "ältester");
    Write(older + QStringLiteral("/a.txt"), "älter");
    link(outside, folder);
    EXPECT_EQ(generations(folder + u'/', folder + u'/'), 0);
    outsideStays();
    EXPECT_EQ(Read(oldest + QStringLiteral("/a.txt")), QByteArray("ältester"));
    EXPECT_EQ(QFileInfo(folder).symLinkTarget(), outside);
    foreignStays();
}

// An archive that every pair adds to is complete after the last pair: only
// then do the old ones go.
TEST_F(GenerationsTest, OnlyTheLastPairOfASharedArchiveRemovesGenerations)
{
    ProfileRecord& p = CurrentProfile();
    p.ZipData = true;
    p.GenerationsCount = 1;
    const QString old = nameOn(now.addDays(-1)) + QStringLiteral(".zip");
    Write(target + u'/' + old, "alt");
    const QString archive = newArchive();
    pair(source, target, 0, 2);
    EXPECT_EQ(generations(target + u'/', target + u'/', archive), -1);
    EXPECT_TRUE(QFile::exists(target + u'/' + old));
    pair(source, target, 1, 2);
    EXPECT_EQ(generations(target + u'/', target + u'/', archive), -1);
    EXPECT_EQ(backups(true), QStringList{nameOn(now) + QStringLiteral(".zip")});
}

// Old generations go only once the new one is complete: after a pair with
// an error, or without this run's archive in place, they all stay, and a
// line says so.
TEST_F(GenerationsTest, OldGenerationsStayWhileTheNewOneIsIncomplete)
{
    const struct {
        const char* name;
        bool zip, complete, archive;
    } cases[] = {
        {"folders after an error", false, false, false},
        {"archives after an error", true, false, true},
        {"archives without this run's archive", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        ProfileRecord& p = CurrentProfile();
        p.CreateBackupFolder = !c.zip;
        p.ZipData = c.zip;
        p.GenerationsCount = 1;
        const QString suffix = c.zip ? QStringLiteral(".zip") : QStringLiteral("/a.txt");
        QStringList before;
        for (int back : {2, 1}) {
            Write(target + u'/' + nameOn(now.addDays(-back)) + suffix, "alt");
            before << nameOn(now.addDays(-back)) + (c.zip ? QStringLiteral(".zip") : QString());
        }
        const QString folder = c.zip ? target : target + u'/' + nameOn(now);
        QDir().mkpath(folder);
        if (!c.zip)
            before << nameOn(now);
        const QString archive = c.archive ? newArchive() : QString();
        if (c.archive)
            before << nameOn(now) + QStringLiteral(".zip");
        pair(source, folder, 0, 1);
        host.LiveLog.clear();
        EXPECT_EQ(SicherungGenerationenCheck(folder + u'/', folder + u'/', c.complete, archive), -1);
        EXPECT_EQ(backups(c.zip), before);
        EXPECT_TRUE(logged(QStringLiteral("bleiben erhalten"))) << logLines().join(u'\n').toStdString();
    }
}

// ---- the data-protection folder ----

class ProtectionGenerations : public ZipRunFixture {
protected:
    void SetUp() override
    {
        ZipRunFixture::SetUp();
        ProfileRecord& p = CurrentProfile();
        p.DataProtectionMode = 2;
        p.DataProtectionGenerations = true;
        p.DataProtectionGenerationsCount = 2;
        p.DataProtectionGenerationsDays = 14;
        p.DataProtectionFolder = dir.path() + QStringLiteral("/V4Backup/%P%/");
        base = dir.path() + QStringLiteral("/V4Backup/Daten");
        Write(base + QStringLiteral("/Fremd/f.txt"), "fremd");
        Write(base + QStringLiteral("/fremd.zip"), "fremd");
    }
    QString base;
};

TEST_F(ProtectionGenerations, DatedSubfoldersKeepTheCountOverManyRuns)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateSubFolder = true;
    for (int day = 0; day < 4; ++day) {
        qint32 errors = 0;
        bool ok = true;
        BackupordnerExist(errors, ok);
        Write(p.DataProtectionRunFolder + QStringLiteral("/x.txt"), "x");
        EXPECT_EQ(BackupGenerationenCheckOrdner(), -1);
        QStringList kept = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        kept.removeAll(QStringLiteral("Fremd"));
        EXPECT_EQ(kept.size(), std::min(day + 1, 2)) << day;
        EXPECT_TRUE(kept.contains(QFileInfo(p.DataProtectionRunFolder).fileName()));
        now = now.addDays(1);
    }
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/Fremd/f.txt")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/fremd.zip")));
}

TEST_F(ProtectionGenerations, CountZeroKeepsEverySubfolder)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateSubFolder = true;
    p.DataProtectionGenerationsCount = 0;
    for (int back = 1; back <= 3; ++back)
        QDir().mkpath(base + u'/' + now.addDays(-back).toString(QStringLiteral("yyMMdd_HHmmss")));
    EXPECT_EQ(BackupGenerationenCheckOrdner(), -1);
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
}

TEST_F(ProtectionGenerations, ArchivesWithCountOneAreAllRemovedBeforeTheRunAddsItsOwn)
{
    ProfileRecord& p = CurrentProfile();
    p.CreateSubFolder = false;
    p.DataProtectionZipData = true;
    p.DataProtectionGenerationsCount = 1;
    for (int back = 1; back <= 3; ++back)
        Write(base + u'/' + now.addDays(-back).toString(QStringLiteral("yyMMdd HHmmss")) + QStringLiteral(".zip"), "z");
    EXPECT_EQ(BackupGenerationenCheckOrdner(), -1);
    EXPECT_EQ(QDir(base).entryList(QDir::Files), QStringList{QStringLiteral("fremd.zip")});
}

// ---- numbered copies ----

struct CopyNumberCase {
    const char* what;
    QList<int> existing;
    int limit;
    const char* suffix;
    QList<int> after; // numbers present afterwards (before the new copy is written)
};

class NumberedCopies : public ZipRunFixture, public ::testing::WithParamInterface<CopyNumberCase> {};

TEST_P(NumberedCopies, TheNextNumberOrTheOldestDropped)
{
    const CopyNumberCase& c = GetParam();
    CurrentProfile().DataProtectionGenerationsCount = qint16(c.limit);
    const QString folder = dir.path() + QStringLiteral("/Kopien/");
    QDir().mkpath(folder);
    for (int n : c.existing)
        Write(folder + QStringLiteral("a.txt.%1").arg(n, 4, 10, QLatin1Char('0')), QByteArray::number(n));
    Write(folder + QStringLiteral("a.txt.12"), "zwei Ziffern zählen nicht");
    EXPECT_EQ(GetBackupDateiname(folder, QStringLiteral("a.txt")), QString::fromLatin1(c.suffix));
    QList<int> present;
    for (int n = 1; n <= 20; ++n)
        if (QFile::exists(folder + QStringLiteral("a.txt.%1").arg(n, 4, 10, QLatin1Char('0'))))
            present << n;
    EXPECT_EQ(present, c.after);
    if (c.existing.size() == 10 && c.limit == 10) { // copy 2 is now number 1
        EXPECT_EQ(Read(folder + QStringLiteral("a.txt.0001")), QByteArray("2"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, NumberedCopies,
    ::testing::Values(CopyNumberCase{"first", {}, 10, ".0001", {}},
                      CopyNumberCase{"next", {1, 2, 3}, 10, ".0004", {1, 2, 3}},
                      CopyNumberCase{"full", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, ".0010", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      CopyNumberCase{"single", {1}, 1, ".0001", {}},
                      CopyNumberCase{"lowered_limit",
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                     10,
                                     ".0010",
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
                      CopyNumberCase{"four_digits_count", {7}, 10, ".0008", {7}}),
    [](const ::testing::TestParamInfo<CopyNumberCase>& info) { return std::string(info.param.what); });

} // namespace
