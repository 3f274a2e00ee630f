// Backup folder and ZIP names for a fixed moment (Friday 15 March 2024,
// 14:30:05, ISO week 11): templates and placeholders, free names next to
// existing backups, the data-protection folder and the ZIP result texts.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "copyrun/BackupNames.h"
#include "copyrun/RunContext.h"
#include "profiles/CurrentProfile.h"
#include "settings/DateTimeFormats.h"
#include "profiles/Placeholders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Month 03, minute 30 and second 05 all differ, so a month read as a minute shows at once:
// yy_mm_dd must give 24_03_15, and a mix-up would give 24_30_15.
const QDateTime kMoment(QDate(2024, 3, 15), QTime(14, 30, 5));
const QString kProfile = QStringLiteral("Daten");
// The code mm appears twice with two meanings: the month after yy and the minute after hh.
const QString kDefaultTemplate = QStringLiteral("%p% (yy_mm_dd hh_mm_ss)");

// Pins everything a built name depends on besides its arguments: the clock behind the
// placeholders, the week rules and one environment variable. All three are process-wide, so the
// destructor has to put them back or later tests would see them.
class BackupNames : public ::testing::Test {
protected:
    BackupNames()
    {
        // The lambda reads the member on each call, so a test moves time just by assigning to now.
        // The member is already initialised here, because default member initialisers run before
        // the constructor body.
        SetPlaceholderClock([this] { return now; });
        TimeFormatWeekRules() = WeekRules{2, 2}; // weeks from Monday, the first four-day week
        // The value is itself a format code, so a test can tell whether an inserted environment
        // value is formatted (2024) or copied as it stands (yyyy).
        qputenv("DORADER_TEST_FORMAT", "yyyy");
    }
    ~BackupNames() override
    {
        // The installed lambda holds this pointer, so it has to be replaced before the fixture is
        // gone.
        SetPlaceholderClock({});
        TimeFormatWeekRules() = WeekRules{};
        qunsetenv("DORADER_TEST_FORMAT");
    }

    // mkpath creates missing parents and also succeeds when the folder exists, so nested names
    // such as "target/Fotos 2024" work. A failing ASSERT leaves only this helper: the test is
    // marked failed but its body runs on.
    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(dir.path()).mkpath(name)); }
    // Creates an empty file. Unlike makeFolder it makes no parents, so the folder it goes into
    // must exist already.
    void makeFile(const QString& name)
    {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QDateTime now = kMoment;
    QTemporaryDir dir;
};

struct NameCase {
    const char* what;
    const char* nameTemplate;
    const char* sourceFolder;
    // A QString, unlike the other fields, because the weekday case puts its expected text together
    // at run time.
    QString expected;
};

TEST_F(BackupNames, TemplatesAndPlaceholdersForAFixedMoment)
{
    // The short weekday name depends on the system's language, so the expectation asks the same
    // locale instead of fixing a text. Qt counts days from Monday as 1, which makes Friday 5.
    const QString friday = QLocale::system().dayName(5, QLocale::ShortFormat);
    // Unquoted letters that are codes are replaced even inside words: in "Backup yyyy" the p
    // becomes the profile name, which gives "Backu" + "Daten" + " 2024". Quotes prevent that and
    // are dropped from the result. A source folder without a name, empty or "/", inserts nothing.
    const NameCase cases[] = {
        {"default template", "%p% (yy_mm_dd hh_mm_ss)", "", QStringLiteral("Daten (24_03_15 14_30_05)")},
        {"%P% in capitals", "%P% yyyy", "", QStringLiteral("Daten 2024")},
        {"mm after hh is the minute", "yy_mm_dd hh_mm_ss", "", QStringLiteral("24_03_15 14_30_05")},
        {"weekday and minutes", "yyyy-mm-dd - ddd hhmm", "", QStringLiteral("2024-03-15 - ") + friday + " 1430"},
        {"compact", "yyyymmdd_hhmm", "", QStringLiteral("20240315_1430")},
        {"quoted text keeps its p", "\"Backup\" yyyy", "", QStringLiteral("Backup 2024")},
        {"an unquoted p is the profile", "Backup yyyy", "", QStringLiteral("BackuDaten 2024")},
        {"week number of today", "%KW%_yyyy", "", QStringLiteral("11_2024")},
        {"source folder name", "%S% yyyy", "/data/Fotos", QStringLiteral("Fotos 2024")},
        {"source folder with separator", "%s% yyyy", "/data/Fotos/", QStringLiteral("Fotos 2024")},
        {"no source folder", "%S%yyyy", "", QStringLiteral("2024")},
        {"the root has no name", "%S%yyyy", "/", QStringLiteral("2024")},
        {"environment value acts as format", "%DORADER_TEST_FORMAT%-%p%", "", QStringLiteral("2024-Daten")},
        {"empty template", "", "", QString()},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(BuildSicherungsnamen(QString::fromUtf8(c.nameTemplate), kProfile, QString::fromUtf8(c.sourceFolder)),
                  c.expected)
            << c.what;
}

// Profile and source folder names are inserted literally, in contrast to environment values, whose
// text is formatted.
TEST_F(BackupNames, InsertedNamesNeverActAsFormatCodes)
{
    // Every letter of these names is a format code when unquoted.
    EXPECT_EQ(BuildSicherungsnamen(kDefaultTemplate, QStringLiteral("hms dd"), QString()), "hms dd (24_03_15 14_30_05)");
    // If the inserted folder name were formatted afterwards, the result would be "2024 03".
    EXPECT_EQ(BuildSicherungsnamen(QStringLiteral("%S%"), kProfile, QStringLiteral("/x/yyyy mm")), "yyyy mm");
}

TEST_F(BackupNames, AGivenMomentIsFormattedButTheWeekStaysToday)
{
    // The date codes follow the moment passed in, but %KW% asks the placeholder clock. The result
    // therefore starts with 11, the week of kMoment, and not with 53.
    const QDateTime newYear(QDate(2021, 1, 1), QTime(1, 2, 3)); // ISO week 53 of 2020
    EXPECT_EQ(BuildSicherungsnamen(QStringLiteral("%KW% yyyy-mm-dd hh:nn:ss"), kProfile, QString(), newYear),
              "11 2021-01-01 01:02:03");
}

// Round trip between building and recognising. IsSicherungsname is not told the moment, so it has
// to accept whatever date the template could have produced, plus an optional counter.
TEST_F(BackupNames, BuiltNamesAndFreedNamesMatchTheirTemplate)
{
    const QString source = QStringLiteral("/data/Fotos");
    // Together these cover inserted names, a weekday name, quoted text, the week number and codes
    // separated by dots.
    const QStringList templates = {kDefaultTemplate, QStringLiteral("yyyy-mm-dd - ddd hhmm"),
                                   QStringLiteral("%S% yyyymmdd_hhmm"), QStringLiteral("%KW% \"Backup\" yy.q.w.y")};
    for (const QString& t : templates) {
        // The extra moments reach the edges: the last second of 1999 with the two-digit year 99,
        // and a midnight in early January where month, day and time all need leading zeros.
        for (const QDateTime& m : {kMoment, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                   QDateTime(QDate(2030, 1, 2), QTime(0, 0, 0))}) {
            const QString name = BuildSicherungsnamen(t, kProfile, source, m);
            EXPECT_TRUE(IsSicherungsname(name, t, kProfile, source)) << t.toStdString() << " " << name.toStdString();
            EXPECT_TRUE(IsSicherungsname(name + " (2)", t, kProfile, source)) << t.toStdString();
            EXPECT_TRUE(IsSicherungsname(name + " (117)", t, kProfile, source)) << t.toStdString();
            // Only digits count as a counter in the brackets.
            EXPECT_FALSE(IsSicherungsname(name + " (x)", t, kProfile, source)) << t.toStdString();
            // Together with the next check this shows that the whole name has to match: extra text
            // is refused at the end as well as at the start.
            EXPECT_FALSE(IsSicherungsname(name + "x", t, kProfile, source)) << t.toStdString();
            EXPECT_FALSE(IsSicherungsname("old " + name, t, kProfile, source)) << t.toStdString();
        }
    }
    // Another profile's backups and hand-made folders are not generations.
    EXPECT_FALSE(IsSicherungsname("Fotos (24_03_15 14_30_05)", kDefaultTemplate, kProfile, source));
    // The code mm stands for two digits, so a month written as a plain 3 does not match.
    EXPECT_FALSE(IsSicherungsname("Daten (24_3_15 14_30_05)", kDefaultTemplate, kProfile, source));
    // The profile name alone lacks the date part that the template demands.
    EXPECT_FALSE(IsSicherungsname("Daten", kDefaultTemplate, kProfile, source));
}

TEST_F(BackupNames, AFreeNameIsUsedAsBuilt)
{
    EXPECT_EQ(FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path(), false), "Daten (24_03_15 14_30_05)");
    // A separator at the end of the folder and the ZIP flag make no difference while nothing is in
    // the way. The name comes back without ".zip" here too.
    EXPECT_EQ(FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path() + u'/', true),
              "Daten (24_03_15 14_30_05)");
}

TEST_F(BackupNames, ATakenNameIsNeverUsed)
{
    // A folder, a file and a folder named like the archive all block a name.
    makeFolder(QStringLiteral("Daten (24_03_15 14_30_05)"));
    // The counter starts at 2, because the name without a number counts as the first.
    EXPECT_EQ(FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path(), false),
              "Daten (24_03_15 14_30_05) (2)");
    makeFile(QStringLiteral("Daten (24_03_15 14_30_05) (2)"));
    makeFolder(QStringLiteral("Daten (24_03_15 14_30_05) (3)"));
    // The plain name is taken by a folder, (2) by a file and (3) by a folder, so the search goes
    // on to (4).
    EXPECT_EQ(FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path(), false),
              "Daten (24_03_15 14_30_05) (4)");

    // For an archive the names are tried with ".zip" added: the first is blocked by this file, the
    // second by the folder below. The result is (3), returned without the extension.
    makeFile(QStringLiteral("20240315_1430.zip"));
    makeFolder(QStringLiteral("20240315_1430 (2).zip"));
    const QString zip = FreeSicherungName(QStringLiteral("yyyymmdd_hhmm"), kProfile, QString(), dir.path(), true);
    EXPECT_EQ(zip, "20240315_1430 (3)");
    // A numbered name must still be recognised as a backup of its template, or it would not count
    // among the generations.
    EXPECT_TRUE(IsSicherungsname(zip, QStringLiteral("yyyymmdd_hhmm"), kProfile, QString()));
}

TEST_F(BackupNames, TwoBackupsInTheSameSecondGetDistinctNames)
{
    QStringList names;
    for (int run = 0; run < 3; ++run) {
        const QString name = FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path(), false);
        // A name is taken once something with that name exists, so the folder has to be made
        // before the next pass asks again.
        makeFolder(name); // the run creates its backup folder
        names << name;
    }
    EXPECT_EQ(names, (QStringList{"Daten (24_03_15 14_30_05)", "Daten (24_03_15 14_30_05) (2)",
                                  "Daten (24_03_15 14_30_05) (3)"}));
    // One second later the built name is new, so it comes back without a counter although three
    // backups exist.
    now = now.addSecs(1);
    EXPECT_EQ(FreeSicherungName(kDefaultTemplate, kProfile, QString(), dir.path(), false), "Daten (24_03_15 14_30_06)");
}

TEST_F(BackupNames, AFixedNameNamesOneSharedFolder)
{
    // Without date codes every run means the same folder (ZIP generations
    // inside it, for example), and an empty name means the target itself.
    makeFolder(QStringLiteral("Backup"));
    // The folder exists, yet no " (2)" is added: a name without date codes is exempt from the
    // search for a free one. The quotes are needed because the p in Backup would otherwise become
    // the profile name.
    EXPECT_EQ(FreeSicherungName(QStringLiteral("\"Backup\""), kProfile, QString(), dir.path(), false), "Backup");
    EXPECT_EQ(FreeSicherungName(QString(), kProfile, QString(), dir.path(), false), QString());
}

TEST_F(BackupNames, DataProtectionFolder)
{
    // The path grows in steps: the folder with its placeholders filled in, then the sub-folder if
    // the flag is set and its template is not blank, then the archive name plus ".zip" if there is
    // one. The folder text is no format: the p in "/backup/" stays, and a date there needs percent
    // signs as in %yyyy%. In the name templates, nn is the minute.
    struct Case {
        const char* what;
        const char* folder;
        bool createSubFolder;
        const char* subFolder;
        const char* zip;
        const char* expected;
    } cases[] = {
        {"dated sub-folder", "/backup/%P%/", true, "yymmdd_hhnnss", "", "/backup/Daten/240315_143005"},
        {"no separator at the end", "/backup/%p%", true, "yymmdd_hhnnss", "", "/backup/Daten/240315_143005"},
        {"flag off ignores the sub-folder", "/backup/%P%/", false, "yymmdd_hhnnss", "", "/backup/Daten"},
        {"blank sub-folder template", "/backup/%P%/", true, "   ", "", "/backup/Daten"},
        {"profile in the sub-folder", "/backup/", true, "%P%_yymmdd", "", "/backup/Daten_240315"},
        {"date placeholders in the folder", "/backup/%yyyy%/%P%", false, "", "", "/backup/2024/Daten"},
        {"archive in the sub-folder", "/backup/%P%/", true, "yymmdd_hhnnss", "yymmdd hhnnss",
         "/backup/Daten/240315_143005/240315 143005.zip"},
        {"archive without sub-folder", "/backup/%P%/", false, "yymmdd", "%P% yyyy", "/backup/Daten/Daten 2024.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildBackupordner(kProfile, QString::fromUtf8(c.folder), c.createSubFolder,
                                    QString::fromUtf8(c.subFolder), QString::fromUtf8(c.zip)),
                  QString::fromUtf8(c.expected))
            << c.what;
}

// Adds a run in progress to the fixed clock: a real target folder below the temporary one, a
// profile with two targets and a run context pointing at the second.
class RunFolders : public BackupNames {
protected:
    RunFolders()
    {
        target = dir.path() + QStringLiteral("/target");
        QDir().mkpath(target);
        ProfileRecord& p = CurrentProfile();
        // Starts from a default record, so that no field set elsewhere reaches these tests through
        // the shared profile.
        p = ProfileRecord();
        p.ProfileName = kProfile;
        p.BackupFolderName = QStringLiteral("%S% yyyy");
        p.ZipFileName = QStringLiteral("%P% yyyy");
        p.CreateBackupFolder = true;
        p.Targets.resize(2);
        // The first entry deliberately does not hold the run's folder. Code that looks up the
        // target for the run has to find the second entry and cannot simply take the first.
        p.Targets[0].Folder = QStringLiteral("/elsewhere");
        p.Targets[1].Folder = target;
        p.Targets[0].Check = p.Targets[1].Check = true;
        CurrentRun().CurrentSourceRoot = QStringLiteral("/data/Fotos/");
        CurrentRun().CurrentTargetRoot = target + u'/';
    }
    // The run context is global and would otherwise keep pointing into the deleted temporary
    // folder.
    ~RunFolders() override { CurrentRun() = RunContext(); }
    // Paths are relative to the temporary folder and not to the target, so names below the target
    // start with "target/".
    bool exists(const QString& relative) const { return QFileInfo::exists(dir.path() + u'/' + relative); }
    // The run's target folder below the pair's target, created empty.
    void runFolder(const QString& below)
    {
        // Creates every missing level, so a test can call this again after an earlier step removed
        // the folders.
        QDir().mkpath(target + u'/' + below);
        CurrentRun().CurrentTargetRoot = target + u'/' + below + u'/';
    }

    testing_support::GlobalStateScope state_;
    QString target;
};

TEST_F(RunFolders, TheRunsNamesAreFreeWhereTheBackupGoes)
{
    // The backup name uses the source folder (%S% is Fotos) and the archive name uses the profile
    // (%P% is Daten). Each is checked against its own kind of entry in the target.
    EXPECT_EQ(GetSicherungName(CurrentRun(), CurrentProfile()), "Fotos 2024");
    EXPECT_EQ(GetZipdateiName(CurrentRun(), CurrentProfile()), "Daten 2024");
    makeFolder(QStringLiteral("target/Fotos 2024"));
    makeFile(QStringLiteral("target/Daten 2024.zip"));
    EXPECT_EQ(GetSicherungName(CurrentRun(), CurrentProfile()), "Fotos 2024 (2)");
    EXPECT_EQ(GetZipdateiName(CurrentRun(), CurrentProfile()), "Daten 2024 (2)");

    // The source's own folder first: the backup folder is made inside it.
    CurrentProfile().CreateSourceFolderAtDest = true;
    makeFolder(QStringLiteral("target/Fotos/Fotos 2024"));
    makeFolder(QStringLiteral("target/Fotos/Fotos 2024 (2)"));
    // The third argument is the source's folder below the target. The search happens in
    // target/Fotos, where the plain name and (2) are taken, so (3) is free.
    EXPECT_EQ(GetSicherungName(CurrentRun(), CurrentProfile(), QStringLiteral("Fotos")), "Fotos 2024 (3)");
    CurrentProfile().CreateBackupFolderOrder = 1;
    // With order 1 the backup folder is the outer one, so the search is back in the target itself.
    // Only the plain name is taken there, which gives (2).
    EXPECT_EQ(GetSicherungName(CurrentRun(), CurrentProfile(), QStringLiteral("Fotos")), "Fotos 2024 (2)");
}

TEST_F(RunFolders, AnEmptyBackupFolderGoesUpToTheBase)
{
    // Order 1 puts the source's folder inside the backup folder, so both levels belong to the
    // backup and may go.
    CurrentProfile().CreateBackupFolderOrder = 1;
    runFolder(QStringLiteral("Fotos 2024/Fotos"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), target);
    // The base is included: Fotos, Fotos 2024 and then the target itself are removed, as each is
    // empty once its child is gone.
    EXPECT_FALSE(exists(QStringLiteral("target")));
    // The temporary folder is empty now as well but lies above the base, where the removal stops.
    EXPECT_TRUE(QFileInfo::exists(dir.path()));

    // The profile's target entry as the base, found by the run's folder.
    runFolder(QStringLiteral("Fotos 2024/Fotos"));
    // A sibling keeps the target from being empty, so this time the removal has to end below the
    // base.
    QDir().mkpath(target + QStringLiteral("/older backup"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), QString());
    EXPECT_FALSE(exists(QStringLiteral("target/Fotos 2024")));
    EXPECT_TRUE(exists(QStringLiteral("target/older backup")));

    // The run's own folder as the base: only the innermost folder goes.
    runFolder(QStringLiteral("Fotos 2024/Fotos"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), CurrentRun().CurrentTargetRoot);
    EXPECT_FALSE(exists(QStringLiteral("target/Fotos 2024/Fotos")));
    // This folder has just become empty but is above the given base, so it stays.
    EXPECT_TRUE(exists(QStringLiteral("target/Fotos 2024")));
}

TEST_F(RunFolders, ABackupFolderThatHoldsAnythingStays)
{
    CurrentProfile().CreateBackupFolderOrder = 1;
    runFolder(QStringLiteral("Fotos 2024/Fotos"));
    // One file in the innermost folder is enough to stop the removal at its first step, which also
    // keeps the levels above.
    makeFile(QStringLiteral("target/Fotos 2024/Fotos/a.jpg"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), target);
    EXPECT_TRUE(exists(QStringLiteral("target/Fotos 2024/Fotos/a.jpg")));

    // Source folder first: only the innermost level is the backup's.
    CurrentProfile().CreateBackupFolderOrder = 0;
    runFolder(QStringLiteral("Fotos/Fotos 2024"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), target);
    EXPECT_FALSE(exists(QStringLiteral("target/Fotos/Fotos 2024")));
    // Empty now too, but with order 0 the source's folder is outside the backup folder and does
    // not belong to it.
    EXPECT_TRUE(exists(QStringLiteral("target/Fotos")));

    // Without backup folders nothing is removed.
    CurrentProfile().CreateBackupFolder = false;
    runFolder(QStringLiteral("empty"));
    DeleteEmptyBackupFolder(CurrentRun(), CurrentProfile(), target);
    // The folder is empty and below the base, so only the switched-off CreateBackupFolder keeps
    // it.
    EXPECT_TRUE(exists(QStringLiteral("target/empty")));
}

// Stands in for the ZIP component. Its description repeats the code it was asked for, so the
// expected texts show that the right code was passed on.
class FakeZip : public ZipResultSource {
public:
    QString ZipFilename() const override { return QStringLiteral("/backup/Daten.zip"); }
    QString GetErrorDescription(long code, int) const override { return QStringLiteral("disk full #") + QString::number(code); }
};

TEST_F(BackupNames, ZipResultTextsAndTheZipLog)
{
    testing_support::InitProgramFolders();
    const QString log = Paths().ZipLogFile;
    // A log left from earlier would make the check that warnings write nothing fail.
    QFile::remove(log);
    const FakeZip zip;
    // The stop by the user is the one result here whose text names no archive.
    EXPECT_EQ(GetZipErrorText(zip, 518), "Der ZIP-Vorgang wurde vom Anwender gestoppt.");
    EXPECT_EQ(GetZipErrorText(zip, 526), "Beim ZIP-Vorgang der Datei '/backup/Daten.zip' wurden Warnungen gemeldet.");
    EXPECT_EQ(GetZipErrorText(zip, 527),
              "Beim ZIP-Vorgang der Datei '/backup/Daten.zip' wurden bestimmte Dateien ausgeschlossen.");
    EXPECT_FALSE(QFile::exists(log)); // warnings are not errors

    // A code outside the special ones is an error: the text joins the code and its description,
    // and the same pair goes to the log.
    EXPECT_EQ(GetZipErrorText(zip, 21),
              "Beim ZIP-Vorgang der Datei '/backup/Daten.zip' ist ein Fehler aufgetreten: 21 - disk full #21");
    const QString written = testing_support::FromUtf16Le(testing_support::ReadAll(log));
    // Only the end of the entry is compared, so whatever precedes "FEHLER" is left open. The log
    // is UTF-16 with Windows line ends.
    EXPECT_TRUE(written.endsWith("FEHLER: /backup/Daten.zip (21 - disk full #21)\r\n")) << written.toStdString();
}

} // namespace
