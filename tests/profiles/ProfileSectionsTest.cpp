// The folder, filter, action, chain, log and e-mail sections of a profile file: what
// absent keys default to, which stored forms a save rewrites, that list
// entries after a gap in the numbering are neither loaded nor lost, and which
// present values fail the load.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileActions.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileFolderPairs.h"
#include "profiles/ProfileLogMail.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileFilters.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "core/DateValue.h"
#include "settings/CryptUnicode.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Lines joined with CR LF; "{pw:text}" stands for the scrambled form of text.
QString ini(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    static const QRegularExpression pw(QStringLiteral("\\{pw:([^}]*)\\}"));
    for (QRegularExpressionMatch m = pw.match(text); m.hasMatch(); m = pw.match(text))
        text.replace(m.capturedStart(), m.capturedLength(), CryptUnicode(m.captured(1), true));
    return text;
}

// The lines of one section, its header included; empty when it is absent.
QString sectionOf(const QString& text, const QString& section)
{
    const QString header = u'[' + section + QStringLiteral("]\r\n");
    const qsizetype start = text.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype next = text.indexOf(QStringLiteral("\r\n["), start + header.size() - 2);
    return text.mid(start, next < 0 ? -1 : next + 2 - start);
}

const QStringList kSections{
    QStringLiteral("ConnectDrives"), QStringLiteral("DestFolder"),   QStringLiteral("Email"),
    QStringLiteral("ExtPrg"),        QStringLiteral("ExtRAS"),       QStringLiteral("ExtServices"),
    QStringLiteral("External"),      QStringLiteral("Filter"),       QStringLiteral("FolderOptions"),
    QStringLiteral("Log"),
    QStringLiteral("ProfileChain"),  QStringLiteral("SourceDestOptions"), QStringLiteral("SourceFolder"),
    QStringLiteral("VBScript")};

class ProfileSectionsTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
        Mode() = RunMode{};
        Mode().Start = StartMode::CommandLineRun;
        CurrentProfile() = ProfileRecord{};
    }
    void TearDown() override { SetProfileClock({}); }

    static QString write(const QString& name, const QString& text)
    {
        const QString path = Paths().ProfileFolder + name;
        WriteAll(path, Utf16Le(text));
        return path;
    }
    static QString fileText(const QString& path) { return FromUtf16Le(ReadAll(path)); }
    static std::string programLog() { return fileText(Paths().ProgramLogFile).toStdString(); }
    static std::string errorLog() { return fileText(Paths().ErrorLogFile).toStdString(); }

    // Loads the text through these sections only and saves them into the
    // same dictionary, as the editor does; gives the saved file's text.
    static QString sectionRoundTrip(const QString& text, ProfileRecord& p)
    {
        const QString in = write(QStringLiteral("in.v4p"), text);
        SettingsDictionary loaded;
        ProfileLoadDIC(in, loaded);
        ProfileLoadContext lctx;
        LoadFolderPairs(loaded, p, lctx);
        LoadFilterList(loaded, p, lctx);
        LoadActions(loaded, p, lctx);
        LoadProfileChain(loaded, p, lctx);
        LoadLogAndEmail(loaded, p, lctx);

        ProfileSaveContext sctx;
        SaveFolderPairs(p, loaded, sctx);
        SaveFilterList(p, loaded, sctx);
        SaveActions(p, loaded, sctx);
        SaveProfileChain(p, loaded, sctx);
        SaveLogAndEmail(p, loaded, sctx);
        const QString out = Paths().ProfileFolder + QStringLiteral("out.v4p");
        QString error;
        EXPECT_TRUE(ProfileSaveDIC(loaded, out, error)) << error.toStdString();
        return fileText(out);
    }
};

// What a profile without any of these sections is saved as.
const QString kDefaults = ini({
    "[ConnectDrives]",
    "CancelProfil=1",
    "CancelProfilType=0",
    "CryptAppParameterConnect0=",
    "CryptAppParameterConnect1=",
    "CryptAppParameterConnect2=",
    "CryptAppParameterConnect3=",
    "CryptAppParameterConnect4=",
    "CryptAppParameterDisconnect0=",
    "CryptAppParameterDisconnect1=",
    "CryptAppParameterDisconnect2=",
    "CryptAppPath0=",
    "CryptAppPath1=",
    "CryptAppPath2=",
    "WaitSeconds=2",
    "WaitSecondsBeforeDisconnect=2",
    "[Email]",
    "Emails=",
    "SendEmailWhen=0",
    "SendLoggedActions=0",
    "SendMail=0",
    "SendRule=0",
    "[ExtPrg]",
    "CancelPrgEndIfError=0",
    "CancelProfileIfError=1",
    "[ExtRAS]",
    "Activated=0",
    "Connection=0",
    "WaitSeconds=0",
    "[ExtServices]",
    "CancelProfile=0",
    "[External]",
    "Activated0=11111",
    "Activated1=11111",
    "Nr0=12345",
    "Nr1=12345",
    "[Filter]",
    "FilterUsage=0",
    "ShowFilteredFoldersAtCopyPreview=0",
    "[FolderOptions]",
    "CheckSourceDestFolder=0",
    "CheckSourceDestFolderAtProfileStart=0",
    "CheckSourceDestFolderAttemptInterval=500",
    "CheckSourceDestFolderAttempts=10",
    "CheckSourceDestFolderDest=1",
    "CheckSourceDestFolderNotAtCopyPreview=0",
    "CheckSourceDestFolderSource=1",
    "[Log]",
    "CopyLogToDest=0",
    "LogActionBackup=0",
    "LogActionCopy=0",
    "LogActionDelete=0",
    "LogActionFileConflict=0",
    "LogActionFiltered=0",
    "LogActionStructureConflict=0",
    "LogActions=0",
    "LogCopiedFilesDaily=0",
    "RemoveOldLogEntries=0",
    "RemoveOldLogEntriesDays=30",
    "UseWinTempFolder=0",
    "[ProfileChain]",
    "Active=0",
    "CL=0",
    "CopyPreview=0",
    "Dorader=0",
    "Profil=",
    "ProfilNichtStarten=0",
    "Scheduler=0",
    "[SourceDestOptions]",
    "11mode=0",
    "CreateSourceFolderAtDest=0",
    "CreateSourceFolderAtDestType=0",
    "CreateSourceFolderAtDestWithDrive=0",
    "[VBScript]",
    "CancelProfile=0",
});

// Every list with a gap in its numbering, keys the program does not know in
// list sections, and a password that is no scrambled text. All of it is saved
// back as it stands.
const QString kGaps = ini({
    "[ConnectDrives]",
    "CancelProfil=1",
    "CancelProfilType=0",
    "CryptAppParameterConnect0=",
    "CryptAppParameterConnect1=",
    "CryptAppParameterConnect2=",
    "CryptAppParameterConnect3=",
    "CryptAppParameterConnect4=",
    "CryptAppParameterDisconnect0=",
    "CryptAppParameterDisconnect1=",
    "CryptAppParameterDisconnect2=",
    "CryptAppPath0=",
    "CryptAppPath1=",
    "CryptAppPath2=",
    "D1=/mnt/a",
    "D1Active=-1",
    "D1Folder=//nas/a",
    "D1ID=",
    "D1PW=",
    "D1Type=0",
    "D1User=",
    "D1name=",
    "D3=/mnt/c",
    "D3Active=-1",
    "WaitSeconds=2",
    "WaitSecondsBeforeDisconnect=2",
    "[DestFolder]",
    "L0=",
    "P0=",
    "Z0=/backup",
    "Z0Check=-1",
    "Z2=/old-backup",
    "Z2Check=-1",
    "[ExtPrg]",
    "CancelPrgEndIfError=0",
    "CancelProfileIfError=1",
    "P1Activated=1",
    "P1ContinueProfilQuit=0",
    "P1ContinueProfilWaitTime=60",
    "P1File=/usr/bin/true",
    "P1Focus=0",
    "P1Operation=11111",
    "P1Parameter=",
    "P1StartType=0",
    "P3Activated=1",
    "P3File=/usr/bin/false",
    "[ExtServices]",
    "CancelProfile=0",
    "D2=cups",
    "D2Check=-1",
    "Note=kept",
    "[Filter]",
    "F1Notes=",
    "F1Param=1|0|0|0|0|0|0|0|0|0|0|0",
    "F1Text=*.tmp",
    "F2Notes=scratch",
    "F2Param=1|0|8|0|0|0|0|0|0|2|1|0",
    "F2Text=Cache",
    "F4Param=1|1|0|0|0|0|0|0|0|0|0|0",
    "F4Text=late.txt",
    "FilterUsage=1",
    "Mine=kept",
    "ShowFilteredFoldersAtCopyPreview=0",
    "[SourceFolder]",
    "L0=anna",
    "L1=",
    "P0=not hex",
    "P1=",
    "Q0=/home/anna",
    "Q0Check=-1",
    "Q0QUK=0",
    "Q1=/srv/data",
    "Q1Check=-1",
    "Q1QUK=0",
    "Q3=/",
    "Q3Check=-1",
    "Q3Mirror=1",
    "Q3QUK=0",
    "[VBScript]",
    "CancelProfile=0",
    "V2File=late.vbs",
    "V2Operation=x",
});

// Forms that other writers store and that a save rewrites; only the sections
// named here are compared.
const QString kOtherForms = ini({
    "[DestFolder]",
    "Z0=  /backup/x  ",
    "Z0Check=True",
    "[Email]",
    "Emails=x@example.org",
    "SendEmailWhen=3",
    "SendLoggedActions=1",
    "SendMail=0",
    "SendRule=2",
    "[ExtPrg]",
    "CancelPrgEndIfError=False",
    "P1Activated=-1",
    "P1File=/usr/bin/backup",
    "[ExtServices]",
    "D1=cups",
    "D1Check=1",
    "[SourceFolder]",
    "L0= anna ",
    "Q0=/data",
    "Q0Check=1",
    "Q0QUK=4",
    "Q1=/more",
    "Q1Check=0",
    "Q1QUK=3",
    "[VBScript]",
    "V1File=C:\\Scripts\\notify.vbs",
    "V2File=/home/anna/scripts/after.vbs",
});

const QString kOtherFormsSaved = ini({
    "[DestFolder]",
    "L0=",
    "P0=",
    "Z0=/backup/x",
    "Z0Check=-1",
    "[Email]",
    "Emails=x@example.org",
    "SendEmailWhen=3",
    "SendLoggedActions=1",
    "SendMail=0",
    "SendRule=2",
    "[ExtPrg]",
    "CancelPrgEndIfError=0",
    "CancelProfileIfError=1",
    "P1Activated=1",
    "P1ContinueProfilQuit=0",
    "P1ContinueProfilWaitTime=60",
    "P1File=/usr/bin/backup",
    "P1Focus=0",
    "P1Operation=11111",
    "P1Parameter=",
    "P1StartType=0",
    "[ExtServices]",
    "CancelProfile=0",
    "D1=cups",
    "D1Action=0",
    "D1Aname=cups",
    "D1CPW=",
    "D1Check=-1",
    "D1Comp=",
    "D1Cuser=",
    "D1StartType=0",
    "D1UseWith=11111",
    "[SourceFolder]",
    "L0=anna",
    "L1=",
    "P0=",
    "P1=",
    "Q0=/data",
    "Q0Check=-1",
    "Q0QUK=0",
    "Q1=/more",
    "Q1Check=0",
    "Q1QUK=3",
    "[VBScript]",
    "CancelProfile=0",
    "V1Activated=0",
    "V1File=notify.vbs",
    "V1Operation=11111",
    "V1StartType=0",
    "V1TimeoutSec=0",
    "V2Activated=0",
    "V2File=after.vbs",
    "V2Operation=11111",
    "V2StartType=0",
    "V2TimeoutSec=0",
});

struct SectionCase {
    const char* name;
    QString stored;
    QString saved;
    bool wholeFile; // false: only the sections that `saved` holds are compared
    std::function<void(const ProfileRecord&)> check;
};

TEST_F(ProfileSectionsTest, SectionsLoadAndSaveBack)
{
    const SectionCase cases[] = {
        {"absent sections take their defaults", QString(), kDefaults, true,
         [](const ProfileRecord& p) {
             EXPECT_TRUE(p.Sources.isEmpty());
             EXPECT_TRUE(p.Targets.isEmpty());
             EXPECT_TRUE(p.Drives.isEmpty());
             EXPECT_EQ(p.ExternalNr[1], QStringLiteral("12345"));
             EXPECT_EQ(p.RasConnection, QStringLiteral("0"));
             EXPECT_TRUE(p.CancelProfil);
             EXPECT_EQ(p.DrivesWaitSeconds, 2);
             EXPECT_TRUE(p.CancelProfileIfError);
             EXPECT_EQ(p.CheckSourceDestFolderAttempts, 10);
             EXPECT_EQ(p.RemoveOldLogEntriesDays, 30);
             EXPECT_TRUE(p.MailLogFile.isEmpty());
         }},
        {"the defaults saved read back as themselves", kDefaults, kDefaults, true, [](const ProfileRecord&) {}},
        {"entries after a gap are skipped but kept", kGaps, kGaps, false,
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.Sources.size(), 2);
             EXPECT_EQ(p.Sources[0].Folder, QStringLiteral("/home/anna"));
             EXPECT_EQ(p.Sources[1].Folder, QStringLiteral("/srv/data"));
             EXPECT_EQ(p.ActiveFolderCount(true), 2);
             EXPECT_EQ(p.Sources[0].Password, QStringLiteral("not hex")); // kept as stored
             EXPECT_EQ(p.Targets.size(), 1);
             ASSERT_EQ(p.Drives.size(), 1);
             EXPECT_EQ(p.Drives[0].Letter, QStringLiteral("/mnt/a"));
             EXPECT_EQ(p.Programs.size(), 1);
             EXPECT_TRUE(p.Services.isEmpty()); // its first entry is D2
             EXPECT_TRUE(p.Scripts.isEmpty());
             EXPECT_EQ(p.Filters.Count, 2);
             EXPECT_EQ(p.Filters.Text.value(2), QStringLiteral("Cache"));
         }},
        {"other writers' forms are rewritten", kOtherForms, kOtherFormsSaved, false,
         [](const ProfileRecord& p) {
             ASSERT_EQ(p.Sources.size(), 2);
             EXPECT_TRUE(p.Sources[0].Check);
             EXPECT_FALSE(p.Sources[1].Check);
             // QUK 4 sets neither flag, 3 both
             EXPECT_FALSE(p.Sources[0].NoSubfolders || p.Sources[0].NoRootFiles);
             EXPECT_TRUE(p.Sources[1].NoSubfolders && p.Sources[1].NoRootFiles);
             ASSERT_EQ(p.Targets.size(), 1);
             EXPECT_TRUE(p.Targets[0].Check);
             EXPECT_EQ(p.Targets[0].Folder, QStringLiteral("  /backup/x  ")); // trimmed only when saved
             EXPECT_EQ(p.Services.value(0).DisplayName, QStringLiteral("cups"));
             EXPECT_TRUE(p.Services.value(0).Active);
             EXPECT_TRUE(p.Programs.value(0).Active);
             EXPECT_EQ(p.Programs.value(0).WaitTime, 60);
             EXPECT_EQ(p.Scripts.value(0).File, QStringLiteral("notify.vbs"));
             // Without "SendMail" the other e-mail values are read and
             // saved back all the same, but the run gets no mail log.
             EXPECT_FALSE(p.SendMail);
             EXPECT_EQ(p.Emails, QStringLiteral("x@example.org"));
             EXPECT_EQ(p.SendRule, 2);
             EXPECT_EQ(p.SendEmailWhen, 3);
             EXPECT_TRUE(p.SendLoggedActions);
             EXPECT_TRUE(p.MailLogFile.isEmpty());
         }},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord p;
        const QString saved = sectionRoundTrip(c.stored, p);
        c.check(p);
        if (c.wholeFile) {
            EXPECT_EQ(saved, c.saved);
            continue;
        }
        for (const QString& section : kSections) {
            const QString expected = sectionOf(c.saved, section);
            if (!expected.isEmpty()) {
                EXPECT_EQ(sectionOf(saved, section), expected) << section.toStdString();
            }
        }
    }
}

TEST_F(ProfileSectionsTest, AVolumeListOfTwoLinesIsStoredOnOneLine)
{
    ProfileRecord p;
    const QString saved = sectionRoundTrip(ini({"[ConnectDrives]", "D1=/mnt/v", "D1ID=vol-a|vol-b", "D1Type=3"}), p);
    EXPECT_EQ(p.Drives.value(0).VolumeID, QStringLiteral("vol-a\r\nvol-b"));
    EXPECT_EQ(p.Drives.value(0).Type, DriveVeraCrypt);
    EXPECT_THAT(saved.toStdString(), HasSubstr("D1ID=vol-a|vol-b\r\n"));
}

TEST_F(ProfileSectionsTest, SkippedEntriesAreLoggedNeverRunAndSurviveTheEditor)
{
    const QString path = write(QStringLiteral("Gaps.v4p"), kGaps);
    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    EXPECT_THAT(programLog(), HasSubstr("Q3"));
    EXPECT_THAT(programLog(), HasSubstr("[SourceFolder]"));
    EXPECT_THAT(programLog(), HasSubstr("Z2"));
    EXPECT_THAT(programLog(), HasSubstr("D3"));
    EXPECT_THAT(programLog(), HasSubstr("P3File"));
    EXPECT_THAT(programLog(), HasSubstr("V2File"));
    EXPECT_THAT(programLog(), HasSubstr("F4Text"));
    EXPECT_THAT(programLog(), HasSubstr("[Filter]"));

    // The editor adds a source and a drive: the list now reaches the stored
    // gap, so the skipped entries move back and still follow a gap.
    ProfileRecord& p = CurrentProfile();
    SourceFolderEntry& added = p.Sources.emplace_back();
    added.Folder = QStringLiteral("/new");
    added.Check = true;
    const int row = p.Filters.AddRow();
    p.Filters.Text[row] = QStringLiteral("*.new");
    p.Filters.Activated[row] = true;
    ASSERT_TRUE(ProfilSpeichern(path, dic));

    const QString saved = fileText(path);
    const QString sources = sectionOf(saved, QStringLiteral("SourceFolder"));
    EXPECT_THAT(sources.toStdString(), HasSubstr("Q2=/new\r\n"));
    EXPECT_THAT(sources.toStdString(), HasSubstr("Q4=/\r\nQ4Check=-1\r\nQ4Mirror=1\r\nQ4QUK=0\r\n"));
    EXPECT_THAT(sources.toStdString(), Not(HasSubstr("Q3")));
    EXPECT_THAT(sources.toStdString(), HasSubstr("P0=not hex\r\n"));
    const std::string filters = sectionOf(saved, QStringLiteral("Filter")).toStdString();
    EXPECT_THAT(filters, HasSubstr("F3Notes=\r\nF3Param=1|0|0|0|0|0|0|0|0|0|0|0\r\nF3Text=*.new\r\n"));
    EXPECT_THAT(filters, HasSubstr("F5Param=1|1|0|0|0|0|0|0|0|0|0|0\r\nF5Text=late.txt\r\n"));
    EXPECT_THAT(filters, Not(HasSubstr("F4")));
    EXPECT_THAT(filters, HasSubstr("Mine=kept\r\n"));
    // The other lists did not grow: their keys stand where they stood.
    EXPECT_EQ(sectionOf(saved, QStringLiteral("ExtPrg")), sectionOf(kGaps, QStringLiteral("ExtPrg")));
    EXPECT_EQ(sectionOf(saved, QStringLiteral("ExtServices")), sectionOf(kGaps, QStringLiteral("ExtServices")));

    // Loaded again, the skipped source is still not part of the profile, and
    // a save without the dictionary keeps it too.
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().Sources.size(), 3);
    EXPECT_EQ(CurrentProfile().Filters.Count, 3);
    ASSERT_TRUE(ProfilSpeichern(path));
    EXPECT_EQ(fileText(path), saved);
}

TEST_F(ProfileSectionsTest, AShorterListKeepsTheSkippedEntriesWhereTheyWere)
{
    const QString path = write(QStringLiteral("Gaps.v4p"), kGaps);
    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    CurrentProfile().Sources.resize(1);     // the editor removed the second source
    CurrentProfile().Filters.Count = 1;     // and the second filter row
    ASSERT_TRUE(ProfilSpeichern(path, dic));
    const std::string sources = sectionOf(fileText(path), QStringLiteral("SourceFolder")).toStdString();
    EXPECT_THAT(sources, Not(HasSubstr("Q1")));
    EXPECT_THAT(sources, HasSubstr("Q3=/\r\n"));
    const std::string filters = sectionOf(fileText(path), QStringLiteral("Filter")).toStdString();
    EXPECT_THAT(filters, Not(HasSubstr("F2")));
    EXPECT_THAT(filters, HasSubstr("F4Text=late.txt\r\n"));
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().Sources.size(), 1);
    EXPECT_EQ(CurrentProfile().Filters.Count, 1);
}

struct FailCase {
    const char* lines;     // the profile's text, lines split by "\n"
    bool loads;
};

TEST_F(ProfileSectionsTest, PresentValuesThatDoNotConvertFailTheLoad)
{
    const FailCase cases[] = {
        {"[SourceFolder]\nQ0=/a\nQ0Check=yes", false},
        {"[SourceFolder]\nQ0=/a\nQ0Check=TRUE", true},
        {"[SourceFolder]\nQ0=/a\nQ0QUK=256", false},
        {"[SourceFolder]\nQ0=/a\nQ0QUK=", false},
        {"[SourceFolder]\nQ0=/a\nQ2=/c\nQ2QUK=garbage", true}, // after the gap: never read
        {"[DestFolder]\nZ0=/b\nZ0Check=", false},
        {"[FolderOptions]\nCheckSourceDestFolderAttempts=40000", false},
        {"[FolderOptions]\nCheckSourceDestFolderAttemptInterval=", false},
        {"[SourceDestOptions]\n11mode=2", true},
        {"[SourceDestOptions]\n11mode=-1", false},
        {"[ConnectDrives]\nD1=/m\nD1Type=-1", false},
        {"[ConnectDrives]\nD1=/m\nD1Active=maybe", false},
        {"[ConnectDrives]\nWaitSeconds=2,5", false},
        {"[ExtRAS]\nWaitSeconds=3000000000", false},
        {"[ExtPrg]\nP1File=/x\nP1ContinueProfilWaitTime=abc", false},
        {"[ExtPrg]\nP1File=/x\nP1Focus=-2147483648", true},
        {"[ExtServices]\nD1=s\nD1StartType=", false},
        {"[VBScript]\nV1File=a.vbs\nV1TimeoutSec=1e3", false},
        {"[Email]\nSendMail=1\nSendRule=256", false},
        {"[Email]\nSendMail=0\nSendRule=256", false}, // read without "SendMail" as well
        {"[Log]\nRemoveOldLogEntriesDays=thirty", false},
        {"[ProfileChain]\nActive=2a", false},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.lines);
        QFile::remove(Paths().ErrorLogFile);
        const QString text = QString::fromUtf8(c.lines).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QString path = write(QStringLiteral("Value.v4p"), text);
        EXPECT_EQ(ProfilLaden(path), c.loads) << errorLog();
        if (!c.loads) {
            EXPECT_THAT(errorLog(), HasSubstr("beim Laden des Profils 'Value' aufgetreten!"));
        }
        EXPECT_EQ(fileText(path), text); // a load never writes
    }
}

TEST_F(ProfileSectionsTest, AMailingProfileGetsAMailLogNamedByTheSecondItWasLoaded)
{
    const QString path = write(QStringLiteral("Mail.v4p"), ini({"[Email]", "SendMail=1", "Emails=a@example.org"}));
    QDateTime now(QDate(2026, 3, 14), QTime(9, 26, 53, 100));
    SetProfileClock([&] { return now; });

    ASSERT_TRUE(ProfilLaden(path));
    const QString first = CurrentProfile().MailLogFile;
    EXPECT_EQ(first, Paths().TempFolder + u'P' + DateValueToE10Text(ToDateValue(QDateTime(now.date(), QTime(9, 26, 53))))
                         + QStringLiteral(".txt"));
    EXPECT_THAT(first.toStdString(), ::testing::MatchesRegex(".*/P[0-9]{15}\\.txt"));
    EXPECT_EQ(CurrentProfile().Emails, QStringLiteral("a@example.org"));

    now = now.addMSecs(800); // the same second
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().MailLogFile, first);

    now = now.addSecs(1);
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_NE(CurrentProfile().MailLogFile, first);
}

} // namespace
