// The availability of the task commands as a function of the selection, the
// activation and the two log files, and the log-file test it rests on.
#include "TestSupport.h"
#include "scheduler/SchedulerCommands.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = SchedulerBarPlace;

// "on: ids / off: ids" of one bar in the order the states were given.
QString describe(const std::vector<SchedulerEntryState>& states, P bar)
{
    QStringList on, off;
    for (const SchedulerEntryState& s : states) {
        if (s.Bar == bar)
            (s.Enabled ? on : off) << QString::number(s.Id);
    }
    return QStringLiteral("on: %1 / off: %2").arg(on.join(u' '), off.join(u' '));
}

TEST(SchedulerCommandsTest, TaskCommandsFollowSelectionActivationAndLogFiles)
{
    const struct {
        const char* name;
        SchedulerAccessInput input;
        const char* menuBar;
        const char* toolbar;
        const char* taskMenu;
    } cases[] = {
        {"no selection", {0, false, true, true}, "on:  / off: 7 5 6 25 18 19 20", "on:  / off: 7 5 6",
         "on:  / off: 5 19 18 6 25"},
        {"one row, both logs", {1, false, true, true}, "on: 7 5 6 25 18 19 20 / off: ", "on: 7 5 6 / off: ",
         "on: 5 19 18 6 25 / off: "},
        {"several rows, only the last run's log", {3, false, false, true}, "on: 7 5 6 25 18 19 20 / off: ",
         "on: 7 5 6 / off: ", "on: 5 19 18 25 / off: 6"},
        {"active with a row: the log entries still follow the files", {1, true, true, false},
         "on:  / off: 7 5 6 25 18 19 20", "on:  / off: 7 5 6", "on: 6 / off: 5 19 18 25"},
        {"active without a row", {0, true, true, true}, "on:  / off: 7 5 6 25 18 19 20", "on:  / off: 7 5 6",
         "on:  / off: 5 19 18 6 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SchedulerEntryState> states = Change_Menu_Access(c.input);
        EXPECT_EQ(describe(states, P::MenuBar), QString::fromLatin1(c.menuBar));
        EXPECT_EQ(describe(states, P::Toolbar), QString::fromLatin1(c.toolbar));
        EXPECT_EQ(describe(states, P::TaskMenu), QString::fromLatin1(c.taskMenu));
        // Delete in the task menu and new task on the toolbar are never touched,
        // nor the tray menu.
        EXPECT_EQ(describe(states, P::TrayMenu), QStringLiteral("on:  / off: "));
        for (const SchedulerEntryState& s : states) {
            EXPECT_FALSE(s.Bar == P::TaskMenu && s.Id == 20);
            EXPECT_FALSE(s.Bar == P::Toolbar && (s.Id == 4 || s.Id == 25));
        }
    }
}

TEST(SchedulerCommandsTest, ALogCountsOnlyWhenItsCellNamesAFileOfTheTaskFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::WriteAll(folder.filePath(QStringLiteral("3.txt")), "x");
    QDir(folder.path()).mkdir(QStringLiteral("4last.txt"));
    EXPECT_TRUE(TaskLogFileExists(folder.path(), QStringLiteral("3.txt")));
    EXPECT_TRUE(TaskLogFileExists(folder.path() + u'/', QStringLiteral("3.txt")));
    EXPECT_FALSE(TaskLogFileExists(folder.path(), QStringLiteral("3last.txt")));
    EXPECT_FALSE(TaskLogFileExists(folder.path(), QString())) << "an empty cell names the folder itself";
    EXPECT_FALSE(TaskLogFileExists(folder.path(), QStringLiteral("4last.txt"))) << "a folder is no log";
}

} // namespace
