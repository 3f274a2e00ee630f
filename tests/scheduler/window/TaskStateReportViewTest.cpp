// The task state report in the scheduler window's lower pane: shown by main
// command 47 with the page of the grid's tasks and its page file, rebuilt in
// place when shown again, zoomed at its ends without a rebuild, closed by 99.
#include "Screenshot.h"
#include "TestSupport.h"
#include "../SchedulerTestSupport.h"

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
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class TaskStateReportViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProgramFolders();
        savedMode = Mode();
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        clock.At = ToDateValue(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        SetClock(&clock);
        RunState() = RunStateRunning;
        for (const QString& f : {Paths().SchedulerSettingsFile, Paths().SettingsFile,
                                 Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport)})
            QFile::remove(f);
        for (const QString& bin : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + bin);
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        QDir().mkpath(Paths().TempFolder);
    }
    void TearDown() override
    {
        window.reset();
        TimeFormats() = savedFormats;
        SetClock(nullptr);
        Mode() = savedMode;
        Options() = ProgramOptions();
    }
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
        window->Engine().MutexFolder = tree.path() + QStringLiteral("/mutex");
        window->Form_Load();
        window->Engine().Timer1.stop();
        savedFormats = TimeFormats();
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        window->show();
        return *window;
    }
    QString page() const
    {
        // The delivered page as text, table cells apart.
        QTextDocument doc;
        doc.setHtml(window->Views()->DeliveredPage(SchedulerViews::TaskStateReport));
        return doc.toPlainText().simplified();
    }

    QTemporaryDir tree;
    TestClock clock;
    RunMode savedMode;
    DateTimeFormats savedFormats;
    std::unique_ptr<frmScheduler> window;
};

} // namespace

TEST_F(TaskStateReportViewTest, ShownByItsCommandRebuiltInPlaceAndClosed)
{
    writeSettings(TaskFile::PathOf(1, Paths().TaskFolder), QStringLiteral("[Task]\nName=Nightly\nActivated=1\nMode=9\n"));
    writeSettings(TaskFile::PathOf(2, Paths().TaskFolder), QStringLiteral("[Task]\nName=Idle\nActivated=1\nMode=9\n"));
    appendRun(1, clock.At - 0.1, 2);
    frmScheduler& w = open();
    SchedulerViews& v = *w.Views();

    w.Bars()->cbrMainMain_Execute(47);
    ASSERT_TRUE(v.TaskStatus_IsVisible());
    EXPECT_EQ(w.splMain->Control2Name(), QStringLiteral("picTaskStateReport"));
    EXPECT_TRUE(page().contains(QStringLiteral("Nightly 18.03.2026 07:36:00 2 1 2 - - 1 2"))) << qPrintable(page());
    EXPECT_TRUE(page().contains(QStringLiteral("Idle - - - - - - - -")));
    const QByteArray saved = ReadAll(Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport));
    EXPECT_TRUE(saved.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(saved.contains("<td id=\"tname1\" class=\"info task\""));
    EXPECT_TRUE(saved.endsWith("</body></html>"));

    // Shown again after a run: the page follows the log, the marks stay.
    appendRun(1, clock.At - 0.05, 0);
    v.Timeline_Refresh();
    EXPECT_TRUE(page().contains(QStringLiteral("Nightly 18.03.2026 08:48:00 0 2 2 - - 2 2"))) << qPrintable(page());
    EXPECT_TRUE(v.TaskStatus_IsVisible());

    // Zoom at its ends changes only the list's position; 99 gives the log back.
    CommandBars* bars = v.Bars(SchedulerViews::TaskStateReport);
    v.SetZoomIndex(SchedulerViews::TaskStateReport, 1);
    Q_EMIT bars->Execute(20, bars->FindControl(20));
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 1);
    v.SetZoomIndex(SchedulerViews::TaskStateReport, 16);
    Q_EMIT bars->Execute(21, bars->FindControl(21));
    EXPECT_EQ(v.ZoomIndex(SchedulerViews::TaskStateReport), 16);
    SaveScreenshot(v.Pane(SchedulerViews::TaskStateReport), QStringLiteral("scheduler_task_state_report"));
    Options().ThemeDarkMode = true;
    v.TaskStatus_Show();
    EXPECT_TRUE(ReadAll(Paths().TempFolder + SchedulerViews::PageFileName(SchedulerViews::TaskStateReport))
                    .contains("scrollbar-face-color: #4D4D4D;"));
    SaveScreenshot(v.Pane(SchedulerViews::TaskStateReport), QStringLiteral("scheduler_task_state_report_dark"));
    Options().ThemeDarkMode = false;

    Q_EMIT bars->Execute(99, bars->FindControl(99));
    EXPECT_FALSE(v.TaskStatus_IsVisible());
}
