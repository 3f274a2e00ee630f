// The task state report in the scheduler window's lower pane: shown by main
// command 47 with the page of the grid's tasks and its page file, rebuilt in
// place when shown again, zoomed at its ends without a rebuild, closed by 99.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "WebViewOf.h"
#include "SchedulerTestSupport.h"

#include "controls/Splitter2.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskFile.h"
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/window/SchedulerBars.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/BrowserZoom.h"
#include "ui/CommandBars.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>


using namespace testing_support;

namespace {

// Unlike a test of the views alone, this fixture loads the whole frmScheduler, so the report is
// reached through the main command bar and reads real task files. Tasks and logs go into the
// emptied task folder before open().
class TaskStateReportViewTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        // Comes first, because the Paths() used below depend on the folders it sets up.
        InitProgramFolders();
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        clock.At = ToDateValue(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        SetClock(&clock);
        RunState() = RunStateRunning;
        // With the page file gone, finding it later proves that the test's own showing wrote it.
        for (const QString& f : {Paths().SchedulerSettingsFile, Paths().SettingsFile,
                                 Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport)})
            QFile::remove(f);
        // entryList returns bare names, so the folder is put in front again.
        for (const QString& bin : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + bin);
        // The grid lists the tasks of this folder, so it has to hold nothing but what the test
        // writes.
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        QDir().mkpath(Paths().TempFolder);
    }
    void TearDown() override
    {
        // The window goes first, while the clock and the formats it works with are still in place.
        // savedFormats is filled by open(), so a test of this fixture has to call open() before it
        // ends.
        window.reset();
        TimeFormats() = savedFormats;
        SetClock(nullptr);
    }
    // Appends, so earlier runs stay in the log and a second call adds a newer one. The run lasts
    // 0.001 day, about 86 seconds.
    void appendRun(int nr, double start, int errors)
    {
        const QString line = TaskRunRecord(start, start + 0.001, errors, false, false);
        QFile f(Paths().TaskFolder + QString::number(nr) + QStringLiteral(".v4ts"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    }
    frmScheduler& open()
    {
        window = std::make_unique<frmScheduler>();
        // Set before Form_Load, so that loading already uses the temporary folder.
        window->Engine().MutexFolder = tree.path() + QStringLiteral("/mutex");
        window->Form_Load();
        // Stopped so that no timer tick of the engine changes tasks or logs between two checks.
        window->Engine().Timer1.stop();
        savedFormats = TimeFormats();
        // Fixed formats keep the expected page texts independent of the machine's locale. They are
        // set after loading, and the ones found there are kept for TearDown.
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        window->show();
        return *window;
    }
    QString page() const
    {
        // The delivered page as text, table cells apart.
        QTextDocument doc;
        doc.setHtml(window->Views()->DeliveredPage(SchedulerViews::TaskStateReport));
        // simplified() turns every run of white space into one blank, so a table row reads as its
        // cells in a line.
        return doc.toPlainText().simplified();
    }

    QTemporaryDir tree;
    TestClock clock;
    DateTimeFormats savedFormats;
    std::unique_ptr<frmScheduler> window;
};

} // namespace

TEST_F(TaskStateReportViewTest, ShownByItsCommandRebuiltInPlaceAndClosed)
{
    writeSettings(TaskFile::PathOf(1, Paths().TaskFolder), QStringLiteral("[Task]\nName=Nightly\nActivated=1\nMode=9\n"));
    writeSettings(TaskFile::PathOf(2, Paths().TaskFolder), QStringLiteral("[Task]\nName=Idle\nActivated=1\nMode=9\n"));
    // 0.1 day is 2 hours 24 minutes, so the run starts at 07:36:00, as the page shows below.
    appendRun(1, clock.At - 0.1, 2);
    frmScheduler& w = open();
    SchedulerViews& v = *w.Views();

    w.Bars()->cbrMainMain_Execute(47);
    ASSERT_TRUE(v.TaskStatus_IsVisible());
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("picTaskStateReport"));
    EXPECT_TRUE(page().contains(QStringLiteral("Nightly 18.03.2026 07:36:00 2 1 2 - - 1 2"))) << qPrintable(page());
    // A task without a log still gets its row, with dashes in place of values.
    EXPECT_TRUE(page().contains(QStringLiteral("Idle - - - - - - - -")));
    // The file is checked at both ends, so a page written halfway would fail.
    const QByteArray saved = ReadAll(Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport));
    EXPECT_TRUE(saved.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(saved.contains("<td id=\"tname1\" class=\"info task\""));
    EXPECT_TRUE(saved.endsWith("</body></html>"));

    // Shown again after a run: the page follows the log, the marks stay.
    appendRun(1, clock.At - 0.05, 0);
    // The refresh also rebuilds the state report while that is the one shown. The new run started
    // 1 hour 12 minutes before 10:00, at 08:48:00; the figure after the time falls from 2 errors
    // to 0 and the next one rises from 1 run to 2.
    v.Timeline_Refresh();
    EXPECT_TRUE(page().contains(QStringLiteral("Nightly 18.03.2026 08:48:00 0 2 2 - - 2 2"))) << qPrintable(page());
    EXPECT_TRUE(v.TaskStatus_IsVisible());

    // The heading, and the zoom list between its buttons: its ends stop the
    // steps, each step zooms the live page without loading it again.
    CommandBars* bars = v.Bars(SchedulerViews::TaskStateReport);
    ASSERT_TRUE(bars->FindControl(100));
    EXPECT_EQ(bars->FindControl(100)->Caption(), QStringLiteral("TASK-STATUSÜBERSICHT"));
    QComboBox* zoom = v.BarCombo(SchedulerViews::TaskStateReport, 22);
    ASSERT_TRUE(zoom);
    ASSERT_EQ(zoom->count(), 16);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral(" 50%"));
    // The item data holds the percentage as a number, beside the text with its sign.
    EXPECT_EQ(zoom->itemData(15).toInt(), 200);
    EXPECT_EQ(zoom->currentIndex(), 5);
    QWebEngineView* web = webView(v.Browser(SchedulerViews::TaskStateReport));
    // Created after the page is up, so its count of 0 further down covers all the zoom steps
    // between.
    QSignalSpy reloaded(web, &QWebEngineView::loadStarted);
    // Positions count from 1 here, so 1 is list index 0, the 50% entry.
    v.SetZoomIndex(SchedulerViews::TaskStateReport, 1);
    EXPECT_EQ(zoom->currentIndex(), 0);
    Q_EMIT bars->Execute(20, bars->FindControl(20));
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 1);
    Q_EMIT bars->Execute(21, bars->FindControl(21));
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 2);
    EXPECT_EQ(zoom->currentIndex(), 1);
    // Position 2 is 60%. The factor of the view also takes in the screen's DPI, so the expected
    // value is computed by the same function.
    EXPECT_DOUBLE_EQ(web->zoomFactor(), ScaledBrowserZoom(60, BrowserDpiFactor()) / 100.0);
    zoom->setCurrentIndex(15);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends it
    // itself.
    Q_EMIT zoom->activated(15);
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 16);
    Q_EMIT bars->Execute(21, bars->FindControl(21));
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 16);
    EXPECT_DOUBLE_EQ(web->zoomFactor(), ScaledBrowserZoom(200, BrowserDpiFactor()) / 100.0);
    EXPECT_EQ(reloaded.count(), 0);
    // Back to the default position 6, from which the single step further down leads to the stored
    // 7.
    v.SetZoomIndex(SchedulerViews::TaskStateReport, 6);
    Q_EMIT bars->Execute(22, nullptr);

    // 41 switches its own mark; the close writes it and the zoom position.
    ASSERT_TRUE(v.AutoPrintPreview(SchedulerViews::TaskStateReport));
    Q_EMIT bars->Execute(41, bars->FindControl(41));
    EXPECT_FALSE(v.AutoPrintPreview(SchedulerViews::TaskStateReport));
    Q_EMIT bars->Execute(21, bars->FindControl(21));
    SettingsDictionary stored;
    v.SaveSettings(stored);
    // The fallback is an empty string, so a missing key cannot pass for "0".
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("TaskStateReport"), QStringLiteral("AutoPrintPreview"), QString(), stored),
              QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("TaskStateReport"), QStringLiteral("ZoomIndex"), QString(), stored),
              QStringLiteral("7"));
    // Switches the mark on again after the save.
    Q_EMIT bars->Execute(41, bars->FindControl(41));

    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        // Created before the showing, so that its load signals are recorded from the start.
        QSignalSpy loaded(web, &QWebEngineView::loadFinished);
        v.TaskStatus_Show();
        // Earlier builds may still be loading: wait until this page is in.
        auto inView = [web, dark] {
            QString html;
            QEventLoop loop;
            // toHtml answers later through its callback, so a local event loop holds this lambda
            // until the text is there. The page counts as the right one when it names the task and
            // carries the dark scrollbar colour exactly in the dark pass.
            web->page()->toHtml([&](const QString& h) {
                html = h;
                loop.quit();
            });
            loop.exec();
            return html.contains(QStringLiteral("Nightly"))
                   && html.contains(QStringLiteral("scrollbar-face-color: #4D4D4D;")) == dark;
        };
        // Looks at the page before each wait, so a load that is already done costs no time; at
        // most five waits of ten seconds follow.
        for (int i = 0; i < 5 && !inView(); ++i)
            loaded.wait(10000);
        ASSERT_TRUE(inView());
        if (dark) {
            // The page file is rewritten along with the view, so it has to carry the dark colour
            // too.
            EXPECT_TRUE(ReadAll(Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport))
                            .contains("scrollbar-face-color: #4D4D4D;"));
        }
        // Two frames drawn after the load, so the picture shows the page.
        QSignalSpy titled(web, &QWebEngineView::titleChanged);
        web->page()->runJavaScript(QStringLiteral(
            "requestAnimationFrame(function() { requestAnimationFrame(function() { document.title = 'drawn'; }); });"));
        titled.wait(10000);
        SaveScreenshot(v.Pane(SchedulerViews::TaskStateReport),
                       dark ? QStringLiteral("scheduler_task_state_report_dark") : QStringLiteral("scheduler_task_state_report"));
    }
    Options().ThemeDarkMode = false;

    // Closing goes through the bar's signal, as a click on the button would.
    Q_EMIT bars->Execute(99, bars->FindControl(99));
    EXPECT_FALSE(v.TaskStatus_IsVisible());
}
