/*
 * Checks how task files are loaded, saved and updated, and how the task list follows them, using
 * real files in a temporary folder. The fixture writes raw UTF-16LE text, loads it with a fixed
 * moment and collects what the loader logs, so a test can compare cells, log entries and file
 * bytes. The tests go from single files over change detection and two writing processes to the
 * whole list, and end with the text helpers. The log hook is shared by the process, so it is set
 * before and released after each test.
 */
#include "scheduler/TaskFile.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskTexts.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// A day number with the time as its fraction, so .5 is noon. A fixed value makes defaults that
// depend on the moment of loading predictable.
constexpr double kNow = 46000.5; // the moment of loading

struct Logged {
    QString Task, Key, Value;
};

class TaskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The hook holds a pointer to this fixture and fills log, so tests can count the entries
        // as well as read them.
        TaskFileLog() = [this](const QString& t, const QString& k, const QString& v) { log.append({t, k, v}); };
    }
    // The fixture is destroyed after the test; a hook left in place would then write into a dead
    // object.
    void TearDown() override { TaskFileLog() = nullptr; }
    QString path(const QString& name = QStringLiteral("1.v4t")) const { return dir.filePath(name); }
    // Writes the text as given, without touching line ends. Callers spell out CRLF themselves, and
    // the test of a file with bare LF depends on that.
    void write(const QString& text, const QString& name = QStringLiteral("1.v4t"))
    {
        WriteAll(path(name), Utf16Le(text));
    }
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns a row. After a failed load the tests go on with the row as it is.
    TaskRow load(const QString& name = QStringLiteral("1.v4t"))
    {
        TaskRow row;
        EXPECT_EQ(TaskFile::Load(path(name), row, kNow), TaskFile::LoadResult::Loaded);
        return row;
    }

    QTemporaryDir dir;
    QList<Logged> log;
};

// Every key the scheduler reads, sorted as the store writes them.
const char* const kEveryKey =
    "[Email]\r\nAttachmentFiles=a.txt|b.txt\r\nDontUseOptionEmails=1\r\nEmailAddresses=a@b.c,d@e.f\r\n"
    "EmailSendLogType=2\r\nEmailSendRule=3\r\nSendAttachment=1\r\nSendEmailPerProfile=1\r\nSendEmails=1\r\n"
    "SendProfileActions=1\r\n"
    "[ExclusionPeriod]\r\nActivated=1\r\nStopTask=1\r\nTimeEnd=376020708333333\r\nTimeStart=376020333333333\r\n"
    "Type=1\r\nWeekDays=1111100\r\n"
    "[Monitoring]\r\nChangeCount=9\r\nFlags=17\r\nFolder=/data/in\r\nFolder2=%TEMP%/two\r\n"
    "IntervalCheckFolder=255190013888889\r\nMonitorSubfolders=0\r\nTaskRunPauseMonitor=0\r\n"
    "[Profiles]\r\nA0=1\r\nA1=0\r\nP0=First\r\nP1=Sub\\Second\r\n"
    "[Task]\r\nActivated=1\r\nConfirmTaskstart=1\r\nConfirmTaskstartWaittime=0\r\nCutLogFile=1\r\n"
    "CutLogFileDays=14\r\nDelayProfilStart=1\r\nDisableProfileChain=1\r\nEndTime=255190750000000\r\n"
    "Intervall=255190020833333\r\nLWV=/mnt/share\r\nLastCheck=460004166666667\r\nLastCheckSoll=1\r\n"
    "LastRunTime=0:01:02\r\nMode=4\r\nMonthDays=10000000000000100000000000000001\r\n"
    "MonthWeekdays=00001000000000000000000000000000000\r\nMonths=101010101010\r\nName=Nightly\r\n"
    "NoFileConflictDialog=1\r\nRunTaskIfLastStartOlderThan=1\r\nRunTaskIfLastStartOlderThanDays=3\r\n"
    "ScreenSaverCancelTask=1\r\nShowInfoAfterTask=1\r\nShowTaskState=1\r\nStartDate=459990000000000\r\n"
    "StartTime=459993333333333\r\nStartUpExitWindowsType=3\r\nStartUpWindowsStartLastStartDate=45999\r\n"
    "StartUpWindowsStartOncePerDay=0\r\nTaskEndAction=1\r\nTaskEndActionForce=1\r\nTaskEndActionType=5\r\n"
    "TaskEndChangeSchedulerWindowState=1\r\nTaskEndChangeSchedulerWindowStateType=2\r\n"
    "TaskEndShowPopupInfo=1\r\nTaskErrorShowPopupInfo=1\r\nTaskStartChangeSchedulerWindowState=1\r\n"
    "TaskStartChangeSchedulerWindowStateType=1\r\nTaskStartFolderExist=1\r\nTaskStartFolderExistPath=/must\r\n"
    "TaskStartShowPopupInfo=1\r\nTolerance=255190006944444\r\nWT=1111100\r\nWaittimeProfilstart=5\r\n"
    "Weeks=10101010101010101010101010101010101010101010101010101\r\n"
    "[Unknown]\r\nKept=yes\r\n";

TEST_F(TaskFileTest, AFileWithEveryKeyLoadsEachCellAndSavesBackByteForByte)
{
    write(QString::fromUtf8(kEveryKey));
    const QByteArray before = ReadAll(path());
    const TaskRow row = load();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(row.dateiname, QStringLiteral("1.v4t"));
    EXPECT_EQ(row.taskname, QStringLiteral("Nightly"));
    EXPECT_TRUE(row.Checked);
    EXPECT_EQ(row.StartMode, 4);
    // 459993333333333 is day 45999.3333333333; the cell keeps the fraction, a third of a day or
    // 08:00.
    EXPECT_NEAR(row.StartTime, 1.0 / 3, 1e-9);          // only the time of day
    // 255190006944444 is 0.0006944444 of a day after day 25519, which is 60 seconds. It stays
    // below the interval of three minutes, so the rule for mode 4 does not lower it.
    EXPECT_NEAR(row.Toleranz, 60.0 / 86400, 1e-9);
    // The mask has ones at places 1, 15 and 32. Days 1 and 15 become the pairs "1,0" and "15,0",
    // and the last place becomes "6,6".
    EXPECT_EQ(row.MonthDays, QStringLiteral("1,0,15,0,6,6"));
    // The mask holds five places for each weekday, beginning with Monday. The one at place 5 is
    // the fifth week of Monday, written as week first and weekday second.
    EXPECT_EQ(row.MonthWeekdays, QStringLiteral("5,1"));
    EXPECT_EQ(row.TaskSofortStartenTage, 3);
    EXPECT_EQ(row.CutLogFileDays, 14);
    EXPECT_EQ(row.WinBeendenTyp, 5);
    EXPECT_EQ(row.EmailEmpfaenger, QStringLiteral("a@b.c,d@e.f"));
    EXPECT_EQ(row.UberwachungFlags, 17);
    EXPECT_EQ(row.AusschlussZeitWT, QStringLiteral("1111100"));
    ASSERT_EQ(row.Profiles.size(), 2);
    EXPECT_EQ(row.Profiles[1].Name, QStringLiteral("Sub\\Second"));
    EXPECT_FALSE(row.Profiles[1].Active);
    EXPECT_EQ(row.ProtokollDateiname, QStringLiteral("1.txt"));
    // Cells are found by name whatever the case: TASKNAME gives the same value as the member
    // taskname.
    EXPECT_EQ(row.Cell(QStringLiteral("TASKNAME")).toString(), QStringLiteral("Nightly"));

    // Saved into a new file, the row loads back the same.
    QString error;
    ASSERT_TRUE(TaskFile::Save(row, path(QStringLiteral("2.v4t")), &error)) << error.toStdString();
    const TaskRow again = load(QStringLiteral("2.v4t"));
    // Compares through the cell names, so text, numbers and times can share one loop. The list
    // mixes plain values with those that change form between file and row, such as the masks and
    // the times.
    for (const char* cell : {"taskname", "StartMode", "StartTime", "Toleranz", "Intervall", "EndTime", "LastCheck",
                             "wt", "weeks", "monate", "MonthDays", "MonthWeekdays", "TaskSofortStartenTage",
                             "CutLogFileDays", "AusschlussZeit1", "AusschlussZeit2", "UberwachungNextVersuch",
                             "EmailEmpfänger", "WinBeendenTyp"})
    {
        const QVariant a = again.Cell(QString::fromUtf8(cell)), b = row.Cell(QString::fromUtf8(cell));
        // Times pass through a text with ten decimals and cannot be expected to match to the last
        // bit. The tolerance of 1e-9 day is less than a tenth of a millisecond.
        if (b.typeId() == QMetaType::Double) // the same second
            EXPECT_NEAR(a.toDouble(), b.toDouble(), 1e-9) << cell;
        else
            EXPECT_EQ(a, b) << cell;
    }
    ASSERT_EQ(again.Profiles.size(), 2);
    EXPECT_EQ(again.Profiles[1].Name, row.Profiles[1].Name);
    // Saved over itself, nothing changes, the unknown key included.
    ASSERT_TRUE(TaskFile::Save(row, path(), &error));
    // The row no longer holds the day part of StartTime, yet the file keeps 459993333333333. A
    // save must therefore leave the text of an unchanged value alone instead of building it anew.
    EXPECT_EQ(ReadAll(path()), before);
}

TEST_F(TaskFileTest, OnlyANameLoadsEveryDefault)
{
    // The name is the only key, so every other cell checked below shows the default of its missing
    // key, and a missing key must not be logged as a bad one.
    write(QStringLiteral("[Task]\r\nName=Bare\r\n"));
    const TaskRow row = load();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.StartMode, 0);
    // Without a StartDate the task takes the moment of loading, and StartTime takes the time of
    // day of the same moment: 46000.5 gives 0.5.
    EXPECT_DOUBLE_EQ(row.StartDate, kNow);
    EXPECT_DOUBLE_EQ(row.StartTime, 0.5);
    EXPECT_EQ(row.EndTime, 0);
    EXPECT_NEAR(row.Intervall, 1.0 / 24, 1e-9);
    EXPECT_NEAR(row.Toleranz, 1.0 / 24, 1e-9);
    EXPECT_EQ(row.wt, QStringLiteral("1111111"));
    EXPECT_EQ(row.weeks, QString(53, u'1'));
    EXPECT_EQ(row.monate, QString(12, u'0'));
    // The file's mask of days is turned into a list of pairs on loading; with no day chosen the
    // list is empty, not a row of zeros.
    EXPECT_TRUE(row.MonthDays.isEmpty());
    EXPECT_TRUE(row.MonthWeekdays.isEmpty());
    EXPECT_EQ(row.LastCheck, 0);
    EXPECT_EQ(row.TaskZeiteinstellungenGeaendert, 0);
    EXPECT_EQ(row.TaskSofortStartenTage, 0);
    EXPECT_EQ(row.WindowsStartOnlyOnce, 1);
    EXPECT_EQ(row.WindowsStartLastStartDate, QStringLiteral("0"));
    EXPECT_EQ(row.ConfirmTaskstartWaittime, 30);
    EXPECT_EQ(row.CutLogFileDays, 0);
    EXPECT_EQ(row.UberwachungUnterordner, 1);
    EXPECT_EQ(row.UberwachungKVbeenden, 1);
    EXPECT_EQ(row.UberwachungCountMax, 5);
    EXPECT_NEAR(row.UberwachungNextVersuch * 86400, 60, 1e-4);
    EXPECT_EQ(row.AusschlusszeitAktiv, 0);
    EXPECT_EQ(row.AusschlussZeit1, 0);
    EXPECT_EQ(row.AusschlussZeitWT, QStringLiteral("1111111"));
    EXPECT_TRUE(row.Profiles.isEmpty());
    EXPECT_EQ(row.EmailVersendenRule, 0);
}

TEST_F(TaskFileTest, LoadRulesOfTheModes)
{
    // Each case names the lines below [Task] and the cells after the load. In the first, the
    // interval of 0.00001 day is raised to 0.00006, then the tolerance of an hour is cut to
    // 0.00001 below that, 0.00005. The order matters, as the limit of the tolerance comes from the
    // raised interval. The last two show that only mode 3, not mode 2, replaces an empty month
    // mask by the first month.
    struct Case {
        const char* Text;
        double Interval, Tolerance;
        const char* Months;
    } const cases[] = {
        // mode 4: interval at least 0.00006 day, tolerance below the interval
        {"Mode=4\r\nIntervall=255190000100000\r\nTolerance=255190416666667", 0.00006, 0.00005, "000000000000"},
        {"Mode=4\r\nIntervall=255190416666667\r\nTolerance=255190416666667", 1.0 / 24, 1.0 / 24 - 0.00001,
         "000000000000"},
        // a tolerance of 0 is 0.000006 day in every mode
        {"Mode=1\r\nTolerance=255190000000000", 1.0 / 24, 0.000006, "000000000000"},
        {"Mode=3\r\nMonths=000000000000", 1.0 / 24, 1.0 / 24, "100000000000"},
        {"Mode=2\r\nMonths=000000000000", 1.0 / 24, 1.0 / 24, "000000000000"},
    };
    for (const Case& c : cases) {
        write(QStringLiteral("[Task]\r\n") + QString::fromLatin1(c.Text) + QStringLiteral("\r\n"));
        const TaskRow row = load();
        // The defaults of interval and tolerance are both one hour, which is why cases that set
        // neither expect 1/24 twice.
        EXPECT_NEAR(row.Intervall, c.Interval, 1e-9) << c.Text;
        EXPECT_NEAR(row.Toleranz, c.Tolerance, 1e-9) << c.Text;
        EXPECT_EQ(row.monate, QString::fromLatin1(c.Months)) << c.Text;
    }
}

TEST_F(TaskFileTest, BadValuesTakeTheDefaultAndAreNamedOncePerLoad)
{
    // Each case breaks a single value. For masks the repair goes place by place: "10" against the
    // default 1111111 becomes 1011111, and the x in "1x00000" becomes 1. A bad number is replaced
    // as a whole, so "1O" gives the default 30 and not 1.
    struct Case {
        const char* Line;
        const char* Key;
        // A function per case, because each case looks at a different member of the row and the
        // members differ in type.
        std::function<void(const TaskRow&)> Check;
    } const cases[] = {
        {"[Task]\r\nLastCheck=yesterday", "[Task] LastCheck", [](const TaskRow& r) { EXPECT_EQ(r.LastCheck, 0); }},
        {"[Task]\r\nConfirmTaskstartWaittime=1O", "[Task] ConfirmTaskstartWaittime",
         [](const TaskRow& r) { EXPECT_EQ(r.ConfirmTaskstartWaittime, 30); }},
        {"[Monitoring]\r\nChangeCount=five", "[Monitoring] ChangeCount",
         [](const TaskRow& r) { EXPECT_EQ(r.UberwachungCountMax, 5); }},
        {"[Task]\r\nEndTime=12:00", "[Task] EndTime", [](const TaskRow& r) { EXPECT_EQ(r.EndTime, 0); }},
        {"[Task]\r\nStartDate=x", "[Task] StartDate", [](const TaskRow& r) { EXPECT_EQ(r.StartDate, kNow); }},
        // a short mask takes the default's characters
        {"[Task]\r\nMonths=11", "[Task] Months",
         [](const TaskRow& r) { EXPECT_EQ(r.monate, QStringLiteral("110000000000")); }},
        {"[ExclusionPeriod]\r\nWeekDays=10", "[ExclusionPeriod] WeekDays",
         [](const TaskRow& r) { EXPECT_EQ(r.AusschlussZeitWT, QStringLiteral("1011111")); }},
        // a foreign character is the default's
        {"[Task]\r\nWT=1x00000", "[Task] WT", [](const TaskRow& r) { EXPECT_EQ(r.wt, QStringLiteral("1000000")); }},
        // modes outside 0..13 make the task never due, never mode 0
        {"[Task]\r\nMode=14", "[Task] Mode", [](const TaskRow& r) { EXPECT_FALSE(r.StartModeValid); }},
        {"[Task]\r\nMode=-1", "[Task] Mode", [](const TaskRow& r) { EXPECT_FALSE(r.StartModeValid); }},
        {"[Task]\r\nMode=x", "[Task] Mode", [](const TaskRow& r) { EXPECT_FALSE(r.StartModeValid); }},
    };
    for (const Case& c : cases) {
        // Without this the count below would include the entries of earlier cases.
        log.clear();
        // Many cases open [Task] a second time after the name. The load has to join both parts, as
        // the entry must carry the name T along with the key of the second part.
        write(QStringLiteral("[Task]\r\nName=T\r\n") + QString::fromLatin1(c.Line) + QStringLiteral("\r\n"));
        const TaskRow row = load();
        c.Check(row);
        ASSERT_EQ(log.size(), 1) << c.Line;
        // The file is readable, so the entry carries the task's name; an unreadable file is logged
        // under its file name instead.
        EXPECT_EQ(log[0].Task, QStringLiteral("T"));
        EXPECT_EQ(log[0].Key, QString::fromLatin1(c.Key));
    }
    // 52 weeks are no fault: the last week is repeated.
    log.clear();
    // 51 ones and a zero make 52 places. The load repeats the last one, the zero, to reach 53;
    // filling up from the default mask would have given a 1.
    write(QStringLiteral("[Task]\r\nWeeks=") + QString(51, u'1') + QStringLiteral("0\r\n"));
    EXPECT_EQ(load().weeks, QString(51, u'1') + QStringLiteral("00"));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(TaskFileTest, TheProfileListEndsAtTheFirstGapAndKeepsItsEntriesAsWritten)
{
    // The run resolves the entries inside the profile folder and refuses
    // ".." and missing profiles; the load takes them as they stand.
    write(QStringLiteral("[Profiles]\r\nP0=../outside\r\nA0=1\r\nP1=Missing\r\nP3=AfterGap\r\nA3=1\r\n"));
    const TaskRow row = load();
    // P2 is missing, so the list ends after P1 and P3 is not reached. P1 has no A1 and counts as
    // inactive.
    ASSERT_EQ(row.Profiles.size(), 2);
    EXPECT_EQ(row.Profiles[0].Name, QStringLiteral("../outside"));
    EXPECT_TRUE(row.Profiles[0].Active);
    EXPECT_EQ(row.Profiles[1].Name, QStringLiteral("Missing"));
    EXPECT_FALSE(row.Profiles[1].Active);
}

TEST_F(TaskFileTest, AnUnreadableFileLoadsNoRowIsLoggedAndIsNeverWritten)
{
    QByteArray odd = Utf16Le(QStringLiteral("[Task]\r\nName=Odd\r\n"));
    // One extra byte makes the length odd, which no UTF-16 text can have.
    odd.append('x');
    WriteAll(path(), odd);
    TaskRow row;
    EXPECT_EQ(TaskFile::Load(path(), row, kNow), TaskFile::LoadResult::Unreadable);
    ASSERT_EQ(log.size(), 1);
    // No task name could be read, so the entry carries the file name, and an empty key marks that
    // the fault concerns the whole file.
    EXPECT_EQ(log[0].Task, QStringLiteral("1.v4t"));
    EXPECT_TRUE(log[0].Key.isEmpty());
    // An update has to read the file before it can write it back. If it went on after a failed
    // read, it would replace the content with little more than the new key.
    EXPECT_FALSE(TaskFile::Update(path(), {{QStringLiteral("Task"), QStringLiteral("LastCheck"), QStringLiteral("1")}}));
    EXPECT_EQ(ReadAll(path()), odd);
}

TEST_F(TaskFileTest, TheProcessesOwnWritesAreNoChangeButAnyOtherByteIs)
{
    write(QStringLiteral("[Task]\r\nName=A\r\n"));
    ASSERT_TRUE(TaskFile::ReadIfChanged(path()).has_value()); // first sight
    load();
    EXPECT_FALSE(TaskFile::ReadIfChanged(path()).has_value());
    // Changes the bytes on disk, but the process remembers its own result. Otherwise every
    // LastCheck it stores would make the list reload the task.
    ASSERT_TRUE(TaskFile::Update(path(), {{QStringLiteral("Task"), QStringLiteral("LastCheck"),
                                           QStringLiteral("460000000000000")}}));
    EXPECT_FALSE(TaskFile::ReadIfChanged(path()).has_value());
    // Another writer: same size, other bytes, the time kept.
    const QByteArray bytes = ReadAll(path());
    QString text = testing_support::FromUtf16Le(bytes);
    text.replace(QStringLiteral("Name=A"), QStringLiteral("Name=B"));
    QFile f(path());
    // Taken before the rewrite and put back afterwards. With A replaced by B the size is equal
    // too, so neither size nor modification time shows the change and the content has to be
    // compared.
    const QDateTime mtime = QFileInfo(path()).lastModified();
    WriteAll(path(), Utf16Le(text));
    // Qt can set a file time only on an open file; ReadWrite opens it without cutting off the
    // content.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(mtime, QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(TaskFile::ReadIfChanged(path()).has_value());
}

TEST_F(TaskFileTest, ChangesOfTwoProcessesAtOnceLoseNothing)
{
    write(QStringLiteral("[Task]\r\nName=Shared\r\n"));
    constexpr int kEach = 40;
    // From here both processes run the same loop on one file. An update reads, changes and writes
    // the whole text, so without a lock across these steps one side would write back a text that
    // lacks the other's newest key.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* const side = child == 0 ? "Child" : "Parent";
    for (int i = 0; i < kEach; ++i)
        TaskFile::Update(path(), {{QStringLiteral("Counts"), QStringLiteral("%1%2").arg(QLatin1String(side)).arg(i),
                                   QString::number(i)}});
    if (child == 0)
        ::_exit(0);
    int status = 0;
    // The file may be judged only after the child has finished its last update.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const TaskRow row = load();
    EXPECT_EQ(row.taskname, QStringLiteral("Shared"));
    const QString text = testing_support::FromUtf16Le(ReadAll(path()));
    for (int i = 0; i < kEach; ++i) {
        // The equals sign belongs to the search: "Child1" alone would also be found in "Child10="
        // and hide a lost key.
        EXPECT_TRUE(text.contains(QStringLiteral("Child%1=").arg(i))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("Parent%1=").arg(i))) << i;
    }
    // Removing keys goes the same way.
    ASSERT_TRUE(TaskFile::Update(path(), {{QStringLiteral("Counts"), QStringLiteral("Child0"), std::nullopt}}));
    EXPECT_FALSE(testing_support::FromUtf16Le(ReadAll(path())).contains(QStringLiteral("Child0=")));
}

TEST_F(TaskFileTest, TheTaskListLoadsChangedFilesSortsByNameAndCounts)
{
    write(QStringLiteral("[Task]\r\nName=beta\r\nActivated=1\r\n"), QStringLiteral("3.v4t"));
    write(QStringLiteral("[Task]\r\nName=Alpha\r\n"), QStringLiteral("10.v4t"));
    // Shares its name with 10.v4t to test the order of equal names. Activated=x still counts as
    // switched on, as the status "Tasks: 2/3" below shows.
    write(QStringLiteral("[Task]\r\nName=Alpha\r\nActivated=x\r\n"), QStringLiteral("2.v4t"));
    write(QStringLiteral("not a task"), QStringLiteral("notes.txt"));
    // One section per task file. 3.v4t exists, 9.v4t does not, so the load should clear just the
    // second.
    WriteAll(dir.filePath(QStringLiteral("ServiceTaskStatus.data")),
             Utf16Le(QStringLiteral("[3.v4t]\r\nStatus=0\r\n[9.v4t]\r\nStatus=2\r\n")));
    TaskList list;
    list.TaskFolder = dir.path();
    list.ServiceTaskStatusFile = dir.filePath(QStringLiteral("ServiceTaskStatus.data"));
    list.Now = [] { return kNow; };
    QString status;
    list.ShowStatusLeft = [&](const QString& t) { status = t; };
    list.Init_Task_List(false, true);
    ASSERT_EQ(list.Model.Count(), 3);
    // Equal names are ordered by the number of the file: as text, "10" would come before "2".
    EXPECT_EQ(list.Model.Row(0).dateiname, QStringLiteral("2.v4t"));
    EXPECT_EQ(list.Model.Row(1).dateiname, QStringLiteral("10.v4t"));
    EXPECT_EQ(list.Model.Row(2).dateiname, QStringLiteral("3.v4t"));
    // Switched-on tasks first, then all tasks; 10.v4t has no Activated key and counts as off.
    EXPECT_EQ(status, QStringLiteral("Tasks: 2/3"));
    EXPECT_EQ(list.Model.data(list.Model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(list.Model.Cell(2, QStringLiteral("COL_STARTMODE")).toString(), QStringLiteral("Einmalig"));
    // The service's entry of a task that is gone is cleared.
    const QString statusText = testing_support::FromUtf16Le(ReadAll(list.StatusFile()));
    EXPECT_TRUE(statusText.contains(QStringLiteral("[3.v4t]")));
    EXPECT_FALSE(statusText.contains(QStringLiteral("[9.v4t]")));

    // A run-time cell survives a refresh unless its file changed.
    list.Model.Row(0).FirstStart = 0;
    list.Model.Row(1).FirstStart = 0;
    // The file name is appended directly, so Folder() has to end with a separator, although
    // TaskFolder was set without one.
    ASSERT_TRUE(TaskFile::Update(list.Folder() + QStringLiteral("2.v4t"),
                                 {{QStringLiteral("Task"), QStringLiteral("LastCheck"), QStringLiteral("1")}}));
    // Written past TaskFile, as another program would do it, so the refresh must see it as a
    // foreign change.
    write(QStringLiteral("[Task]\r\nName=Alpha\r\nMode=1\r\n"), QStringLiteral("10.v4t"));
    QFile::remove(dir.filePath(QStringLiteral("3.v4t")));
    list.Init_Task_List(true, false);
    ASSERT_EQ(list.Model.Count(), 2);
    EXPECT_EQ(list.Model.Row(0).FirstStart, 0); // its own write
    EXPECT_EQ(list.Model.Row(1).FirstStart, 1); // changed by another
    EXPECT_EQ(list.Model.Row(1).StartMode, 1);
    EXPECT_EQ(status, QStringLiteral("Tasks: 1/2"));
}

// A task file that is not the store's text (an editor's UTF-8, LF line
// ends) loads no row and is named once: refreshes and full reloads of the
// list leave it unnamed until its bytes change, and it is never written.
TEST_F(TaskFileTest, ATaskFileThatIsNoSettingsTextIsNamedOncePerChange)
{
    // The text has 34 bytes, an even number, so its length alone does not give it away; the load
    // has to recognise from the content that this is not UTF-16LE.
    const QByteArray utf8("[Task]\r\nName=Edited\r\nActivated=1\r\n");
    WriteAll(path(QStringLiteral("4.v4t")), utf8);
    // The encoding is right here and only the line ends are wrong, the second way in which a file
    // can fail to be the store's text.
    write(QStringLiteral("[Task]\nName=LineFeeds\n"), QStringLiteral("5.v4t"));
    TaskList list;
    list.TaskFolder = dir.path();
    list.ServiceTaskStatusFile = dir.filePath(QStringLiteral("ServiceTaskStatus.data"));
    list.Now = [] { return kNow; };
    list.Init_Task_List(false, true);
    EXPECT_EQ(list.Model.Count(), 0);
    ASSERT_EQ(log.size(), 2);
    QStringList named{log[0].Task, log[1].Task};
    // The order in which the folder is read is not part of the test, so the names are sorted
    // before they are compared.
    named.sort();
    EXPECT_EQ(named, QStringList({QStringLiteral("4.v4t"), QStringLiteral("5.v4t")}));
    EXPECT_TRUE(log[0].Key.isEmpty());
    EXPECT_TRUE(log[0].Value.contains(QStringLiteral("UTF-16LE"))) << log[0].Value.toStdString();

    // Neither call may log again: the files still have the bytes already complained about, even
    // when the list is built from scratch.
    list.Init_Task_List(true, false);
    list.Init_Task_List(false, true);
    EXPECT_EQ(log.size(), 2);

    // Still no valid text, but with other bytes, so the file is named once more while the
    // untouched 5.v4t stays silent.
    const QByteArray changed = utf8 + "Mode=1\r\n";
    WriteAll(path(QStringLiteral("4.v4t")), changed);
    list.Init_Task_List(true, false);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[2].Task, QStringLiteral("4.v4t"));
    EXPECT_FALSE(TaskFile::Update(path(QStringLiteral("4.v4t")),
                                  {{QStringLiteral("Task"), QStringLiteral("LastCheck"), QStringLiteral("1")}}));
    EXPECT_EQ(ReadAll(path(QStringLiteral("4.v4t"))), changed);
}

TEST(TaskListTexts, TimeRemoveSecondsAndTheMonthMasks)
{
    // Seconds are dropped only when they are 00, so 08:30:15 stays whole. What follows or precedes
    // the time, such as PM or a date, is kept.
    struct Case {
        const char* In;
        const char* Out;
    } const times[] = {{"08:00:00", "08:00"}, {"08:30:00 PM", "08:30 PM"}, {"08:30:15", "08:30:15"},
                       {"01.02.2026 08:00:00", "01.02.2026 08:00"}};
    for (const Case& c : times) {
        // The function changes its argument in place, so each case works on its own string.
        QString t = QString::fromLatin1(c.In);
        Time_RemoveSeconds(t);
        EXPECT_EQ(t, QString::fromLatin1(c.Out)) << c.In;
    }
    QString days(32, u'0');
    // Indexes count from 0: 0 is day 1, 14 is day 15, and 31 is the extra place after the 31 days,
    // which gives "6,6".
    days[0] = days[14] = days[31] = u'1';
    EXPECT_EQ(GetSchedulerTaskStartArtMonatlichTageString(days), QStringLiteral("1,0,15,0,6,6"));
    EXPECT_EQ(GetSchedulerTaskStartArtMonatlichTageString(QString(32, u'0')), QString());
    // Seven weekdays with five weeks each. Index 24 is 4 * 5 + 4, so weekday 5 and week 5, giving
    // "5,5"; index 0 gives "1,1". The pairs come out in the order of the mask, not in the order of
    // setting.
    QString wd(35, u'0');
    wd[24] = u'1'; // last Friday
    wd[0] = u'1';  // first Monday
    EXPECT_EQ(GetSchedulerTaskStartArtMonatlichWochentageString(wd), QStringLiteral("1,1,5,5"));
}

} // namespace
