// The six views as web views: pages delivered and read back, the large page
// from its file, the links caught before they navigate, the zoom, the
// blanking, and printing through the print copy.
#include "Screenshot.h"
#include "TestSupport.h"
#include "WebViewOf.h"
#include "DarkModeScope.h"
#include "core/ErrorHandler.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "scheduler/TaskList.h"
#include "scheduler/timelines/TimelineFrame.h"
#include "scheduler/views/SchedulerViews.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/BrowserZoom.h"
#include "ui/CommandBars.h"
#include "ui/Themes.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>


namespace {

using V = SchedulerViews;
// The order here is the order in which the delivery test walks the views. The value of each entry
// also goes into the test page's text and into the failure messages as a plain int.
const V::View kAllViews[] = {V::Calendar,      V::TaskRunReport, V::TaskStateReport,
                             V::TimelineMonth, V::TimelineWeek,  V::TimelineDay};

// Waits for a load that the action starts; true when it loaded.
bool loads(QWebEngineView* view, const std::function<void()>& action)
{
    // The spy listens before the action runs, so a load that the action starts cannot finish
    // unnoticed between the start and the wait.
    QSignalSpy spy(view, &QWebEngineView::loadFinished);
    action();
    // A wait that runs out after 30 seconds returns false and the && stops there, so the signal
    // list is not read while it is empty. Otherwise the first argument of the first signal tells
    // whether the load succeeded.
    return spy.wait(30000) && spy.constFirst().at(0).toBool();
}

// Turns the engine's asynchronous toHtml into a plain call by running a local event loop until the
// callback has stored the text. There is no time limit: the function returns when the callback
// comes.
QString pageHtml(QWebEnginePage* page)
{
    QString html;
    bool done = false;
    QEventLoop loop;
    page->toHtml([&](const QString& h) {
        html = h;
        done = true;
        loop.quit();
    });
    // If the callback has already run, its quit() came before the loop started and had no effect.
    // Entering exec() then would wait for a second quit that does not come, so the flag is asked
    // first.
    if (!done)
        loop.exec();
    return html;
}

// Runs a script and returns once the engine reports it finished; the script's result is dropped.
// What the script sets off, such as a link signal, can still arrive later, so the link tests wait
// for that separately.
void runScript(QWebEnginePage* page, const QString& script)
{
    bool done = false;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant&) {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

// Waits until the page has drawn two frames, so a picture shows the page
// and not the view's last frame.
void waitForFrames(QWebEngineView* view)
{
    // The page reports its frames through its title. The script changes the title from a second,
    // nested animation frame callback, which runs after the first frame has been handed on. The
    // wait's result is not looked at, so a view that draws nothing costs ten seconds here and does
    // not fail.
    QSignalSpy titled(view, &QWebEngineView::titleChanged);
    view->page()->runJavaScript(QStringLiteral(
        "requestAnimationFrame(function() { requestAnimationFrame(function() { document.title = 'drawn'; }); });"));
    titled.wait(10000);
    // The first wait ends on whatever title change comes first, which can be the page's own title
    // arriving. The second pass needs a different text, because setting the same title again gives
    // no titleChanged.
    QSignalSpy more(view, &QWebEngineView::titleChanged);
    view->page()->runJavaScript(QStringLiteral(
        "requestAnimationFrame(function() { requestAnimationFrame(function() { document.title = 'drawn again'; }); });"));
    more.wait(10000);
}

// Builds the script that double-clicks the element with this id. The id goes into a quoted script
// string unescaped, so it must hold no quote or backslash. Ids are case-sensitive in
// getElementById, so "e" and "E" reach two elements.
QString dblclick(const char* id)
{
    return QStringLiteral("document.getElementById('%1').dispatchEvent(new MouseEvent('dblclick', {bubbles: true}));")
        .arg(QLatin1String(id));
}

// Builds the views over two tasks and replaces the callbacks to the window with lambdas that write
// into calls. A test triggers something in a view and then compares calls with the expected texts.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Init_IE's start page is read back from this folder, so the folder has to exist before a
        // test starts.
        QDir().mkpath(Paths().TempFolder);
        // The order fixes the row numbers that the link test expects: "7.v4t" becomes row 0 with
        // the name "Task 7", and "12.v4t" becomes row 1 with "Task 12". The name is the part of
        // the file name before the first dot.
        for (const char* file : {"7.v4t", "12.v4t"}) {
            TaskRow row;
            row.dateiname = QString::fromLatin1(file);
            row.taskname = QStringLiteral("Task ") + QString::fromLatin1(file).section(u'.', 0, 0);
            tasks.Append(row);
        }
        window.resize(900, 600);
        views = std::make_unique<SchedulerViews>(&window, nullptr, nullptr, nullptr, tasks);
        // The bars have to be built before the tests use them: Bars() and the zoom commands work
        // on them, and building a timeline's bar is also when its stored zoom is read.
        views->Init_Toolbar_Calendar();
        views->Init_Toolbar_TaskRunReport();
        views->Init_Toolbar_TaskStateReport();
        views->Init_Toolbar_Timeline_Month();
        views->Init_Toolbar_Timeline_Week();
        views->Init_Toolbar_Timeline_Day();
        views->SelectTaskRow = [this](int row) { calls << QStringLiteral("select %1").arg(row); };
        views->Task_Show_Properties = [this](int row) { calls << QStringLiteral("edit %1").arg(row); };
        // The flag is written as 0 or 1, so a log call for an earlier run of a task reads "log 0"
        // followed by the search text.
        views->Task_Show_Log = [this](bool lastRun, const QString& search) {
            calls << QStringLiteral("log %1 %2").arg(int(lastRun)).arg(search);
        };
        window.show();
    }

    // These views were built without the splitter that the lower-pane test passes in, so nothing
    // lays the panes out. They get the window's full size by hand and lie on top of each other
    // when several are shown.
    void show(V::View v)
    {
        QWidget* pane = views->Pane(v);
        pane->setGeometry(0, 0, 900, 600);
        pane->show();
    }

    // Members are destroyed in reverse order, so views goes before the task list and the window it
    // was built over. Moving it above them would leave it with dead references.
    QWidget window;
    TaskListModel tasks;
    std::unique_ptr<SchedulerViews> views;
    QStringList calls;
};

TEST_F(ViewsTest, EachViewShowsTheDeliveredPageAndSavesItWithoutMark)
{
    for (V::View v : kAllViews) {
        show(v);
        // The number makes each page different, so a page left over from another view would not
        // pass. The two non-ASCII letters show that the text survives the way into the engine and
        // back.
        const QString html = QStringLiteral("<html><head></head><body><p id=\"v\">View %1 äß</p></body></html>").arg(int(v));
        ASSERT_TRUE(loads(webView(views->Browser(v)), [&] { views->DeliverPage(v, html); })) << int(v);
        EXPECT_TRUE(pageHtml(webView(views->Browser(v))->page()).contains(QStringLiteral("View %1 äß").arg(int(v))));
        // The saved file must be byte for byte the UTF-8 form of the page. A byte-order mark in
        // front would already make the comparison fail.
        QFile saved(V::PageFilePath(v));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), html.toUtf8()) << int(v);
    }
    // The timelines and the state report mark their view as holding a page.
    EXPECT_EQ(views->Tag(V::TimelineWeek), QStringLiteral("used"));
    EXPECT_EQ(views->Tag(V::TaskStateReport), QStringLiteral("used"));
    EXPECT_TRUE(views->Tag(V::Calendar).isEmpty());
}

TEST_F(ViewsTest, APageOverTwoMegabytesLoadsFromItsFile)
{
    // The engine's setHtml cannot show content above 2 MB, so a page of this size has to take
    // another way into the view. The 60000 rows of over 40 characters each make more than 2.4
    // million bytes, against a limit of 2097152 in the check below.
    show(V::TaskRunReport);
    QString rows;
    for (int i = 0; i < 60000; ++i)
        rows += QStringLiteral("<tr><td>run %1 ...................</td></tr>").arg(i);
    const QString html = QStringLiteral("<html><body><table>") + rows + QStringLiteral("</table><p>the end</p></body></html>");
    // Guards the test itself: if the row text were shortened, the page could fall below the limit
    // and the test would pass without touching the large-page path.
    ASSERT_GT(html.toUtf8().size(), 2 * 1024 * 1024);
    ASSERT_TRUE(loads(webView(views->Browser(V::TaskRunReport)), [&] { views->DeliverPage(V::TaskRunReport, html); }));
    const QString shown = pageHtml(webView(views->Browser(V::TaskRunReport))->page());
    // The last row, number 59999, and the text after the table show that the page arrived whole
    // and was not cut at some size.
    EXPECT_TRUE(shown.contains(QStringLiteral("run 59999")));
    EXPECT_TRUE(shown.contains(QStringLiteral("the end")));
}

TEST_F(ViewsTest, LinksOpenTheRightTaskAndForeignAddressesAreRefused)
{
    show(V::TimelineWeek);
    show(V::TaskRunReport);
    // One page serves both views. "e", "E" and "n" hold edit links: one lower case, one upper case
    // and one for a task that is not in the list. "r" is a complete run link, while "b" lacks the
    // part after the bar and "x" has letters where a number is expected. "f" leads to a foreign
    // address.
    const QString page = QStringLiteral(
        "<html><body><div id='e' ondblclick=\"window.location.href='dorader:edit-task?id=12';\">12</div>"
        "<div id='E' ondblclick=\"window.location.href='DORADER:EDIT-TASK?id=7';\">7</div>"
        "<div id='n' ondblclick=\"window.location.href='dorader:edit-task?id=99';\">99</div>"
        "<div id='r' ondblclick=\"window.location.href='dorader://7|460005000000000/';\">run</div>"
        "<div id='b' ondblclick=\"window.location.href='dorader://7';\">bad</div>"
        "<div id='x' ondblclick=\"window.location.href='dorader://7|abc';\">bad</div>"
        "<div id='f' ondblclick=\"window.location.href='http://example.com/';\">far</div></body></html>");
    QWebEngineView* week = webView(views->Browser(V::TimelineWeek));
    QWebEngineView* run = webView(views->Browser(V::TaskRunReport));
    ASSERT_TRUE(loads(week, [&] { views->DeliverPage(V::TimelineWeek, page); }));
    ASSERT_TRUE(loads(run, [&] { views->DeliverPage(V::TaskRunReport, page); }));

    // The signal is named by text because the page's own class is not known here. A wrong name
    // would show only at run time as a spy that records nothing, hence the isValid check.
    QSignalSpy edits(week->page(), SIGNAL(EditTaskLink(QString)));
    ASSERT_TRUE(edits.isValid());
    // "e" names task 12, which is row 1, and "E" names task 7, which is row 0. "n" names 99, which
    // has no row: its signal arrives but adds no call, so four entries are expected from the three
    // links.
    for (const char* id : {"f", "e", "E", "n"}) {
        runScript(week->page(), dblclick(id));
        // The signal may have come while runScript was still running its loop. wait() counts new
        // signals and would then time out, so the count is asked first. "f" is not waited for,
        // because a foreign address gives no edit link.
        if (QByteArray(id) != "f")
            ASSERT_TRUE(edits.count() > 0 || edits.wait(10000)) << id;
        // Emptied after each click so that the next id has to bring its own signal.
        edits.clear();
    }
    EXPECT_EQ(calls, (QStringList{QStringLiteral("select 1"), QStringLiteral("edit 1"), QStringLiteral("select 0"),
                                  QStringLiteral("edit 0")}));

    QStringList errorLines;
    // The error writer is global. It is replaced to collect the lines here and put back after the
    // loop, since the replacement refers to a local list.
    const auto oldWriter = ErrorServices().WriteErrorLog;
    ErrorServices().WriteErrorLog = [&](const QString& text) { errorLines << text; };
    calls.clear();
    QSignalSpy runs(run->page(), SIGNAL(RunLink(QString)));
    ASSERT_TRUE(runs.isValid());
    // The broken links "b" and "x" write one error line each and open nothing, which gives the two
    // lines expected below. "r" selects row 0 for task 7 and opens the log with the run's time as
    // search text.
    for (const char* id : {"f", "b", "x", "r"}) {
        runScript(run->page(), dblclick(id));
        if (QByteArray(id) != "f")
            ASSERT_TRUE(runs.count() > 0 || runs.wait(10000)) << id;
        runs.clear();
    }
    ErrorServices().WriteErrorLog = oldWriter;
    EXPECT_EQ(calls, (QStringList{QStringLiteral("select 0"), QStringLiteral("log 0 09/12/2025 12:00:00")}));
    EXPECT_EQ(errorLines.size(), 2);

    // Nothing navigated: the foreign address and the links were all refused.
    for (QWebEngineView* view : {week, run}) {
        // A page handed over as text has a data address. Had a double click navigated, the scheme
        // would now be that of the link.
        EXPECT_EQ(view->url().scheme(), QStringLiteral("data"));
        // The source writes id='f' with single quotes, but the engine writes the document out
        // afresh with double quotes, so that is the form to look for.
        EXPECT_TRUE(pageHtml(view->page()).contains(QStringLiteral("id=\"f\"")));
    }
}

TEST_F(ViewsTest, ZoomStepsChangeTheZoomOnlyAndStoredNonsenseIsHundredPercent)
{
    // The index runs from 1 to 16 in steps of ten percent: 1 gives 50, 6 gives 100, 16 gives 200.
    // An index outside that range is read as 100 percent.
    EXPECT_EQ(V::ZoomPercent(6), 100);
    EXPECT_EQ(V::ZoomPercent(1), 50);
    EXPECT_EQ(V::ZoomPercent(16), 200);
    for (int bad : {0, 17, -3})
        EXPECT_EQ(V::ZoomPercent(bad), 100) << bad;

    SettingsDictionary dic;
    // The month view's index is stored in the section "Timeline", without "Month". The three
    // values cover text that is no number, a number just above the range and a good one, so 6, 6
    // and 8 are expected.
    ProfileSaveItemDIC(QStringLiteral("Timeline"), QStringLiteral("ZoomIndex"), QStringLiteral("abc"), dic);
    ProfileSaveItemDIC(QStringLiteral("TimelineWeek"), QStringLiteral("ZoomIndex"), QStringLiteral("17"), dic);
    ProfileSaveItemDIC(QStringLiteral("TimelineDay"), QStringLiteral("ZoomIndex"), QStringLiteral("8"), dic);
    QString error;
    ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SchedulerSettingsFile, error)) << error.toStdString();
    // A second object is needed because the fixture's views were built before this file was
    // written. The indexes are read while the bars are built, so the file can be removed straight
    // after and does not reach a later test.
    SchedulerViews stored(&window, nullptr, nullptr, nullptr, tasks);
    stored.Init_Toolbar_Timeline_Month();
    stored.Init_Toolbar_Timeline_Week();
    stored.Init_Toolbar_Timeline_Day();
    QFile::remove(Paths().SchedulerSettingsFile);
    EXPECT_EQ(stored.ZoomIndex(V::TimelineMonth), 6);
    EXPECT_EQ(stored.ZoomIndex(V::TimelineWeek), 6);
    EXPECT_EQ(stored.ZoomIndex(V::TimelineDay), 8);

    show(V::TimelineDay);
    QWebEngineView* day = webView(views->Browser(V::TimelineDay));
    ASSERT_TRUE(loads(day, [&] { views->DeliverPage(V::TimelineDay, QStringLiteral("<html><body>d</body></html>")); }));
    // Set up after the page has loaded, so the count of zero at the end means that no zoom step
    // loaded the page again.
    QSignalSpy started(day, &QWebEngineView::loadStarted);
    CommandBars* bars = views->Bars(V::TimelineDay);
    // Emits the bar's signal as a click on the zoom-in entry would. The view starts at index 6, so
    // one step gives 7, which is 110 percent.
    Q_EMIT bars->Execute(21, bars->FindControl(21));
    EXPECT_EQ(views->ZoomIndex(V::TimelineDay), 7);
    // 100 % is the engine's own size: it scales for the screen itself.
    EXPECT_DOUBLE_EQ(day->zoomFactor(), ScaledBrowserZoom(110, BrowserDpiFactor()) / 100.0);
    // Twelve more steps from 7 would lead to 19; the index has to stop at 16.
    for (int i = 0; i < 12; ++i)
        Q_EMIT bars->Execute(21, bars->FindControl(21));
    EXPECT_EQ(views->ZoomIndex(V::TimelineDay), 16);
    EXPECT_EQ(started.count(), 0);
}

TEST_F(ViewsTest, StartPagesAndBlanking)
{
    show(V::TimelineMonth);
    // Set before the load: index 8 means 120 percent, and the loaded page must come up with that
    // factor.
    views->SetZoomIndex(V::TimelineMonth, 8);
    // The dark option is read while Init_IE writes the start page and decides the background
    // colour checked below. It is switched back as soon as the load is done.
    Options().ThemeDarkMode = true;
    ASSERT_TRUE(loads(webView(views->Browser(V::TimelineMonth)), [&] { views->Init_IE(); }));
    Options().ThemeDarkMode = false;
    // The stored zoom holds on the loaded start page.
    EXPECT_DOUBLE_EQ(webView(views->Browser(V::TimelineMonth))->zoomFactor(), ScaledBrowserZoom(120, BrowserDpiFactor()) / 100.0);
    EXPECT_EQ(webView(views->Browser(V::TimelineMonth))->url(),
              QUrl::fromLocalFile(Paths().TempFolder + QStringLiteral("dorader_scheduler_ie_init.html")));
    QFile start(Paths().TempFolder + QStringLiteral("dorader_scheduler_ie_init.html"));
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    // The file is compared byte by byte, including the CR LF after the first comment. The number
    // in brackets there is the length of the address behind it, 16 characters.
    EXPECT_EQ(start.readAll(), QByteArray("<!-- saved from url=(0016)http://localhost -->\r\n<html><head></head>"
                                          "<body style='background-color:#242424'></body></html>"));
    ASSERT_TRUE(loads(webView(views->Browser(V::TimelineMonth)), [&] {
        views->DeliverPage(V::TimelineMonth, QStringLiteral("<html><body>m</body></html>"));
    }));
    // A view whose Tag is empty is left as it is.
    show(V::TaskRunReport);
    ASSERT_TRUE(loads(webView(views->Browser(V::TaskRunReport)), [&] {
        views->DeliverPage(V::TaskRunReport, QStringLiteral("<html><body>kept</body></html>"));
    }));
    // Delivering the page does not matter here, the tag does: with the tag emptied by hand,
    // Reset_IE_Reports has to pass this view over and the page with "kept" must still stand
    // afterwards.
    views->SetTag(V::TaskRunReport, QString());
    ASSERT_TRUE(loads(webView(views->Browser(V::TimelineMonth)), [&] { views->Reset_IE_Reports(); }));
    EXPECT_TRUE(views->Tag(V::TimelineMonth).isEmpty());
    // Looked for with its angle brackets, because a bare "m" would also be found in the word
    // "html".
    EXPECT_FALSE(pageHtml(webView(views->Browser(V::TimelineMonth))->page()).contains(QStringLiteral(">m<")));
    EXPECT_TRUE(pageHtml(webView(views->Browser(V::TaskRunReport))->page()).contains(QStringLiteral("kept")));
    EXPECT_EQ(views->Tag(V::TaskStateReport), QString());
}

TEST_F(ViewsTest, TheLowerPaneShowsOneViewAndItsMarksFollow)
{
    // The views object is declared after the splitter and the panes it works on, so it is
    // destroyed before them.
    Splitter2 splMain(&window);
    QWidget top(&window);
    QWidget splLog(&window);
    // The splitter tells which pane is in its lower half by object name, so the log pane needs one
    // to be recognised in the steps.
    splLog.setObjectName(QStringLiteral("splLog"));
    splMain.SetControl1(&top);
    splMain.SetControl2(&splLog);
    SchedulerViews lower(&window, &splMain, nullptr, &splLog, tasks);
    QMap<int, bool> marks;
    lower.SetMainViewMark = [&](int id, bool checked) { marks[id] = checked; };
    // Gives the ids that are ticked now. QMap walks its keys in ascending order, so the list can
    // be compared directly with the expected one.
    auto checked = [&] {
        QList<int> ids;
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            if (it.value())
                ids << it.key();
        return ids;
    };
    struct Step {
        std::function<void()> action;
        const char* shown;
        QList<int> marks;
    };
    // The steps build on each other. Closing with nothing open keeps the log pane, showing a view
    // replaces the one before and moves the mark, and a refresh keeps the view that is there. The
    // last close brings the log pane back and clears the marks.
    const Step steps[] = {
        {[&] { lower.Timeline_Close(); }, "splLog", {}},
        {[&] { lower.TimelineMonth_Show(); }, "picTimelineMonth", {43}},
        {[&] { lower.WeekTimeline_Show(); }, "picTimelineWeek", {44}},
        {[&] { lower.TaskRunReport_Show(-1, false); }, "picTaskRunReport", {46}},
        {[&] { lower.Timeline_Refresh(); }, "picTaskRunReport", {46}},
        {[&] { lower.TaskStatus_Show(); }, "picTaskStateReport", {47}},
        {[&] { lower.DayTimeline_Show(); }, "picTimelineDay", {45}},
        {[&] { lower.Timeline_Refresh(); }, "picTimelineDay", {45}},
        {[&] { lower.Timeline_Close(); }, "splLog", {}},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.action();
        EXPECT_EQ(splMain.Control2Name(), QString::fromLatin1(s.shown)) << i;
        EXPECT_EQ(checked(), s.marks) << i;
        ++i;
    }
    // The day view was open when the pane was closed, so its tag is emptied. The state report had
    // been replaced by the day view and not closed, and it keeps its tag.
    EXPECT_FALSE(lower.TimelineDay_IsVisible());
    EXPECT_TRUE(lower.Tag(V::TimelineDay).isEmpty());
    EXPECT_EQ(lower.Tag(V::TaskStateReport), QStringLiteral("used"));
}

// A month page as the builders write it, printed to a PDF through its copy.
TEST_F(ViewsTest, PrintCopyOfAViewRendersToPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TimelineColors colors;
    Timeline_GetColors(colors, false);
    QString head;
    // The head ends inside an open style block: the legend's rules are added to it and only then
    // is it closed, followed by the script. Another order would put rules or script in the wrong
    // element.
    Timeline_InitHTML(head, colors, true, false, true);
    const QString page = head + Timeline_GetLegendCSS(colors) + QStringLiteral("</style>\r\n") + Timeline_InitJS(true)
                         + QStringLiteral(
                             "\r\n</head><body oncontextmenu='return false;'>\r\n<div id=\"main\" class=\"main\">"
                             "<div id=\"leftpane\" class=\"leftpane\"><table id=\"timeline\"><tr><td>Nightly backup</td>"
                             "</tr></table></div><div id=\"rightpane\" class=\"rightpane\"><div id=\"detailcontent\" "
                             "onmouseover=\"setInfo('')\"></div><div id=\"legendcontainer\">Legend text</div></div></div>"
                             "</body></html>");
    show(V::TimelineMonth);
    ASSERT_TRUE(loads(webView(views->Browser(V::TimelineMonth)), [&] { views->DeliverPage(V::TimelineMonth, page); }));
    // With this entry unticked the print command hands the copy to OpenPrintCopy. When the preview
    // is ticked, as in the next test, that callback is not used.
    views->Bars(V::TimelineMonth)->FindControl(41)->SetChecked(false);
    QUrl opened;
    // Keeps the address here, so printing opens nothing outside the test and the copy can be
    // loaded below.
    views->OpenPrintCopy = [&](const QUrl& url) { opened = url; };
    views->TimelineMonth_Print();
    ASSERT_EQ(opened, QUrl::fromLocalFile(V::PrintCopyPath(V::TimelineMonth)));

    HtmlView* printerHtml = CreateHtmlView(nullptr, nullptr);
    ASSERT_NE(printerHtml, nullptr);
    // The view was created without a parent, so the smart pointer has to delete its widget.
    std::unique_ptr<QWidget> printerView(printerHtml->Widget());
    QWebEngineView& printer = *webView(printerView.get());
    printerHtml->AllowFile(opened.toLocalFile());
    printer.resize(800, 600);
    printer.show();
    ASSERT_TRUE(loads(&printer, [&] { printer.load(opened); }));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
    // Printing to a file runs in the background. The spy stands before the call, and the file is
    // read only after the signal.
    QSignalSpy done(printer.page(), &QWebEnginePage::pdfPrintingFinished);
    printer.page()->printToPdf(pdf);
    ASSERT_TRUE(done.wait(30000));
    QProcess text;
    // The dash as output name makes pdftotext write the text to its standard output, where it is
    // read back.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // Neither this text nor the next one stands in the body written above. The task name has to be
    // carried over from the page, while the legend has to be missing from the print.
    EXPECT_TRUE(words.contains(QStringLiteral("Dorader Scheduler"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Starttermine")));
    EXPECT_TRUE(words.contains(QStringLiteral("Nightly backup")));
    EXPECT_FALSE(words.contains(QStringLiteral("Legend text")));
}

TEST_F(ViewsTest, WithThePreviewTickedThePrintCopyAsksToPrint)
{
    show(V::Calendar);
    ASSERT_TRUE(views->AutoPrintPreview(V::Calendar));
    bool viewer = false;
    // Sets a flag that has to stay false: with the preview ticked, the copy must not go to the
    // viewer.
    views->OpenPrintCopy = [&](const QUrl&) { viewer = true; };
    for (bool dark : {false, true}) {
        TimelineColors colors;
        Timeline_GetColors(colors, dark);
        QString head;
        Timeline_InitHTML(head, colors, false, dark, false);
        const QString page = head + QStringLiteral("td {border: 1px solid #888;padding: 4px;}</style></head><body>"
                                                   "<table id=\"cal\"><tr><td>Mo 4</td><td>Di 5</td></tr><tr>"
                                                   "<td title=\"09:00\">09:00 Nightly backup</td><td></td></tr>"
                                                   "</table></body></html>");
        ASSERT_TRUE(loads(webView(views->Browser(V::Calendar)), [&] { views->DeliverPage(V::Calendar, page); }));
        QWidget* asked = nullptr;
        QEventLoop loop;
        // Set anew in each pass, because it refers to that pass's local pointer and loop.
        views->ShowPrintPreview = [&](QWidget* view) {
            asked = view;
            loop.quit();
        };
        views->Calendar_Print();
        // The request may come during the print call or later from the event loop. The loop is
        // entered only when it has not come yet, since an earlier quit() would not end it.
        if (!asked)
            loop.exec();
        EXPECT_FALSE(viewer);
        ASSERT_EQ(asked, views->PrintView());

        // Declared before the dialog, which draws on it, so it is destroyed after the dialog.
        QPrinter printer;
        std::unique_ptr<QPrintPreviewDialog> preview(views->CreatePrintPreview(&printer));
        preview->resize(800, 600);
        // The dialog asks for its pages once it is shown, so the spy is connected before show().
        // The count covers a request that came during the call itself.
        QSignalSpy painted(preview.get(), &QPrintPreviewDialog::paintRequested);
        preview->show();
        ASSERT_TRUE(painted.count() > 0 || painted.wait(30000));
        testing_support::SaveScreenshot(preview.get(),
                                        QStringLiteral("scheduler_print_preview_%1").arg(dark ? "dark" : "light"));
    }
}

// The calendar the day box on the day timeline's bar drops down wears the
// bar's colours: a dark page with light day numbers in dark mode, the
// standard light one otherwise.
void checkDayCalendar(SchedulerViews* views, QWidget* pane, bool dark)
{
    // The ASSERT checks leave this helper alone; the calling test goes on with its next view.
    QDateEdit* picker = views->dtpTimelineDay();
    ASSERT_TRUE(picker);
    // A click on the box's arrow drops the calendar down.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar && calendar->window()->isVisible());
    // The drop-down is a window of its own and not part of the pane, so it is grabbed separately
    // here and combined with the pane for the screenshot.
    QWidget* popup = calendar->window();
    const QImage shot = popup->grab().toImage();
    qint64 lightness = 0;
    int lightest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int l = shot.pixelColor(x, y).lightness();
            lightness += l;
            lightest = std::max(lightest, l);
        }
    // Lightness runs from 0 to 255 per pixel, and both the sum and the pixel count are kept in 64
    // bits so that a large picture cannot overflow them. A page filled with #242424, for example,
    // would average 36.
    const int average = int(lightness / (qint64(shot.width()) * shot.height()));
    // Works both ways: a light calendar fails in dark mode and a dark one fails in light mode.
    EXPECT_EQ(average < 110, dark) << average;
    if (dark) {
        // A dark average alone would also pass with unreadable dark numbers, so at least one pixel
        // must be light. The palette check then looks at the visible lists themselves, whatever
        // the rest of the drop-down looks like.
        EXPECT_GE(lightest, 200);
        for (QWidget* part : calendar->findChildren<QWidget*>())
            if (part->isVisible() && qobject_cast<QAbstractItemView*>(part))
                EXPECT_LT(part->palette().color(QPalette::Base).lightness(), 80) << part->objectName().toStdString();
    }
    testing_support::SaveScreenshotWithPopup(pane->window(), popup,
                                             QStringLiteral("scheduler_day_calendar_%1").arg(dark ? "dark" : "light"));
    popup->hide();
}

TEST_F(ViewsTest, Screenshots)
{
    // Each view with the page its own builder makes over the two tasks.
    const std::pair<V::View, std::function<void()>> builds[] = {
        {V::TimelineMonth, [&] { views->TimelineMonth_Show(); }},
        {V::TimelineWeek, [&] { views->WeekTimeline_Show(); }},
        {V::TimelineDay, [&] { views->DayTimeline_Show(); }},
        {V::Calendar, [&] { views->Calendar_Show(0, true); }},
        {V::TaskRunReport, [&] { views->TaskRunReport_Show(0, false); }},
        {V::TaskStateReport, [&] { views->TaskStatus_Show(); }},
    };
    // The views sit in the scheduler's window, whose bars ChangeTheme themes
    // in the scheduler's run mode.
    window.setObjectName(QStringLiteral("frmScheduler"));
    // The member stores the old mode before the constructor's body sets the new one, and the
    // destructor puts it back, also when an ASSERT leaves the test early.
    const struct SchedulerMode {
        StartMode before = Mode().Start;
        SchedulerMode() { Mode().Start = StartMode::Scheduler; }
        ~SchedulerMode() { Mode().Start = before; }
    } mode;
    for (bool dark : {false, true}) {
        // Made inside the loop, so the theme of one pass ends before the next begins.
        const testing_support::DarkModeScope scope(dark);
        for (const auto& [v, build] : builds) {
            CommandBars* bars = views->Bars(v);
            ASSERT_TRUE(bars) << int(v);
            EXPECT_EQ(bars->VisualTheme(), ThemeColors().CommandBarsTheme) << int(v);
            EXPECT_EQ(bars->EffectiveStyleSheet().contains(QLatin1String("#363636")), dark) << int(v);
            show(v);
            // Every list on the bars shows its widest entry whole (the
            // style's own width for it, give or take a pixel of rounding).
            for (QComboBox* list : views->Pane(v)->findChildren<QComboBox*>())
                EXPECT_GE(list->width() + 1, list->sizeHint().width()) << list->currentText().toStdString();
            // The view's own builder is the action here, so the wait covers a page made and
            // delivered by the view itself and not a text from the test.
            ASSERT_TRUE(loads(webView(views->Browser(v)), build)) << int(v);
            waitForFrames(webView(views->Browser(v)));
            testing_support::SaveScreenshot(views->Pane(v), QStringLiteral("scheduler_view_%1_%2")
                                                                .arg(V::LayoutName(v), dark ? "dark" : "light"));
            if (v == V::TimelineDay)
                checkDayCalendar(views.get(), views->Pane(v), dark);
            // The panes share the same rectangle, so the finished one is hidden before the next is
            // shown.
            views->Pane(v)->hide();
        }
    }
}

} // namespace
