// Old scheduler tasks: version test, readers, the new task files they give
// (read back by the scheduler's own loader) and the import run.
#include "TestSupport.h"
#include "core/DateValue.h"
#include "scheduler/TaskFile.h"
#include "settings/TextEncoding.h"
#include "tools/importexport/OldTaskFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

struct Folders {
    QTemporaryDir dir;
    QString old = dir.filePath(QStringLiteral("Alt/TASK/"));
    QString tasks = dir.filePath(QStringLiteral("Task/"));
    QString profiles = dir.filePath(QStringLiteral("profile/"));

    Folders()
    {
        QDir().mkpath(old);
        QDir().mkpath(tasks);
        QDir().mkpath(profiles + QStringLiteral("Arbeit"));
        WriteAll(profiles + QStringLiteral("A.v4p"), "");
        WriteAll(profiles + QStringLiteral("Arbeit/C.v4p"), "");
    }
    QString task(const QString& name, const QString& text, bool utf16 = false)
    {
        QString crlf = text;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        WriteAll(old + name, utf16 ? QByteArray("\xFF\xFE", 2) + Utf16Le(crlf) : ToAnsiCodePage(crlf));
        return old + name;
    }
    // Reads, writes and loads the new file back.
    TaskRow convert(const QString& path, QString* keysText = nullptr)
    {
        OldTaskRecord r;
        QString error, missing;
        int count = 0;
        const int version = OldTaskVersion(path);
        const bool ok = version == 3 ? Task3Laden(path, OldTaskName(path), r, error, count, missing, profiles)
                                     : Task2Laden(path, OldTaskName(path), r, error, count, missing, profiles);
        EXPECT_TRUE(ok) << error.toStdString();
        QString why;
        const QString written = ConvertAndSaveNewTask(r, version, tasks, &why);
        EXPECT_FALSE(written.isEmpty()) << why.toStdString();
        if (keysText)
            *keysText = testing_support::FromUtf16Le(ReadAll(written));
        TaskRow row;
        EXPECT_EQ(TaskFile::Load(written, row, 0), TaskFile::LoadResult::Loaded);
        return row;
    }
};

} // namespace

TEST(OldTaskVersion, TellsTheVersionByItsNewerKeys)
{
    Folders f;
    const struct {
        const char* Text;
        int Version;
    } cases[] = {
        {"[Task]\nCutLogFile=0\n", 3},
        {"[Task]\nCutLogFile=\n", 2},
        {"[Task]\nEmailAttachment=1\n", 3},
        {"[Task]\nName=x\n", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OldTaskVersion(f.task(QStringLiteral("1.task"), QString::fromUtf8(c.Text))), c.Version) << c.Text;
}

TEST(OldTaskList, NumberedTaskFilesOfATaskFolderOnly)
{
    Folders f;
    f.task(QStringLiteral("3.task"), QStringLiteral("[Task]\nName=Drei\nMode=9\n"));
    f.task(QStringLiteral("12.TASK"), QStringLiteral("[Task]\nMode=3\n"));
    f.task(QStringLiteral("old.task"), QStringLiteral("[Task]\nName=x\n"));
    QDir().mkpath(f.old + QStringLiteral("4.task"));
    const QList<OldTaskRow> rows = ListOldTasks(f.old);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Name, "?????");
    EXPECT_EQ(OldTaskModeText(rows[0].Mode), "Monatlich");
    EXPECT_EQ(rows[1].Name, "Drei");
    EXPECT_TRUE(OldTaskModeText(rows[1].Mode).isEmpty());
    QDir().mkpath(f.dir.filePath(QStringLiteral("Tasks")));
    EXPECT_TRUE(ListOldTasks(f.dir.filePath(QStringLiteral("Tasks"))).isEmpty());
}

TEST(OldTaskConversion, Version2TaskReadsBackAsTheEditorWouldSaveIt)
{
    Folders f;
    QString keys;
    const TaskRow row = f.convert(f.task(QStringLiteral("1.task"), QStringLiteral(
        "[Task]\nName=  Nacht  \nAktiv=-1\nMode=3\nDatum=380920416666667\nTagAktiv=0\nTag=3,x,31,0,32\n"
        "Monate=111111111111\nEmailEmpfänger= a@b.c \n"
        "[Profile]\nProfil0=A\nProfil1=B\nProfil2=Arbeit\\C\nProfil4=D\n")), &keys);
    EXPECT_EQ(row.taskname, "Nacht");
    EXPECT_TRUE(row.Checked);
    EXPECT_EQ(row.StartMode, 3);
    EXPECT_NEAR(row.StartDate, 38092.0416666667, 1e-6);
    EXPECT_EQ(row.EmailEmpfaenger, "a@b.c");
    ASSERT_EQ(row.Profiles.size(), 2);
    EXPECT_EQ(row.Profiles[0].Name, "A");
    EXPECT_TRUE(row.Profiles[1].Active);
    EXPECT_EQ(row.Profiles[1].Name, "Arbeit\\C");
    EXPECT_TRUE(keys.contains(QStringLiteral("MonthDays=00100000000000000000000000000010\r\n")));
    EXPECT_TRUE(keys.contains(QStringLiteral("MonthWeekdays=") + QString(35, u'0') + QStringLiteral("\r\n")));
    EXPECT_TRUE(keys.contains(QStringLiteral("LastCheck=0\r\n")));
    EXPECT_FALSE(keys.contains(QStringLiteral("CutLogFile")));   // version 3 keys stay out
    EXPECT_FALSE(keys.contains(QStringLiteral("[Monitoring]")));

    const TaskRow undated = f.convert(f.task(QStringLiteral("2.task"), QStringLiteral("[Task]\nName=x\n")));
    EXPECT_EQ(undated.StartDate, std::floor(NowDateValue())); // today at midnight
    EXPECT_FALSE(undated.Checked);
}

TEST(OldTaskConversion, Version2WeekdayRule)
{
    Folders f;
    const struct {
        int Week, Day, Position; // Position -1: none marked
    } cases[] = {{0, 0, 0}, {3, 0, 3}, {4, 0, 4}, {0, 6, 30}, {4, 6, 34}, {2, 3, 17}, {5, 0, -1}, {0, 7, -1}};
    for (const auto& c : cases) {
        QString keys;
        f.convert(f.task(QStringLiteral("1.task"), QStringLiteral("[Task]\nMode=3\nTagAktiv=1\nTagWelcher=%1\nTagName=%2\nTag=5\n")
                                                       .arg(c.Week).arg(c.Day)),
                  &keys);
        QString expected(35, u'0');
        if (c.Position >= 0)
            expected[c.Position] = u'1';
        EXPECT_TRUE(keys.contains(QStringLiteral("MonthWeekdays=") + expected + QStringLiteral("\r\n"))) << c.Week << c.Day;
        EXPECT_TRUE(keys.contains(QStringLiteral("MonthDays=") + QString(32, u'0'))) << c.Week << c.Day;
    }
}

TEST(OldTaskConversion, Version3KeysAndAdjustments)
{
    Folders f;
    QString monthly(67, u'0');
    monthly[0] = u'1';
    monthly[31 + 7] = u'1';
    monthly[66] = u'1';
    QString keys;
    TaskRow row = f.convert(f.task(QStringLiteral("2.task"), QStringLiteral(
        "[Task]\nName=Watch\nAktiv=1\nMode=8\nCutLogFile=1\nCutLogFileDays= 12 \nLW=/srv/daten\n"
        "Weeks=%1\nTagAm=%2\nWaittimeProfilstart=5\nDelayProfilStart=0\nUberwachungCount=7 mal\n"
        "[Profile]\nProfil0=A\nProfilAktiv0=0\n").arg(QString(51, u'1') + u'0', monthly), true), &keys);
    EXPECT_EQ(row.StartMode, 8);
    EXPECT_EQ(row.LW1, "/srv/daten");
    EXPECT_TRUE(row.LWV.isEmpty());
    EXPECT_EQ(row.CutLogFileDays, 12);
    EXPECT_EQ(row.DelayProfilStart, 1);
    EXPECT_EQ(row.WaittimeProfilstart, 5);
    EXPECT_EQ(row.UberwachungCountMax, 7);
    EXPECT_EQ(row.LastCheck, 0);
    ASSERT_EQ(row.Profiles.size(), 1);
    EXPECT_FALSE(row.Profiles[0].Active);
    EXPECT_TRUE(keys.contains(QStringLiteral("Weeks=") + QString(51, u'1') + QStringLiteral("00\r\n")));
    EXPECT_TRUE(keys.contains(QStringLiteral("MonthDays=1") + QString(30, u'0') + QStringLiteral("1\r\n")));
    EXPECT_TRUE(keys.contains(QStringLiteral("MonthWeekdays=0000000100") + QString(25, u'0')));

    row = f.convert(f.task(QStringLiteral("3.task"), QStringLiteral("[Task]\nMode=7\nCutLogFile=0\nLW=/mnt\nWaittimeProfilstart=0\n")));
    EXPECT_EQ(row.LWV, "/mnt");
    EXPECT_TRUE(row.LW1.isEmpty());
    EXPECT_EQ(row.DelayProfilStart, 0);
}

TEST(OldTaskConversion, NumbersFollowTheHighestAndNeverReplaceAFile)
{
    Folders f;
    WriteAll(f.tasks + QStringLiteral("1.v4t"), "");
    WriteAll(f.tasks + QStringLiteral("7.v4t"), "keep");
    const QString old = f.task(QStringLiteral("1.task"), QStringLiteral("[Task]\nName=x\n"));
    OldTaskRecord r;
    QString error, missing;
    int count = 0;
    ASSERT_TRUE(Task2Laden(old, QStringLiteral("x"), r, error, count, missing, f.profiles));
    EXPECT_EQ(QFileInfo(ConvertAndSaveNewTask(r, 2, f.tasks)).fileName(), "8.v4t");
    EXPECT_EQ(QFileInfo(ConvertAndSaveNewTask(r, 2, f.tasks)).fileName(), "9.v4t");
    EXPECT_EQ(ReadAll(f.tasks + QStringLiteral("7.v4t")), "keep");
}

TEST(OldTaskReaders, BadValuesFailWithTheTaskNamed)
{
    Folders f;
    const char* cases[] = {"[Task]\nAktiv=ja\n", "[Task]\nDatum=morgen\n", "[Task]\nCutLogFile=0\nLastCheck=1e\n",
                           "[Task]\nMode=99999999999\n"};
    for (const char* c : cases) {
        const QString path = f.task(QStringLiteral("5.task"), QString::fromUtf8(c));
        OldTaskRecord r;
        QString error, missing;
        int count = 0;
        const bool ok = OldTaskVersion(path) == 3 ? Task3Laden(path, QStringLiteral("Fünf"), r, error, count, missing, f.profiles)
                                                  : Task2Laden(path, QStringLiteral("Fünf"), r, error, count, missing, f.profiles);
        EXPECT_FALSE(ok) << c;
        EXPECT_TRUE(error.endsWith(QStringLiteral("beim Laden des Tasks 'Fünf' aufgetreten!"))) << error.toStdString();
    }
}

TEST(OldTaskImport, ImportsTickedTasksWithLogsAndListsMissingProfiles)
{
    Folders f;
    f.task(QStringLiteral("1.task"), QStringLiteral("[Task]\nName=Eins\n[Profile]\nProfil0=Fehlt\nProfil1=A\n"));
    WriteAll(f.old + QStringLiteral("1.TXT"), ToAnsiCodePage(QStringLiteral("01.01.2004 - läuft\r\n")));
    f.task(QStringLiteral("2.task"), QStringLiteral("[Task]\nName=Zwei\nAktiv=kaputt\n"));
    f.task(QStringLiteral("3.task"), QStringLiteral("[Task]\nName=Drei\n"));
    QList<OldTaskRow> rows = ListOldTasks(f.old);
    ASSERT_EQ(rows.size(), 3);
    QStringList lines;
    TaskImportCounts c = ImportOldTasks(rows, f.old, [&lines](const QString& l) { lines << l; }, f.tasks, f.profiles);
    EXPECT_EQ(c.Imported, 2);
    EXPECT_EQ(c.Logs, 1);
    EXPECT_EQ(c.Errors, 1);
    EXPECT_TRUE(c.MissingProfiles);
    EXPECT_TRUE(lines.contains(QStringLiteral("Profil: Fehlt")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("INFO: ")));
    EXPECT_EQ(c.Message, "Es wurden 2 Task(s) importiert.");
    EXPECT_EQ(testing_support::FromUtf16Le(ReadAll(f.tasks + QStringLiteral("1.txt"))), QStringLiteral("01.01.2004 - läuft\r\n"));
    EXPECT_FALSE(QFile::exists(f.tasks + QStringLiteral("3.v4t")));

    for (OldTaskRow& r : rows)
        r.Checked = false;
    lines.clear();
    c = ImportOldTasks(rows, f.old, [&lines](const QString& l) { lines << l; }, f.tasks, f.profiles);
    EXPECT_EQ(c.Message, "Es sind keine Tasks ausgewählt!");
    EXPECT_TRUE(lines.isEmpty());
}
