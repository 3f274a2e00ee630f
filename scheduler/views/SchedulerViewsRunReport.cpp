// The run report's view: showing it for a grid row (guarded against a second
// showing while one builds), its task navigation, trimming and deleting the
// task's run log. The page is built by the reports library and delivered.
#include "scheduler/views/SchedulerViews.h"

#include "controls/Splitter2.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "platform/Trash.h"
#include "scheduler/DueRules.h"
#include "scheduler/TaskList.h"
#include "scheduler/reports/RunLogTrim.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

#include <QFile>
#include <QMessageBox>
#include <QTextBrowser>
#include <cmath>

namespace {

// The period list's positions (1-based) and the period codes they carry.
constexpr int kPeriodCodes[18] = {0, 1, 2, 3, 0, 4, 5, 0, 6, 7, 8, 0, 9, 10, 0, 11, 12, 13};
// The weekday and start-type lists carry their position - 1.
int listNumber(int position, int count) { return position >= 2 && position <= count ? position - 1 : 0; }

} // namespace

void SchedulerViews::DeliverPage(View view, const QString& html)
{
    if (QTextBrowser* b = m_panes[view].Browser)
        b->setHtml(html);
}

void SchedulerViews::enableRunReportButton(int id, bool on)
{
    if (CommandBarControl* c = m_panes[TaskRunReport].Bars->FindControl(id))
        c->SetEnabled(on);
}

void SchedulerViews::TaskRunReport_Show(int row, bool lock)
{
    if (m_runReportBusy)
        return;
    m_runReportBusy = true;
    if (lock && BlockInput)
        BlockInput(true);
    int r = row;
    if (r == -2)
        r = m_TaskRunReportTaskIndex;
    if (r == -1 || r >= m_tasks.Count()) {
        r = SelectedRow ? SelectedRow() : -1;
        if (r < 0 && m_tasks.Count() > 0) {
            r = 0;
            if (SelectGridRow)
                SelectGridRow(0);
        }
        if (m_tasks.Count() == 0)
            r = -1;
    }
    if (!TaskRunReport_IsVisible())
        showInLowerPane(TaskRunReport, -1);
    enableRunReportButton(51, r > 0);
    enableRunReportButton(52, r >= 0 && r < m_tasks.Count() - 1);

    if (r >= 0)
        m_TaskRunReportTaskIndex = r;
    const QString name = r >= 0 ? m_tasks.Row(r).taskname : QString();
    const QString file = r >= 0 ? m_tasks.Row(r).dateiname : QString();
    TaskRunReportInput in =
        TaskRunReport_PrepareInput(m_tasks.Count(), r, name, file, Paths().TaskFolder, m_runLog);
    in.Now = Clock ? Clock() : NowDateValue();
    in.DarkMode = Options().ThemeDarkMode;
    in.FirstDayOfWeek = GetRealFirstDayOfWeek();
    in.FirstWeekOfYear = GetRealFirstWeekOfYear();
    const RunReportFilters& f = m_filters;
    in.Filter.Period = f.FilterSelection >= 1 && f.FilterSelection <= 18 ? kPeriodCodes[f.FilterSelection - 1] : 0;
    in.Filter.DateRange = f.FilterTimePeriod;
    in.Filter.RangeFirstDay = int(std::floor(f.FilterTimePeriodDate1));
    in.Filter.RangeLastDay = int(std::floor(f.FilterTimePeriodDate2));
    in.Filter.ErrorsOnly = f.FilterError;
    in.Filter.MinDuration = f.FilterDuration;
    bool ok = false;
    const qint64 stored = f.FilterDurationTime.toLongLong(&ok);
    const double duration = ok ? DateValueFromE10(stored) : 0;
    in.Filter.MinDurationSeconds = qint64(std::llround((duration - std::floor(duration)) * 86400.0)) % 86400;
    in.Filter.Weekday = listNumber(f.FilterDay, 8);
    in.Filter.StartType = listNumber(f.FilterStartType, 4);
    in.Filter.RowGrouping = f.RowGrouping;
    m_runReportPage = TaskRunReport_FillData_HTML(in);
    TaskRunReport_SetTaskname(m_runReportPage.TaskName);
    DeliverPage(TaskRunReport, m_runReportPage.Html);

    if (lock && BlockInput)
        BlockInput(false);
    m_runReportBusy = false;
}

void SchedulerViews::TaskRunReport_SetTaskname(const QString& name) { m_panes[TaskRunReport].Tag = name; }

int SchedulerViews::TaskRunReport_GetTaskIndex() const
{
    const int n = m_tasks.Count();
    const int i = m_TaskRunReportTaskIndex;
    if (i >= 0 && i < n && m_tasks.Row(i).dateiname == m_runLog.TaskFileName)
        return i;
    for (int r = 0; r < n; ++r)
        if (m_tasks.Row(r).dateiname == m_runLog.TaskFileName)
            return r;
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (selected >= 0 && selected < n)
        return selected;
    return n > 0 ? 0 : -1;
}

void SchedulerViews::TaskRunReport_PreviousTask()
{
    int i = TaskRunReport_GetTaskIndex();
    if (i < 1) {
        enableRunReportButton(51, false);
        return;
    }
    if (i == m_TaskRunReportTaskIndex)
        --i;
    if (SelectGridRow)
        SelectGridRow(i);
    // The grid reports no activation for a row selected by code: show it here.
    TaskRunReport_Show(i, true);
    enableRunReportButton(51, i > 0);
    enableRunReportButton(52, true);
}

void SchedulerViews::TaskRunReport_NextTask()
{
    int i = TaskRunReport_GetTaskIndex();
    const int n = m_tasks.Count();
    if (i == -1 || i == n - 1) {
        enableRunReportButton(52, false);
        return;
    }
    if (i == m_TaskRunReportTaskIndex)
        ++i;
    if (SelectGridRow)
        SelectGridRow(i);
    TaskRunReport_Show(i, true);
    enableRunReportButton(52, i < n - 1);
    enableRunReportButton(51, true);
}

void SchedulerViews::TaskRunReport_SetTaskForwardBackButtons()
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    enableRunReportButton(51, selected > 0);
    enableRunReportButton(52, m_tasks.Count() != selected + 1);
}

void SchedulerViews::TaskRunReport_TrimLogFile(int days)
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (m_tasks.Count() == 0 || selected < 0 || selected >= m_tasks.Count())
        return;
    if (days == 0) {
        days = AskDays ? AskDays() : 0;
        if (days <= 0)
            return;
    }
    if (BlockInput)
        BlockInput(true);
    const double now = Clock ? Clock() : NowDateValue();
    const qint64 cutoff = qint64(std::floor(now)) - days;
    // The selected task's own log, read again under the writers' lock.
    const QString path = TaskRunLogPath(Paths().TaskFolder, m_tasks.Row(selected).dateiname);
    QString message;
    const RunLogTrimOutcome outcome = TrimTaskRunLog(path, cutoff, &message);
    if (outcome == RunLogTrimOutcome::AllOld)
        TaskRunReport_DeleteLogFile(false);
    if (outcome == RunLogTrimOutcome::Failed && ShowMessage)
        ShowMessage(message);
    if (outcome != RunLogTrimOutcome::NothingOld)
        TaskRunReport_Show(-2, false);
    if (BlockInput)
        BlockInput(false);
}

void SchedulerViews::TaskRunReport_DeleteLogFile(bool confirm)
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (m_tasks.Count() == 0 || selected < 0 || selected >= m_tasks.Count())
        return;
    const TaskRow& row = m_tasks.Row(selected);
    const QString path = TaskRunLogPath(Paths().TaskFolder, row.dateiname);
    if (!QFile::exists(path))
        return;
    if (confirm) {
        const QString question =
            TL(6727, QStringLiteral("Soll die Protokolldatei des Tasks '%1' wirklich gelöscht werden?"), row.taskname);
        const bool yes = AskYesNo ? AskYesNo(question)
                                  : QMessageBox::question(m_window, QString(), question) == QMessageBox::Yes;
        if (!yes)
            return;
    }
    MoveToTrash(path);
}
