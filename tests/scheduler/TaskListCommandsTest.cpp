/*
 * Runs the task list and its file commands on real task files in a temporary folder. The fixture
 * gives the list that folder, a status file, a fixed clock and a log hook; a test writes files,
 * loads them into rows or hands their paths to a command, then reads rows, keys or raw bytes back.
 * Loading comes before display cells are filled, and a later load acts as the refresh. Numbering
 * is tested on its own, under two competing processes and through copying.
 */
#include "scheduler/TaskListCommands.h"
#include "scheduler/TaskList.h"
#include "platform/Trash.h"
#include "settings/Ini.h"
#include "SchedulerTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::FromUtf16Le;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

class TaskListCommandsTest : public ::testing::Test {
protected:
    // The folder ends in a slash because path() just appends the file name. The clock stands at
    // 46000.5, noon of day 46000, so nothing computed from the list's clock depends on when the
    // test runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/Task/");
        QDir().mkpath(folder);
        list.TaskFolder = folder;
        list.ServiceTaskStatusFile = dir.filePath(QStringLiteral("ServiceTaskStatus.data"));
        list.Now = [] { return 46000.5; };
        // Each entry is the three arguments joined by bars. A search for "7.v4t||" therefore finds
        // entries whose first argument ends in that name and whose second is empty.
        TaskFileLog() = [this](const QString& t, const QString& k, const QString& v) {
            log << t + u'|' + k + u'|' + v;
        };
    }
    // The log hook is global and captures this fixture, so it has to go before the fixture does;
    // left in place, a later test would write into a destroyed list.
    void TearDown() override { TaskFileLog() = nullptr; }
    QString path(const QString& name) const { return folder + name; }
    void task(const QString& name, const QString& body) { writeSettings(path(name), body); }
    QString key(const QString& name, const QString& section, const QString& k) const
    {
        return ProfileGetItemWide(section, k, QStringLiteral("<none>"), path(name));
    }
    int rowOf(const QString& file) const { return list.Model.IndexOfFile(file); }

    // Declared first and so destroyed last: the folder on disk outlives the list that points into
    // it.
    QTemporaryDir dir;
    QString folder;
    TaskList list;
    QStringList log;
};

// Eight files go in and six rows come out, each file with its own gap or oddity. The same folder
// is then loaded twice more as a refresh, first unchanged and then with one file damaged.
TEST_F(TaskListCommandsTest, TaskFilesGiveRowsAndCells)
{
    // No Mode and no Activated: the row must come out as "Einmalig" and unchecked.
    task(QStringLiteral("1.v4t"), QStringLiteral("[Task]\nName=Nothing else\n"));
    task(QStringLiteral("2.v4t"), QStringLiteral("[Task]\nName=Bad numbers\nMode=four\nActivated=1\nLastCheck=x\n"
                                                 "Intervall=soon\n"));
    // The masks are shorter than the week, the year's weeks and the months they stand for. The row
    // must still hold 7, 53 and 12 entries, so that code indexing by day, week or month stays in
    // range.
    task(QStringLiteral("3.v4t"), QStringLiteral("[Task]\nName=Short masks\nMode=2\nWT=11\nWeeks=101\n"
                                                 "Months=1\nMonthDays=1\nMonthWeekdays=111\n"));
    task(QStringLiteral("4.v4t"), QStringLiteral("[Other]\nX=1\n"));
    // Times are day numbers times 10^10: 460005000000000 is 46000.5, and the fraction .0416666667
    // of the interval is 1/24 day, one hour. Of the three profiles, P1 has no file on disk.
    task(QStringLiteral("5.v4t"), QStringLiteral("[Task]\nName=Every hour\nMode=4\nStartTime=460005000000000\n"
                                                 "Intervall=255190416666667\nLastCheck=460004166666667\n[Profiles]\nP0=Work\\Daily\nA0=1\n"
                                                 "P1=Gone\nA1=1\nP2=Top\nA2=0\n"));
    task(QStringLiteral("8.v4t"), QStringLiteral("[task]\nNAME=Any case\nmode=1\nACTIVATED=1\n"));
    // Raw bytes, since writeSettings would not leave UTF-8 here. The literal is split before "e"
    // because the compiler would otherwise take that letter as a further digit of the hex escape.
    WriteAll(path(QStringLiteral("6.v4t")), QByteArray("[Task]\nName=Gr\xc3\xbc\xc3\x9f" "e\nMode=1\n"));
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // After the two-byte mark come five bytes: two whole UTF-16 units and half of a third.
    WriteAll(path(QStringLiteral("7.v4t")), QByteArray("\xff\xfe[\0T\0a", 7)); // cut UTF-16: unreadable
    QDir().mkpath(dir.filePath(QStringLiteral("profile/Work")));
    WriteAll(dir.filePath(QStringLiteral("profile/Work/Daily.v4p")), "x");
    WriteAll(dir.filePath(QStringLiteral("profile/Top.v4p")), "x");
    const QByteArray unreadable = ReadAll(path(QStringLiteral("7.v4t")));
    // the service's states reach the rows they name, read once for the load
    writeSettings(list.StatusFile(), QStringLiteral("[1.v4t]\nStatus=0\n[5.V4T]\nStatus=3\n[9.v4t]\nStatus=2\n"));
    // Of the three status sections, one leads to a call: [5.V4T] finds its row despite the other
    // case, Status=0 for 1.v4t reports nothing, and [9.v4t] has no row. The hook merely records,
    // which is why the status cells below are still "-".
    QStringList applied;
    list.SetTaskStatus = [&](TaskRow& row, int status) { applied << row.dateiname + u'=' + QString::number(status); };

    list.Init_Task_List(false, false);
    EXPECT_EQ(applied, QStringList{"5.v4t=3"});
    for (int i = 0; i < list.Model.Count(); ++i)
        FillTaskDisplayCells(list.Model.Row(i), dir.filePath(QStringLiteral("profile")));

    // a file that is no UTF-16 text (UTF-8, cut short) is kept out, logged once
    for (const char* name : {"6.v4t", "7.v4t"}) {
        EXPECT_EQ(rowOf(QString::fromUtf8(name)), -1) << name;
        EXPECT_EQ(log.filter(QString::fromUtf8(name) + QStringLiteral("||")).size(), 1) << name;
    }
    ASSERT_EQ(list.Model.Count(), 6);

    // A null startMode leaves the text open; 2.v4t has a mode that is no number and gets its own
    // check after the loop.
    struct Case {
        const char* file;
        const char* name;
        bool checked;
        const char* startMode;
    } cases[] = {
        {"1.v4t", "Nothing else", false, "Einmalig"},
        {"2.v4t", "Bad numbers", true, nullptr},
        {"3.v4t", "Short masks", false, "Wöchentlich"},
        {"4.v4t", "-", false, "Einmalig"},
        {"5.v4t", "Every hour", false, "Intervall"},
        {"8.v4t", "Any case", true, "Täglich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int r = rowOf(QString::fromUtf8(c.file));
        ASSERT_GE(r, 0);
        const TaskRow& row = list.Model.Row(r);
        EXPECT_EQ(row.taskname, QString::fromUtf8(c.name));
        EXPECT_EQ(row.Checked, c.checked);
        if (c.startMode)
            EXPECT_EQ(row.COL_StartMode, QString::fromUtf8(c.startMode));
        EXPECT_EQ(row.COL_Status, QStringLiteral("-"));
        EXPECT_EQ(row.wt.size(), 7);
        EXPECT_EQ(row.weeks.size(), 53);
        EXPECT_EQ(row.monate.size(), 12);
    }
    // a start mode that is no number still names a mode, never a stale one
    const TaskRow& bad = list.Model.Row(rowOf(QStringLiteral("2.v4t")));
    // The expected text is worked out from the row's own validity flag: with an invalid mode it
    // must be the text for -1.
    EXPECT_EQ(bad.COL_StartMode, TaskStartModeText(bad.StartModeValid ? bad.StartMode : -1));
    EXPECT_EQ(bad.COL_LastStart, QString());

    const TaskRow& hourly = list.Model.Row(rowOf(QStringLiteral("5.v4t")));
    EXPECT_NE(hourly.Cell(QStringLiteral("COL_Intervall")).toString(), QStringLiteral("-"));
    EXPECT_NE(hourly.Cell(QStringLiteral("col_starttime")).toString(), QStringLiteral("-"));
    EXPECT_FALSE(hourly.COL_LastStart.isEmpty());
    // only the profiles that exist, numbered, " \ " between folders
    EXPECT_EQ(hourly.Cell(QStringLiteral("COL_Profiles_TTT")).toString(),
              QStringLiteral("1) Work \\ Daily\r\n2) Top"));
    // The two empty cases differ: without an interval the cell shows "-", without profiles the
    // text is empty.
    const TaskRow& once = list.Model.Row(rowOf(QStringLiteral("1.v4t")));
    EXPECT_EQ(once.Cell(QStringLiteral("COL_Intervall")).toString(), QStringLiteral("-"));
    EXPECT_EQ(once.Cell(QStringLiteral("COL_Profiles_TTT")).toString(), QString());

    // the service refreshes the list every few seconds: an unchanged
    // unreadable file is not named again, and nothing writes it
    log.clear();
    list.Init_Task_List(true, false);
    EXPECT_EQ(log.filter(QStringLiteral("7.v4t||")).size(), 0);
    EXPECT_EQ(rowOf(QStringLiteral("7.v4t")), -1);
    QString error;
    // All three commands must refuse a file they can't read. Writing one key would mean rebuilding
    // the file from text that was not understood, so the bytes are compared with those saved at
    // the start.
    EXPECT_FALSE(SetTaskFileActivated(path(QStringLiteral("7.v4t")), true, &error));
    EXPECT_FALSE(RenameTaskFile(path(QStringLiteral("7.v4t")), QStringLiteral("x"), &error));
    EXPECT_TRUE(CopyTaskFile(path(QStringLiteral("7.v4t")), QStringLiteral("x"), &error).isEmpty());
    EXPECT_EQ(ReadAll(path(QStringLiteral("7.v4t"))), unreadable);
    // 8.v4t is the highest; a 9 here would mean that the refused copy had left a file behind.
    EXPECT_EQ(GetMaxTaskFileNumber(folder), 8);

    // a file that turns unreadable loses its row; the other rows stay whole
    WriteAll(path(QStringLiteral("1.v4t")), QByteArray("\xff\xfe[", 3));
    list.Init_Task_List(true, false);
    EXPECT_EQ(rowOf(QStringLiteral("1.v4t")), -1);
    EXPECT_EQ(list.Model.Count(), 5);
    EXPECT_EQ(list.Model.Row(rowOf(QStringLiteral("5.v4t"))).taskname, QStringLiteral("Every hour"));
}

// The highest number comes from names made of digits alone plus the extension. Signs, blanks,
// exponents, letters and further extensions disqualify a name, as does a number too large to hold:
// the twenty nines are passed over and 4 wins.
TEST_F(TaskListCommandsTest, HighestNumberSkipsOddNames)
{
    // In the fourth case 007 counts as 7, and 50.v4t is left out because it is a folder. An empty
    // folder gives 0, so its first task becomes 1.v4t.
    struct Case {
        QStringList files;
        QStringList folders;
        int max;
    } cases[] = {
        {{}, {}, 0},
        {{"1.v4t", "7.v4t", "3.v4t"}, {}, 7},
        {{"2.v4t", "12a.v4t", "abc.v4t", "-5.v4t", "1e3.v4t", "9.v4t.bak", "40.txt", ".v4t", " 8.v4t"}, {}, 2},
        {{"007.v4t", "3.V4T"}, {"50.v4t"}, 7},
        {{"99999999999999999999.v4t", "4.v4t"}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(u',').toStdString());
        QTemporaryDir d;
        // Every file holds just "x", so a create that overwrote one would show in the final
        // comparison.
        for (const QString& f : c.files)
            WriteAll(d.filePath(f), "x");
        for (const QString& f : c.folders)
            QDir().mkpath(d.filePath(f));
        EXPECT_EQ(GetMaxTaskFileNumber(d.path()), c.max);
        // a new task takes the next number and replaces nothing
        const QString made = CreateTaskFile(d.path(), {{QStringLiteral("Task"), QStringLiteral("Name"), "New"}});
        // The new name is the plain number without leading zeros: after 007.v4t comes 8.v4t.
        EXPECT_EQ(QFileInfo(made).fileName(), QString::number(c.max + 1) + QStringLiteral(".v4t"));
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Task"), QStringLiteral("Name"), {}, made), QStringLiteral("New"));
        for (const QString& f : c.files)
            EXPECT_EQ(ReadAll(d.filePath(f)), QByteArray("x")) << f.toStdString();
    }
}

// Finding the highest number and creating the next file are two steps, and another process can get
// in between. Two children create 25 tasks each in the same folder; a number taken twice would
// cost a file or a name.
TEST_F(TaskListCommandsTest, TwoProcessesCreatingAtOnceNeverShareAFile)
{
    task(QStringLiteral("3.v4t"), QStringLiteral("[Task]\nName=Old\n"));
    constexpr int kEach = 25;
    int go[2];
    // The pipe is a starting gate and carries no data. Both children block in read until the last
    // write end is closed, which makes their creates overlap as much as possible.
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        // The child has to close its own copy of the write end first; while it held one, its read
        // would wait forever.
        if (children[c] == 0) {
            ::close(go[1]);
            char byte;
            // both start when the parent closes the pipe
            while (::read(go[0], &byte, 1) > 0) {
            }
            // Failures are counted and passed on as the exit status. At most 25 fits the eight
            // bits that a status keeps.
            int bad = 0;
            for (int k = 0; k < kEach; ++k)
                if (CreateTaskFile(folder, {{QStringLiteral("Task"), QStringLiteral("Name"),
                                             QStringLiteral("c%1-%2").arg(c).arg(k)}})
                        .isEmpty())
                    ++bad;
            // Leaves at once, without returning into the test or tearing down the fixture; the
            // child's copy of the temporary folder object would otherwise delete the files the
            // parent is about to count.
            _exit(bad);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False when a signal ended the child, in which case the exit status would mean nothing.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Every task was given its own name, so the set must be as large as the file list: 2 * 25 + 1
    // = 51. An overwritten or half-written file would make it smaller.
    QSet<QString> names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.v4t")}, QDir::Files);
    EXPECT_EQ(files.size(), 2 * kEach + 1);
    for (const QString& f : files)
        names.insert(key(f, QStringLiteral("Task"), QStringLiteral("Name")));
    EXPECT_EQ(names.size(), 2 * kEach + 1);
    EXPECT_TRUE(names.contains(QStringLiteral("Old")));
    // Starting from 3, fifty new files end at 53. Together with the count of 51 this shows that no
    // number was left out.
    EXPECT_EQ(GetMaxTaskFileNumber(folder), 3 + 2 * kEach);
}

// One task passes through all the commands in turn, and later steps build on earlier ones: the
// copy 10.v4t is renamed and switched off, then must survive the deletion of its source.
TEST_F(TaskListCommandsTest, CopyRenameActivateDelete)
{
    task(QStringLiteral("4.v4t"), QStringLiteral("[Profiles]\nA0=1\nP0=Work\n[Task]\nActivated=1\nLastCheck=460004166666667\n"
                                                 "LastCheckSoll=1\nLastRunTime=0:01:02\nMode=1\nName=Daily\n"
                                                 "StartUpWindowsStartLastStartDate=46000\nUnknownKey=kept\n"));
    WriteAll(path(QStringLiteral("4.v4ts")), "460004166666667,460004200000000,0,0,0\r\n");
    // Takes the number 9 with content that is no task. Numbers 5 to 8 are free, yet the copy must
    // become 10.v4t: the next number follows the highest and fills no gaps.
    WriteAll(path(QStringLiteral("9.v4t")), "keep");
    const QByteArray before = ReadAll(path(QStringLiteral("4.v4t")));

    QString error;
    const QString copy = CopyTaskFile(path(QStringLiteral("4.v4t")), QStringLiteral("Daily copy"), &error);
    ASSERT_EQ(QFileInfo(copy).fileName(), QStringLiteral("10.v4t")) << error.toStdString();
    EXPECT_EQ(ReadAll(path(QStringLiteral("4.v4t"))), before);
    EXPECT_EQ(ReadAll(path(QStringLiteral("9.v4t"))), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("10.v4ts"))));
    // The copy keeps the settings, even a key nobody knows, but drops what records past runs:
    // LastCheck, LastCheckSoll, LastRunTime and the last start date. With those it would seem to
    // have run already.
    EXPECT_EQ(FromUtf16Le(ReadAll(copy)),
              QStringLiteral("[Profiles]\r\nA0=1\r\nP0=Work\r\n[Task]\r\nActivated=1\r\nMode=1\r\nName=Daily copy\r\n"
                             "UnknownKey=kept\r\n"));

    // rename: the one key; a line break is refused and nothing written
    EXPECT_FALSE(RenameTaskFile(copy, QStringLiteral("two\nlines"), &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty path is the sign of a refused copy; the error argument may be left out.
    EXPECT_FALSE(CopyTaskFile(copy, QStringLiteral("a\r\nb")).size());
    EXPECT_TRUE(RenameTaskFile(copy, QStringLiteral("Weekly"), &error));
    EXPECT_EQ(key(QStringLiteral("10.v4t"), QStringLiteral("Task"), QStringLiteral("Name")), QStringLiteral("Weekly"));
    EXPECT_EQ(key(QStringLiteral("10.v4t"), QStringLiteral("Task"), QStringLiteral("UnknownKey")), QStringLiteral("kept"));
    // a file deleted meanwhile is not made again
    EXPECT_FALSE(RenameTaskFile(path(QStringLiteral("11.v4t")), QStringLiteral("x"), &error));
    EXPECT_FALSE(SetTaskFileActivated(path(QStringLiteral("11.v4t")), true, &error));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("11.v4t"))));

    EXPECT_TRUE(SetTaskFileActivated(copy, false, &error));
    EXPECT_EQ(key(QStringLiteral("10.v4t"), QStringLiteral("Task"), QStringLiteral("Activated")), QStringLiteral("0"));

    // delete: file and run log to the trash, its status section dropped, the
    // lock file its writes left beside it gone
    writeSettings(list.StatusFile(), QStringLiteral("[10.v4t]\nStatus=2\n[4.v4t]\nStatus=3\n"));
    // Whether the earlier writes leave a lock file can vary, so one is made if it is missing.
    // Either way the deletion has one to remove.
    const bool lockLeft = QFileInfo::exists(path(QStringLiteral("4.v4t.lock")));
    if (!lockLeft)
        WriteAll(path(QStringLiteral("4.v4t.lock")), QByteArray());
    ASSERT_TRUE(DeleteTaskFile(path(QStringLiteral("4.v4t")), list.StatusFile(), &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("4.v4t"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("4.v4ts"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("4.v4t.lock"))));
    const QString trash = HomeTrashFolder() + QStringLiteral("/files/");
    // Equal to the bytes saved before the copy: neither copying nor deleting altered the task on
    // its way to the trash.
    EXPECT_EQ(ReadAll(trash + QStringLiteral("4.v4t")), before);
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("4.v4ts")));
    // The whole status file is compared, so the neighbour's section must come through unchanged.
    EXPECT_EQ(FromUtf16Le(ReadAll(list.StatusFile())), QStringLiteral("[10.v4t]\r\nStatus=2\r\n"));
    EXPECT_TRUE(QFileInfo::exists(copy));
}

} // namespace
