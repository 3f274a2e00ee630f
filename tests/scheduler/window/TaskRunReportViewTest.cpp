// The run report's bars over a task grid of three rows: the stored keys read
// at start, the filter commands (a period and the date range excluding each
// other, apply at once, reset), zoom at the ends of its list, previous and
// next task at the grid's ends, the guard against a second showing, and the
// trim and delete commands on the task's run log.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "WebViewOf.h"
#include "SchedulerTestSupport.h"

#include "controls/Splitter2.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/views/SchedulerViews.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <memory>


namespace {

// Dates are counted in days with the time of day as the fraction, so kNow - 100 lies a hundred
// days back and 0.25 is six hours.
const double kNow = 46147.5; // 5 May 2026, 12:00

// The run ends 0.01 day after its start, which is 14 minutes 24 seconds.
QString rec(double start, int errors = 0)
{
    return TaskRunRecord(start, start + 0.01, errors, false, false);
}

// The fixture drives SchedulerViews without a scheduler window: a bare widget, two splitters and a
// model of three rows take its place, and lambdas play the grid. A test writes its settings and
// logs first, then calls open(), then sends command numbers to the views.
class TaskRunReportViewTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the views, the window and the model.
    testing_support::GlobalStateScope state_;

    // SetClock holds the address of a fixture member, so it is taken back before the fixture and
    // its clock are destroyed.
    void TearDown() override { SetClock(nullptr); }
    TestClock clock;
    void SetUp() override
    {
        clock.At = kNow;
        SetClock(&clock);
        // Without a settings file the bars start from their defaults, and without old logs a test
        // sees just the runs it writes itself.
        QFile::remove(Paths().SchedulerSettingsFile);
        QDir().mkpath(Paths().TaskFolder);
        for (int i = 1; i <= 3; ++i)
            QFile::remove(Paths().TaskFolder + QString::number(i) + QStringLiteral(".v4ts"));
    }

    // Must run after the settings file is written, since the stored keys are read while the
    // toolbar is set up. The rows are appended to a model that is not emptied here, so a second
    // call in one test needs model.Clear() first, or the grid would hold six rows.
    void open()
    {
        window = std::make_unique<QWidget>();
        splMain = new Splitter2(window.get());
        splTasklist = new Splitter2(window.get());
        log = new QWidget(window.get());
        for (int i = 1; i <= 3; ++i) {
            TaskRow row;
            row.taskname = QStringLiteral("Task %1").arg(i);
            row.dateiname = QStringLiteral("%1.v4t").arg(i);
            model.Append(row);
        }
        views = std::make_unique<SchedulerViews>(window.get(), splMain, splTasklist, log, model);
        // The variable selected plays the grid's current row. Selecting a row through the views
        // just records the number and raises no row activation, so a test that wants one calls
        // TaskRunReport_RowActivated itself.
        views->SelectedRow = [this] { return selected; };
        views->SelectTaskRow = [this](int row) { selected = row; };
        // A build blocks input and later releases it. Counting the block and not the release gives
        // one count per build, which is how the tests tell a rebuild from a mere change of the
        // bars.
        views->BlockInput = [this](bool block) {
            if (block)
                ++builds;
        };
        // Comes last, so the callbacks are in place before the bars exist.
        views->Init_Toolbar_TaskRunReport();
    }

    // Replaces the log of one task, counted from 1 as in the file names. The records are joined
    // without a separator and written as raw UTF-16 without a byte order mark, two bytes per code
    // unit, hence size() * 2. A failed open ends this helper but not the calling test.
    void writeLog(int task, const QStringList& lines)
    {
        QFile f(Paths().TaskFolder + QString::number(task) + QStringLiteral(".v4ts"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = lines.join(QString());
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }

    CommandBarControl* control(int id) const { return views->Bars(SchedulerViews::TaskRunReport)->FindControl(id); }
    // A control that is not found reads as unchecked, and as disabled in enabled(), instead of
    // crashing the test.
    bool checked(int id) const { return control(id) && control(id)->Checked(); }
    bool enabled(int id) const { return control(id) && control(id)->Enabled(); }
    QComboBox* list(int id) const { return views->RunReportList(id); }
    // Takes positions counted from 1, as the settings keys do, while the combo box counts from 0:
    // pick(500, 2) sets index 1. The list's command is then sent by hand, as a choice in the bar
    // would send it.
    void pick(int id, int position)
    {
        list(id)->setCurrentIndex(position - 1);
        views->cbrTaskRunReport_Execute(id);
    }
    // The caption pads the task name with a blank on both sides, so the tests compare with " Task
    // 1 ". Before the first showing it is empty.
    QString shownName() const { return control(50) ? control(50)->Caption() : QString(); }

    // Members are destroyed from the bottom up, so the views go before the window and the model
    // they were built on. The raw pointers are created with the window as parent and are not
    // deleted here.
    TaskListModel model;
    std::unique_ptr<QWidget> window;
    Splitter2* splMain = nullptr;
    Splitter2* splTasklist = nullptr;
    QWidget* log = nullptr;
    std::unique_ptr<SchedulerViews> views;
    // Minus one means that no row is selected.
    int selected = -1;
    int builds = 0;
};

TEST_F(TaskRunReportViewTest, StoredKeysAndTheirDefaults)
{
    struct Case {
        const char* section;
        // Positions counted from 1, as stored; the checks below add 1 to the combo box index to
        // compare.
        int period, weekday, startType, grouping, zoom;
        bool range, errors, duration, preview;
        QTime minimum;
    };
    // The first case has no keys and gives the defaults. The second sets a period and the date
    // range together, and both are taken over as stored. The third holds text, a position beyond
    // the list and a number in exponent form, each of which falls back to its default. In
    // FilterDurationTime the digits after 46023, read as the fraction .0104166667 of a day, make
    // 900 seconds, hence 00:15.
    const Case cases[] = {
        {"", 6, 1, 1, 2, 6, false, false, false, true, QTime(0, 0)},
        {"[ReportTaskStarts]\r\nFilterSelection=2\r\nFilterTimePeriod=1\r\nFilterError=1\r\nFilterDay=3\r\n"
         "FilterStartType=4\r\nFilterDuration=1\r\nFilterDurationTime=460230104166667\r\nRowGrouping=4\r\n"
         "ZoomIndex=16\r\nAutoPrintPreview=0\r\n",
         2, 3, 4, 4, 16, true, true, true, false, QTime(0, 15)},
        {"[ReportTaskStarts]\r\nFilterSelection=x\r\nFilterDay=?\r\nZoomIndex=99\r\nFilterDurationTime=4.6023E+14\r\n",
         6, 1, 1, 2, 6, false, false, false, true, QTime(0, 0)},
    };
    for (const Case& c : cases) {
        writeSettings(Paths().SchedulerSettingsFile, QString::fromLatin1(c.section).remove(u'\r'));
        // open() appends its three rows, so those of the previous case have to go first.
        model.Clear();
        open();
        EXPECT_EQ(list(500)->currentIndex() + 1, c.period) << c.section;
        EXPECT_EQ(list(530)->currentIndex() + 1, c.weekday) << c.section;
        EXPECT_EQ(list(520)->currentIndex() + 1, c.startType) << c.section;
        EXPECT_EQ(list(560)->currentIndex() + 1, c.grouping) << c.section;
        EXPECT_EQ(list(22)->currentIndex() + 1, c.zoom) << c.section;
        EXPECT_EQ(checked(510), c.range) << c.section;
        EXPECT_EQ(views->dtpTaskRunReportFilter(0)->isEnabled(), c.range) << c.section;
        EXPECT_EQ(enabled(512), c.range) << c.section;
        EXPECT_EQ(checked(540), c.errors) << c.section;
        EXPECT_EQ(checked(550), c.duration) << c.section;
        EXPECT_EQ(checked(41), c.preview) << c.section;
        // No case stores a key for apply-at-once; it starts switched on regardless of the others.
        EXPECT_TRUE(checked(592)) << c.section;
        EXPECT_EQ(views->dtpTaskRunReportFilter(2)->time(), c.minimum) << c.section;
        // No case stores a date, so the range starts at the test clock's day.
        EXPECT_EQ(views->dtpTaskRunReportFilter(0)->date(), QDate(2026, 5, 5)) << c.section;
    }
    // The list of start types reads "Scheduler" untranslated.
    EXPECT_EQ(list(520)->itemText(2), QStringLiteral(" Scheduler"));
}

TEST_F(TaskRunReportViewTest, TheKeysAreWrittenAsTheBarsHoldThem)
{
    open();
    pick(500, 9);
    // Switching the range on moves the period list from position 9 back to 1, which is why
    // FilterSelection is expected as 1 below.
    views->cbrTaskRunReport_Execute(510);
    views->dtpTaskRunReportFilter(0)->setDate(QDate(2026, 3, 1));
    views->dtpTaskRunReportFilter(1)->setDate(QDate(2026, 3, 3));
    // The minimum has to be set before command 550, because the duration filter refuses to switch
    // on at 00:00:00.
    views->dtpTaskRunReportFilter(2)->setTime(QTime(0, 15));
    views->cbrTaskRunReport_Execute(550);
    pick(530, 8);
    pick(520, 3);
    pick(560, 1);
    // One step up from the default position 6 gives the 7 expected for ZoomIndex.
    views->cbrTaskRunReport_Execute(21);
    views->cbrTaskRunReport_Execute(41);
    SettingsDictionary dic;
    views->SaveSettings(dic);
    auto key = [&](const char* name) {
        return ProfileGetItemDIC(QStringLiteral("ReportTaskStarts"), QString::fromLatin1(name), QStringLiteral("<none>"), dic);
    };
    EXPECT_EQ(key("FilterSelection"), QStringLiteral("1")); // the range selected " -"
    EXPECT_EQ(key("FilterTimePeriod"), QStringLiteral("1"));
    // Dates are stored as whole day numbers: 1 March 2026 is 46082, and 3 March is two more.
    EXPECT_EQ(key("FilterTimePeriodDate1"), QStringLiteral("46082"));
    EXPECT_EQ(key("FilterTimePeriodDate2"), QStringLiteral("46084"));
    EXPECT_EQ(key("FilterError"), QStringLiteral("0"));
    EXPECT_EQ(key("FilterDay"), QStringLiteral("8"));
    EXPECT_EQ(key("FilterStartType"), QStringLiteral("3"));
    EXPECT_EQ(key("FilterDuration"), QStringLiteral("1"));
    // The same digits that the reading test turns into 00:15, so the value survives a round trip.
    EXPECT_EQ(key("FilterDurationTime"), QStringLiteral("460230104166667"));
    EXPECT_EQ(key("RowGrouping"), QStringLiteral("1"));
    EXPECT_EQ(key("ZoomIndex"), QStringLiteral("7"));
    EXPECT_EQ(key("AutoPrintPreview"), QStringLiteral("0"));
}

TEST_F(TaskRunReportViewTest, FilterCommands)
{
    open();
    // Show(-1) reports the selected row, here Task 1.
    selected = 0;
    views->TaskRunReport_Show(-1, true);

    // A period switches the range off; a separating " -" leaves it on.
    views->cbrTaskRunReport_Execute(510);
    EXPECT_TRUE(checked(510));
    EXPECT_EQ(list(500)->currentIndex(), 0);
    EXPECT_TRUE(views->dtpTaskRunReportFilter(1)->isEnabled());
    pick(500, 5);
    EXPECT_TRUE(checked(510));
    pick(500, 2);
    EXPECT_FALSE(checked(510));
    EXPECT_FALSE(views->dtpTaskRunReportFilter(0)->isEnabled());
    EXPECT_FALSE(enabled(512));
    // The filter state counts from 0: position 2 in the list is Period 1.
    EXPECT_EQ(views->RunReportFilterState().Period, 1);

    // Without apply-at-once the changes wait; checking it rebuilds once.
    views->cbrTaskRunReport_Execute(592);
    // The count is taken after apply-at-once went off, so two changed filters followed by one
    // rebuild show that the changes were gathered.
    const int before = builds;
    pick(530, 2);
    pick(520, 3);
    EXPECT_EQ(builds, before);
    views->cbrTaskRunReport_Execute(592);
    EXPECT_EQ(builds, before + 1);
    EXPECT_EQ(views->RunReportFilterState().Weekday, 1);
    EXPECT_EQ(views->RunReportFilterState().StartType, 2);

    // The duration filter stays off at 00:00:00.
    views->cbrTaskRunReport_Execute(550);
    EXPECT_FALSE(checked(550));
    views->dtpTaskRunReportFilter(2)->setTime(QTime(0, 5));
    views->cbrTaskRunReport_Execute(550);
    EXPECT_TRUE(checked(550));
    // Five minutes, held in seconds.
    EXPECT_EQ(views->RunReportFilterState().MinDurationSeconds, 300);

    // The reset rebuilds even without apply-at-once and keeps grouping,
    // zoom and the range's dates.
    views->cbrTaskRunReport_Execute(592);
    // Apply-at-once is off from here on. Grouping and zoom are moved away from their defaults, so
    // a reset that touched them would show.
    list(560)->setCurrentIndex(3);
    list(22)->setCurrentIndex(9);
    views->dtpTaskRunReportFilter(0)->setDate(QDate(2026, 3, 1));
    // Gives the reset an error filter to clear, beside the duration filter still on from above.
    views->cbrTaskRunReport_Execute(540);
    const int beforeReset = builds;
    views->cbrTaskRunReport_Execute(591);
    EXPECT_EQ(builds, beforeReset + 1);
    // The reset returns to the default period at position 6, not to the first entry.
    EXPECT_EQ(list(500)->currentIndex() + 1, 6);
    EXPECT_EQ(list(530)->currentIndex(), 0);
    EXPECT_EQ(list(520)->currentIndex(), 0);
    EXPECT_FALSE(checked(540));
    EXPECT_FALSE(checked(550));
    EXPECT_EQ(list(560)->currentIndex(), 3);
    EXPECT_EQ(list(22)->currentIndex(), 9);
    EXPECT_EQ(views->dtpTaskRunReportFilter(0)->date(), QDate(2026, 3, 1));

    // Zoom stops at both ends and never rebuilds.
    const int beforeZoom = builds;
    list(22)->setCurrentIndex(0);
    views->cbrTaskRunReport_Execute(20);
    EXPECT_EQ(list(22)->currentIndex(), 0);
    list(22)->setCurrentIndex(15);
    views->cbrTaskRunReport_Execute(21);
    EXPECT_EQ(list(22)->currentIndex(), 15);
    views->cbrTaskRunReport_Execute(20);
    EXPECT_EQ(list(22)->currentIndex(), 14);
    // ZoomIndex counts from 1, so list index 14 reads as 15.
    EXPECT_EQ(views->ZoomIndex(SchedulerViews::TaskRunReport), 15);
    EXPECT_EQ(builds, beforeZoom);

    // The range's last day cannot lie before its first.
    views->dtpTaskRunReportFilter(0)->setDate(QDate(2026, 4, 10));
    // 1 April lies before the first day just set, so the picker pulls the value up to 10 April.
    views->dtpTaskRunReportFilter(1)->setDate(QDate(2026, 4, 1));
    EXPECT_EQ(views->dtpTaskRunReportFilter(1)->date(), QDate(2026, 4, 10));
}

TEST_F(TaskRunReportViewTest, PreviousAndNextTaskStopAtTheGridsEnds)
{
    open();
    // No row selected: the first is selected and reported.
    views->TaskRunReport_Show(-1, true);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 1 "));
    EXPECT_FALSE(enabled(51));
    EXPECT_TRUE(enabled(52));

    // Sent directly although its button is disabled, so the handler itself has to stop at the
    // first row.
    views->cbrTaskRunReport_Execute(51);
    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(enabled(51));

    // The report follows the row the command selects without the grid's activation.
    views->cbrTaskRunReport_Execute(52);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 2 "));
    views->cbrTaskRunReport_Execute(52);
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(enabled(52));
    EXPECT_TRUE(enabled(51));
    views->cbrTaskRunReport_Execute(52);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 3 "));

    // The grid was sorted: the report's task is now the first row and the
    // report's row index is stale. Next first finds the report's own row,
    // then moves one row down in the new order.
    model.Replace(0, model.Row(2));
    // Row 2 is copied to row 0 before it is overwritten below. Afterwards the grid reads Task 3,
    // Task 2, Task 1, while the report still remembers row 2 for Task 3.
    TaskRow first;
    first.taskname = QStringLiteral("Task 1");
    first.dateiname = QStringLiteral("1.v4t");
    model.Replace(2, first);
    views->cbrTaskRunReport_Execute(52);
    // The first command just finds Task 3 again at row 0, so the caption stays; the second moves
    // on to row 1, Task 2.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 3 "));
    views->cbrTaskRunReport_Execute(52);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 2 "));

    // The column-title click hands the selected row over as the report's.
    selected = 2;
    // Set from outside, so the buttons follow only once TaskRunReport_SetTaskForwardBackButtons is
    // called.
    views->m_TaskRunReportTaskIndex = 2;
    views->TaskRunReport_SetTaskForwardBackButtons();
    EXPECT_TRUE(enabled(51));
    EXPECT_FALSE(enabled(52));
}

TEST_F(TaskRunReportViewTest, TheReportFollowsTheActivatedRowWhileItIsShown)
{
    open();
    views->TaskRunReport_RowActivated(1); // not shown yet: nothing
    EXPECT_EQ(builds, 0);
    views->TaskRunReport_Show(0, true);
    views->TaskRunReport_RowActivated(0); // the same task: no rebuild
    // The one build comes from the showing itself.
    EXPECT_EQ(builds, 1);
    views->TaskRunReport_RowActivated(2);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 3 "));
}

TEST_F(TaskRunReportViewTest, ASecondShowingWhileOneBuildsIsRefused)
{
    open();
    int nested = 0;
    // Replaces the counter installed by open(), so this lambda has to count the builds too.
    views->BlockInput = [&](bool block) {
        if (!block)
            return;
        ++builds;
        // Runs inside the outer showing, before its page is finished. The nested counter limits
        // this to the first block, so later showings do not start another one.
        if (nested++ == 0)
            views->TaskRunReport_Show(1, true); // as a pending event during the build
    };
    views->TaskRunReport_Show(0, true);
    // The refused call returns before it blocks input, otherwise the count would be 2.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 1 "));
    // The guard is released once the build ends, so the same call now succeeds.
    views->TaskRunReport_Show(1, true);
    EXPECT_EQ(shownName(), QStringLiteral(" Task 2 "));
}

TEST_F(TaskRunReportViewTest, TrimAndDeleteWorkOnTheSelectedTasksLog)
{
    const QString path1 = Paths().TaskFolder + QStringLiteral("1.v4ts");
    const QString path2 = Paths().TaskFolder + QStringLiteral("2.v4ts");
    // Runs 100, 40 and 1 days old. Command 113 below keeps just the youngest, so its limit lies
    // between 1 and 40 days.
    writeLog(1, {rec(kNow - 100), rec(kNow - 40), rec(kNow - 1, 2)});
    writeLog(2, {rec(kNow - 100)});
    open();
    selected = 0;
    views->TaskRunReport_Show(-1, true);
    EXPECT_EQ(views->LastRunReportPage().LineTotal, 3);
    EXPECT_TRUE(enabled(112));

    // The report last read another task: the trim still rewrites task 1's own log.
    views->TaskRunReport_Show(1, true);
    // Row 1 becomes the report's task while the grid selection goes back to row 0; the trim goes
    // by the selection.
    selected = 0;
    views->cbrTaskRunReport_Execute(113);
    QFile f(path1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString expected = rec(kNow - 1, 2);
    // Compared byte for byte: the remaining record is copied unchanged, again without a byte order
    // mark.
    EXPECT_EQ(f.readAll(), QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));
    f.close();
    EXPECT_TRUE(QFile::exists(path2));

    // A custom trim answered with nothing changes nothing.
    views->AskDays = [] { return 0; };
    views->cbrTaskRunReport_Execute(117);
    EXPECT_TRUE(QFile::exists(path1));

    // Every record older than the limit: the log goes without a question.
    selected = 1;
    // Fails the test if a question appears; the return value merely satisfies the signature.
    views->AskYesNo = [](const QString&) {
        ADD_FAILURE() << "asked";
        return true;
    };
    views->cbrTaskRunReport_Execute(114);
    EXPECT_FALSE(QFile::exists(path2));
    // The page is rebuilt after the trim and now carries the text for an empty log.
    EXPECT_TRUE(views->LastRunReportPage().Html.contains(QStringLiteral("Keine Daten vorhanden.")));

    // Delete after the question: No keeps the file, Yes moves it away.
    selected = 0;
    // Captured by reference, so one callback answers No first and Yes after the change below.
    bool answer = false;
    views->AskYesNo = [&](const QString& q) {
        EXPECT_TRUE(q.contains(QStringLiteral("'Task 1'")));
        return answer;
    };
    views->cbrTaskRunReport_Execute(118);
    EXPECT_TRUE(QFile::exists(path1));
    answer = true;
    views->cbrTaskRunReport_Execute(118);
    EXPECT_FALSE(QFile::exists(path1));
    EXPECT_FALSE(enabled(112));
}

TEST_F(TaskRunReportViewTest, ARenamedTaskKeepsItsReportUnderTheNewName)
{
    open();
    views->TaskRunReport_TaskRenamed(QStringLiteral("Task 1"), QStringLiteral("Nightly")); // not shown: nothing
    EXPECT_EQ(shownName(), QString());
    views->TaskRunReport_Show(0, true);
    views->TaskRunReport_TaskRenamed(QStringLiteral("Task 2"), QStringLiteral("Other")); // another task
    EXPECT_EQ(shownName(), QStringLiteral(" Task 1 "));
    views->TaskRunReport_TaskRenamed(QStringLiteral("Task 1"), QStringLiteral("Nightly"));
    EXPECT_EQ(shownName(), QStringLiteral(" Nightly "));
    // The tag holds the bare name, without the blanks of the caption.
    EXPECT_EQ(views->Tag(SchedulerViews::TaskRunReport), QStringLiteral("Nightly"));
    EXPECT_EQ(builds, 1); // a new caption, not a new page
}

// Command 40 prints the report through its copy: the heading carries the
// task and the summary labels, the copy has no script and no double-click.
TEST_F(TaskRunReportViewTest, PrintWritesTheCopyWithTheSummaryInItsHeading)
{
    writeLog(1, {rec(kNow - 2), rec(kNow - 1, 3)});
    open();
    views->TaskRunReport_Show(0, true);
    control(41)->SetChecked(false);
    // Starts as an empty URL, so the comparison below also proves that the callback ran.
    QUrl opened;
    views->OpenPrintCopy = [&](const QUrl& url) { opened = url; };
    // Goes through the signal of the bars instead of the handler, so the connection is tested as
    // well.
    Q_EMIT views->Bars(SchedulerViews::TaskRunReport)->Execute(40, control(40));
    ASSERT_EQ(opened, QUrl::fromLocalFile(SchedulerViews::PrintCopyPath(SchedulerViews::TaskRunReport)));
    const QString copy = QString::fromUtf8(testing_support::ReadAll(opened.toLocalFile()));
    EXPECT_TRUE(copy.contains(QStringLiteral("<p class=\"title\">Dorader Scheduler")));
    EXPECT_TRUE(copy.contains(QStringLiteral("Task-Lauf-Bericht: Task 1<br>")))
        << qPrintable(copy.mid(copy.indexOf(QStringLiteral("<p class")), 600));
    // The errors in the heading count failed runs, not single errors: of two runs one failed with
    // 3 errors, which gives "Fehler: 1" here and the 3 in the table cell below.
    EXPECT_TRUE(copy.contains(QStringLiteral("Task-Läufe: ") + control(710)->Caption().trimmed()
                              + QStringLiteral("&nbsp;&nbsp;|&nbsp;&nbsp;Fehler: 1</p>")));
    EXPECT_TRUE(copy.contains(QStringLiteral("<td class=\"c8 err1\">3</td>")));
    EXPECT_FALSE(copy.contains(QStringLiteral("<script")));
    EXPECT_FALSE(copy.contains(QStringLiteral("ondblclick")));
}

TEST_F(TaskRunReportViewTest, Screenshots)
{
    QStringList lines;
    // Twelve runs six hours apart from three days back; numbers 0, 5 and 10 carry an error, so
    // both kinds of row appear.
    for (int i = 0; i < 12; ++i)
        lines << rec(kNow - 3 + i * 0.25, i % 5 == 0 ? 1 : 0);
    writeLog(1, lines);
    open();
    window->resize(1100, 600);
    window->show();
    splMain->resize(1100, 600);
    for (bool dark : {false, true}) {
        // Set before the showing, because the page is built for the theme in force at that moment.
        Options().ThemeDarkMode = dark;
        QWidget* pane = views->Pane(SchedulerViews::TaskRunReport);
        QWebEngineView* web = webView(views->Browser(SchedulerViews::TaskRunReport));
        // Created before the showing, so a load that finishes early is still counted; the check
        // below then does not wait for a second one.
        QSignalSpy loaded(web, &QWebEngineView::loadFinished);
        views->TaskRunReport_Show(0, true);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(30000));
        pane->setGeometry(0, 0, 1100, 600);
        pane->show();
        // Two frames drawn after the load, so the picture shows the page.
        QSignalSpy titled(web, &QWebEngineView::titleChanged);
        web->page()->runJavaScript(QStringLiteral(
            "requestAnimationFrame(function() { requestAnimationFrame(function() { document.title = 'drawn'; }); });"));
        // The result is not checked: a title that never arrives delays the picture but does not
        // fail the test.
        titled.wait(10000);
        testing_support::SaveScreenshot(pane, QStringLiteral("scheduler_task_run_report_web_%1").arg(dark ? "dark" : "light"));
    }
}

} // namespace
