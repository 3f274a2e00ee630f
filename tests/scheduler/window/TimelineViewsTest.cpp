// The month, week and day timelines and the task calendar in the scheduler
// window on the offscreen platform: their bars built from the stored keys
// (values that are no numbers included) and written back at close, their
// pages built and delivered into the views, the day picker and the
// calendar's task buttons.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "SchedulerTestSupport.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "scheduler/TaskList.h"
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/Systray.h"
#include "ui/CommandBars.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the real scheduler window on settings and task files that each test writes itself, with a
// clock fixed on one day and a tray shell that ignores its messages. SetUp() clears what an
// earlier test may have left, the test writes its files, and open() then loads them, so a file has
// to be in place before open(). After that the tests send bar commands by number through
// ExecuteBarCommand() and read the outcome from bar labels, check marks and the page last
// delivered to a view. TearDown() drops the window before the tray shell and the clock.
class NoTray : public TrayShell {
public:
    void Notify(Message, const TaskbarIconData&) override {}
};

using V = SchedulerViews;

class TimelineViewsTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so as the first one this outlives the
    // window and the clock.
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        InitProgramFolders();
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        // The whole part counts days and the fraction is the time of day: 0.4 of 24 hours is 9.6
        // hours, or 09:36. From this date one step forward takes the month view into 2027 and the
        // week view from week 52 to week 53.
        clock.At = 46383.4; // Sunday 27 December 2026, 09:36
        // The clock is passed by address and lives in the fixture, so TearDown() has to unhook it
        // before the fixture is destroyed.
        SetClock(&clock);
        RunState() = RunStateRunning;
        for (const QString& f : {Paths().SchedulerLogFile, Paths().ErrorLogFile, Paths().ServiceTaskStatusFile,
                                 Paths().SchedulerSettingsFile, Paths().SettingsFile})
            QFile::remove(f);
        // entryList() gives bare file names, so the folder is put in front again for the removal.
        for (const QString& bin : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + bin);
        // The folder is emptied and made anew, so the task count a test checks comes only from the
        // files it wrote.
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        SetTrayShell(std::make_unique<NoTray>());
    }

    void TearDown() override
    {
        // The window goes while the tray shell and the clock are still set. A test may have reset
        // it already; resetting an empty pointer does nothing.
        window.reset();
        SetTrayShell(nullptr);
        SetClock(nullptr);
    }

    void task(int number, const QString& body) { writeSettings(TaskFile::PathOf(number, Paths().TaskFolder), body); }

    // Builds and loads the window the way the tests need it. The reference stays valid until
    // window is reset, by the test itself or by TearDown().
    frmScheduler& open()
    {
        window = std::make_unique<frmScheduler>();
        // Set before Form_Load(), so that loading already works with the temporary folder.
        window->Engine().MutexFolder = tree.path() + QStringLiteral("/mutex");
        window->Form_Load();
        // Stopped after the load, so no tick of this timer can change the state between two steps
        // of a test.
        window->Engine().Timer1.stop();
        return *window;
    }

    QString key(const QString& section, const QString& name) const
    {
        return ProfileGetItemWide(section, name, QStringLiteral("<none>"), Paths().SchedulerSettingsFile);
    }

    // A control that is not found counts as not checked. A true result therefore also proves that
    // the bar has the control, while a false one does not.
    static bool checked(SchedulerViews* views, V::View view, int id)
    {
        const CommandBarControl* c = views->Bars(view)->FindControl(id);
        return c && c->Checked();
    }

    QTemporaryDir tree;
    TestClock clock;
    std::unique_ptr<frmScheduler> window;
};

// A daily task at 12:00 and an event task that no timeline shows.
const QString kDaily = QStringLiteral("[Task]\nName=Daily <A&B>\nActivated=1\nMode=1\nStartTime=0.5\n");
const QString kEvent = QStringLiteral("[Task]\nName=At logon\nActivated=1\nMode=6\n");

TEST_F(TimelineViewsTest, StoredKeysAreReadAtStartAndWrittenAtClose)
{
    // Each section covers another case: "abc" is no number, 17 lies one past the last zoom
    // position and "yes" is no number either, so all three give the default. The day section has
    // no preview key, which also gives the default, on. "00" counts as off.
    writeSettings(Paths().SchedulerSettingsFile,
                  QStringLiteral("[Timeline]\nZoomIndex=abc\nAutoPrintPreview=0\n"
                                 "[TimelineWeek]\nZoomIndex=17\nAutoPrintPreview=yes\n"
                                 "[TimelineDay]\nZoomIndex=1\n"
                                 "[Calendar]\nZoomIndex=16\nAutoPrintPreview=00\n"));
    frmScheduler& w = open();
    SchedulerViews* v = w.Views();
    struct Start {
        V::View view;
        int zoomPosition;
        // Zoom positions count from 1 in steps of 10 %: 1 is 50 %, 6 is 100 % and 16 is 200 %. The
        // list index is one lower, hence the + 1 in the loop.
        bool preview;
    } starts[] = {{V::TimelineMonth, 6, false}, {V::TimelineWeek, 6, true}, {V::TimelineDay, 1, true},
                  {V::Calendar, 16, false}};
    for (const Start& s : starts) {
        SCOPED_TRACE(int(s.view));
        // Stops here if the bar has no zoom list, because the next lines use the pointer.
        ASSERT_TRUE(v->BarCombo(s.view, 22));
        EXPECT_EQ(v->BarCombo(s.view, 22)->currentIndex() + 1, s.zoomPosition);
        EXPECT_EQ(v->ZoomIndex(s.view), s.zoomPosition);
        EXPECT_EQ(checked(v, s.view, 41), s.preview);
    }
    // The commands as a click runs them: zoom out at 50 % stays, zoom in at
    // 200 % stays, a zoom picked in the list, the preview switch.
    v->ExecuteBarCommand(V::TimelineDay, 20);
    v->ExecuteBarCommand(V::Calendar, 21);
    // Emitting the signal does not move the list's own current index, so the 9 expected in the
    // file can only come from the signal's argument, 8 + 1.
    Q_EMIT v->BarCombo(V::TimelineWeek, 22)->activated(8); // 130 %
    // The month timeline starts at position 6, since "abc" was refused; one zoom in makes it 7,
    // which is index 6 in the list and "7" in the file.
    v->ExecuteBarCommand(V::TimelineMonth, 21);
    v->ExecuteBarCommand(V::TimelineMonth, 41);
    v->ExecuteBarCommand(V::TimelineWeek, 41);
    EXPECT_EQ(v->BarCombo(V::TimelineMonth, 22)->currentIndex(), 6);
    ASSERT_TRUE(w.CloseWithMode(1));
    // The keys are read only once the window is gone, so everything written while it closes is in
    // the file.
    window.reset();
    EXPECT_EQ(key(QStringLiteral("Timeline"), QStringLiteral("ZoomIndex")), QStringLiteral("7"));
    EXPECT_EQ(key(QStringLiteral("Timeline"), QStringLiteral("AutoPrintPreview")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("TimelineWeek"), QStringLiteral("ZoomIndex")), QStringLiteral("9"));
    EXPECT_EQ(key(QStringLiteral("TimelineWeek"), QStringLiteral("AutoPrintPreview")), QStringLiteral("0"));
    EXPECT_EQ(key(QStringLiteral("TimelineDay"), QStringLiteral("ZoomIndex")), QStringLiteral("1"));
    // The day section had no such key and the test never switched it, so this is the default being
    // written out.
    EXPECT_EQ(key(QStringLiteral("TimelineDay"), QStringLiteral("AutoPrintPreview")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("Calendar"), QStringLiteral("ZoomIndex")), QStringLiteral("16"));
    // The stored "00" comes back as a plain "0": the value is written from the switch and not
    // copied from the old text.
    EXPECT_EQ(key(QStringLiteral("Calendar"), QStringLiteral("AutoPrintPreview")), QStringLiteral("0"));
}

TEST_F(TimelineViewsTest, EveryViewBuildsAndDeliversItsPage)
{
    task(1, kDaily);
    task(2, kEvent);
    frmScheduler& w = open();
    SchedulerViews* v = w.Views();
    // Both tasks must be loaded, or the missing "At logon" further down would prove nothing about
    // the view.
    ASSERT_EQ(w.Engine().Tasks.Model.Count(), 2);

    v->TimelineMonth_Show();
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("picTimelineMonth"));
    EXPECT_TRUE(checked(v, V::TimelineWeek, 500)) << "the view mark reaches every timeline bar";
    EXPECT_EQ(v->BarLabel(V::TimelineMonth, 102), QStringLiteral(" Dezember 2026"));
    const QString month = v->DeliveredPage(V::TimelineMonth);
    // The task name holds <, & and >, so finding it in this form shows that it was escaped for the
    // HTML page.
    EXPECT_TRUE(month.contains(QStringLiteral("Daily &lt;A&amp;B&gt;")));
    EXPECT_FALSE(month.contains(QStringLiteral("At logon")));
    // Next month from December: January of the next year, rebuilt.
    v->ExecuteBarCommand(V::TimelineMonth, 6);
    EXPECT_EQ(v->BarLabel(V::TimelineMonth, 102), QStringLiteral(" Januar 2027"));
    EXPECT_EQ(v->BarCombo(V::TimelineMonth, 2)->currentText(), QStringLiteral(" 2027"));
    // The weekday switch changes the live page only.
    const QString before = v->DeliveredPage(V::TimelineMonth);
    v->ExecuteBarCommand(V::TimelineMonth, 30);
    EXPECT_TRUE(checked(v, V::TimelineMonth, 30));
    v->ExecuteBarCommand(V::TimelineMonth, 31);
    EXPECT_FALSE(checked(v, V::TimelineMonth, 30));
    EXPECT_TRUE(checked(v, V::TimelineMonth, 31));
    EXPECT_EQ(v->DeliveredPage(V::TimelineMonth), before);

    // The week view from the month bar: the week that holds today.
    v->ExecuteBarCommand(V::TimelineMonth, 501);
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("picTimelineWeek"));
    EXPECT_TRUE(checked(v, V::TimelineMonth, 501));
    // The first six characters are the leading space, "KW", a space and the two digits of the week
    // number; the rest of the entry is left open.
    EXPECT_EQ(v->BarCombo(V::TimelineWeek, 5)->currentText().left(6), QStringLiteral(" KW 52"));
    EXPECT_TRUE(v->BarLabel(V::TimelineWeek, 102).startsWith(QStringLiteral(" Dezember 2026 -  KW 52")));
    EXPECT_TRUE(v->DeliveredPage(V::TimelineWeek).contains(QStringLiteral("Daily &lt;A&amp;B&gt;")));
    v->ExecuteBarCommand(V::TimelineWeek, 6);
    // The year 2026 has 53 ISO weeks; the last one runs from 28 December to 3 January, so the step
    // does not lead to week 1.
    EXPECT_EQ(v->BarCombo(V::TimelineWeek, 5)->currentText().left(6), QStringLiteral(" KW 53"));

    // The day view and its picker: typing is refused; the calendar rebuilds
    // the page only when it closes on another day.
    v->ExecuteBarCommand(V::TimelineWeek, 502);
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("picTimelineDay"));
    QDateEdit* picker = v->dtpTimelineDay();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 27));
    ASSERT_TRUE(picker->findChild<QLineEdit*>());
    EXPECT_TRUE(picker->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_TRUE(v->DeliveredPage(V::TimelineDay).contains(QStringLiteral("Daily &lt;A&amp;B&gt;")));
    v->ExecuteBarCommand(V::TimelineDay, 6);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 28));
    const QString tomorrow = v->BarLabel(V::TimelineDay, 102);
    // The name is changed in the model alone, without telling the view. "Renamed" can then appear
    // in a page only if that page was built after this point, which makes it the mark for a
    // rebuild.
    TaskListModel& rows = w.Engine().Tasks.Model;
    for (int r = 0; r < rows.Count(); ++r)
        if (rows.Row(r).StartMode == 1)
            rows.Row(r).taskname = QStringLiteral("Renamed");
    v->dtpTimelineDay_CloseUp();
    EXPECT_FALSE(v->DeliveredPage(V::TimelineDay).contains(QStringLiteral("Renamed"))) << "same day: no rebuild";
    // A day chosen in the drop-down calendar, which then closes.
    QWidget* popup = picker->calendarWidget()->window();
    popup->show();
    // The date changes while the calendar is open, so hiding it finds another day than the one the
    // page shows. The task runs daily, so 1 March 2027 lists it too.
    picker->setDate(QDate(2027, 3, 1));
    popup->hide();
    EXPECT_TRUE(v->DeliveredPage(V::TimelineDay).contains(QStringLiteral("Renamed")));
    EXPECT_NE(v->BarLabel(V::TimelineDay, 102), tomorrow);
    v->ExecuteBarCommand(V::TimelineDay, 10);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 27));

    // Close: the log comes back, no view is marked.
    v->ExecuteBarCommand(V::TimelineDay, 99);
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("splLog"));
    EXPECT_FALSE(checked(v, V::TimelineDay, 502));
}

TEST_F(TimelineViewsTest, CalendarFollowsTheTaskButtonsAndTheMonthLists)
{
    task(1, kDaily);
    task(2, QStringLiteral("[Task]\nName=Second\nActivated=0\nMode=1\nStartTime=0.25\n"));
    frmScheduler& w = open();
    SchedulerViews* v = w.Views();
    EXPECT_FALSE(v->Calendar_IsVisisble());
    v->Calendar_Show(-1, false);
    EXPECT_FALSE(v->Calendar_IsVisisble()) << "not forced and not shown: nothing";
    v->Calendar_Show(-1, true);
    EXPECT_TRUE(v->Calendar_IsVisisble());
    EXPECT_EQ(w.Engine().SelectedRow, 0) << "the first row is selected";
    // Names are taken from the model rather than from the files above, so the test does not depend
    // on the order in which the tasks were loaded.
    const QString first = w.Engine().Tasks.Model.Row(0).taskname;
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + first + u' ');
    EXPECT_EQ(v->BarLabel(V::Calendar, 50), QStringLiteral("Dezember 2026"));
    // Both pointers are kept and read again after later commands, which relies on the bar updating
    // these controls in place and not replacing them.
    const CommandBarControl* prev = v->Bars(V::Calendar)->FindControl(61);
    const CommandBarControl* next = v->Bars(V::Calendar)->FindControl(62);
    EXPECT_FALSE(prev->Enabled());
    EXPECT_TRUE(next->Enabled());

    v->ExecuteBarCommand(V::Calendar, 62);
    EXPECT_EQ(w.Engine().SelectedRow, 1);
    const QString second = w.Engine().Tasks.Model.Row(1).taskname;
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + second + u' ');
    EXPECT_TRUE(prev->Enabled());
    EXPECT_FALSE(next->Enabled());
    // The button is disabled by now, but the command is run directly, so the command itself has to
    // stop at the last row.
    v->ExecuteBarCommand(V::Calendar, 62);
    EXPECT_EQ(w.Engine().SelectedRow, 1) << "at the last row nothing moves";

    // Another row chosen in the grid, and a rename of the shown task.
    w.tvwTask->SelectRow(0);
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + first + u' ');
    ASSERT_TRUE(w.tvwTask->TaskRenamed);
    // The callback takes the old name and then the new one. Calling it directly leaves the model
    // alone, so the label has to follow from the two arguments.
    w.tvwTask->TaskRenamed(second, QStringLiteral("Other"));
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + first + u' ') << "not the shown task";
    w.tvwTask->TaskRenamed(first, QStringLiteral("New name"));
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), QStringLiteral(" New name "));
    // Moves off the renamed row. The model still holds its first name, which is why the last check
    // of this test expects that name again.
    w.tvwTask->SelectRow(1);

    v->ExecuteBarCommand(V::Calendar, 6);
    EXPECT_EQ(v->BarLabel(V::Calendar, 50), QStringLiteral("Januar 2027"));
    EXPECT_TRUE(v->DeliveredPage(V::Calendar).contains(QStringLiteral("<table id=\"cal\">")));
    v->ExecuteBarCommand(V::Calendar, 10);
    EXPECT_EQ(v->BarLabel(V::Calendar, 50), QStringLiteral("Dezember 2026"));

    // Deleting the shown task: the calendar shows the row selected then.
    w.tvwTask->AskYesNo = [](const QString&, const QString&) { return true; };
    w.tvwTask->SelectRow(1);
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + second + u' ');
    ASSERT_TRUE(w.tvwTask->Task_Delete());
    ASSERT_EQ(w.Engine().Tasks.Model.Count(), 1);
    // Row 1 was deleted and only row 0 is left, so the label has to show that task.
    EXPECT_EQ(v->BarLabel(V::Calendar, 60), u' ' + first + u' ');
}

} // namespace
