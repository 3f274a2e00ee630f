// Profile chains: when the next profile is followed for each kind of start,
// that it is found by its real path whatever the letter case of the stored
// reference, that a chain switched off stays silent, that a chain leading
// back into the run stops, and how [ProfileChain] is read.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// recordReport is a free function without access to the fixture, so the reports are collected here
// and SetUp empties the list.
QStringList g_reports;
void recordReport(const QString& report, const AppError&) { g_reports << report; }

// Every test starts with First.v4p and Work/Daily.v4p on disk and with First as the current
// profile, chained to Daily for starts by hand. A test then changes just the part it is about.
class ProfileChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // File names are appended to root directly, so it has to end with a separator.
        root = Paths().ProfileFolder;
        // Links and look-alike folders left by another test would change how a reference is
        // matched.
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("Work"));
        QFile::remove(Paths().ProgramLogFile);
        g_reports.clear();
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;

        first = profile(QStringLiteral("First.v4p"));
        daily = profile(QStringLiteral("Work/Daily.v4p"));
        ProfileRecord& p = CurrentProfile();
        // Reset first, or start flags set by an earlier test would remain next to the ones set
        // below.
        p = ProfileRecord{};
        p.ProfileFolder = root;
        p.ProfileName = QStringLiteral("First");
        // A stored reference begins at the profile folder, uses backslashes and has no extension:
        // this one leads to Work/Daily.v4p below root.
        p.ChainProfile = QStringLiteral("\\Work\\Daily");
        p.ChainActive = true;
        p.ChainOnManualRun = true;
    }
    QString profile(const QString& relative) const
    {
        const QString path = root + relative;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=2\r\n")));
        return path;
    }
    static std::string programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)).toStdString(); }

    // Errors reported during a test reach g_reports through this function.
    testing_support::GlobalStateScope state_{recordReport};
    QString root, first, daily;
};

struct StartCase {
    const char* name;
    StartMode start;
    bool isPreview;
    bool noChainSwitch; // "-np" on the command line
    bool manual, scheduler, commandLine, preview; // the chain's start flags
    bool follows;
};

TEST_F(ProfileChainTest, TheKindOfStartDecidesWhetherTheChainIsFollowed)
{
    // Each kind of start looks at its own flag. A preview by hand needs the preview flag and
    // ignores the hand flag, whereas a scheduler task follows its scheduler flag even while it
    // builds a preview. The -np switch overrules the command line flag.
    const StartCase cases[] = {
        {"run by hand, hand flag", StartMode::MainWindow, false, false, true, false, false, false, true},
        {"run by hand, scheduler flag only", StartMode::MainWindow, false, false, false, true, false, false, false},
        {"preview by hand, hand flag only", StartMode::MainWindow, true, false, true, false, false, false, false},
        {"preview, preview flag", StartMode::MainWindow, true, false, false, false, false, true, true},
        {"preview flag on a copy run", StartMode::MainWindow, false, false, false, false, false, true, false},
        {"scheduler task", StartMode::Scheduler, false, false, false, true, false, false, true},
        {"scheduler task building a preview", StartMode::Scheduler, true, false, false, true, false, false, true},
        {"command line", StartMode::CommandLineRun, false, false, false, false, true, false, true},
        {"command line with -np", StartMode::CommandLineRun, false, true, false, false, true, false, false},
        {"command line, hand flag only", StartMode::CommandLineRun, false, false, true, false, false, false, false},
        {"no flag at all", StartMode::MainWindow, false, false, false, false, false, false, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mode().Start = c.start;
        Mode().CmdLineNoProfileChain = c.noChainSwitch;
        // All four flags are set for every row, so nothing carries over from the row before.
        ProfileRecord& p = CurrentProfile();
        p.ChainOnManualRun = c.manual;
        p.ChainOnScheduler = c.scheduler;
        p.ChainOnCommandLine = c.commandLine;
        p.ChainOnCopyPreview = c.preview;
        EXPECT_EQ(GetNextProfilVerkettung(c.isPreview), c.follows ? daily : QString());
    }
    // Not following a chain because of the kind of start is no error, so no row may have logged
    // anything.
    EXPECT_THAT(programLog(), IsEmpty());
}

TEST_F(ProfileChainTest, AMissingSuccessorIsReportedOnlyWhenTheChainIsOn)
{
    QFile::remove(daily);
    CurrentProfile().ChainActive = false;
    EXPECT_EQ(GetNextProfilVerkettung(false), QString());
    EXPECT_THAT(programLog(), IsEmpty());

    // An empty reference counts as no chain at all, even with the chain switched on, and not as a
    // missing profile.
    CurrentProfile().ChainProfile.clear();
    CurrentProfile().ChainActive = true;
    EXPECT_EQ(GetNextProfilVerkettung(false), QString());
    EXPECT_THAT(programLog(), IsEmpty());

    CurrentProfile().ChainProfile = QStringLiteral("\\Work\\Daily");
    EXPECT_EQ(GetNextProfilVerkettung(false), QString());
    // The message names the converted path, with forward slashes and the extension, and not the
    // reference as stored.
    EXPECT_THAT(programLog(), HasSubstr("Das Profil '" + (root + QStringLiteral("Work/Daily.v4p")).toStdString()
                                        + "' konnte nicht gefunden werden."));
    EXPECT_THAT(programLog(), HasSubstr("Profil-Verkettung von Profil 'First'"));
}

TEST_F(ProfileChainTest, TheSuccessorIsFoundByItsRealPath)
{
    struct Case {
        const char* reference;
        QString expected;
    };
    const QString lower = profile(QStringLiteral("Work/lower.v4p"));
    profile(QStringLiteral("Twins/a.v4p"));
    // Needs a file system that tells letter case apart; otherwise this would write a.v4p a second
    // time.
    profile(QStringLiteral("Twins/A.v4p"));
    profile(QStringLiteral("Other.v4p"));
    // Other.v4p does exist, so the empty result for \Work\..\Other shows that the step upwards is
    // refused and not that the file is missing.
    const Case cases[] = {
        {"\\Work\\Daily", daily},
        {"\\work\\daily", daily}, // as the reference fix-ups store it
        {"\\WORK\\DAILY", daily},
        {"/Work/Daily", daily},
        {"\\Work\\LOWER", lower},
        {"\\Twins\\a", root + QStringLiteral("Twins/a.v4p")}, // the exact name wins
        {"\\Work\\Nightly", QString()},
        {"\\Work\\..\\Other", QString()},
        {"\\..\\profile\\Other", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        CurrentProfile().ChainProfile = QString::fromUtf8(c.reference);
        EXPECT_EQ(GetNextProfilVerkettung(false), c.expected);
    }
    // Two names that differ only in case leave a reference in a third case unresolved.
    EXPECT_EQ(ResolveChainReference(root, QStringLiteral("\\twins\\A")), root + QStringLiteral("Twins/A.v4p"));
    // Up to here "twins" could only mean Twins. Now TWINS fits two folders equally well and
    // neither exactly, so nothing is chosen, although the new folder is empty.
    QDir().mkpath(root + QStringLiteral("twins"));
    EXPECT_EQ(ResolveChainReference(root, QStringLiteral("\\TWINS\\a")), QString());
}

TEST_F(ProfileChainTest, AChainBackIntoTheRunStops)
{
    // Daily chains back to First, which started the run.
    CurrentProfile().ProfileFolder = root + QStringLiteral("Work/");
    CurrentProfile().ProfileName = QStringLiteral("Daily");
    CurrentProfile().ChainProfile = QStringLiteral("\\first");
    EXPECT_EQ(GetNextProfilVerkettung(false), first);
    // The second argument lists the profiles the run has already started. The stored \first still
    // matches that entry because the comparison is made after the reference has been resolved to
    // First.v4p.
    EXPECT_EQ(GetNextProfilVerkettung(false, {first}), QString());
    EXPECT_THAT(programLog(), HasSubstr("Die Profil-Verkettung von Profil 'Daily'"));

    // A profile chained to itself, also through a link to its file.
    QFile::remove(Paths().ProgramLogFile);
    // Folder and name set above make Daily the current profile, so this is caught without any list
    // of started profiles.
    CurrentProfile().ChainProfile = QStringLiteral("\\Work\\Daily");
    EXPECT_EQ(GetNextProfilVerkettung(false), QString());
    // The link differs in name and folder, so comparing the path texts would not reveal that both
    // are one file.
    ASSERT_TRUE(QFile::link(daily, root + QStringLiteral("Alias.v4p")));
    CurrentProfile().ChainProfile = QStringLiteral("\\Alias");
    EXPECT_EQ(GetNextProfilVerkettung(false), QString());
    EXPECT_THAT(programLog(), HasSubstr("bereits gestartet"));
    // The log was removed before the two self-references, so this covers both: neither may be
    // reported as a missing profile.
    EXPECT_THAT(programLog(), Not(HasSubstr("nicht gefunden")));
}

TEST_F(ProfileChainTest, TheChainSectionIsReadFromTheProfileFile)
{
    const QString path = root + QStringLiteral("Chained.v4p");
    WriteAll(path, Utf16Le(QStringLiteral("[ProfileChain]\r\nProfil=\\Work\\Daily\r\nActive=1\r\nScheduler=1\r\n"
                                          "CopyPreview=1\r\n")));
    CurrentProfile() = ProfileRecord{};
    LoadProfilVerkettung(path);
    // A reference to the global record, so the checks after the second load see the new values
    // through the same name.
    const ProfileRecord& p = CurrentProfile();
    EXPECT_EQ(p.ChainProfile, QStringLiteral("\\Work\\Daily"));
    EXPECT_TRUE(p.ChainActive && p.ChainOnScheduler && p.ChainOnCopyPreview);
    // Keys that are absent from the section read as false.
    EXPECT_FALSE(p.ChainOnManualRun || p.ChainOnCommandLine || p.ChainOnlyIfNotCancelled);
    EXPECT_THAT(g_reports, IsEmpty());

    // A value that is no byte is reported; what was read before it stays.
    WriteAll(path, Utf16Le(QStringLiteral("[ProfileChain]\r\nProfil=\\x\r\nProfilNichtStarten=1\r\nActive=on\r\n")));
    CurrentProfile() = ProfileRecord{};
    LoadProfilVerkettung(path);
    EXPECT_EQ(p.ChainProfile, QStringLiteral("\\x"));
    EXPECT_TRUE(p.ChainOnlyIfNotCancelled);
    // The conversion of "on" failed, so the flag keeps the false of the fresh record, while the
    // two values above were taken over.
    EXPECT_FALSE(p.ChainActive);
    ASSERT_EQ(g_reports.size(), 1);
    EXPECT_THAT(g_reports.first().toStdString(), HasSubstr("LoadProfilVerkettung"));
}

} // namespace
