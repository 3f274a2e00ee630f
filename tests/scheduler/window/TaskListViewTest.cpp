/*
 * Runs a real task grid on a scheduler engine with a headless view and checks three things against
 * each other: the grid's rows, the task files on disk and the calls the grid makes outward. The
 * fixture writes three task files into an emptied folder, then replaces the grid's dialogs with
 * lambdas that record what was asked and answer from members. A test loads those answers, acts
 * through the model, header, mouse or task methods, then looks at names, keys and counters. Rows
 * move when the grid sorts, so tests find a task by its file number.
 */
#include "GlobalStateScope.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskListCommands.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Pass bodies with bare \n: each one becomes \r\n here, so a body that already had \r\n would end
// up with \r\r\n.
void writeTask(int number, QString body)
{
    body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    WriteAll(TaskFile::PathOf(number, Paths().TaskFolder), Utf16Le(body));
}

QString taskKey(int number, const QString& key)
{
    return ProfileGetItemWide(QStringLiteral("Task"), key, QStringLiteral("<none>"),
                              TaskFile::PathOf(number, Paths().TaskFolder));
}

// Member order matters: grid refers to engine and engine to view, and members are destroyed in
// reverse, so the grid goes first and the view after both. state_ stands before them and outlives
// them all.
class TaskListViewTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        testing_support::InitProgramFolders();
        // The options are global, so values set by an earlier test would otherwise carry over into
        // this one.
        Options() = ProgramOptions();
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        QFile::remove(Paths().ServiceTaskStatusFile);
        // Name order (Alpha, Bravo, Charlie) differs from file order (2, 1, 5), so a sort is
        // visible. Only task 1 starts activated. The gap at 3 and 4 shows that a new file takes
        // the number after the highest, 6, and not the first free one.
        writeTask(1, QStringLiteral("[Task]\nName=Bravo\nMode=4\nActivated=1\n"));
        writeTask(2, QStringLiteral("[Task]\nName=Alpha\nMode=1\n"));
        writeTask(5, QStringLiteral("[Task]\nName=Charlie\nMode=0\nExtra=kept\n"));
        engine = std::make_unique<SchedulerEngine>(view);
        grid = std::make_unique<TaskListView>(*engine);
        // Each call uses up one entry of answers; an empty list acts as Cancel. The recorded value
        // is the text offered to the user, taken before it is overwritten.
        grid->InputBox = [this](const QString& prompt, const QString& title, QString& value) {
            prompts << prompt + u'|' + title + u'|' + value;
            if (answers.isEmpty())
                return false;
            value = answers.takeFirst();
            return true;
        };
        grid->ShowMessage = [this](const QString& text, const QString&) { messages << text; };
        // Questions land in messages too, so its size counts notices and yes/no questions
        // together.
        grid->AskYesNo = [this](const QString& text, const QString&) {
            messages << text;
            return yes;
        };
        grid->Timeline_Refresh = [this] { ++refreshes; };
        grid->resize(900, 300);
        grid->show();
        // Loading comes last, when the hooks are set, so whatever the load calls is already
        // recorded.
        grid->Init_Task_List(false, false);
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < grid->Model().Count(); ++i)
            out << grid->Model().Row(i).taskname;
        return out;
    }
    // Call this again after anything that sorts or reloads; a row number kept from before may then
    // belong to another task.
    int rowOf(int number) const { return grid->Model().IndexOfFile(QString::number(number) + QStringLiteral(".v4t")); }

    HeadlessSchedulerView view;
    std::unique_ptr<SchedulerEngine> engine;
    std::unique_ptr<TaskListView> grid;
    QStringList prompts, messages, answers;
    bool yes = true;
    int refreshes = 0;
};

TEST_F(TaskListViewTest, ColumnsHeadersAndSwitches)
{
    EXPECT_EQ(grid->objectName(), QStringLiteral("tvwTask"));
    ASSERT_EQ(grid->model()->columnCount(), TaskListView::ColumnCount);
    QStringList headers;
    for (int c = 0; c < TaskListView::ColumnCount; ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Task", "Status", "Startart", "Startzeit", "Startoptionen", "", "Zeitabstand",
                                    "Toleranz", "Nächster Start", "Letzter Start", "Laufzeit", "Profile"}));
    EXPECT_EQ(names(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(grid->model()->index(rowOf(1), 2).data().toString(), QStringLiteral("Intervall"));
    grid->TaskList_Autosize_Columns();
    testing_support::SaveScreenshot(grid.get(), QStringLiteral("tasklist-grid"));

    // Eleven switches serve twelve columns, because the name column has none and stays visible.
    // Switch n governs column n+1, counted from 1: index 7 is switch 8 and shows column 9, hence
    // {1, 9}.
    QList<bool> switches(11, false);
    switches[4] = true; // switch 5 cannot show column 6
    switches[7] = true;
    grid->Init_Listview_LW(switches);
    QList<int> shown;
    for (int c = 0; c < TaskListView::ColumnCount; ++c)
        if (!grid->isColumnHidden(c))
            shown << c + 1;
    EXPECT_EQ(shown, (QList<int>{1, 9}));
    grid->SetColumnSwitch(2, true);
    EXPECT_FALSE(grid->isColumnHidden(2));
    // A value above the range is brought down to 3, while 1 is kept as given.
    grid->SetGridLines(7);
    EXPECT_EQ(grid->GridLines(), 3);
    grid->SetGridLines(1);
    EXPECT_EQ(grid->GridLines(), 1);
}

TEST_F(TaskListViewTest, TitleClickSortsAndReverses)
{
    grid->SelectRow(rowOf(5));
    // The header counts from 0, so section 2 is column 3. The expected order matches modes 0, 1
    // and 4.
    grid->header()->sectionClicked(2); // grid column 3, the start mode
    EXPECT_EQ(names(), (QStringList{"Charlie", "Alpha", "Bravo"}));
    grid->header()->sectionClicked(2);
    EXPECT_EQ(names(), (QStringList{"Bravo", "Alpha", "Charlie"}));
    EXPECT_EQ(grid->SelectedIndex(), rowOf(5)); // the selection follows its task
    // a reload keeps the chosen order
    grid->Init_Task_List(false, false);
    EXPECT_EQ(names(), (QStringList{"Bravo", "Alpha", "Charlie"}));
    // The counter has been running since SetUp, so only a lower bound is checked.
    EXPECT_GE(refreshes, 2);
}

TEST_F(TaskListViewTest, CheckBoxWritesActivationUnlessLocked)
{
    const int alpha = rowOf(2);
    // Qt's item delegate makes this same setData call when a check box is clicked.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(alpha, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(taskKey(2, QStringLiteral("Activated")), QStringLiteral("1"));
    // Task 1 was active from its file, and task 2 makes two.
    EXPECT_EQ(engine->Tasks.ActivatedTaskCount, 2);
    EXPECT_EQ(grid->Model().Row(alpha).Cell(QStringLiteral("CheckboxActive")).toInt(), 1);

    const int bravo = rowOf(1);
    // Switching a task off also resets the start data in its row, not just the key in the file.
    grid->TaskList_Change_CheckboxState(bravo, false);
    EXPECT_EQ(taskKey(1, QStringLiteral("Activated")), QStringLiteral("0"));
    EXPECT_EQ(grid->Model().Row(bravo).COL_NextStart, QStringLiteral("-"));
    EXPECT_EQ(grid->Model().Row(bravo).NextStartValue, 1);
    EXPECT_EQ(grid->Model().Row(bravo).FirstStart, 1);

    // while scheduling is active the click is taken back and nothing written
    engine->SchedulerActive = 1;
    // Task 5 has no Activated key, so even writing a 0 would change these bytes.
    const QByteArray before = ReadAll(TaskFile::PathOf(5, Paths().TaskFolder));
    grid->model()->setData(grid->model()->index(rowOf(5), 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(grid->Model().Row(rowOf(5)).Checked);
    EXPECT_EQ(ReadAll(TaskFile::PathOf(5, Paths().TaskFolder)), before);

    // a task file deleted behind the grid's back is not made again
    engine->SchedulerActive = 0;
    // The lock has to be lifted first, or the click would be refused before the missing file
    // mattered. The row is still there because nothing has reloaded the list.
    QFile::remove(TaskFile::PathOf(5, Paths().TaskFolder));
    grid->model()->setData(grid->model()->index(rowOf(5), 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(QFileInfo::exists(TaskFile::PathOf(5, Paths().TaskFolder)));
    EXPECT_FALSE(grid->Model().Row(rowOf(5)).Checked);
    EXPECT_EQ(messages.size(), 1);
}

// A task made or renamed after the columns were fitted shows its whole name.
TEST_F(TaskListViewTest, TheNameColumnGrowsToANewOrRenamedTask)
{
    grid->TaskList_Autosize_Columns();
    // Measuring overwrites the width, so the current one is saved first and put back afterwards.
    // The next step then starts from the width the grid chose itself.
    const auto nameShownWhole = [this] {
        const int width = grid->columnWidth(0);
        grid->resizeColumnToContents(0); // what the names need
        const bool whole = width >= grid->columnWidth(0);
        grid->setColumnWidth(0, width);
        return whole;
    };
    grid->SelectRow(rowOf(2));
    answers = {QStringLiteral("Nightly backup of the photo folders")};
    ASSERT_TRUE(grid->Task_Rename());
    EXPECT_TRUE(nameShownWhole());
    grid->ShowTaskEditor = [](QWidget*, const QString&, const QString& name) {
        return CreateTaskFile(Paths().TaskFolder, {{QStringLiteral("Task"), QStringLiteral("Name"), name}}).isEmpty()
                   ? 0
                   : 1;
    };
    answers = {QStringLiteral("Weekly copy of every project folder to the archive")};
    ASSERT_EQ(grid->Task_Show_Properties(-1), 1);
    EXPECT_TRUE(nameShownWhole());
}

TEST_F(TaskListViewTest, RenameCopyDeleteAndNewTask)
{
    grid->SelectRow(rowOf(2));
    // A name is a single line in the task file, so a line break is refused with a message and the
    // old name stays.
    answers = {QStringLiteral("two\nlines")};
    EXPECT_FALSE(grid->Task_Rename());
    EXPECT_EQ(prompts.value(0), QStringLiteral("Task-Name:|Task umbenennen|Alpha"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(taskKey(2, QStringLiteral("Name")), QStringLiteral("Alpha"));

    QStringList renamed;
    grid->TaskRenamed = [&](const QString& a, const QString& b) { renamed << a + u'>' + b; };
    answers = {QStringLiteral("Zulu")};
    EXPECT_TRUE(grid->Task_Rename());
    EXPECT_EQ(taskKey(2, QStringLiteral("Name")), QStringLiteral("Zulu"));
    EXPECT_EQ(names(), (QStringList{"Bravo", "Charlie", "Zulu"}));
    EXPECT_EQ(renamed, QStringList{"Alpha>Zulu"});

    grid->SelectRow(rowOf(5));
    answers = {QStringLiteral("Delta")};
    // The copy carries over keys the grid does not show, such as Extra, and becomes the selected
    // row. The deletion below relies on that selection.
    EXPECT_TRUE(grid->Task_Copy());
    EXPECT_EQ(taskKey(6, QStringLiteral("Name")), QStringLiteral("Delta"));
    EXPECT_EQ(taskKey(6, QStringLiteral("Extra")), QStringLiteral("kept"));
    EXPECT_EQ(grid->SelectedIndex(), rowOf(6));
    EXPECT_EQ(names(), (QStringList{"Bravo", "Charlie", "Delta", "Zulu"}));

    yes = false;
    EXPECT_FALSE(grid->Task_Delete());
    EXPECT_TRUE(QFileInfo::exists(TaskFile::PathOf(6, Paths().TaskFolder)));
    yes = true;
    EXPECT_TRUE(grid->Task_Delete());
    EXPECT_FALSE(QFileInfo::exists(TaskFile::PathOf(6, Paths().TaskFolder)));
    EXPECT_EQ(names(), (QStringList{"Bravo", "Charlie", "Zulu"}));

    // a new task: its name first, then the editor, which makes the file
    QStringList opened;
    grid->ShowTaskEditor = [&](QWidget*, const QString& file, const QString& name) {
        opened << file + u'|' + name;
        return CreateTaskFile(Paths().TaskFolder, {{QStringLiteral("Task"), QStringLiteral("Name"), name}}).isEmpty()
                   ? 0
                   : 1;
    };
    // The name is trimmed before the editor gets it, and the empty file part marks a task that has
    // no file yet. Number 6 is free again after the deletion.
    answers = {QStringLiteral("  Echo ")};
    EXPECT_EQ(grid->Task_Show_Properties(-1), 1);
    EXPECT_EQ(opened, QStringList{"|Echo"});
    EXPECT_EQ(taskKey(6, QStringLiteral("Name")), QStringLiteral("Echo"));
    EXPECT_EQ(grid->SelectedIndex(), rowOf(6));
    EXPECT_FALSE(engine->Timer1.isActive());

    // cancelled name: no editor
    answers.clear();
    EXPECT_EQ(grid->Task_Show_Properties(-1), 0);
    EXPECT_EQ(opened.size(), 1);
    grid->SelectRow(rowOf(1));
    // answers is empty here, so a name prompt would have cancelled; an existing task goes straight
    // to the editor with its file name.
    grid->Task_Edit();
    EXPECT_EQ(opened.value(1), QStringLiteral("1.v4t|Bravo"));
}

TEST_F(TaskListViewTest, MouseRules)
{
    int access = 0;
    QStringList menus;
    grid->Change_Menu_Access = [&] { ++access; };
    // Nothing was selected beforehand, so recording the index as the menu opens proves that the
    // right click selects its row first.
    grid->ShowTaskMenu = [&](const QPoint&) { menus << QString::number(grid->SelectedIndex()); };
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(menus, QStringList{"1"});
    EXPECT_EQ(access, 2);
    // left click below every row with one row selected clears the selection
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 3));
    EXPECT_EQ(grid->SelectedIndex(), -1);
    EXPECT_EQ(access, 4);
    // while the tick runs the grid asks nothing
    engine->TickBusy = true;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, second.center());
    // Both counts stay at their earlier values, so the click neither opened a menu nor updated
    // menu access.
    EXPECT_EQ(menus.size(), 1);
    EXPECT_EQ(access, 4);
}

} // namespace
