// The task editor's load and save on real task files: a round trip without a
// change writes nothing, each changed value writes its one key (plus the
// reset of "LastCheckSoll"), keys the editor does not know survive, a new
// task takes the next free number, a Windows-start task turns on the start
// at log-on, and an unreadable file or a name with a line break is refused.
#include "scheduler/TaskEditor.h"
#include "scheduler/SchedulerAutostart.h"
#include "core/ProgramPaths.h"
#include "platform/MachineDataFolder.h"
#include "settings/Ini.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// GoogleTest builds this fixture anew for each test, so dir is a fresh folder every time and no
// task file passes from one test to the next.
class TaskEditorTest : public ::testing::Test {
protected:
    // Takes the text with plain LF and stores it as UTF-16LE behind a byte order mark, with CRLF
    // line ends. The returned path is what Open expects.
    QString write(const QString& text, const QString& name = QStringLiteral("3.v4t"))
    {
        const QString path = dir.filePath(name);
        WriteAll(path, QByteArray("\xff\xfe") + Utf16Le(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
        return path;
    }
    // Reads the file back through the settings store rather than through the editor, so a check
    // does not depend on the code under test. Keys of the result have the form "Section|Key".
    SettingsDictionary read(const QString& path)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        return dic;
    }
    QTemporaryDir dir;
    // FutureKey and the section Custom stand for content the editor does not know. WT is all zeros
    // and several keys, such as Intervall, are absent, so the cases below cover both changing a
    // present key and adding a new one.
    const QString sample = QStringLiteral(
        "[Task]\nName=Nightly\nActivated=1\nMode=1\nStartDate=460000000000000\nWT=0000000\nFutureKey=kept\n"
        "[Profiles]\nP0=work\\docs\nA0=1\nP1=music\nA1=0\n[Custom]\nX=1\n");
};

TEST_F(TaskEditorTest, ARoundTripWithoutAChangeWritesNothing)
{
    const QString path = write(sample);
    const QByteArray before = ReadAll(path);
    TaskEditor ed;
    ASSERT_EQ(ed.Open(path), TaskEditor::OpenResult::Opened);
    EXPECT_FALSE(ed.Changed());
    // Starts as the opposite of the expected result, so a save that leaves the flag untouched
    // fails the test. The return value tells success, the flag tells whether the file was written;
    // here the save succeeds without writing.
    bool wrote = true;
    QString error;
    EXPECT_TRUE(ed.Task_Save_Properties(&error, &wrote));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(TaskEditorTest, EachChangedControlWritesItsOneKeyInItsEncoding)
{
    // Each case gives a key, the value handed to the editor and the text expected in the file.
    // Dates are stored as days with ten decimals and no point: 46000.5 becomes 460005000000000. A
    // time span is added to day 25519, so 0.25 becomes 255192500000000. A path loses its outer
    // blanks.
    struct Case {
        const char* id;
        QVariant value;
        const char* stored;
    } cases[] = {
        {"Task|Name", QStringLiteral("Weekly"), "Weekly"},
        {"Task|Mode", 4, "4"},
        {"Task|StartDate", 46000.5, "460005000000000"},
        {"Task|Intervall", 0.25, "255192500000000"},
        {"Task|WT", QStringLiteral("1010100"), "1010100"},
        {"Task|MonthDays", QStringLiteral("00000000000000000000000000000001"), "00000000000000000000000000000001"},
        {"Monitoring|ChangeCount", 9, "9"},
        {"Email|EmailSendRule", 3, "3"},
        {"ExclusionPeriod|StopTask", 1, "1"},
        {"Task|TaskStartFolderExistPath", QStringLiteral("  /mnt/usb "), "/mnt/usb"},
        {"Task|CutLogFileDays", 12, "12"},
    };
    for (const Case& c : cases) {
        // The sample is written again for every case, so the change of one case cannot show up as
        // a difference in the next.
        const QString path = write(sample);
        const SettingsDictionary before = read(path);
        TaskEditor ed;
        ASSERT_EQ(ed.Open(path), TaskEditor::OpenResult::Opened);
        ed.SetValue(QString::fromLatin1(c.id), c.value);
        bool wrote = false;
        QString error;
        ASSERT_TRUE(ed.Task_Save_Properties(&error, &wrote)) << c.id << error.toStdString();
        EXPECT_TRUE(wrote) << c.id;
        const SettingsDictionary after = read(path);
        EXPECT_EQ(after.Value(QString::fromLatin1(c.id)), QString::fromLatin1(c.stored)) << c.id;
        EXPECT_EQ(after.Value(QStringLiteral("Task|LastCheckSoll")), QStringLiteral("0")) << c.id;
        // Nothing else changed: the new key, the reset and the rest as before.
        QStringList added;
        // Sorts the differences into two kinds. A key missing before is collected in added; a key
        // present before may differ only if it is the one of this case. Names are compared in
        // lower case, so their spelling in the file does not matter.
        for (const QString& k : after.Keys())
            if (!before.Contains(k))
                added << k.toLower();
            else if (before.Value(k) != after.Value(k))
                EXPECT_EQ(k.toLower(), QString::fromLatin1(c.id).toLower()) << "changed too";
        // Task|Intervall is absent from the sample and lands in added, while Task|Name is present
        // and was checked in the loop. Taking out the case's key and the reset must leave the list
        // empty in both situations.
        added.removeAll(QString::fromLatin1(c.id).toLower());
        added.removeAll(QStringLiteral("task|lastchecksoll"));
        EXPECT_TRUE(added.isEmpty()) << c.id << " also wrote " << added.join(u',').toStdString();
        EXPECT_EQ(after.Value(QStringLiteral("Task|FutureKey")), QStringLiteral("kept"));
        EXPECT_EQ(after.Value(QStringLiteral("Custom|X")), QStringLiteral("1"));
        // The task list takes the saved file as changed.
        EXPECT_TRUE(TaskFile::ReadIfChanged(path).has_value()) << c.id;
    }
}

TEST_F(TaskEditorTest, TheProfilesAreWrittenInRunOrderAndEntriesBeyondGo)
{
    const QString path = write(sample);
    TaskEditor ed;
    ASSERT_EQ(ed.Open(path), TaskEditor::OpenResult::Opened);
    ASSERT_EQ(ed.Profiles().size(), 2);
    EXPECT_EQ(ed.Profiles()[0].Name, QStringLiteral("work\\docs"));
    // Drops the first entry and switches the second on, so music has to move from P1 to P0 with
    // A0=1. If P1 and A1 stayed behind, a load would still find a second profile.
    ed.SetProfiles({{QStringLiteral("music"), true}});
    ASSERT_TRUE(ed.Task_Save_Properties());
    const SettingsDictionary after = read(path);
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|P0")), QStringLiteral("music"));
    EXPECT_EQ(after.Value(QStringLiteral("Profiles|A0")), QStringLiteral("1"));
    EXPECT_FALSE(after.Contains(QStringLiteral("Profiles|P1")));
    EXPECT_FALSE(after.Contains(QStringLiteral("Profiles|A1")));
}

TEST_F(TaskEditorTest, ANewTaskTakesTheNextNumberAndIsMadeOnlyBySaving)
{
    // 7 is the highest number in the folder; notes.v4t has no number and must not disturb the
    // count.
    write(sample, QStringLiteral("7.v4t"));
    write(sample, QStringLiteral("notes.v4t"));
    TaskEditor ed;
    ed.New(QStringLiteral("Fresh"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("8.v4t"))));
    // Another process took 8 in the meantime.
    const QString taken = write(QStringLiteral("[Task]\nName=Other\n"), QStringLiteral("8.v4t"));
    const QByteArray takenBytes = ReadAll(taken);
    ed.SetValue(QStringLiteral("Task|Mode"), 2);
    QString error;
    bool wrote = false;
    // A new task has no path yet, so the folder is passed here. The number is settled at this
    // moment: 8 was free when New ran but is taken now, so the task becomes 9.v4t and the other
    // file keeps its bytes.
    ASSERT_TRUE(ed.Task_Save_Properties(&error, &wrote, dir.path())) << error.toStdString();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(ReadAll(taken), takenBytes);
    EXPECT_EQ(QFileInfo(ed.Path()).fileName(), QStringLiteral("9.v4t"));
    const SettingsDictionary made = read(ed.Path());
    EXPECT_EQ(made.Value(QStringLiteral("Task|Name")), QStringLiteral("Fresh"));
    EXPECT_EQ(made.Value(QStringLiteral("Task|Mode")), QStringLiteral("2"));
    // Never set in this test: the save of a new task also writes the default of the weekday mask.
    EXPECT_EQ(made.Value(QStringLiteral("Task|WT")), QStringLiteral("1111111"));
    EXPECT_EQ(made.Value(QStringLiteral("Task|LastCheckSoll")), QStringLiteral("0"));
    // Reopened, it holds what was saved and saves nothing more.
    TaskEditor again;
    ASSERT_EQ(again.Open(ed.Path()), TaskEditor::OpenResult::Opened);
    EXPECT_FALSE(again.Changed());
}

TEST_F(TaskEditorTest, AWindowsStartTaskTurnsOnTheStartAtLogOn)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Must come before the save, which writes the autostart entry below this folder; otherwise the
    // entry would land in the real configuration of the user running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Removes a StartAtLogin left by an earlier run, so the "1" read below can only come from this
    // save.
    QFile::remove(Paths().SchedulerSettingsFile);
    const QString path = write(sample);
    TaskEditor ed;
    ASSERT_EQ(ed.Open(path), TaskEditor::OpenResult::Opened);
    ed.SetValue(QStringLiteral("Task|Mode"), 6);
    ASSERT_TRUE(ed.Task_Save_Properties());
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("StartAtLogin"), QStringLiteral("0"),
                                 Paths().SchedulerSettingsFile),
              QStringLiteral("1"));
    // The start at log-on finds this data folder.
    EXPECT_TRUE(ReadAll(config.filePath(QStringLiteral("autostart/Dorader 4 Scheduler Winstart.desktop")))
                    .contains("\nExec=env \"DORADER_DATA=" + QFile::encodeName(MachineDataFolderFromEnvironment()) +
                              "\" \""));
    QFile::remove(Paths().SchedulerSettingsFile);
    // qgetenv returns an empty array for an unset variable, so an empty value is restored by
    // unsetting it.
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(TaskEditorTest, AnUnreadableFileAndANameWithALineBreakAreRefused)
{
    const QString bad = dir.filePath(QStringLiteral("4.v4t"));
    // Three bytes: the byte order mark and half a UTF-16 unit. The literal is split because
    // "\xfeA" would be read as one longer hex escape.
    WriteAll(bad, QByteArray("\xff\xfe" "A", 3));
    const QByteArray badBytes = ReadAll(bad);
    TaskEditor ed;
    QString error;
    EXPECT_EQ(ed.Open(bad, &error), TaskEditor::OpenResult::Unreadable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(bad), badBytes);

    const QString path = write(sample);
    const QByteArray before = ReadAll(path);
    // The same editor is used again, which shows that a refused file does not block the next Open.
    ASSERT_EQ(ed.Open(path), TaskEditor::OpenResult::Opened);
    // Written as it stands, the value would break the line Name= in two and leave "lines" as a
    // line of its own.
    ed.SetValue(QStringLiteral("Task|Name"), QStringLiteral("two\nlines"));
    // Drops the text of the failed Open, so the message checked below must come from the save.
    error.clear();
    EXPECT_FALSE(ed.Task_Save_Properties(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Zeilenumbruch")));
    EXPECT_EQ(ReadAll(path), before);
}

} // namespace
