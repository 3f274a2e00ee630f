// The copy run's pieces: counting a folder for the progress bar, the daily
// copy-log record, and the run context: its records and its end.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "core/RunHost.h"
#include "core/RunMode.h"
#include "engine/CopyLog.h"
#include "engine/FolderStats.h"
#include "engine/frmKV.h"
#include "settings/DateTimeFormats.h"

#include <QDir>
#include <QFile>

class FolderStatsTest : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        CurrentProfile().FilterNTFSjunctionPoints = true;
        root = tmp.path(QStringLiteral("root"));
        QDir().mkpath(root + QStringLiteral("/sub/deeper"));
        QDir().mkpath(root + QStringLiteral("/excluded"));
        TempTree::write(root + QStringLiteral("/f1"), QByteArray(10, 'a'));
        TempTree::write(root + QStringLiteral("/sub/f2"), QByteArray(20, 'b'));
        TempTree::write(root + QStringLiteral("/sub/deeper/f3"), QByteArray(30, 'c'));
        TempTree::write(root + QStringLiteral("/excluded/f4"), QByteArray(40, 'd'));
        QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/link"));
        // A link back to the top: followed, it would never end.
        QFile::link(root, root + QStringLiteral("/sub/deeper/up"));
    }
    QString root;
};

TEST_F(FolderStatsTest, CountsWhatThePairAndTheRulesLetItEnter)
{
    struct Case {
        const char* name;
        bool excludeSubfolders, filterLinks, ruleExcludes;
        qint32 files, folders;
        qint64 bytes;
    };
    const Case cases[] = {
        // sub, deeper, up, link, excluded; links counted but not entered.
        {"default", false, true, false, 4, 5, 100},
        {"sub-folders left out", true, true, false, 1, 3, 10},
        {"folder rule", false, true, true, 3, 5, 60},
        // Links entered: "link" adds sub again; "up" leads back into the tree
        // being counted and is not entered.
        {"links followed", false, false, false, 6, 7, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyState().PairExcludeSubfolders = c.excludeSubfolders;
        CurrentProfile().FilterNTFSjunctionPoints = c.filterLinks;
        CopyHooks().FolderExcluded = nullptr;
        if (c.ruleExcludes)
            CopyHooks().FolderExcluded = [](bool side, const QString& name, const QString&, quint32, int level) {
                EXPECT_TRUE(side);
                return name == QStringLiteral("excluded") && level == 1;
            };
        for (const QString& folder : {root, root + u'/'}) {
            const FolderCounts s = GetOrdnerStats(WalkStateOf(RunRecordsNow()), true, folder);
            EXPECT_EQ(s.Files, c.files);
            EXPECT_EQ(s.Folders, c.folders);
            EXPECT_EQ(s.Bytes, c.bytes);
        }
    }
}

TEST_F(FolderStatsTest, AStoppedRunCountsNothingMore)
{
    RunState() = RunStateStopProfile;
    const FolderCounts s = GetOrdnerStats(WalkStateOf(RunRecordsNow()), true, root);
    EXPECT_EQ(s.Files, 0);
    EXPECT_EQ(s.Folders, 0);
}

TEST_F(FolderStatsTest, AMinimisedHostShowsTheCountInItsCaption)
{
    RecordingRunHost host;
    host.Minimized = true;
    SetRunHostForm(&host);
    struct Case {
        int profiles, pairs;
        QString prefix;
    };
    for (const Case& c : {Case{2, 3, QStringLiteral("1/2  2/3  ")}, Case{1, 0, QString()}}) {
        CopyEngineState& s = CopyState();
        s.ProfileNo = 1;
        s.ProfileCount = c.profiles;
        s.PairIndex = 1;
        s.PairCount = c.pairs;
        Globals().NextRefreshTime = 0;
        host.Caption.clear();
        GetOrdnerStats(WalkStateOf(RunRecordsNow()), true, root);
        EXPECT_TRUE(host.Caption.startsWith(c.prefix)) << host.Caption.toStdString();
        EXPECT_TRUE(host.Caption.endsWith(QStringLiteral("...")));
        EXPECT_EQ(host.Caption.size(), c.prefix.size() + 4) << "one digit and \"...\"";
    }
    EXPECT_TRUE(host.VorgangInfo[10].startsWith(root)) << host.VorgangInfo[10].toStdString();
    SetRunHostForm(nullptr);
}

TEST(CopyLog, TheRecordNamesDayTimeProfileFoldersFileAndSize)
{
    const QString saved = TimeFormats().DateDisplayFormat;
    TimeFormats().DateDisplayFormat = QStringLiteral("dd/mm/yyyy");
    const QDateTime moment(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(CopyLogRecord(moment, QStringLiteral("Daily"), QStringLiteral("/data/Texts/letter.docx"),
                            QStringLiteral("/backup/Texts/letter.docx"), 512),
              QStringLiteral("07/03/2024; 14:05:09; Daily; /data/Texts; /backup/Texts; letter.docx; 512;"));
    // A file zipped into an archive names the archive's folder.
    EXPECT_EQ(CopyLogRecord(moment, QStringLiteral("P"), QStringLiteral("/a/b c/x y.txt"),
                            QStringLiteral("/z/archive.zip"), 1234567890123),
              QStringLiteral("07/03/2024; 14:05:09; P; /a/b c; /z; x y.txt; 1234567890123;"));
    TimeFormats().DateDisplayFormat = saved;
}

TEST_F(CopyFixture, TheCopyLogAppendsOneUtf16LineAFile)
{
    const QString log = tmp.path(QStringLiteral("VDL0001.tmp"));
    CurrentProfile().ProfileName = QStringLiteral("Täglich");
    CurrentProfile().TempLogs.DailyLogTemp = log;
    Log_DateiKopieren(QStringLiteral("/a/one.txt"), QStringLiteral("/b/one.txt"), 1);
    Log_DateiKopieren(QStringLiteral("/a/two.txt"), QStringLiteral("/b/two.txt"), 2);
    const QStringList lines = testing_support::FromUtf16Le(TempTree::read(log)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("; Täglich; /a; /b; one.txt; 1;"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("; two.txt; 2;")));
    EXPECT_EQ(lines[2], QString());
}

TEST(frmKV, LetsGoOfWhatTheRunHeldWhenItEnds)
{
    // The shutdown block a scheduler run takes ends with the context too:
    // tests/scheduler/SchedulerEventsTest.cpp follows it from the task's start.
    frmKV context;
    context.References = std::make_unique<ReferenceTable>();
    context.ReferenceList = std::make_unique<CStringCollection>();
    context.Form_QueryUnload();
    EXPECT_EQ(context.References, nullptr);
    EXPECT_EQ(context.ReferenceList, nullptr);
}

TEST(frmKV, TheRunsOwnRecordsAreTheOnesEveryPartOfTheRunReads)
{
    // What the starting window set up before the run is where the run
    // starts; what the run leaves stays for the windows after it. A run
    // made inside another (a fixture's context and a test's run) works on
    // the outer one's values and hands them back to it.
    CurrentRun().WindowBusy = 1;
    CopyState().PairCount = 3;
    CurrentRunStatistics().ProfileName = QStringLiteral("before");
    {
        frmKV outer;
        EXPECT_EQ(&CurrentRun(), &outer.Records.Run);
        EXPECT_EQ(&CopyState(), &outer.Records.Copy);
        EXPECT_EQ(&CurrentRunStatistics(), &outer.Records.Statistics);
        EXPECT_EQ(&outer.Walk.Run, &outer.Records.Run);
        EXPECT_EQ(outer.Records.Run.WindowBusy, 1);
        EXPECT_EQ(outer.Records.Copy.PairCount, 3);
        EXPECT_EQ(outer.Records.Statistics.ProfileName, QStringLiteral("before"));
        {
            frmKV inner;
            EXPECT_EQ(&CurrentRunStatistics(), &inner.Records.Statistics);
            EXPECT_EQ(inner.Records.Copy.PairCount, 3);
            CurrentRunStatistics().ProfileName = QStringLiteral("inner");
            CopyState().PairCount = 4;
        }
        EXPECT_EQ(&CurrentRunStatistics(), &outer.Records.Statistics);
        EXPECT_EQ(outer.Records.Statistics.ProfileName, QStringLiteral("inner"));
        EXPECT_EQ(outer.Records.Copy.PairCount, 4);
        outer.Records.Run.WindowBusy = 0;
    }
    EXPECT_EQ(CurrentRun().WindowBusy, 0);
    EXPECT_EQ(CopyState().PairCount, 4);
    EXPECT_EQ(CurrentRunStatistics().ProfileName, QStringLiteral("inner"));
    CurrentRun() = {};
    CopyState() = {};
    CurrentRunStatistics() = {};
}
