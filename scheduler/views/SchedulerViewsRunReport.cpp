// The run report's view: showing it for a grid row (guarded against a second
// showing while one builds), its task navigation, trimming and deleting the
// task's run log. The page is built by the reports library and delivered.
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/SchedulerClock.h"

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

#include "settings/Ini.h"
#include "ui/CommandBarSetup.h"
#include "ui/BrowserZoom.h"
#include "ui/HelpTopic.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "settings/Log.h"
#include "ui/WindowTexts.h"
#include "settings/Language.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <cmath>

namespace {

// The period list's positions (1-based) and the period codes they carry.
constexpr int kPeriodCodes[18] = {0, 1, 2, 3, 0, 4, 5, 0, 6, 7, 8, 0, 9, 10, 0, 11, 12, 13};
// The weekday and start-type lists carry their position - 1.
int listNumber(int position, int count) { return position >= 2 && position <= count ? position - 1 : 0; }

} // namespace

// Ids without a control on the report's bars are ignored, so callers need not know whether the
// bars have been built with that button.
void SchedulerViews::enableRunReportButton(int id, bool on)
{
    if (CommandBarControl* c = m_panes[TaskRunReport].Bars->FindControl(id))
        c->SetEnabled(on);
}

// Row codes: -2 shows the row remembered from the last showing again, -1 means the grid's selected
// row, and 0 or more is a row of the task list. Pass lock as false when the caller has already
// blocked input itself, because with true the end of this method unblocks it.
void SchedulerViews::TaskRunReport_Show(int row, bool lock)
{
    if (m_runReportBusy)
        return;
    // Set before anything that can come back here, such as selecting a grid row below, which may
    // activate that row. A nested call then returns at the check above instead of building a
    // second page.
    m_runReportBusy = true;
    if (lock && BlockInput)
        BlockInput(true);
    int r = row;
    // The remembered row can be out of date after tasks were removed. It therefore runs through
    // the range check below like a row from outside.
    if (r == -2)
        r = m_TaskRunReportTaskIndex;
    // With 3 tasks and row 5, the grid's selection is used. If nothing is selected, row 0 is
    // selected and shown. With an empty list r ends as -1, and a report without a task is built.
    if (r == -1 || r >= m_tasks.Count()) {
        r = SelectedRow ? SelectedRow() : -1;
        if (r < 0 && m_tasks.Count() > 0) {
            r = 0;
            if (SelectTaskRow)
                SelectTaskRow(0);
        }
        if (m_tasks.Count() == 0)
            r = -1;
    }
    if (!TaskRunReport_IsVisible())
        showInLowerPane(TaskRunReport, -1);
    // Back needs a row above and forward a row below: for 3 tasks, row 0 gives off/on, row 1 on/on
    // and row 2 on/off. With r at -1 both are off.
    enableRunReportButton(51, r > 0);
    enableRunReportButton(52, r >= 0 && r < m_tasks.Count() - 1);

    // An empty list leaves the remembered row alone. A later call with -2 finds it out of range or
    // valid again and resolves it there.
    if (r >= 0)
        m_TaskRunReportTaskIndex = r;
    const QString name = r >= 0 ? m_tasks.Row(r).taskname : QString();
    const QString file = r >= 0 ? m_tasks.Row(r).dateiname : QString();
    TaskRunReportInput in =
        TaskRunReport_PrepareInput(m_tasks.Count(), r, name, file, Paths().TaskFolder, m_runLog);
    in.Now = Clock().Now();
    in.DarkMode = Options().ThemeDarkMode;
    in.FirstDayOfWeek = GetRealFirstDayOfWeek();
    in.FirstWeekOfYear = GetRealFirstWeekOfYear();
    // Read at the time of building, so the page follows what the bars show now, even when earlier
    // filter changes were not applied at once.
    in.Filter = RunReportFilterState();
    m_runReportPage = TaskRunReport_FillData_HTML(in);
    // The bars take their captions and the task name from the finished page, so this has to follow
    // the build.
    setRunReportSummary(m_runReportPage);
    DeliverPage(TaskRunReport, m_runReportPage.Html);

    if (lock && BlockInput)
        BlockInput(false);
    // Cleared only after the page is delivered and input is unblocked. No path between setting and
    // clearing the flag returns early, otherwise the report could not be shown again.
    m_runReportBusy = false;
}

// The pane's tag keeps the bare name while the caption gets a blank on each side. Other methods
// compare the tag with task names, so the padding must not get into it.
void SchedulerViews::TaskRunReport_SetTaskname(const QString& name)
{
    m_panes[TaskRunReport].Tag = name;
    if (CommandBarControl* c = m_panes[TaskRunReport].Bars->FindControl(50))
        c->SetCaption(u' ' + name + u' ');
}

// Only the name on the bar and the tag change here; the page itself is not built again. Updating
// the tag keeps the next activation of the same row from looking like a change of task.
void SchedulerViews::TaskRunReport_TaskRenamed(const QString& oldName, const QString& newName)
{
    if (TaskRunReport_IsVisible() && m_panes[TaskRunReport].Tag == oldName)
        TaskRunReport_SetTaskname(newName);
}

void SchedulerViews::setRunReportSummary(const TaskRunReportPage& page)
{
    CommandBars* bars = m_panes[TaskRunReport].Bars;
    auto caption = [&](int id, const QString& text) {
        // Two controls carry id 100: the heading label and the log's period on
        // the information bar; the build writes the latter.
        if (id == 100 && m_rrPeriodLabel) {
            m_rrPeriodLabel->SetCaption(text);
            return;
        }
        if (CommandBarControl* c = bars->FindControl(id))
            c->SetCaption(text);
    };
    if (CommandBarControl* c = bars->FindControl(721))
        c->SetIconId(page.Icon721);
    // This also sets the pane's tag, which TaskRunReport_RowActivated uses to tell whether the
    // activated task is already on show.
    TaskRunReport_SetTaskname(page.TaskName);
    caption(100, page.Label100);
    caption(110, page.Label110);
    caption(111, page.Label111);
    caption(700, page.Label700);
    caption(710, page.Label710);
    caption(720, page.Label720);
    // The trim menu is created disabled, and each page decides anew whether it can be used.
    if (CommandBarControl* c = bars->FindControl(112))
        c->SetEnabled(page.Menu112);
}

// Activating the row whose task is already shown does nothing, which spares a rebuild. The
// comparison is by task name, not by row number, so a task that merely moved in the list is not
// built again.
void SchedulerViews::TaskRunReport_RowActivated(int row)
{
    if (row < 0 || row >= m_tasks.Count() || !TaskRunReport_IsVisible())
        return;
    if (m_tasks.Row(row).taskname != m_panes[TaskRunReport].Tag)
        TaskRunReport_Show(row, true);
}

// Finds the row of the task in the report by the file name of its run log, since row numbers shift
// when the list changes. The order is: the remembered row if its file still matches, any row with
// that file, the grid's selection, the first row. Only an empty list gives -1.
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

// Steps back only if the task is still at its remembered row. Remembered 4 and found at 4 shows 3.
// Remembered 4 but found at 2 shows 2 without a step; as that showing remembers 2, the next call
// goes on to 1.
void SchedulerViews::TaskRunReport_PreviousTask()
{
    int i = TaskRunReport_GetTaskIndex();
    // Covers both the first row and the -1 of an empty list, so the step below cannot go under 0.
    if (i < 1) {
        enableRunReportButton(51, false);
        return;
    }
    if (i == m_TaskRunReportTaskIndex)
        --i;
    if (SelectTaskRow)
        SelectTaskRow(i);
    // The grid reports no activation for a row selected by code: show it here.
    TaskRunReport_Show(i, true);
    enableRunReportButton(51, i > 0);
    enableRunReportButton(52, true);
}

// The mirror image of TaskRunReport_PreviousTask, with the same rule for a task that has moved.
// With 5 tasks and the report on row 3, row 4 is shown and the forward button goes off, because 4
// < 4 is false.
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
    if (SelectTaskRow)
        SelectTaskRow(i);
    TaskRunReport_Show(i, true);
    enableRunReportButton(52, i < n - 1);
    enableRunReportButton(51, true);
}

// Goes by the grid's selection, not by the task in the report. With no selection, -1 + 1 is 0: an
// empty list switches both buttons off, while a list with tasks leaves forward on, leading to its
// first row.
void SchedulerViews::TaskRunReport_SetTaskForwardBackButtons()
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    enableRunReportButton(51, selected > 0);
    enableRunReportButton(52, m_tasks.Count() != selected + 1);
}

// Works on the task selected in the grid. A days value of 0 asks the user for the number; the
// menu's fixed choices pass 30, 90, 180 or 360 and skip the question.
void SchedulerViews::TaskRunReport_TrimLogFile(int days)
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (m_tasks.Count() == 0 || selected < 0 || selected >= m_tasks.Count())
        return;
    if (days == 0) {
        // The hook, when set, replaces the input box, so the question can be answered without a
        // window.
        if (AskDays) {
            days = AskDays();
        } else {
            const QString answer =
                InputBoxWide({.Prompt = TL(6726, QStringLiteral("Alle Einträge entfernen, die älter sind als (Tage):")),
                              .Title = TL(6725, QStringLiteral("Benutzerdefiniertes Löschen")),
                              .DefaultText = QStringLiteral("90"),
                              .Trim = true,
                              .AllowNumbersOnly = true,
                              .MaxLength = 3,
                              .Owner = m_window});
            // An empty answer converts to 0 and is caught by the check below, so leaving the box
            // without a number trims nothing.
            days = answer.toInt();
        }
        if (days <= 0)
            return;
    }
    // All early returns lie above this point. What follows runs straight to the unblocking at the
    // end, and a new return in between would have to unblock input as well.
    if (BlockInput)
        BlockInput(true);
    const double now = Clock().Now();
    // The time of day is cut off first, so the limit is a whole day whatever the hour: at 46023.75
    // with 30 days it is 45993.
    const qint64 cutoff = qint64(std::floor(now)) - days;
    // The selected task's own log, read again under the writers' lock.
    const QString path = TaskRunLogPath(Paths().TaskFolder, m_tasks.Row(selected).dateiname);
    QString message;
    const RunLogTrimOutcome outcome = TrimTaskRunLog(path, cutoff, &message);
    // When every entry is too old, the whole file goes to the trash instead. No question is asked,
    // since the user has already chosen to trim.
    if (outcome == RunLogTrimOutcome::AllOld)
        TaskRunReport_DeleteLogFile(false);
    if (outcome == RunLogTrimOutcome::Failed) {
        // The log stays as it was; say why instead of passing over it.
        LogFehler(message);
        if (ShowMessage)
            ShowMessage(message);
        else
            MsgBoxW(message, MsgBoxStyle::Exclamation, {.Owner = m_window});
    }
    // The page is built again after a failure too; only a log with nothing to remove leaves it as
    // it is. Lock is false because input is already blocked here and must stay so until the line
    // below.
    if (outcome != RunLogTrimOutcome::NothingOld)
        TaskRunReport_Show(-2, false);
    if (BlockInput)
        BlockInput(false);
}

// Moves the selected task's log to the trash but leaves the report alone; both callers show it
// again themselves.
void SchedulerViews::TaskRunReport_DeleteLogFile(bool confirm)
{
    const int selected = SelectedRow ? SelectedRow() : -1;
    if (m_tasks.Count() == 0 || selected < 0 || selected >= m_tasks.Count())
        return;
    const TaskRow& row = m_tasks.Row(selected);
    const QString path = TaskRunLogPath(Paths().TaskFolder, row.dateiname);
    // Checked before the question, so the user is never asked to confirm deleting a log that does
    // not exist.
    if (!QFile::exists(path))
        return;
    if (confirm) {
        const QString question =
            TL(6727, QStringLiteral("Soll die Protokolldatei des Tasks '%1' wirklich gelöscht werden?"), row.taskname);
        const bool yes = AskYesNo ? AskYesNo(question)
                                  : MsgBoxW(question, MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Owner = m_window})
                                        == MsgBoxResult::Yes;
        if (!yes)
            return;
    }
    MoveToTrash(path);
}

// ---------------------------------------------------------------- the bars

namespace {

// Fills in the arguments that are the same for all controls of these bars, so a call names only
// what differs. The flag for a tooltip follows from its text: an empty one switches it off.
CommandBarControl* add(CommandBar* bar, int type, int id, const QString& caption, int icon, bool group,
                       const QString& tooltip, int style, bool enabled = true, bool checked = false)
{
    return AddControl(bar, type, id, caption, icon, group, tooltip, style, QStringLiteral("Controls"), true, 0,
                      QString(), enabled, true, checked, false, QString(), !tooltip.isEmpty(), false);
}

// Id 0 marks controls that are never looked up or executed. Spacers, text labels and picture
// buttons share it.
void spacer(CommandBar* bar) { add(bar, xtpControlLabel, 0, QStringLiteral(" "), 9999, false, QString(), 1); }

// A list hosted on a bar: entries of a text and a number; as wide as its
// widest entry plus 25 pixels.
QComboBox* addList(CommandBar* bar, const QString& name, const QList<QPair<QString, int>>& entries,
                   const QString& tooltip, bool group)
{
    if (group && bar->ToolBar())
        bar->ToolBar()->addSeparator();
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setToolTip(tooltip);
    int widest = 0;
    for (const auto& e : entries) {
        // The number goes in as item data, so a filter value can be read without knowing the
        // entry's position. Entries shown as \" -\" all carry 0.
        list->addItem(e.first, e.second);
        widest = qMax(widest, GetTextWidthW(e.first, list->font()));
    }
    list->setMinimumContentsLength(0);
    // The style's scroll bar width comes on top of the 25 pixels: a widest text of 120 and a
    // scroll bar of 16 give 161.
    list->setFixedWidth(widest + 25 + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Adding the list to the tool bar also hands over its ownership.
    if (bar->ToolBar())
        bar->ToolBar()->addWidget(list);
    return list;
}

// Positions count from 1, as the settings store them, while the combo box counts from 0. A
// position outside the list changes nothing, so a freshly filled list stays on its first entry.
void selectPosition(QComboBox* list, int position)
{
    if (list && position >= 1 && position <= list->count())
        list->setCurrentIndex(position - 1);
}

// The fallback is used twice: as the text for the lookup, and again when the text found is not a
// whole number. A damaged setting therefore acts like a missing one.
int storedInt(const SettingsDictionary& dic, const QString& key, int fallback)
{
    bool ok = false;
    const int v = ProfileGetItemDIC(QStringLiteral("ReportTaskStarts"), key, QString::number(fallback), dic)
                      .trimmed()
                      .toInt(&ok);
    return ok ? v : fallback;
}

// Day numbers count from 30 December 1899, so 46023 is 1 January 2026. RunReportFilterState and
// currentRunReportFilters count back with daysTo from the same day, and all three must agree.
QDateTime fromDay(qint64 day) { return QDateTime(QDate(1899, 12, 30).addDays(day), QTime(0, 0)); }

} // namespace

// Builds the four bars from the saved settings. Controls get their starting values first, the bars
// and lists are connected to cbrTaskRunReport_Execute after that, and the last step copies the
// state into m_filters. Setting the starting values therefore does not build a report.
void SchedulerViews::Init_Toolbar_TaskRunReport()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);
    CommandBars* bars = m_panes[TaskRunReport].Bars;
    const qint64 today = qint64(std::floor(Clock().Now()));

    // Heading bar.
    CommandBar* heading = bars->ActiveMenuBar() ? bars->ActiveMenuBar() : bars->Add(QString());
    heading->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
    heading->SetBarId(100);
    heading->SetIconSize(16, 16);
    add(heading, xtpControlLabel, 100, TL(6719, QStringLiteral("Task-Lauf-Bericht")).toUpper(), 9999, false, QString(), 1);

    // Information bar.
    CommandBar* info = bars->Add(QStringLiteral("taskinfo"));
    info->SetBarId(300);
    info->SetIconSize(24, 24);
    add(info, xtpControlButton, 51, QString(), 58, false, QString(), 2);
    add(info, xtpControlButton, 52, QString(), 59, false, QString(), 2);
    add(info, xtpControlLabel, 50, QString(), 3, false, QString(), 0);
    const QString t6728 = TL(6728, QStringLiteral("Zeitraum der Einträge in der Protokolldatei"));
    const QString t6729 = TL(6729, QStringLiteral("Task-Läufe in der Protokolldatei"));
    const QString t6730 = TL(6730, QStringLiteral("Dateigröße der Protokolldatei"));
    // This button and its like on the bars are only pictures for the value next to them: they have
    // id 0, stay disabled and repeat the label's tooltip.
    add(info, xtpControlButton, 0, QString(), 73, true, t6728, 2, false);
    m_rrPeriodLabel = add(info, xtpControlLabel, 100, QString(), 9999, false, t6728, 1);
    add(info, xtpControlButton, 0, QString(), 77, true, t6729, 2, false);
    add(info, xtpControlLabel, 110, QString(), 9999, false, t6729, 0);
    add(info, xtpControlButton, 0, QString(), 75, true, t6730, 2, false);
    add(info, xtpControlLabel, 111, QString(), 9999, false, t6730, 0);
    CommandBarControl* trim = add(info, xtpControlPopup, 112, QString(), 139, true,
                                  TL(6731, QStringLiteral("Alte Protokolleinträge löschen")), 2, false);
    if (trim && trim->CommandBarPopup()) {
        CommandBar* menu = trim->CommandBarPopup();
        const struct {
            int id;
            int text;
            const char* german;
            bool group;
        } entries[] = {{113, 6732, "Einträge älter als 30 Tage löschen", false},
                       {114, 6733, "Einträge älter als 90 Tage löschen", false},
                       {115, 6734, "Einträge älter als 180 Tage löschen", false},
                       {116, 6735, "Einträge älter als 360 Tage löschen", false},
                       {117, 6736, "Benutzerdefiniert löschen...", true},
                       {118, 6737, "Alle Protokolleinträge löschen", true}};
        for (const auto& e : entries)
            add(menu, xtpControlButton, e.id, TL(e.text, QString::fromUtf8(e.german)), 9999, e.group, QString(), 1);
    }

    // Filter bar.
    CommandBar* filter = bars->Add(QStringLiteral("filter"));
    filter->SetBarId(500);
    filter->SetIconSize(24, 24);
    add(filter, xtpControlLabel, 0, TL(1593, QStringLiteral("Filter")) + QStringLiteral(": "), 9999, false, QString(), 1);
    const QString none = QStringLiteral(" -");
    auto entry = [](int text, const char* german) { return u' ' + TL(text, QString::fromUtf8(german)); };
    // The order of entries is fixed in three places: the saved position, the table kPeriodCodes
    // and the reset command. Position 6, the last 7 days, carries code 4, which is also
    // kPeriodCodes[5]. An entry added or moved here has to be matched there.
    m_rr.Period = addList(filter, QStringLiteral("cboTaskRunReportPeriod"),
                          {{none, 0},
                           {entry(6669, "Heute"), 1},
                           {entry(6739, "Gestern"), 2},
                           {entry(6740, "Letzten 24 Stunden"), 3},
                           {none, 0},
                           {entry(6741, "Letzten 7 Tage"), 4},
                           {entry(6742, "Aktuelle Woche"), 5},
                           {none, 0},
                           {entry(6743, "Letzten 30 Tage"), 6},
                           {entry(6744, "Dieser Monat"), 7},
                           {entry(6745, "Letzter Monat"), 8},
                           {none, 0},
                           {entry(6746, "Aktuelles Jahr"), 9},
                           {entry(6747, "Letztes Jahr"), 10},
                           {none, 0},
                           {entry(6748, "Letzten 90 Tage"), 11},
                           {entry(6749, "Letzten 180 Tage"), 12},
                           {entry(6750, "Letzten 360 Tage"), 13}},
                          TL(6738, QStringLiteral("Vordefinierte Zeiträume für die Filterung auswählen")), false);
    selectPosition(m_rr.Period, storedInt(dic, QStringLiteral("FilterSelection"), 6));
    spacer(filter);

    for (int i = 0; i < 3; ++i) {
        auto* picker = new QDateTimeEdit;
        picker->setObjectName(QStringLiteral("dtpTaskRunReportFilter%1").arg(i));
        // All three pickers are watched, but eventFilter acts only on the third, the duration.
        picker->installEventFilter(this);
        picker->setLocale(DateLocale());
        m_rr.Picker[i] = picker;
    }
    m_rr.Picker[0]->setDisplayFormat(DateLocale().dateFormat(QLocale::ShortFormat));
    m_rr.Picker[1]->setDisplayFormat(DateLocale().dateFormat(QLocale::ShortFormat));
    m_rr.Picker[0]->setCalendarPopup(true);
    m_rr.Picker[1]->setCalendarPopup(true);
    m_rr.Picker[2]->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_rr.Picker[2]->setToolTip(TL(4092, QStringLiteral("Stunden:Minuten:Sekunden")));
    m_rr.Picker[0]->setDateTime(fromDay(storedInt(dic, QStringLiteral("FilterTimePeriodDate1"), int(today))));
    m_rr.Picker[1]->setDateTime(fromDay(storedInt(dic, QStringLiteral("FilterTimePeriodDate2"), int(today))));
    connect(m_rr.Picker[0], &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& first) {
        // The range cannot end before it begins.
        m_rr.Picker[1]->setMinimumDate(first.date());
    });
    // The connection above was made after the first date was set, so the limit has to be applied
    // once by hand. A saved end date before the start is raised to the start date by this.
    m_rr.Picker[1]->setMinimumDate(m_rr.Picker[0]->date());
    // One saved switch decides four things: the check mark of 510 and whether both pickers and the
    // dash between them are enabled. Later changes go through setRange in cbrTaskRunReport_Execute
    // to keep them together.
    const bool range = storedInt(dic, QStringLiteral("FilterTimePeriod"), 0) != 0;
    add(filter, xtpControlButton, 510, QString(), 9999, true, TL(6751, QStringLiteral("Zeitraum für die Filterung festlegen")),
        0, true, range);
    if (filter->ToolBar())
        filter->ToolBar()->addWidget(m_rr.Picker[0]);
    add(filter, xtpControlLabel, 512, QStringLiteral("-"), 9999, false, QString(), 1, range);
    if (filter->ToolBar())
        filter->ToolBar()->addWidget(m_rr.Picker[1]);
    m_rr.Picker[0]->setEnabled(range);
    m_rr.Picker[1]->setEnabled(range);
    spacer(filter);

    add(filter, xtpControlButton, 540, TL(6776, QStringLiteral("Fehler")), 9999, true,
        TL(6752, QStringLiteral("Nur Task-Läufe mit Fehlermeldungen anzeigen")), 1, true,
        storedInt(dic, QStringLiteral("FilterError"), 0) != 0);
    add(filter, xtpControlButton, 550, TL(6717, QStringLiteral("Dauer")), 9999, true,
        TL(6753, QStringLiteral("Nur Task-Läufe mit einer Mindestdauer anzeigen")), 1, true,
        storedInt(dic, QStringLiteral("FilterDuration"), 0) != 0);
    if (filter->ToolBar())
        filter->ToolBar()->addWidget(m_rr.Picker[2]);
    const QString duration = ProfileGetItemDIC(QStringLiteral("ReportTaskStarts"), QStringLiteral("FilterDurationTime"),
                                               QStringLiteral("460230000000000"), dic);
    // Only plain digits count. A sign, a blank or a decimal point leaves ok false, as does a
    // number too large for 64 bits, and the picker then starts at midnight, a duration of zero.
    bool digits = !duration.isEmpty();
    for (const QChar ch : duration)
        digits = digits && ch >= u'0' && ch <= u'9';
    bool ok = false;
    const qint64 stored = digits ? duration.toLongLong(&ok) : 0;
    const QDateTime durationValue = ok ? FromDateValue(DateValueFromE10(stored)) : QDateTime();
    // The picker shows and filters by the time of day only; the date merely has to be valid.
    m_rr.Picker[2]->setDateTime(durationValue.isValid() ? durationValue : QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    spacer(filter);

    const QString t6754 = TL(6754, QStringLiteral("Nur Task-Läufe an einem bestimmten Wochentag anzeigen"));
    add(filter, xtpControlLabel, 0, TL(3743, QStringLiteral("Tag:")) + u' ', 9999, true, t6754, 1);
    QList<QPair<QString, int>> days{{none, 0}};
    static const char* const names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // Monday is 1 and Sunday 7, with text numbers 1266 to 1272. Because of the leading \" -\", the
    // list position is one higher: Tuesday has the value 2 at position 3.
    for (int w = 1; w <= 7; ++w)
        days.append({entry(1265 + w, names[w - 1]), w});
    m_rr.Weekday = addList(filter, QStringLiteral("cboTaskRunReportWeekday"), days, t6754, false);
    selectPosition(m_rr.Weekday, storedInt(dic, QStringLiteral("FilterDay"), 1));
    spacer(filter);
    const QString t6755 = TL(6755, QStringLiteral("Nur Task-Läufe mit einer bestimmten Startart anzeigen"));
    add(filter, xtpControlLabel, 0, TL(1238, QStringLiteral("Startart")) + QStringLiteral(": "), 9999, true, t6755, 1);
    m_rr.StartType = addList(filter, QStringLiteral("cboTaskRunReportStartType"),
                             {{none, 0}, {entry(1199, "Manuell"), 1}, {QStringLiteral(" Scheduler"), 2},
                              {entry(90, "Dienst"), 3}},
                             t6755, false);
    selectPosition(m_rr.StartType, storedInt(dic, QStringLiteral("FilterStartType"), 1));
    spacer(filter);
    add(filter, xtpControlButton, 591, QString(), 72, true, TL(6756, QStringLiteral("Filtereinstellungen zurücksetzen")), 2);
    // Starts switched on whenever the bars are built; unlike the filters beside it, it is not read
    // from the settings.
    add(filter, xtpControlButton, 592, QString(), 74, true,
        TL(6757, QStringLiteral("Filter bei jeder Änderung sofort anwenden")), 2, true, true);

    // Report bar.
    CommandBar* report = bars->Add(QStringLiteral("bericht"));
    report->SetBarId(600);
    report->SetIconSize(24, 24);
    add(report, xtpControlLabel, 0, TL(6765, QStringLiteral("Bericht")) + u':', 9999, false, QString(), 1);
    add(report, xtpControlLabel, 700, QString(), 9999, false, TL(6758, QStringLiteral("Zeitraum des Berichts")), 1);
    const QString t6759 = TL(6759, QStringLiteral("Anzahl der Task-Läufe im Bericht"));
    const QString t6760 = TL(6760, QStringLiteral("Anzahl der Task-Läufe mit Fehlermeldungen im Bericht"));
    add(report, xtpControlButton, 0, QString(), 77, true, t6759, 2, false);
    add(report, xtpControlLabel, 710, QString(), 9999, false, t6759, 0);
    add(report, xtpControlButton, 721, QString(), 78, true, t6760, 2, false);
    add(report, xtpControlLabel, 720, QString(), 9999, false, t6760, 0);
    add(report, xtpControlButton, 20, QString(), 63, true, TL(6693, QStringLiteral("Ansicht verkleinern")), 2);
    QList<QPair<QString, int>> zooms;
    // Gives 16 steps, where position p stands for 50 + 10 * (p - 1) percent, so position 6 is
    // 100%.
    for (int z = 50; z <= 200; z += 10)
        zooms.append({QStringLiteral(" %1%").arg(z), z});
    m_rr.Zoom = addList(report, QStringLiteral("cboTaskRunReportZoom"), zooms, QString(), false);
    int zoom = storedInt(dic, QStringLiteral("ZoomIndex"), 6);
    // The list would ignore a bad position by itself, but the pane's ZoomIndex takes the number
    // too. The upper limit has to match the number of zoom steps above.
    if (zoom < 1 || zoom > 16)
        zoom = 6;
    selectPosition(m_rr.Zoom, zoom);
    m_panes[TaskRunReport].ZoomIndex = zoom;
    add(report, xtpControlButton, 21, QString(), 64, false, TL(6694, QStringLiteral("Ansicht vergrößern")), 2);
    const QString t6761 = TL(6761, QStringLiteral("Optische Gruppierung der Tabellenzeilen"));
    add(report, xtpControlButton, 0, QString(), 79, true, t6761, 2, false);
    m_rr.Grouping = addList(report, QStringLiteral("cboTaskRunReportGrouping"),
                            {{none, 0}, {entry(6762, "Tageswechsel"), 1}, {entry(6763, "Wochenwechsel"), 2},
                             {entry(6764, "Monatswechsel"), 3}},
                            t6761, true);
    selectPosition(m_rr.Grouping, storedInt(dic, QStringLiteral("RowGrouping"), 2));
    spacer(report);
    CommandBarControl* print = add(report, xtpControlSplitButtonPopup, 40, QString(), 67, true,
                                   TL(5687, QStringLiteral("Drucken")), 2);
    if (print && print->CommandBarPopup())
        add(print->CommandBarPopup(), xtpControlButton, 41, TL(6777, QStringLiteral("Druckvorschau automatisch starten")),
            9999, false, QString(), 1, true, storedInt(dic, QStringLiteral("AutoPrintPreview"), 1) != 0);
    add(report, xtpControlButton, 98, TL(98, QStringLiteral("Hilfe")), 8, true, QString(), 0);
    add(report, xtpControlButton, 99, QString(), 81, false,
        TL(6768, QStringLiteral("Bericht schließen und Scheduler-Protokoll anzeigen")), 2);

    connect(bars, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrTaskRunReport_Execute(id); });
    const struct {
        QComboBox* list;
        int id;
    } lists[] = {{m_rr.Period, 500}, {m_rr.StartType, 520}, {m_rr.Weekday, 530}, {m_rr.Grouping, 560}, {m_rr.Zoom, 22}};
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. The
    // command handler can therefore set the lists itself without calling itself again.
    for (const auto& l : lists)
        connect(l.list, QOverload<int>::of(&QComboBox::activated), this, [this, id = l.id] { cbrTaskRunReport_Execute(id); });
    syncRunReportFilters();
}

// The ids are the ones the lists pass to cbrTaskRunReport_Execute when an entry is chosen. Other
// ids give null, and so do these before the bars are built.
QComboBox* SchedulerViews::RunReportList(int id) const
{
    switch (id) {
    case 500: return m_rr.Period;
    case 520: return m_rr.StartType;
    case 530: return m_rr.Weekday;
    case 560: return m_rr.Grouping;
    case 22: return m_rr.Zoom;
    default: return nullptr;
    }
}

QDateTimeEdit* SchedulerViews::dtpTaskRunReportFilter(int index) const
{
    return index >= 0 && index < 3 ? m_rr.Picker[index].data() : nullptr;
}

// Translates list positions into filter values for the report. Without bars the values come from
// m_filters; once the bars exist, their controls override them, including changes not yet copied
// to m_filters.
TaskRunReportFilter SchedulerViews::RunReportFilterState() const
{
    TaskRunReportFilter f;
    const RunReportFilters& s = m_filters;
    // Position 9 gives kPeriodCodes[8], which is 6. Separators and positions outside 1 to 18 give
    // 0, no period.
    f.Period = s.FilterSelection >= 1 && s.FilterSelection <= 18 ? kPeriodCodes[s.FilterSelection - 1] : 0;
    f.DateRange = s.FilterTimePeriod;
    f.RangeFirstDay = int(std::floor(s.FilterTimePeriodDate1));
    f.RangeLastDay = int(std::floor(s.FilterTimePeriodDate2));
    f.ErrorsOnly = s.FilterError;
    f.MinDuration = s.FilterDuration;
    bool ok = false;
    const qint64 stored = s.FilterDurationTime.toLongLong(&ok);
    const double duration = ok ? DateValueFromE10(stored) : 0;
    // Only the fraction of the day counts: .75 is 64800 seconds. A fraction such as .999999 rounds
    // up to 86400, a full day, and the remainder turns that into 0.
    f.MinDurationSeconds = qint64(std::llround((duration - std::floor(duration)) * 86400.0)) % 86400;
    // The counts include the empty first entry: weekday position 3 gives 2, while 1 or 9 gives 0.
    f.Weekday = listNumber(s.FilterDay, 8);
    f.StartType = listNumber(s.FilterStartType, 4);
    f.RowGrouping = s.RowGrouping;
    if (m_rr.Period) {
        // The bars hold the state; the lists' item data are the filter values.
        f.Period = m_rr.Period->currentData().toInt();
        f.Weekday = m_rr.Weekday->currentData().toInt();
        f.StartType = m_rr.StartType->currentData().toInt();
        // Unlike the other lists, grouping is passed as a position from 1 to 4 and not as item
        // data, so 1 means no grouping and 2 a change of day.
        f.RowGrouping = m_rr.Grouping->currentIndex() + 1;
        f.RangeFirstDay = int(QDate(1899, 12, 30).daysTo(m_rr.Picker[0]->date()));
        f.RangeLastDay = int(QDate(1899, 12, 30).daysTo(m_rr.Picker[1]->date()));
        f.MinDurationSeconds = m_rr.Picker[2]->time().msecsSinceStartOfDay() / 1000;
        // The three switches have no list or picker to read, so they come from the check marks of
        // 510, 540 and 550.
        const RunReportFilters now = currentRunReportFilters();
        f.DateRange = now.FilterTimePeriod;
        f.ErrorsOnly = now.FilterError;
        f.MinDuration = now.FilterDuration;
    }
    return f;
}

// Reads the controls in the form the settings use: positions from 1, dates as day numbers, the
// duration as text. It changes no member; syncRunReportFilters stores the result. Before the bars
// exist, m_filters is returned as it is.
SchedulerViews::RunReportFilters SchedulerViews::currentRunReportFilters() const
{
    RunReportFilters s = m_filters;
    if (!m_rr.Period)
        return s;
    CommandBars* bars = m_panes[TaskRunReport].Bars;
    auto checked = [bars](int id) {
        const CommandBarControl* c = bars->FindControl(id);
        // A button that is not found counts as switched off.
        return c && c->Checked();
    };
    s.FilterSelection = m_rr.Period->currentIndex() + 1;
    s.FilterTimePeriod = checked(510);
    s.FilterTimePeriodDate1 = double(QDate(1899, 12, 30).daysTo(m_rr.Picker[0]->date()));
    s.FilterTimePeriodDate2 = double(QDate(1899, 12, 30).daysTo(m_rr.Picker[1]->date()));
    s.FilterError = checked(540);
    s.FilterDay = m_rr.Weekday->currentIndex() + 1;
    s.FilterStartType = m_rr.StartType->currentIndex() + 1;
    s.FilterDuration = checked(550);
    s.FilterDurationTime = DateValueToE10Text(ToDateValue(m_rr.Picker[2]->dateTime()));
    s.RowGrouping = m_rr.Grouping->currentIndex() + 1;
    return s;
}

// Call this after a control has changed and before the report is shown, so m_filters and the zoom
// position match the bars.
void SchedulerViews::syncRunReportFilters()
{
    if (!m_rr.Period)
        return;
    m_filters = currentRunReportFilters();
    m_panes[TaskRunReport].ZoomIndex = m_rr.Zoom->currentIndex() + 1;
}

// Handles the commands of all four bars and the choices in the lists. It expects
// Init_Toolbar_TaskRunReport to have run, as the filter and zoom commands use the lists and
// pickers without checking them.
void SchedulerViews::cbrTaskRunReport_Execute(int id)
{
    CommandBars* bars = m_panes[TaskRunReport].Bars;
    auto control = [bars](int cid) { return bars->FindControl(cid); };
    auto isChecked = [&](int cid) {
        const CommandBarControl* c = control(cid);
        return c && c->Checked();
    };
    auto toggle = [&](int cid) {
        if (CommandBarControl* c = control(cid))
            c->SetChecked(!c->Checked());
    };
    auto setRange = [&](bool on) {
        if (CommandBarControl* c = control(510))
            c->SetChecked(on);
        m_rr.Picker[0]->setEnabled(on);
        m_rr.Picker[1]->setEnabled(on);
        if (CommandBarControl* c = control(512))
            c->SetEnabled(on);
    };
    // Shows the remembered task again, whatever the state of 592. Grouping, reset and deleting the
    // log use it.
    auto rebuild = [&] {
        syncRunReportFilters();
        TaskRunReport_Show(-2, true);
    };
    // With 592 off the change is only stored, and the page stays as it is until something else
    // builds it.
    auto rebuildIfAtOnce = [&] {
        syncRunReportFilters();
        if (isChecked(592))
            TaskRunReport_Show(-2, true);
    };
    auto zoomTo = [&](int position) {
        m_rr.Zoom->setCurrentIndex(position - 1);
        m_panes[TaskRunReport].ZoomIndex = position;
        ApplyZoom(TaskRunReport);
    };
    switch (id) {
    case 20:
        // The index counts from 0 and zoomTo from 1, so passing the index unchanged is one step
        // down: index 5, 100%, becomes position 5, 90%. Index 0 is the smallest step and stays.
        if (m_rr.Zoom->currentIndex() >= 1)
            zoomTo(m_rr.Zoom->currentIndex());
        break;
    case 21:
        // One step up needs + 2 for the same reason: index 5 becomes position 7, 110%. The last
        // entry stays.
        if (m_rr.Zoom->currentIndex() < m_rr.Zoom->count() - 1)
            zoomTo(m_rr.Zoom->currentIndex() + 2);
        break;
    case 22:
        zoomTo(m_rr.Zoom->currentIndex() + 1);
        break;
    case 40:
        TaskRunReport_Print();
        break;
    case 41:
        toggle(41);
        break;
    case 51:
        TaskRunReport_PreviousTask();
        break;
    case 52:
        TaskRunReport_NextTask();
        break;
    case 98:
        ShowHelpTopic(QStringLiteral("scheduler_berichte.htm#a4"));
        break;
    case 99:
        Timeline_Close();
        break;
    case 113: TaskRunReport_TrimLogFile(30); break;
    case 114: TaskRunReport_TrimLogFile(90); break;
    case 115: TaskRunReport_TrimLogFile(180); break;
    case 116: TaskRunReport_TrimLogFile(360); break;
    case 117: TaskRunReport_TrimLogFile(0); break;
    case 118:
        TaskRunReport_DeleteLogFile(true);
        // Runs after a declined question as well, which then just shows the same log again.
        rebuild();
        break;
    case 500:
        // A period switches the date range off; a separating " -" leaves it.
        if (m_rr.Period->currentData().toInt() != 0)
            setRange(false);
        rebuildIfAtOnce();
        break;
    case 510: {
        toggle(510);
        const bool on = isChecked(510);
        setRange(on);
        // Range and period exclude each other, so switching the range on moves the period to its
        // empty entry. This does not come back as command 500, which would leave a range alone for
        // that entry anyway.
        if (on)
            m_rr.Period->setCurrentIndex(0);
        rebuildIfAtOnce();
        break;
    }
    case 520:
    case 530:
        rebuildIfAtOnce();
        break;
    case 540:
        toggle(540);
        rebuildIfAtOnce();
        break;
    case 550:
        toggle(550);
        // A minimum duration of zero would filter nothing, so the button does not stay on while
        // the picker is at midnight.
        if (m_rr.Picker[2]->time() == QTime(0, 0))
            if (CommandBarControl* c = control(550))
                c->SetChecked(false);
        rebuildIfAtOnce();
        break;
    case 560:
        rebuild();
        break;
    case 591:
        // Index 5 is position 6, the last 7 days, the same period used when no setting is stored.
        // The reset leaves the picked dates, the duration time, grouping and zoom as they are.
        m_rr.Period->setCurrentIndex(5);
        setRange(false);
        if (CommandBarControl* c = control(550))
            c->SetChecked(false);
        m_rr.StartType->setCurrentIndex(0);
        m_rr.Weekday->setCurrentIndex(0);
        if (CommandBarControl* c = control(540))
            c->SetChecked(false);
        rebuild();
        break;
    case 592:
        toggle(592);
        // Switching it on catches up on changes made while it was off; switching it off leaves the
        // page alone.
        if (isChecked(592))
            rebuild();
        break;
    default:
        break;
    }
}

bool SchedulerViews::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the duration picker switches the duration filter on and shows
    // the filtered report; the date pickers take Enter as they would.
    if (watched == m_rr.Picker[2] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (CommandBarControl* c = m_panes[TaskRunReport].Bars->FindControl(550))
                c->SetChecked(true);
            // The filter is applied even when 592 is off, as Enter is a direct request for the
            // report.
            syncRunReportFilters();
            TaskRunReport_Show(-2, true);
            // Ends the key press here, so the picker does not handle Enter a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
