/*
 * Runs the scheduler: a timer tick lets Due mark the tasks that are due, Timer_Start_Tasks starts
 * them one after the other, and Task_START takes each through checks, preparation, profiles and
 * endOfRun. A run lets events through, so ticks, stop requests and closes can arrive in the middle
 * of it; TaskRunning, TickBusy, StopRequested, PendingUnloadMode and the global RunState() put
 * them off until the run is over. Timer_Activate takes the start mutex before it sets any state,
 * and Timer_Stop takes everything back. Form_Load installs global hooks that point to this object,
 * and Form_Unload or the destructor must remove them. The same code serves the desktop window and
 * the service, with Mode().IsSchedulerService choosing where they differ.
 */
#include "scheduler/SchedulerEngine.h"
#include "backup/ZipSetup.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunHooks.h"
#include "copyrun/RunStatistics.h"
#include "core/CommandLineOptions.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/frmKV.h"
#include "filesystem/LogTrim.h"
#include "filesystem/TextFile.h"
#include "platform/Registry.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileLog.h"
#include "scheduler/SchedulerAutostart.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/ScreenSaverIdle.h"
#include "scheduler/ServiceLinkThread.h"
#include "scheduler/SystemMessageTriggers.h"
#include "scheduler/TaskTexts.h"
#include "scheduler/WindowsEndRuns.h"
#include "platform/ServiceNotify.h"
#include "platform/SystemEvents.h"
#include "system/WindowSideCalls.h"
#include "system/UserNotice.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/CommandLine.h"
#include "system/MailSender.h"
#include "system/PowerActions.h"
#include "system/MainInit.h"

#include <QThread>
#include <utility>
#include <cerrno>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

// Timer_Activate holds the start mutex for as long as scheduling is active, which keeps two
// processes from starting the same tasks. The service mutex is merely asked about here, in
// ServiceStarted.
const QString kSchedulerStartMutex = QStringLiteral("Global\\DoraderSchedulerStart4");
const QString kSchedulerServiceMutex = QStringLiteral("Global\\DoraderSchedulerService4");
const QString kSchedulerServiceName = QStringLiteral("DoraderService4");

namespace {

const QString kModule = QStringLiteral("frmScheduler");
// Colours are in Win32 order with red in the lowest byte, so 255 is red and 65280 (0xFF00) green.
// LogScheduler converts them with RgbFromWin for the view.
constexpr int kGreen = 65280;
constexpr int kRed = 255;
constexpr int kViolet = 10823373;
// One mebibyte. A larger log is attached to a task mail but not copied into its body.
constexpr qint64 kMailLogLimit = 1048576;
// Date values count days, so this is 5 / 86400.
constexpr double kServiceRefreshPeriod = 0.00005787; // 5 seconds

// Call it directly after the failed call: errno is read first, before the string functions can
// change it.
QString lastErrorText()
{
    const int error = errno;
    return QStringLiteral("#%1 - %2").arg(error).arg(QString::fromLocal8Bit(strerror(error)));
}

// In these format texts "nn" stands for the minutes, as "mm" is the month.
QString timeStamp(double moment)
{
    QString format = Options().UserDateTimeFormat;
    if (format.isEmpty())
        format = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    return FormatDateValue(moment, format);
}

QString schedulerFile() { return Paths().SchedulerSettingsFile; }

// Joins recipient lists with a comma and adds none when either side is empty: "x" and "y" give
// "x,y", "x" and nothing stay "x".
QString appendList(const QString& list, const QString& more)
{
    if (more.isEmpty())
        return list;
    return list.isEmpty() ? more : list + u',' + more;
}

// A missing file counts as empty, so callers can compare the size without asking for the file
// first.
qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QString fileText(const QString& path)
{
    QString text;
    XGetFileContentW(path, text);
    return text;
}

} // namespace

// One line of five fields: start, end, number of errors, service run, manual start. A manual
// desktop run with two errors ends in ",2,0,1" and a line break.
QString TaskRunRecord(double startTime, double endTime, long errorCount, bool serviceRun, bool manualStart)
{
    return DateValueToE10Text(startTime) + u',' + DateValueToE10Text(endTime) + u',' + QString::number(errorCount)
           + u',' + (serviceRun ? u'1' : u'0') + u',' + (manualStart ? u'1' : u'0') + QStringLiteral("\r\n");
}

LogAppendStep AppendTaskRunRecord(const QString& path, const QString& record)
{
    // The record goes out as UTF-16 code units in the machine's byte order, two bytes each, hence
    // size() * 2. No byte order mark is added here.
    const QByteArray bytes(reinterpret_cast<const char*>(record.utf16()), record.size() * 2);
    // One try and up to fifty repeats with 20 ms between them, so a locked log holds the caller up
    // for about a second before the failed step is returned.
    for (int attempt = 0;; ++attempt) {
        // errno is tested right after this call and must still be the append's own, so nothing may
        // be put between the two.
        const LogAppendStep step = AppendBytesToLog(path, bytes.constData(), bytes.size());
        // A trim holds the log for as long as it rewrites it; wait it out.
        if (step != LogAppendStep::Open || errno != EWOULDBLOCK || attempt >= 50)
            return step;
        QThread::msleep(20);
    }
}

// Decides on the task's own recipients alone; the addresses from the program options do not pass
// through here. Two errors without a change satisfy rules 1, 4 and 5 but not 2 and 3. Any other
// rule number, 0 included, lets the mail go out.
bool TaskMailRuleAdmits(int rule, long errors, bool changes)
{
    switch (rule) {
    case 1:
        return errors != 0;
    case 2:
        return changes;
    case 3:
        return errors != 0 && changes;
    case 4:
        return errors != 0 || changes;
    case 5:
        return !changes;
    default:
        return true;
    }
}

// Sets the default actions and connects the task list, the due rule and the folder monitoring to
// this object. The calls that reach the system are function members, so others can be put in their
// place.
SchedulerEngine::SchedulerEngine(SchedulerView& view, QObject* parent) : QObject(parent), View(view)
{
    // Holds until Timer_SetInterval finds a valid interval in the options.
    Timer1.setInterval(1950);
    connect(&Timer1, &QTimer::timeout, this, &SchedulerEngine::Timer1_Timer);
    ExecuteShutdownAction = [](int code, bool force) { return ::ExecuteShutdownAction(code, force); };
    StartNotice = [](const QString& title, const QString& message) { return NotifyLoggedOnUser(title, message); };
    CtrlHeld = [] { return ControlKeyDown(); };
    Timer_CheckScreenSaver = [] { return ::Timer_CheckScreenSaver(); };
    SendMail = [](const QString& name, int errors, const QString& body, const QString& recipients, bool keep,
                  const QString& attachments) {
        MailSender sender(MailSettingsFromOptions());
        sender.m_Mailtyp = MailKindTask;
        QString list = recipients;
        return sender.Send_Email(name, errors, body, list, keep, attachments);
    };
    // Each run gets a copy engine of its own. The exchange hands it the release of the shutdown
    // block and empties the member, so the release has one owner and cannot be carried into the
    // next run.
    Start_Kopiervorgang = [this](CStringCollection& profiles, bool withoutChaining) {
        frmKV kv;
        kv.ShutdownBlockReasonDestroy = std::exchange(m_shutdownBlockRelease, nullptr);
        return kv.Start_Kopiervorgang(profiles, withoutChaining);
    };

    Tasks.SetTaskStatus = [this](TaskRow& row, int status) { SetTaskStatus(status, row, true); };
    Tasks.ShowStatusLeft = [this](const QString& text) { View.SetStatusLeft(text); };
    Tasks.Now = [] { return SchedulerNow(); };
    // Shared by value with Due, so it remains usable after the constructor returns.
    auto log = [this](const QString& text, int colour, bool bold, bool error) {
        LogSchedulerLine(text, colour, bold, error);
    };
    Due.LogScheduler = log;
    Due.ServiceStarted = [this] { return ServiceStarted(); };
    Due.ReplaceSystemvariablen = [](const QString& text) { return ReplaceSystemvariablen(text, false); };
    Due.Check_Connection = [this](const QString& path) { return Monitoring.Check_Connection(path); };
    // An empty function counts as "no screen saver is running".
    Due.Timer_CheckScreenSaver = [this] { return Timer_CheckScreenSaver && Timer_CheckScreenSaver(); };
    Due.SetTaskStatus = [this](TaskRow& row, int status) { SetTaskStatus(status, row, true); };
    Due.SendEmail_TaskNotStarted = [this](TaskRow& row, const QString& text) { SendEmail_TaskNotStarted(row, text); };
    Monitoring.LogScheduler = [this](const QString& text, long colour, bool bold, bool error) {
        LogSchedulerLine(text, int(colour), bold, error);
    };
    Monitoring.StatusbarSetTextLeft = [this](const QString& text) { StatusbarSetTextLeft(text); };
    // The due rule knows task rows, the monitoring rule its own cells. This bridge copies the row
    // into the cells, runs the rule and brings the two results back.
    Due.Timer_GetNextStart_Monitoring = [this](TaskRow& row, double now, double interval) {
        MonitoringCells& c = monitoringCells(row);
        // monitoringCells does not copy the due mark, so it is carried over by hand here and back
        // again below.
        c.CheckNow = row.CheckNow;
        const QString text = Monitoring.Timer_GetNextStart_Monitoring(c, now, interval);
        row.CheckNow = c.CheckNow;
        row.FirstStart = c.FirstStart ? 1 : 0;
        return text;
    };
}

// Finds the cells by the task's file name, creates them on first use and refreshes the settings
// from the row at each call. Handles, counts and timers are left alone, so a changed setting
// reaches a watch that is already open.
MonitoringCells& SchedulerEngine::monitoringCells(const TaskRow& row)
{
    MonitoringCells& c = m_monitoring[row.dateiname];
    c.taskname = row.taskname;
    c.LW1 = row.LW1;
    c.LW2 = row.LW2;
    c.UberwachungFlags = quint32(row.UberwachungFlags);
    c.UberwachungUnterordner = row.UberwachungUnterordner != 0;
    c.UberwachungKVbeenden = row.UberwachungKVbeenden != 0;
    c.UberwachungCountMax = row.UberwachungCountMax;
    c.UberwachungNextVersuch = row.UberwachungNextVersuch;
    // The row's value wins on the way in. Code that changes FirstStart in the cells has to write
    // it to the row as well, or the next call undoes it.
    c.FirstStart = row.FirstStart != 0;
    return c;
}

// Goes through the stored cells and not the rows, because a watch may belong to a task that is no
// longer in the list.
void SchedulerEngine::stopAllMonitoring()
{
    for (auto it = m_monitoring.begin(); it != m_monitoring.end(); ++it)
        Monitoring.Stop_Monitoring(it.value());
    // Stop_Monitoring sets FirstStart again where a watch was open, and the rows must learn of it.
    // contains() is asked first because the index operator would create cells for tasks that have
    // none.
    for (int i = 0; i < Tasks.Model.Count(); ++i)
        if (m_monitoring.contains(Tasks.Model.Row(i).dateiname))
            Tasks.Model.Row(i).FirstStart = m_monitoring[Tasks.Model.Row(i).dateiname].FirstStart ? 1 : 0;
}

void SchedulerEngine::StopTaskMonitoring(const QString& dateiname)
{
    // find() instead of the index operator: a task without cells stays without them, and the call
    // does nothing.
    const auto it = m_monitoring.find(dateiname);
    if (it != m_monitoring.end())
        Monitoring.Stop_Monitoring(it.value());
}

// The message listener and the global hooks call into this object, so they have to go before it
// does. Both calls do nothing when Form_Unload has already made them.
SchedulerEngine::~SchedulerEngine()
{
    unsubclassWindow();
    RemoveHooks();
}

// Puts this object into the global tables through which copy run, zip run and program log call
// back. The functions keep a bare pointer to it, which is why RemoveHooks must run before the
// object ends.
void SchedulerEngine::InstallHooks()
{
    SetRunHostForm(this);
    CopyRunHooks& h = RunHooks();
    h.SchedulerTaskNoConflictDialog = [] { return RunningTaskConflictQuestion() == 1; };
    // The copy run asks for a mail per profile, hence false. Send_Task_Email drops the call when
    // the task wants one mail at its end.
    h.SendTaskEmail = [this](qint64 errors) { Send_Task_Email(long(errors), false); };
    h.CheckAndRefresh_Scheduler = [this] { CheckAndRefresh_Scheduler(); };
    // Uses the window taken at the start of the run, so a change to the task in between does not
    // alter the rule for profiles under way.
    h.InAusschlusszeit = [this] { return ::InAusschlusszeit(m_runPeriod, SchedulerNow()); };
    ZipHooks().CheckAndRefresh_Scheduler = [this] { CheckAndRefresh_Scheduler(); };
    ProgramLogHooks().SchedulerLog = [this](const QString& message, int& color, bool& bold, bool isError) {
        // LogScheduler rewrites its text, so it works on a copy. Colour and weight are passed
        // through by reference and reach the caller as adjusted.
        QString text = message;
        LogScheduler(text, color, bold, isError);
    };
    m_hooksInstalled = true;
}

void SchedulerEngine::RemoveHooks()
{
    // Form_Unload and the destructor both come here. The mark also keeps an object that installed
    // nothing from clearing the hooks of another.
    if (!m_hooksInstalled)
        return;
    // Another form may have become the run host meanwhile and is then left in place.
    if (RunHostForm() == this)
        SetRunHostForm(nullptr);
    // Resets the whole table, not just the four entries set in InstallHooks.
    RunHooks() = CopyRunHooks{};
    ZipHooks().CheckAndRefresh_Scheduler = nullptr;
    ProgramLogHooks().SchedulerLog = nullptr;
    m_hooksInstalled = false;
}

// Looks the row up by file name at each call, since its index can change when the list is reloaded
// or sorted. The name stays set after a run, so a result does not prove that a task is running;
// TaskRunning tells that.
TaskRow* SchedulerEngine::RunningTask()
{
    const int i = Tasks.Model.IndexOfFile(m_RunningTaskNode);
    return i < 0 ? nullptr : &Tasks.Model.Row(i);
}

QString SchedulerEngine::taskPath(const TaskRow& row) const { return Tasks.Folder() + row.dateiname; }

// Changes one key in the task file's [Task] section. A failed write becomes an error line in the
// log and does not stop the run.
void SchedulerEngine::writeTaskKey(const TaskRow& row, const QString& key, const QString& value)
{
    QString error;
    if (!TaskFile::Update(taskPath(row), {TaskFileChange{QStringLiteral("Task"), key, value}}, &error))
        LogSchedulerLine(error, 0, false, true);
}

// ---------------------------------------------------------------- the log

QString SchedulerEngine::LogScheduler(QString& sMessage, int& TextColor, bool& TextBold, bool Fehlermeldung)
{
    // The caller gets the text as it came in, while sMessage leaves with the error prefix or the
    // resolved separator.
    const QString result = sMessage;
    try {
        AdjustLogColors(Fehlermeldung, TextColor, TextBold);
        // Error texts get the prefix; other texts may be marks such as "%-" or "%=", which
        // LogSeparatorText resolves.
        sMessage = Fehlermeldung ? TL(15, QStringLiteral("FEHLER: %1"), sMessage) : LogSeparatorText(sMessage);
        const double now = Clock().Now();
        const QString stamp = timeStamp(now);
        const QString line = stamp + QStringLiteral(" - ") + sMessage;
        QString target;
        // The service has no window: its lines go to the service log and over the link, errors
        // with the code |06| in front. The desktop shows a row in the view and writes the
        // scheduler log.
        if (Mode().IsSchedulerService) {
            target = Paths().ServiceLogFile;
            Send_Service_State(Fehlermeldung ? QStringLiteral("|06|") + line : line);
        } else {
            LiveLogRow row;
            row.TimeText = stamp;
            // Lines outside a run carry 0, so only lines of a run have a moment.
            row.Moment = RunInProgress() ? now : 0;
            row.Text = sMessage;
            row.Color = RgbFromWin(TextColor);
            row.Bold = TextBold;
            View.AddLogRow(row);
            const SchedulerGroupOptions& o = Options().Scheduler;
            // A balloon for an error needs three things: balloons switched on, a task under way,
            // and that task asking for them.
            if (Fehlermeldung && o.SystrayShowPopup && TaskRunning) {
                if (TaskRow* task = RunningTask(); task && task->TaskErrorShowPopupInfo == 1)
                    View.ShowBalloon(TL(4076, QStringLiteral("Task '%1'"), task->taskname), sMessage, 3);
            }
            // One row goes for each one added, so the list stays at its limit once it is full. A
            // negative limit is taken as 0.
            if (o.LogLimitLineCount && View.LogRowCount() > qMax<int>(0, o.LogMaxLineCount))
                View.RemoveFirstLogRow();
            target = Paths().SchedulerLogFile;
            if (Fehlermeldung && o.ShowErrorWindow)
                View.RestoreWindow();
        }
        // A failed write is reported through LogFehler and not through this method, which would
        // turn to the same file again.
        QString error;
        if (!target.isEmpty() && !LogText(target, line, &error))
            LogFehler(LogWriteFailedText(target, error));
        // While a task runs, each line is also written to that task's own logs.
        if (TaskRunning)
            appendTaskLogLines(line);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LogScheduler"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("LogScheduler")),
                         {QStringLiteral("FileError"), sMessage, Paths().SchedulerLogFile, CurrentTaskLogFile,
                          CurrentTaskLastLogFile, Paths().TaskTempLogFile});
    }
    return result;
}

// Writes one line to the three logs of the running task. The files are independent: when one
// fails, it is reported and the next is still tried.
void SchedulerEngine::appendTaskLogLines(const QString& line)
{
    // The order matters below: the first two are the task's own logs, the third is the temporary
    // one for mails per profile, and the index picks the error text.
    const QString files[] = {CurrentTaskLogFile, CurrentTaskLastLogFile, Paths().TaskTempLogFile};
    for (int i = 0; i < 3; ++i) {
        // The first two names are empty outside a run, and an empty name is passed over.
        if (files[i].isEmpty())
            continue;
        QString error;
        if (LogText(files[i], line, &error))
            continue;
        if (i < 2)
            LogFehler(TL(1975,
                         QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' von Task '%2' ist ein Fehler "
                                        "aufgetreten: %3"),
                         files[i], CurrentTaskName, error));
        else
            LogFehler(TL(2048,
                         QStringLiteral("Beim Schreibzugriff auf die temporäre Protokolldatei '%1' von Task '%2' ist "
                                        "ein Fehler aufgetreten: %3"),
                         files[i], CurrentTaskName, error));
    }
}

// LogScheduler changes its arguments by reference. This gives it a copy, so that constant texts
// can be logged.
void SchedulerEngine::LogSchedulerLine(const QString& text, int colour, bool bold, bool error)
{
    QString message = text;
    LogScheduler(message, colour, bold, error);
}

void SchedulerEngine::LogScheduler(const QString& text) { LogSchedulerLine(text); }

// Trims the scheduler log at most once per calendar day. Each task run calls it, and most of those
// calls end at the date comparison.
void SchedulerEngine::Cut_Scheduler_Log()
{
    try {
        const SchedulerGroupOptions& o = Options().Scheduler;
        if (!o.RemoveOldLogEntries)
            return;
        const QString key = QStringLiteral("RemoveOldLogEntriesLastCheckDate");
        const double now = Clock().Now();
        // The whole part of a date value is the day number, so two moments of one day compare
        // equal.
        const qint64 today = qint64(std::floor(now));
        bool ok = false;
        const qint64 last = ProfileGetItemWide(QStringLiteral("SchedulerOptions"), key, QStringLiteral("0"),
                                               Paths().SettingsFile)
                                .toLongLong(&ok);
        // A stored value that is no number does not count as checked, and the trim goes ahead.
        if (ok && last == today)
            return;
        // The day is stored before the trimming, so a trim that fails is not tried again at each
        // task start but on the next day.
        ProfileLoadAndSaveItemDIC(QStringLiteral("SchedulerOptions"), key, QString::number(today),
                                  Paths().SettingsFile);
        const QString& log = Paths().SchedulerLogFile;
        LogSchedulerLine(TL(2699,
                            QStringLiteral("Entferne Protokolleinträge, die älter als %1 Tage sind, aus der "
                                           "Protokolldatei '%2' ..."),
                            int(o.RemoveOldLogEntriesDays), log));
        const QString error = Cut_Logfile(log, o.RemoveOldLogEntriesDays, FromDateValue(now).date());
        if (!error.isEmpty())
            LogSchedulerLine(TL(1509,
                                QStringLiteral("Beim Löschen von alten Protokolleinträgen in der Protokolldatei '%1' "
                                               "ist ein Fehler aufgetreten: %2"),
                                log, error));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Cut_Scheduler_Log"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Cut_Scheduler_Log")));
    }
}

// ---------------------------------------------------------------- run log

void SchedulerEngine::Task_Log_Run(const QString& TaskFileName, double StartTime, double EndTime, long ErrorCount,
                                   bool ManualStart)
{
    // Replaces the last four characters of the task file's name, so "name.abc" becomes
    // "name.v4ts". The minimum keeps a shorter name from being cut by more than it has.
    const QString path = Tasks.Folder() + TaskFileName.chopped(qMin<int>(4, TaskFileName.size())) + ".v4ts";
    const QString record = TaskRunRecord(StartTime, EndTime, ErrorCount, Mode().IsSchedulerService, ManualStart);
    const LogAppendStep step = AppendTaskRunRecord(path, record);
    if (step != LogAppendStep::Done)
        LogFehler(TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                     LastLogAppendErrorText()));
}

// ---------------------------------------------------------------- status

void SchedulerEngine::SetTaskStatus(int code, TaskRow& row, bool fitColumn)
{
    // The view lays out its own columns, so the argument has no effect here.
    Q_UNUSED(fitColumn);
    try {
        // An unchanged status is dropped at once, which spares the status file a write and the
        // view a refresh at each tick.
        if (Tasks.Model.Count() == 0 || row.status == code)
            return;
        row.status = code;
        QString tooltip;
        row.COL_Status = GetTaskStatusText(code, tooltip);
        row.TTT = tooltip;
        const int index = Tasks.Model.IndexOfFile(row.dateiname);
        if (index >= 0)
            Tasks.Model.RowChanged(index);
        // Codes 1 to 3 mean running, ended well and ended with errors. Other codes are for display
        // and are not stored.
        if (code < 1 || code > 3)
            return;
        row.LWstatus = 0;
        // The running state is stored by the service alone; a desktop run stores nothing until its
        // outcome is known.
        if (code == 1 && !Mode().IsSchedulerService)
            return;
        QString error;
        // The status file is shared by all tasks, with the task's file name as the section.
        if (!TaskFile::Update(Tasks.StatusFile(),
                              {TaskFileChange{row.dateiname, QStringLiteral("Status"), QString::number(code)}}, &error))
            LogFehler(error);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SetTaskStatus"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("SetTaskStatus")), {code, row.dateiname});
    }
}

// Does nothing when the task has gone from the list.
void SchedulerEngine::SetRunningTaskStatus(int status, bool fitColumn)
{
    if (TaskRow* row = RunningTask())
        SetTaskStatus(status, *row, fitColumn);
}

void SchedulerEngine::SetSchedulerCommandEnabled(int commandId, bool enabled)
{
    View.SetCommandEnabled(commandId, enabled);
}

void SchedulerEngine::AddLiveLogRow(const LiveLogRow& row) { View.AddLogRow(row); }

// Sends a line to the service tool. A number between bars at the front tells its kind: |03| a task
// started, |04| it ended well, |05| it ended with errors, |06| an error line, |99| follows a
// refresh. Plain log lines have no number. Outside the service, or before the link exists, nothing
// is sent.
void SchedulerEngine::Send_Service_State(const QString& text)
{
    if (!Mode().IsSchedulerService)
        return;
    if (Link)
        Link->Send_Service_State(text);
}

// Events handled here can be timer ticks, commands or a close, which is why those paths check
// TaskRunning first.
void SchedulerEngine::ProcessEvents() { QCoreApplication::processEvents(); }

// ---------------------------------------------------------------- mails

void SchedulerEngine::Send_Task_Email(long Fehler, bool ComeFromTaskStarten)
{
    // Reached in two ways: from the copy run's hook after a profile, and from runTaskProfiles
    // after the whole task. The two tests below let through the one that fits the task's setting,
    // so a task sends either a mail per profile or one at its end.
    try {
        TaskRow* task = RunningTask();
        if (!task)
            return;
        if (task->EmailProProfilVersenden == 1 && ComeFromTaskStarten)
            return;
        if (task->EmailProProfilVersenden == 0 && !ComeFromTaskStarten)
            return;
        const ProgramOptions& o = Options();
        // The task can opt out of the addresses in the program options; its own recipients are not
        // affected by that.
        const bool ownOptions = task->EmailOptionenNichtBenutzen == 0;
        const bool sendMail = o.SendMail && !o.MailAddresses.trimmed().isEmpty();
        const bool sendIfError = o.Scheduler.SendLogIfError && !o.Scheduler.SendLogIfErrorEmails.trimmed().isEmpty();
        // Says just that the options could call for a mail. Whether anyone receives it is decided
        // further down, when the recipient list is complete.
        bool wanted = (sendMail && ownOptions) || (sendIfError && ownOptions);
        QString recipients;
        if (task->Emailzusatz_benutzen == 1) {
            recipients = task->EmailEmpfaenger;
            // The rule clears the task's own recipients only. Addresses from the program options
            // may still be added below.
            if (!TaskMailRuleAdmits(task->EmailVersendenRule, Fehler, RunHadChanges()))
                recipients.clear();
            if (!recipients.isEmpty())
                wanted = true;
        }
        if (wanted) {
            // Sender, server and at least one address from any of the three sources are required.
            // Without them a line in the log takes the place of the mail.
            if (o.MailSender.isEmpty() || o.SMTPserver.isEmpty()
                || ((task->Emailzusatz_benutzen != 1 || task->EmailEmpfaenger.isEmpty())
                    && o.Scheduler.SendLogIfErrorEmails.trimmed().isEmpty() && o.MailAddresses.trimmed().isEmpty())) {
                LogSchedulerLine(TL(1381, QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche "
                                                         "Angaben in den Optionen nicht vorhanden sind!")));
            } else {
                // A mail for the whole task takes the log of this run, a mail per profile takes
                // the temporary log and the profile's name.
                const QString logFile = ComeFromTaskStarten ? CurrentTaskLastLogFile : Paths().TaskTempLogFile;
                const QString name = ComeFromTaskStarten ? task->taskname : CurrentProfile().ProfileName;
                QString attachments = task->EmailAttachment == 1 ? task->EmailAttachmentFiles : QString();
                // Attachment names are separated by a bar. It is added here so that the log's name
                // can simply follow.
                if (!attachments.isEmpty())
                    attachments += u'|';
                QString body;
                const qint64 size = fileSize(logFile);
                // Size goes before the task's setting: a log over the limit is attached, even
                // where the task asks for it in the body.
                if (size > kMailLogLimit) {
                    attachments += logFile;
                } else if (task->EmailSendLogType == 0) {
                    // Type 0 sends the log both ways, type 1 in the body and type 2 as an
                    // attachment.
                    attachments += logFile;
                    body = fileText(logFile);
                } else if (task->EmailSendLogType == 1) {
                    body = fileText(logFile);
                } else if (task->EmailSendLogType == 2) {
                    attachments += logFile;
                }
                if (task->EmailProProfilVersenden == 1 && !ComeFromTaskStarten) {
                    const QString errorLog = CurrentProfile().TempLogs.ErrorTempLog;
                    // An error log of two bytes or less counts as having no content.
                    if (!errorLog.isEmpty() && fileSize(errorLog) > 2)
                        attachments += u'|' + errorLog;
                }
                if (o.SendMail && ownOptions)
                    recipients = appendList(recipients, o.MailAddresses.trimmed());
                // The addresses for errors join in only when there were errors, so they can be the
                // sole source and still lead to no mail.
                if (Fehler != 0 && o.Scheduler.SendLogIfError && ownOptions)
                    recipients = appendList(recipients, o.Scheduler.SendLogIfErrorEmails.trimmed());
                // An empty list is no fault: the rule was not met or there were no errors. Nothing
                // is sent and nothing logged.
                if (!recipients.isEmpty()) {
                    LogSchedulerLine(
                        TL(2703, QStringLiteral("Protokoll wird per E-Mail an folgende Adressen versendet: %1"),
                           recipients));
                    if (SendMail)
                        SendMail(name, int(Fehler), body, recipients, !ownOptions, attachments);
                }
            }
        }
        // Starts the change mark afresh, so the next profile's mail reports its own changes. The
        // early returns above leave the mark as it is.
        RunHadChanges() = false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Send_Task_Email"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Send_Task_Email")));
    }
}

// Called by the due rule for a task that did not start. It has its own address list in the options
// and needs server, sender and recipients; if one is missing, a log line says so. No run took
// place, so the mail has no errors and no attachment.
void SchedulerEngine::SendEmail_TaskNotStarted(TaskRow& NodeX, const QString& EmailBody)
{
    const ProgramOptions& o = Options();
    const QString recipients = o.Scheduler.TaskNotStartedEmails.trimmed();
    if (o.SMTPserver.isEmpty() || recipients.isEmpty() || o.MailSender.isEmpty()) {
        LogSchedulerLine(TL(1381, QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben "
                                                 "in den Optionen nicht vorhanden sind!")));
        return;
    }
    if (SendMail)
        SendMail(NodeX.taskname, 0, EmailBody, recipients, false, QString());
}

// ---------------------------------------------------------------- task run

void SchedulerEngine::setTaskCommands(bool running)
{
    // Pausing, cancelling and switching the view make sense during a run alone, so they follow the
    // flag directly.
    View.SetCommandEnabled(SchedulerCommandPause, running);
    View.SetCommandEnabled(SchedulerCommandCancel, running);
    View.SetCommandEnabled(SchedulerCommandSwitchView, running);
    // After a run "Start" follows the selection and the scheduling again:
    // never enabled while scheduling is active.
    if (running)
        View.SetCommandEnabled(SchedulerCommandStartTask, false);
    else
        View.Change_Menu_Access();
}

// Runs one task from the first check to the run record. step names the stage reached and is passed
// by reference, so the error report can say where an exception came from.
void SchedulerEngine::Task_START(int index, bool ManualStart)
{
    if (index < 0 || index >= Tasks.Model.Count())
        return;
    QString step = QStringLiteral("1");
    // The reference is held for the whole run, so the task list must not be reloaded meanwhile.
    // RefreshServiceOptions checks TaskRunning for this reason.
    TaskRow& row = Tasks.Model.Row(index);
    try {
        double startTime = 0;
        // Both refusals come before TaskRunning is set, so there is no run to end and endOfRun is
        // not called.
        if (!taskMayStart(row, ManualStart, step, startTime))
            return;
        if (!prepareTaskRun(row, index, ManualStart, startTime, step))
            return;

        // The run proper.
        beginTaskRun(row, step);
        // The profiles are gathered before the start is announced, but their faults are kept back
        // and logged below the start line.
        CStringCollection profiles;
        QStringList entryErrorLines;
        const long entryErrors = collectTaskProfiles(row, profiles, entryErrorLines);
        announceTaskStart(row, ManualStart, profiles.Count(), entryErrors, entryErrorLines);
        step = QStringLiteral("25");
        waitBeforeProfiles(row);
        // Remembers the day of the start as a whole day number. It is written after the delay,
        // shortly before the profiles run.
        if (row.StartMode == 6)
            writeTaskKey(row, QStringLiteral("StartUpWindowsStartLastStartDate"),
                         QString::number(qint64(std::floor(SchedulerNow()))));

        step = QStringLiteral("27");
        const long errorCount = runTaskProfiles(row, profiles, entryErrors);
        endOfRun(index, startTime, errorCount, ManualStart);
    } catch (const std::exception& e) {
        taskRunFailed(index, step, e, ManualStart);
    }
}

// The start checks: the task file is there, the start is recorded, the
// start mode's flags are set and, where the task asks for it, the user
// confirmed the start. False when the task does not start.
bool SchedulerEngine::taskMayStart(TaskRow& row, bool ManualStart, QString& step, double& startTime)
{
    // The file can have been deleted since the list was loaded, so it is looked for before
    // anything is written.
    const QString path = taskPath(row);
    if (!QFileInfo(path).isFile()) {
        LogSchedulerLine(TL(1262,
                            QStringLiteral("Der Task '%1' kann nicht gestartet werden, da die Task-Datei '%2' nicht "
                                           "gefunden wurde."),
                            row.taskname, path));
        return false;
    }
    step = QStringLiteral("2");
    startTime = SchedulerNow();
    // Kept in the row as well as returned, because taskRunFailed takes the start of a broken run
    // from there.
    row.LastCheck = startTime;
    writeTaskKey(row, QStringLiteral("LastCheck"), DateValueToE10Text(startTime));
    row.CancelByUser = 0;
    // Mode 9 is marked as started. Timer_Stop clears the mark, so the next activation finds it
    // empty again; the marks of modes 10 and 11 below work the same way.
    if (!ManualStart && row.StartMode == 9)
        row.Aktivierung = QStringLiteral("1");
    // The rest needs a window and a user, so the service goes past it.
    if (!Mode().IsSchedulerService) {
        if (row.StartMode == 10)
            row.SSaverRun = QStringLiteral("1");
        if (row.StartMode == 11)
            row.IdleRun = QStringLiteral("1");
        if (row.SchedulerfensterStart == 1)
            View.SetWindowState(row.SchedulerfensterStartState, row.SchedulerfensterStartState != 1);
        if (row.ConfirmTaskstart == 1) {
            step = QStringLiteral("5.3");
            const int answer =
                View.ConfirmTaskStart(TL(3808, QStringLiteral("Soll der Task '%1' jetzt gestartet werden?"),
                                         row.taskname),
                                      Globals().AppTitle, row.ConfirmTaskstartWaittime);
            if (answer != SchedulerConfirmOk) {
                // No answer in time and a refusal both stop the start; only the log line differs.
                if (answer == SchedulerConfirmTimedOut)
                    LogSchedulerLine(TL(4070,
                                        QStringLiteral("Der Start des Tasks '%1' wurde gestoppt, da er vom "
                                                       "Anwender nicht bestätigt wurde."),
                                        row.taskname));
                else
                    LogSchedulerLine(
                        TL(4071, QStringLiteral("Der Start des Tasks '%1' wurde vom Anwender gestoppt."),
                           row.taskname));
                // A refused start is treated as used up: the marks below are set as for a real
                // scheduled start, and the change counts of both folders begin at zero.
                row.CancelByUser = 1;
                row.FirstStart = 0;
                row.LWstatus = 0;
                row.SetCell(QStringLiteral("UberwachungCount1"), 0);
                row.SetCell(QStringLiteral("UberwachungCount2"), 0);
                row.TaskZeiteinstellungenGeaendert = 1;
                return false;
            }
        }
    }
    return true;
}

// The preparation: the running task, the block of the system's shutdown,
// the task's log files, the marks of a scheduled start, and the folder the
// task needs. False when that folder cannot be reached.
bool SchedulerEngine::prepareTaskRun(TaskRow& row, int index, bool ManualStart, double startTime, QString& step)
{
    step = QStringLiteral("6");
    // From here RunningTask() finds the row by this name, even if its place in the list changes.
    m_RunningTaskNode = row.dateiname;
    step = QStringLiteral("7");
    // Drops what an earlier run may have left, so a release always belongs to the run at hand.
    m_shutdownBlockRelease = nullptr;
    // The system is asked to wait only if its end has already been announced. The release is kept
    // and passed on to the copy engine when the profiles start.
    if (CopyState().ShutdownQueried && m_events) {
        const QString error = ShutdownBlockReasonCreate(*m_events, row.taskname);
        if (error.isEmpty())
            m_shutdownBlockRelease = [this] {
                if (m_events)
                    ShutdownBlockReasonDestroy(*m_events);
            };
        else
            LogSchedulerLine(error, 0, false, true);
    }
    CurrentTaskName = row.taskname;
    CurrentTaskLogFile = Tasks.Folder() + row.ProtokollDateiname;
    // The last four characters give way to "last.txt", so "name.abc" leads to "namelast.txt".
    CurrentTaskLastLogFile = Tasks.Folder() + row.dateiname.chopped(4) + QStringLiteral("last.txt");
    // This log holds a single run, so the previous one is removed before the first line is
    // written.
    QFile::remove(CurrentTaskLastLogFile);
    // Both logs are trimmed before the run writes to them, the task's own one only when a number
    // of days is set.
    Cut_Scheduler_Log();
    if (row.CutLogFileDays > 0)
        Cut_Logfile(CurrentTaskLogFile, row.CutLogFileDays, FromDateValue(startTime).date());
    // A manual start leaves the schedule alone, so the next planned start stays as it was.
    if (!ManualStart) {
        row.FirstStart = 0;
        // Timer_Start_Tasks starts each activated row that carries this mark, so it must be gone
        // before the run begins.
        row.CheckNow = false;
        row.TaskZeiteinstellungenGeaendert = 1;
        writeTaskKey(row, QStringLiteral("LastCheckSoll"), QStringLiteral("1"));
        row.LWstatus = 0;
        row.Run = 1;
    }
    row.COL_LastStart = timeStamp(startTime);
    Tasks.Model.RowChanged(index);
    step = QStringLiteral("13");
    // The test comes after the schedule marks are set. A scheduled start that fails for want of
    // the folder is therefore used up and not repeated at the next tick.
    if (row.OrdnerErreichbar == 1) {
        const QString folder = ReplaceSystemvariablen(row.OrdnerErreichbarOrdner, false);
        if (!QFileInfo(folder).isDir()) {
            LogSchedulerLine(TL(1918,
                                QStringLiteral("Der Task '%1' wurde nicht gestartet, da der Ordner '%2' nicht "
                                               "erreichbar ist."),
                                row.taskname, folder),
                             kGreen);
            // The caller does not run endOfRun after a refusal, so the names are taken back here.
            CurrentTaskName.clear();
            CurrentTaskLogFile.clear();
            CurrentTaskLastLogFile.clear();
            return false;
        }
    }
    return true;
}

// The task counts as running from here: the service tool, the status, the
// start window and the log files of the run know it.
void SchedulerEngine::beginTaskRun(TaskRow& row, QString& step)
{
    step = QStringLiteral("14");
    Send_Service_State(QStringLiteral("|03|") + row.taskname);
    // From this line ticks return at once, a close is put off, log lines also go to the task's
    // files, and an exception is followed by endOfRun.
    TaskRunning = true;
    SetTaskStatus(1, row, true);
    // The start window is the task's own or the default one, for the
    // whole run.
    m_runPeriod = StartWindowOfRow(row);
    // The global copy is for code outside this class; the checks in here use m_runPeriod.
    CurrentExclusionPeriod() = m_runPeriod;

    step = QStringLiteral("16");
    // Shared with the copy run, which has no access to the row. endOfRun resets it.
    TaskLogFiles& logs = RunningTaskLogs();
    logs.TaskName = row.taskname;
    logs.LogFile = CurrentTaskLogFile;
    logs.LastRunLogFile = CurrentTaskLastLogFile;
    logs.EmailTempLog = Paths().TaskTempLogFile;
    logs.EmailAktionenVersenden = row.EmailAktionenVersenden;
    logs.EmailProProfilVersenden = row.EmailProProfilVersenden;
}

// The task's active profiles that are found inside the profile folder, in
// their order; each of the others gives an error line. Returns the number of
// those errors.
long SchedulerEngine::collectTaskProfiles(const TaskRow& row, CStringCollection& profiles, QStringList& errorLines)
{
    long errors = 0;
    for (const TaskRow::Profile& p : row.Profiles) {
        // The first empty name ends the list, so entries behind a gap are not read.
        if (p.Name.isEmpty())
            break;
        if (!p.Active)
            continue;
        QString relative = p.Name;
        // Task files may hold Windows separators: "a\b" becomes "a/b".
        relative.replace(u'\\', u'/');
        const QString wanted = ProfileFilePath(Paths().ProfileFolder + relative);
        // File names are case-sensitive here, while the task may spell the profile differently.
        // The result is the spelling on disk, or empty when there is none.
        const QString file = ResolvePathCase(wanted);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            errorLines << TL(493, QStringLiteral("Das Profil '%1' konnte nicht gefunden werden."), wanted);
            ++errors;
        } else if (!InsideProfileFolder(file)) {
            // A name can lead out of the folder, for example through "..". Such a profile exists
            // but is not run, and it counts as an error of the task.
            errorLines << TL(494, QStringLiteral("Das Profil '%1' muss sich in dem Profil-Ordner '%2' "
                                                      "befinden!"),
                                  wanted, Paths().ProfileFolder);
            ++errors;
        } else {
            profiles.Add(file);
        }
    }
    return errors;
}

// The start line and the task's own faults in the log, the balloon, the
// progress panel, the conflict question, and the folder watch of a
// monitoring task counted afresh.
void SchedulerEngine::announceTaskStart(TaskRow& row, bool ManualStart, int profileCount, long entryErrors,
                                        const QStringList& entryErrorLines)
{
    setTaskCommands(true);
    // Changes of an earlier run must not decide whether this task's mail is sent.
    RunHadChanges() = false;
    // Separator and start line go through the program's log, not straight to the scheduler's.
    LogProtokoll(QStringLiteral("%="));
    const QString startLine = ManualStart ? TL(3027, QStringLiteral("Task '%1' manuell gestartet"), row.taskname)
                                          : TL(2001, QStringLiteral("Task '%1' gestartet"), row.taskname);
    const SchedulerGroupOptions& o = Options().Scheduler;
    // Whoever starts a task by hand sees it start, so the balloon is for scheduled starts.
    if (!ManualStart && o.SystrayShowPopup && row.TaskStartShowPopupInfo == 1)
        View.ShowBalloon(Globals().AppTitle, startLine, 1);
    int colour = 0;
    bool bold = true;
    LogProtokoll(startLine, false, &colour, &bold);
    // The task's own faults belong to its block, below its start line.
    for (const QString& line : entryErrorLines)
        LogSchedulerLine(line, 0, false, true);
    // With entry errors the lines above already explain why nothing runs, so this one is kept for
    // a task that names no active profile.
    if (profileCount == 0 && entryErrors == 0)
        LogSchedulerLine(TL(3026, QStringLiteral("Es ist kein Profil in den Task-Eigenschaften festgelegt!")), 0,
                         false, true);
    if (!Mode().IsSchedulerService && o.ShowProgressIndicator) {
        View.ShowProgressPanel(true);
        // Lets the panel be drawn now, before the delay or the copying keeps the program busy.
        ProcessEvents();
    }
    // Set for each task before its profiles. The conflict hook from InstallHooks compares it with
    // 1 when the copy run asks.
    RunningTaskConflictQuestion() = quint8(row.KonfliktNachfrage);
    if (row.StartMode == 8) {
        MonitoringCells& c = monitoringCells(row);
        for (int i = 0; i < 2; ++i) {
            // Changes seen up to now led to this start and must not count towards the next one.
            c.UberwachungCount[i] = 0;
            // With this setting the watches are closed for the length of the run, so that files
            // the task itself writes do not make it due again.
            if (row.UberwachungKVbeenden == 1) {
                FolderMonitoring::CloseFolderWatch(c, i);
                c.UberwachungHandle[i] = 0;
                c.UberwachungAktiv[i] = false;
                // Row and cells are set together, since monitoringCells copies the row's value
                // into the cells at the next tick.
                row.FirstStart = 0;
                c.FirstStart = false;
            }
        }
    }
}

// The task's delay before its profiles, which a stop or a cancel ends.
void SchedulerEngine::waitBeforeProfiles(const TaskRow& row)
{
    if (row.DelayProfilStart == 1 && row.WaittimeProfilstart > 0) {
        // Seconds become a fraction of a day: 30 s are about 0.000347. The target is a moment and
        // not a count of pauses, so a pause that ends early does no harm.
        const double target = Clock().Now() + row.WaittimeProfilstart / 86400.0;
        while (RunState() == RunStateRunning) {
            const double now = Clock().Now();
            if (now >= target)
                break;
            // Short pauses keep the program responsive, and done() ends one as soon as the run
            // state changes.
            Clock().Pause(250, [] { return RunState() != RunStateRunning; });
        }
    }
}

// The profiles' copy run, unless a stop or a cancel came first; returns the
// run's errors with the task's own.
long SchedulerEngine::runTaskProfiles(const TaskRow& row, CStringCollection& profiles, long entryErrors)
{
    long errorCount = 0;
    // A stop or a cancel during the wait before the profiles skips them:
    // the copy engine starts every profile afresh and would not see it.
    if (RunState() != RunStateStopProfile && RunState() != RunStateCancelledByUser) {
        bool withoutChaining = row.ProfilverkettungNichtAnwenden == 1;
        // Profiles that could not be found count as errors of the run: one missing profile and two
        // copy errors give three.
        errorCount = Start_Kopiervorgang(profiles, withoutChaining) + entryErrors;
        // frmKV has normally taken the release already. This covers a Start_Kopiervorgang that did
        // not.
        m_shutdownBlockRelease = nullptr;
        // Sent before endOfRun, which clears the names of the log files that the mail takes.
        Send_Task_Email(errorCount, true);
    } else if (RunState() == RunStateStopProfile) {
        // The stop was this task's: the next task runs its profiles.
        RunState() = RunStateRunning;
    }
    // After a cancel the run state is left as it is, because Timer_Start_Tasks reads it to stop
    // scheduling.
    return errorCount;
}

// Reports the outcome, ends the running state and records the run, in that order. Also called by
// taskRunFailed, so it must cope with a run that broke off at any point after beginTaskRun.
void SchedulerEngine::endOfRun(int index, double startTime, long errorCount, bool manualStart)
{
    // Adds up the errors of the tasks started in one tick, for the choice whether the computer is
    // shut down afterwards. A negative count is taken as 0.
    m_tickRunErrors += qMax(0L, errorCount);
    TaskRow& row = Tasks.Model.Row(index);
    const SchedulerGroupOptions& o = Options().Scheduler;
    // A task of mode 5 runs while the session ends, when nobody can read its log. The name is
    // stored, and Init_TimerStart opens the log at the next start. The value 2 keeps the first
    // failed task's log from being replaced by a later one.
    if (o.ShowErrorLog && errorCount > 0 && row.StartMode == 5 && m_showLogAtStart != 2) {
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ShowLogAtStart"), row.ProtokollDateiname,
                                  schedulerFile());
        m_showLogAtStart = 2;
    }
    const QString okText = TL(4088, QStringLiteral("Task '%1' wurde erfolgreich beendet."), row.taskname);
    const QString errText =
        TL(4089, QStringLiteral("Task '%1' wurde mit %2 Fehler(n) beendet!"), row.taskname, int(errorCount));
    const QString endText = errorCount < 1 ? okText : errText;
    if (errorCount < 1) {
        SetTaskStatus(2, row, true);
        if (row.ShowTaskState == 1)
            LogWinEvent(100, okText, 4);
        Send_Service_State(QStringLiteral("|04|") + row.taskname);
    } else {
        SetTaskStatus(3, row, true);
        if (row.ShowTaskState == 1)
            LogWinEvent(101, errText, 1);
        // The service tool gets the number of errors behind the name, separated by another bar.
        Send_Service_State(QStringLiteral("|05|") + row.taskname + u'|' + QString::number(errorCount));
    }
    if (o.SystrayShowPopup && row.TaskEndShowPopupInfo == 1)
        View.ShowBalloon(Globals().AppTitle, endText, errorCount < 1 ? 1 : 2);
    View.ShowProgressPanel(false);
    // The mails have been sent by now, so the temporary log is no longer needed. The next run
    // begins a new one.
    QFile::remove(Paths().TaskTempLogFile);
    if (!Mode().IsSchedulerService) {
        if (row.ShowInfoAfterTask == 1 && StartNotice) {
            // The notice runs apart from the scheduler, and a failure to start it is logged while
            // TaskRunning still directs lines to the task's logs.
            const UserNoticeResult notice = StartNotice(Globals().AppTitle, errorCount != 0 ? errText : okText);
            if (!notice.Started)
                LogSchedulerLine(notice.ErrorText, 0, false, true);
        }
        if (row.SchedulerfensterEnde == 1)
            View.SetWindowState(row.SchedulerfensterEndeState, row.SchedulerfensterEndeState != 1);
    }
    // Cleared before the commands are set: from here a new tick or a manual start is possible
    // again.
    TaskRunning = false;
    setTaskCommands(false);
    StatusbarSetTextLeft(QString());
    // Taken after the notices and window changes, so the recorded run time includes them.
    const double endTime = SchedulerNow();
    const QString duration = GetDateFromDiff(startTime, endTime);
    row.LastRunTime = duration;
    writeTaskKey(row, QStringLiteral("LastRunTime"), duration);
    // The history gets one record per run, failed and manual runs included.
    Task_Log_Run(row.dateiname, startTime, endTime, errorCount, manualStart);
    CurrentTaskName.clear();
    CurrentTaskLogFile.clear();
    CurrentTaskLastLogFile.clear();
    RunningTaskLogs() = TaskLogFiles{};
    if (row.StartMode == 8) {
        MonitoringCells& c = m_monitoring[row.dateiname];
        // Both folders' timers start at the end of the run and not at its beginning, so a long run
        // does not use up the interval.
        c.UberwachungTimerStart[0] = SchedulerNow();
        c.UberwachungTimerStart[1] = c.UberwachungTimerStart[0];
    }
    Tasks.Model.RowChanged(index);
}

// Brings a run that threw an exception to an orderly end and reports the error last. If nothing
// had begun, just the names are cleared.
void SchedulerEngine::taskRunFailed(int index, const QString& step, const std::exception& e, bool manualStart)
{
    TaskRow& row = Tasks.Model.Row(index);
    // Converted first, so that cleaning up cannot affect what is reported.
    const AppError error = AppErrorFromException(e, QStringLiteral("Task_START"));
    // A run that had begun ends as one that failed: status, service tool and
    // run record say so, and everything the run changed is put back, before
    // the error is reported (the service's error handler ends the process).
    if (TaskRunning) {
        try {
            // The failure counts as one error, and the start time is the one taskMayStart left in
            // the row.
            endOfRun(index, row.LastCheck, 1, manualStart);
        } catch (const std::exception&) {
            // If the ending fails too, this minimum must still happen: with TaskRunning left on,
            // every later tick would return at once and no task would start again.
            TaskRunning = false;
            View.ShowProgressPanel(false);
            setTaskCommands(false);
        }
    }
    CurrentTaskName.clear();
    CurrentTaskLogFile.clear();
    CurrentTaskLastLogFile.clear();
    Fehlerbehandlung(QStringLiteral("Task_START"), kModule, step.toInt(), error, {row.dateiname, row.taskname, index});
}

void SchedulerEngine::Task_Start_Manual()
{
    try {
        // While a run is paused the start command resumes it and starts nothing new.
        if (RunState() == RunStatePaused) {
            RunState() = RunStateRunning;
            return;
        }
        // Scheduling starts the tasks while it is active, and one task runs
        // at a time.
        if (SchedulerActive == 1 || TaskRunning)
            return;
        if (SelectedRow < 0 || SelectedRow >= Tasks.Model.Count())
            return;
        Disable_Controls();
        ProcessEvents();
        // A stop asked for earlier must not affect this run.
        StopRequested = false;
        Task_START(SelectedRow, true);
        Enable_Controls();
        // A close that came during the run was refused and noted; -1 means there was none. It is
        // carried out now that the run is over.
        if (PendingUnloadMode != -1)
            unloadDeferred();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Task_Start_Manual"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Task_Start_Manual")));
    }
}

// ---------------------------------------------------------------- supervision

void SchedulerEngine::CheckAndRefresh_Scheduler()
{
    // Called through the hooks by the copy and zip runs while they work. It stops nothing itself:
    // it sets the run state and a reason, which the running code looks at.
    try {
        if (m_runPeriod.StopTask == 1 && ::InAusschlusszeit(m_runPeriod, SchedulerNow())) {
            // A profile cut short by its window has not done its work: the
            // stop is one of its errors, as a folder that cannot be reached
            // is, so the task does not end as a success. Every further check
            // before the engine stops repeats the line but counts nothing.
            if (RunState() != RunStateCancelledByUser || RunCancelReason() != 4)
                ++CurrentRunStatistics().ProfileErrorCount;
            LogProtokoll(TL(496,
                            QStringLiteral("Das Profil '%1' wird gestoppt, da es sich außerhalb des festgelegten "
                                           "Zeitfensters befindet."),
                            CurrentProfile().ProfileName),
                         true);
            RunState() = RunStateCancelledByUser;
            // Reason 4 stands for the time window and 7 for the screen saver. The test above reads
            // the 4 to count the error once.
            RunCancelReason() = 4;
            return;
        }
        TaskRow* task = RunningTask();
        // Applies to tasks of mode 10 that ask to end with the screen saver. If no function is set
        // to ask it, the run goes on.
        if (task && task->StartMode == 10 && task->ScreenSaverCancelTask == 1 && Timer_CheckScreenSaver
            && !Timer_CheckScreenSaver()) {
            int colour = kViolet;
            bool bold = true;
            LogProtokoll(TL(5683,
                            QStringLiteral("Das Profil '%1' wird gestoppt, da der Bildschirmschoner nicht mehr läuft."),
                            CurrentProfile().ProfileName),
                         false, &colour, &bold);
            RunState() = RunStateCancelledByUser;
            RunCancelReason() = 7;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckAndRefresh_Scheduler"), QStringLiteral("modScheduler"), 0,
                         AppErrorFromException(e, QStringLiteral("CheckAndRefresh_Scheduler")));
    }
}

// ---------------------------------------------------------------- the tick

void SchedulerEngine::Timer1_Timer()
{
    // A tick that arrives while an earlier tick runs a task: nothing to do.
    if (TaskRunning || TickBusy)
        return;
    try {
        // Work in a tick can let events through, so another tick can arrive inside it. Each way
        // out of this method has to clear the mark, or the timer would do nothing from then on.
        TickBusy = true;
        const SchedulerGroupOptions& options = Options().Scheduler;
        // An announced end of the session comes before everything else: kind 1 is a log-off, kind
        // 2 a shutdown or restart, and each needs its option.
        if ((options.WinExitAction_LogOff == 1 && WindowsEndKind == 1)
            || (options.WinExitAction_EndOrRestart != 0 && WindowsEndKind == 2)) {
            Timer_Do_Shutdown();
            // The end is dealt with once; a new announcement sets the kind again.
            WindowsEndKind = 0;
            TickBusy = false;
            return;
        }
        if (SchedulerActive == 1 && StopRequested) {
            // Carries out a stop that TimerStoppen could not complete because a task was running.
            Timer_Stop();
            TickBusy = false;
            return;
        }
        if (Mode().IsSchedulerService)
            RefreshServiceOptions();
        if (Tasks.ActivatedTaskCount > 0) {
            // The due times are worked out whether or not scheduling is active, so the list can
            // show them; the due rule is told which case it is.
            Due.SchedulingActive = SchedulerActive == 1;
            Due.Timer_GetNextStart(Tasks.Model, false);
        }
        if (SchedulerActive == 1) {
            // While tasks are started, TaskRunning is the guard and not this mark.
            TickBusy = false;
            // The count begins anew with each tick, so errors of earlier ticks do not hold back
            // the action below.
            m_tickRunErrors = 0;
            const bool started = Timer_Start_Tasks();
            TickBusy = true;
            if (started && !StopRequested) {
                // The runs took time and changed the rows, so the next starts are worked out again
                // in the same tick.
                if (Tasks.ActivatedTaskCount > 0)
                    Due.Timer_GetNextStart(Tasks.Model, true);
                // With "Aktion bei Fehlermeldungen nicht ausführen" ticked a
                // run with errors leaves the computer as it is, so the user
                // finds the errors.
                if (View.chkPCausschalten() && !(View.chkPCausschaltenFehler() && m_tickRunErrors > 0)) {
                    const int code = View.cboComputerBeenden();
                    if (code == EndActionCloseProgram) {
                        // The close is posted and not carried out here, so this method can finish
                        // before the window goes.
                        View.PostClose();
                    } else if (!ExecuteShutdownAction(code, View.chkPCausschaltenErzwingen())) {
                        LogSchedulerLine(TL(2433, QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler "
                                                                 "aufgetreten: %1"),
                                            QStringLiteral("#%1 - %2").arg(errno).arg(
                                                QString::fromLocal8Bit(strerror(errno)))));
                        if (code >= 0 && code <= 3)
                            Timer_Stop();
                    }
                }
            }
            // These events are worth one tick. Without the reset a task that starts on waking or
            // on the monitor's standby would be due again next time.
            Due.Resumed = false;
            Due.MonitorStandby = false;
            MonitorEventSeen = false;
        }
        TickBusy = false;
    } catch (const std::exception& e) {
        TickBusy = false;
        // The timer stops on an exception, so a lasting fault is not reported anew at every tick.
        Timer1.stop();
        Fehlerbehandlung(QStringLiteral("Timer1_Timer"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Timer1_Timer")));
    }
}

// Starts the due tasks in list order, one after the other, and returns whether any was started. On
// the way it finds out which system events the activated tasks need.
bool SchedulerEngine::Timer_Start_Tasks()
{
    bool started = false;
    try {
        for (int i = 0; i < Tasks.Model.Count(); ++i) {
            TaskRow& row = Tasks.Model.Row(i);
            if (!row.Checked)
                continue;
            // Mode 5 needs the end of the session, 12 the waking and 13 the monitor. The marks
            // stay on until Timer_Stop clears them.
            if (row.StartMode == 5)
                WatchWindowsEnd = true;
            if (row.StartMode == 12)
                WatchWakeUp = true;
            if (row.StartMode == 13)
                WatchMonitor = true;
            // The listener is added when the first task needs it and then kept.
            if (!MessageHookActive && (WatchWindowsEnd || WatchWakeUp || WatchMonitor))
                subclassWindow();
            // logind waits for the Windows-end tasks only while a delay lock
            // is held.
            if (WatchWindowsEnd && m_events && !m_events->HoldsDelayLock() && !m_delayTaken) {
                // Set before the attempt, so a lock that cannot be had is logged once and not at
                // each tick. Timer_Stop clears it for the next activation.
                m_delayTaken = true;
                QString error;
                if (!m_events->TakeDelayLock(&error))
                    LogSchedulerLine(QStringLiteral("Inhibit: ") + error, 0, false, true);
            }
            if (row.CheckNow) {
                // The list may have changed by the time the run ends, so the row is found again by
                // file name and not by index.
                const QString file = row.dateiname;
                Task_START(i, false);
                started = true;
                const int at = Tasks.Model.IndexOfFile(file);
                if (at >= 0) {
                    const TaskRow& ran = Tasks.Model.Row(at);
                    // The task's own end action. It comes right after the task, and the method
                    // then returns, so no further task is started while the session is ending.
                    if (ran.WinBeenden == 1) {
                        if (ran.WinBeendenTyp == EndActionCloseProgram) {
                            Timer_Stop();
                            View.PostClose();
                        } else if (ExecuteShutdownAction(ran.WinBeendenTyp, ran.WinBeendenTypForce != 0)) {
                            // Scheduling is stopped after the action for types below 4; with
                            // others it stays active.
                            if (ran.WinBeendenTyp < 4)
                                Timer_Stop();
                        } else {
                            LogSchedulerLine(
                                TL(2433, QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: %1"),
                                   QStringLiteral("#%1 - %2").arg(errno).arg(QString::fromLocal8Bit(strerror(errno)))));
                        }
                        return started;
                    }
                }
            }
            // A cancelled run also ends scheduling, not just the request to deactivate. Timer_Stop
            // puts the run state back, so the loop must be left here.
            if (StopRequested || RunState() == RunStateCancelledByUser) {
                Timer_Stop();
                break;
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Timer_Start_Tasks"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Timer_Start_Tasks")));
    }
    return started;
}

// Gives the reason why scheduling was not activated. Automatic activations pass false, so that no
// message box waits for an answer; the colour applies to the log line.
void SchedulerEngine::refuse(const QString& text, bool showMessageBox, int colour)
{
    if (showMessageBox)
        View.ShowInformation(text, Globals().AppTitle);
    else
        LogSchedulerLine(text, colour, true, false);
}

bool SchedulerEngine::ServiceStarted() const
{
    // MutexFolder replaces the program's own folder when it is set.
    const QString folder = MutexFolder.isEmpty() ? ProgramMutexFolder() : MutexFolder;
    if (NamedMutex::IsHeldByAnyone(folder, kSchedulerServiceMutex))
        return true;
    // A lock file that exists but cannot be opened counts as held.
    const QString lock = NamedMutex::LockFilePath(folder, kSchedulerServiceMutex);
    // The service may run under circumstances that deny access to its lock. Taking that for "not
    // running" would let the desktop schedule beside it.
    QFile f(lock);
    return f.exists() && !f.open(QIODevice::ReadOnly);
}

// Switches scheduling on. All refusals come before the first change, so a refused activation
// leaves everything as it was.
void SchedulerEngine::Timer_Activate(bool ShowMessageBox)
{
    try {
        if (TaskRunning)
            return;
        const QString folder = MutexFolder.isEmpty() ? ProgramMutexFolder() : MutexFolder;
        const QString refused = TL(4073, QStringLiteral("Der Dorader Scheduler kann nicht gestartet werden, solange "
                                                        "ein anderer Prozess des Schedulers aktiv ist!"));
        if (!Mode().IsSchedulerService) {
            // The desktop scheduler gives way to a running service. The service itself does not
            // ask, since the mutex is its own.
            if (ServiceStarted()) {
                refuse(TL(1983, QStringLiteral("HINWEIS: Der Scheduler kann nicht aktiviert werden, solange er noch "
                                               "als Dienst (systemd-Benutzerunit) läuft.")),
                       ShowMessageBox, kViolet);
                return;
            }
            // This process is already scheduling, so there is nothing to acquire.
            if (m_startMutex.IsHeld()) {
                refuse(refused, ShowMessageBox, kRed);
                return;
            }
        }
        QString error;
        if (!m_startMutex.Acquire(folder, kSchedulerStartMutex, NamedMutex::Kind::Exclusive, &error)) {
            refuse(refused, ShowMessageBox, kRed);
            return;
        }
        // The engine, the due rule and the monitoring each keep the state. They must agree, and
        // Timer_Stop resets the same three.
        SchedulerActive = 1;
        Due.SchedulingActive = true;
        Monitoring.SchedulerActive = true;
        const QString active = TL(1279, QStringLiteral("Scheduler ist aktiviert"));
        if (!Mode().IsSchedulerService) {
            LogSchedulerLine(QStringLiteral("%-"));
            LogSchedulerLine(active);
            Systray_Change_Icon();
            if (Options().Scheduler.SystrayShowPopup)
                View.ShowBalloon(Globals().AppTitle, active, 1);
        }
        // Only a hint: scheduling stays active, and tasks added later are picked up.
        if (Tasks.Model.Count() == 0) {
            const QString none = TL(1278, QStringLiteral("Hinweis: Es sind keine Tasks vorhanden oder aktiviert."));
            // In the service the scheduler log is the service log and goes
            // to the service tool, so the one line serves both.
            LogSchedulerLine(none);
        }
        Disable_Controls();
        View.SetCommandEnabled(SchedulerCommandActivate, false);
        View.SetCommandEnabled(SchedulerCommandDeactivate, true);
        // No task command acts while scheduling is active.
        View.Change_Menu_Access();
        // Without this the first tick would find the old request and stop scheduling again.
        StopRequested = false;
        // The tray entry offers the opposite of the present state; Timer_Stop changes it back.
        View.SetTrayToggle(TL(2161, QStringLiteral("Scheduler deaktivieren")), 5);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Timer_Activate"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Timer_Activate")));
    }
}

// Takes back what Timer_Activate and the ticks set up: watches, marks, mutex, message listener and
// delay lock. Called directly when no task runs, otherwise once the run has ended.
void SchedulerEngine::Timer_Stop()
{
    try {
        stopAllMonitoring();
        for (int i = 0; i < Tasks.Model.Count(); ++i) {
            TaskRow& row = Tasks.Model.Row(i);
            // These marks note that modes 9, 10 and 11 have started. Empty again, the tasks can
            // start under the next activation.
            row.Aktivierung.clear();
            row.SSaverRun.clear();
            row.IdleRun.clear();
        }
        const QString inactive = TL(1234, QStringLiteral("Scheduler ist deaktiviert"));
        if (!Mode().IsSchedulerService) {
            LogSchedulerLine(QStringLiteral("%-"));
            LogSchedulerLine(inactive);
        }
        Enable_Controls();
        // A cancel would otherwise outlast the stop, and the next task would skip its profiles.
        RunState() = RunStateRunning;
        SchedulerActive = 0;
        Due.SchedulingActive = false;
        Monitoring.SchedulerActive = false;
        View.SetCommandEnabled(SchedulerCommandActivate, true);
        View.SetCommandEnabled(SchedulerCommandDeactivate, false);
        // Enable_Controls asked while scheduling was still active: the
        // highlighted row's commands come back now.
        View.Change_Menu_Access();
        // Given back after the state has been reset, so another process cannot begin while this
        // one still counts as active.
        m_startMutex.Release();
        if (!Mode().IsSchedulerService) {
            Systray_Change_Icon();
            if (Options().Scheduler.SystrayShowPopup)
                View.ShowBalloon(Globals().AppTitle, inactive, 1);
        }
        View.SetTrayToggle(TL(2162, QStringLiteral("Scheduler aktivieren")), 4);
        unsubclassWindow();
        // Without scheduling there is nothing to run at the session's end, so the system need not
        // wait for this program.
        if (m_events)
            m_events->ReleaseDelayLock();
        m_delayTaken = false;
        WindowsEndKind = 0;
        MessageHookActive = WatchWindowsEnd = WatchWakeUp = WatchMonitor = false;
        // A close that came during the run waits for this point too. With no run and no scheduling
        // left, nothing refuses it any more.
        if (PendingUnloadMode != -1)
            unloadDeferred();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Timer_Stop"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Timer_Stop")));
    }
}

// ---------------------------------------------------------------- window life

void SchedulerEngine::Disable_Controls() { View.SetTaskControlsEnabled(false); }

// ---------------------------------------------------------------- the window's run members

void SchedulerEngine::SetVorgangInfo(int index, const QString& caption)
{
    // The copy run addresses this object as its host. This member and those below pass each call
    // on to the view's progress panel; without a panel, as may be the case in the service, nothing
    // happens.
    if (RunHost* h = View.PanelHost())
        h->SetVorgangInfo(index, caption);
}

void SchedulerEngine::SetLabel1(int index, const QString& caption)
{
    if (RunHost* h = View.PanelHost())
        h->SetLabel1(index, caption);
}

void SchedulerEngine::SetFortschritt(int index, int value, const QString& text)
{
    if (RunHost* h = View.PanelHost())
        h->SetFortschritt(index, value, text);
}

void SchedulerEngine::SetFortschrittRange(int index, int max, bool showPercentText)
{
    if (RunHost* h = View.PanelHost())
        h->SetFortschrittRange(index, max, showPercentText);
}

void SchedulerEngine::SetVorgangButton(int index, bool enabled, const QString& caption)
{
    if (RunHost* h = View.PanelHost())
        h->SetVorgangButton(index, enabled, caption);
}

void SchedulerEngine::RefreshVorgangInfo(int index)
{
    if (RunHost* h = View.PanelHost())
        h->RefreshVorgangInfo(index);
}

void SchedulerEngine::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    if (RunHost* h = View.PanelHost())
        h->SetRunOptions(lowPriority, diskPause, pauseMs);
}

void SchedulerEngine::SetVorgangButtonBold(int index, bool bold)
{
    if (RunHost* h = View.PanelHost())
        h->SetVorgangButtonBold(index, bold);
}

void SchedulerEngine::ShowTaskbarPicture(int index)
{
    if (RunHost* h = View.PanelHost())
        h->ShowTaskbarPicture(index);
}

int SchedulerEngine::AccessDelayMs() const
{
    RunHost* h = View.PanelHost();
    // No panel means no delay between accesses.
    return h ? h->AccessDelayMs() : 0;
}

bool SchedulerEngine::MainWindowMinimized() const
{
    RunHost* h = View.PanelHost();
    // Without a panel the window does not count as minimised.
    return h && h->MainWindowMinimized();
}

void SchedulerEngine::Systray_Start_Icon_Animation()
{
    if (RunHost* h = View.PanelHost())
        h->Systray_Start_Icon_Animation();
}

void SchedulerEngine::Systray_Change_ToolTipText(const QString& text)
{
    if (RunHost* h = View.PanelHost())
        h->Systray_Change_ToolTipText(text);
}

void SchedulerEngine::Systray_Stop_Icon_Animation()
{
    if (RunHost* h = View.PanelHost())
        h->Systray_Stop_Icon_Animation();
}

void SchedulerEngine::LogWindow_Disable()
{
    if (RunHost* h = View.PanelHost())
        h->LogWindow_Disable();
}

void SchedulerEngine::LogWindow_Enable()
{
    if (RunHost* h = View.PanelHost())
        h->LogWindow_Enable();
}

void SchedulerEngine::Enable_Controls() { View.SetTaskControlsEnabled(true); }

// Reads SchedulerActive, so it has to be called after that has changed.
void SchedulerEngine::Systray_Change_Icon()
{
    if (SchedulerActive == 1)
        View.SetTrayIcon(true, TL(1279, QStringLiteral("Scheduler ist aktiviert")));
    else
        View.SetTrayIcon(false, TL(1234, QStringLiteral("Scheduler ist deaktiviert")));
}

// The blank sets the text off from the edge; an empty text clears the status to a single blank.
void SchedulerEngine::StatusbarSetTextLeft(const QString& text) { View.SetStatusLeft(u' ' + text); }

void SchedulerEngine::Timer_SetInterval()
{
    // Values outside 900 to 30000 ms are ignored, and the present interval stays. An equal value
    // is skipped because setting it would restart the running timer.
    const qint32 ms = Options().Scheduler.TimerIntervallMS;
    if (ms >= 900 && ms <= 30000 && Timer1.interval() != ms)
        Timer1.setInterval(ms);
}

void SchedulerEngine::TimerOptionenLaden()
{
    Timer_SetInterval();
    Cut_Scheduler_Log();
}

void SchedulerEngine::TimerStoppen()
{
    // A running task cannot be ended at once, so the stop is split in two: the request and the
    // cancel are set here, and Timer_Start_Tasks or the next tick calls Timer_Stop when the task
    // has ended.
    StopRequested = true;
    RunState() = RunStateCancelledByUser;
    LogSchedulerLine(TL(1259, QStringLiteral("Scheduler wird deaktiviert.")));
    if (!TaskRunning)
        Timer_Stop();
    else
        LogSchedulerLine(TL(1260, QStringLiteral("Warte auf Beendigung des Tasks...")));
}

void SchedulerEngine::Setup_Scheduler_Autostart()
{
    // With no stored value the default "0" removes the autostart entry.
    const QString start =
        ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("StartAtLogin"), QStringLiteral("0"),
                           schedulerFile());
    ::Setup_Scheduler_Autostart(start, Paths().AppFullPath);
}

// The desktop's start. Options and task list come first, because an activation works with the
// loaded rows.
void SchedulerEngine::Init_TimerStart()
{
    LogSchedulerLine(TL(146, QStringLiteral("%1 gestartet."), Globals().AppTitle));
    TimerOptionenLaden();
    Tasks.Init_Task_List(false, false);
    Tasks.Tasklist_Sort();
    View.Change_Menu_Access();
    CommandLineOptions& cl = CommandLine();
    Due.LogOnStart = cl.StartedAtLogon;
    // The request from the command line holds for this start alone and is cleared before it is
    // carried out.
    if (cl.ActivateScheduling) {
        cl.ActivateScheduling = false;
        Timer_Activate(false);
    } else {
        // Without that request the start does not count as one at log-on, so tasks that wait for a
        // log-on are not made due.
        cl.StartedAtLogon = false;
        Due.LogOnStart = false;
        const QString option = ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("SchedulerActivateOption"),
                                                  QStringLiteral("0"), schedulerFile());
        const QString last = ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("SchedulerActivateLast"),
                                                QStringLiteral("0"), schedulerFile());
        // Option 1 activates at each start, option 2 restores the state that Form_Unload stored.
        // With any other value scheduling stays off until the user turns it on.
        if (option == u"1" || (option == u"2" && last == u"1"))
            Timer_Activate(false);
    }
    if (Options().Scheduler.ShowErrorLog) {
        const QString log = ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("ShowLogAtStart"), QString(),
                                               schedulerFile());
        if (!log.isEmpty()) {
            // Cleared before the log is opened, so it is shown once even if opening it fails.
            ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ShowLogAtStart"), QString(),
                                      schedulerFile());
            if (QFileInfo(Tasks.Folder() + log).isFile())
                View.OpenLog(Tasks.Folder() + log);
        }
    }
}

// Starts the engine. Options and hooks come first in both modes; then the service opens its link
// and activates scheduling without asking, while the desktop leaves that to Init_TimerStart.
void SchedulerEngine::Form_Load()
{
    PendingUnloadMode = -1;
    OptionenLaden(false);
    InstallHooks();
    Due.FirstDayOfWeek = GetRealFirstDayOfWeek();
    Due.FirstWeekOfYear = GetRealFirstWeekOfYear();
    if (Mode().IsSchedulerService) {
        Init_Winsock();
        Start_Scheduler_Service();
        // The first lines reach a service tool that is about to connect.
        if (IsServiceToolRunning && IsServiceToolRunning())
            Clock().Pause(12 * 200, [this] { return Link && Link->IsConnected(); });
        LogService(QStringLiteral("%-"), true);
        LogService(TL(1257, QStringLiteral("Dorader Scheduler-Dienst %1 wurde gestartet."), ProgramVersion().Text),
                   true);
        Timer_SetInterval();
        Tasks.Init_Task_List(false, true);
        Tasks.Tasklist_Sort();
        Timer_Activate(false);
        Timer1.start();
        return;
    }
    Timer1.start();
    Init_TimerStart();
}

// Answers whether the window may close. During a run the answer is no: the task is cancelled, the
// mode noted, and the close repeated after the run.
bool SchedulerEngine::Form_QueryUnload(int unloadMode)
{
    // Remembered from the first request on, since a postponed close stops scheduling before
    // Form_Unload stores whether it was active.
    m_activeAtClose = m_activeAtClose || SchedulerActive == 1;
    if (TaskRunning) {
        RunState() = RunStateCancelledByUser;
        if (SchedulerActive == 1)
            StopRequested = true;
        PendingUnloadMode = unloadMode;
        return false;
    }
    const SchedulerGroupOptions& o = Options().Scheduler;
    // Holding Ctrl while the session ends skips the Windows-end tasks.
    if (SchedulerActive == 1
        && CloseRunsWindowsEndTasks(unloadMode, WindowsEndKind, o.WinExitAction_LogOff, o.WinExitAction_EndOrRestart)
        && WalksWindowsEndTasks(CtrlHeld && CtrlHeld())) {
        // The tasks for the session's end run inside the close, before it is allowed. Afterwards
        // the reason for holding up the shutdown is withdrawn.
        runWindowsEndTasks(WindowsEndKind);
        if (m_events)
            ShutdownBlockReasonDestroy(*m_events);
    }
    return true;
}

// A negative answer means that there is no window to close, and the engine then unloads itself.
void SchedulerEngine::unloadDeferred()
{
    // The close that waited for the run is issued again by the program.
    if (View.UnloadWindow(1) < 0)
        Form_Unload();
}

void SchedulerEngine::Form_Unload()
{
    // Several paths can lead here for one close, and the rest must happen once.
    if (Closed)
        return;
    Closed = true;
    // The timer goes first, so no tick can start a task while things are being taken down.
    Timer1.stop();
    stopAllMonitoring();
    // The service stores nothing of the desktop scheduler's.
    if (!Mode().IsSchedulerService)
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("SchedulerActivateLast"),
                                  (SchedulerActive == 1 || m_activeAtClose) ? QStringLiteral("1") : QStringLiteral("0"),
                                  schedulerFile());
    // Taken after the state has been stored. Another process can schedule from here on.
    m_startMutex.Release();
    unsubclassWindow();
    if (m_events) {
        m_events->ReleaseBlockLock();
        m_events->ReleaseDelayLock();
    }
    if (m_link)
        m_link->ServerClose();
    RemoveHooks();
    // Sent last, when locks, link and hooks are gone, so a receiver may delete the engine's
    // surroundings.
    Q_EMIT Unloaded();
}

// ---------------------------------------------------------------- system events

void SchedulerEngine::UseSystemEvents(const QDBusConnection& bus)
{
    // Until this has been called m_events is null, and each use of the locks checks for that. The
    // title, or a fixed name without one, is what the system shows as the holder.
    m_events = std::make_unique<SystemEventSource>(bus, Globals().AppTitle.isEmpty() ? QStringLiteral("Dorader")
                                                                                     : Globals().AppTitle);
    connect(m_events.get(), &SystemEventSource::SessionEnding, this, &SchedulerEngine::onSessionEnding);
    m_events->ListenToSessionManager();
}

// Adds the listener once; further calls just set the mark again. The listener keeps a pointer to
// this object and must be removed before its end.
void SchedulerEngine::subclassWindow()
{
    if (!m_messageListener)
        m_messageListener = AddSystemMessageListener([this](long message, qintptr wParam, qintptr lParam, bool& handled) {
            long action = 0;
            const long answer = ProcessMessage(message, wParam, lParam, action);
            // ProcessMessage reports through -1 that the message is dealt with and its answer
            // counts.
            handled = action == -1;
            return answer;
        });
    MessageHookActive = true;
}

void SchedulerEngine::unsubclassWindow()
{
    // 0 stands for "no listener", so the call can be repeated.
    if (m_messageListener)
        RemoveSystemMessageListener(m_messageListener);
    m_messageListener = 0;
}

long SchedulerEngine::ProcessMessage(long message, qintptr& wParam, qintptr& lParam, long& Action)
{
    // Nothing here may open a dialog or fail out of the window procedure.
    try {
        // The rule gets a snapshot of the state and returns an outcome; the changes are made here.
        // An event no activated task watches for is marked as such.
        SystemMessageWatch watch;
        watch.WatchWindowsEnd = WatchWindowsEnd;
        watch.WatchWakeUp = WatchWakeUp;
        watch.WatchMonitor = WatchMonitor;
        watch.TaskRunning = TaskRunning;
        watch.MonitorEventSeen = MonitorEventSeen;
        watch.WinExitAction_LogOff = Options().Scheduler.WinExitAction_LogOff;
        watch.WinExitAction_EndOrRestart = Options().Scheduler.WinExitAction_EndOrRestart;
        const SystemMessageOutcome o = ISubclassEvent_ProcessMessage(watch, message, wParam, lParam);
        // prepareTaskRun reads this later and asks the system to wait for a task started after the
        // announcement.
        if (o.SetWindowsEnding)
            CopyState().ShutdownQueried = true;
        // 0 means that the message says nothing about an end, so an earlier kind is kept.
        if (o.WindowsEndKind != 0)
            WindowsEndKind = int(o.WindowsEndKind);
        if (o.SetWakeUpSeen)
            Due.Resumed = true;
        if (o.SetMonitorEventSeen) {
            // The first mark goes back into the next snapshot, the second makes the due rule see
            // the event. Timer1_Timer clears both.
            MonitorEventSeen = true;
            Due.MonitorStandby = true;
        }
        if (!o.LogText.isEmpty())
            LogSchedulerLine(o.LogText, 0, o.LogBold, false);
        if (o.Action) {
            Action = -1;
            return o.ReturnValue;
        }
    } catch (...) {
    }
    return 0;
}

void SchedulerEngine::onSessionEnding(long kind, bool refused)
{
    // A refused end is the tick's (Timer_Do_Shutdown). One that goes on is
    // the close request of a session end: the Windows-end tasks run now,
    // within logind's delay, and the window closes.
    if (refused || Closed || !WatchWindowsEnd)
        return;
    // A kind already known from a message is kept.
    if (WindowsEndKind == 0)
        WindowsEndKind = int(kind);
    // With a window the close runs through the view. A negative answer means there is none, and
    // the engine asks and unloads itself.
    const int closed = View.UnloadWindow(UnloadModeAppWindows);
    if (closed < 0 && Form_QueryUnload(UnloadModeAppWindows)) {
        // The system is released before Form_Unload gives up the locks. If a task still runs,
        // neither happens yet, and the close stays pending.
        if (m_events)
            m_events->LetShutdownGoOn();
        Form_Unload();
    } else if (closed == 1 && m_events) {
        m_events->LetShutdownGoOn();
    }
}

// Runs the activated tasks of mode 5 that fit this kind of end, in list order, whether or not they
// are marked as due.
void SchedulerEngine::runWindowsEndTasks(long kind)
{
    for (int i = 0; i < Tasks.Model.Count(); ++i) {
        TaskRow& row = Tasks.Model.Row(i);
        if (!RunsAtWindowsEnd(row.Checked, row.StartMode, row.WindowsendeTyp, kind))
            continue;
        ExclusionPeriod& period = CurrentExclusionPeriod();
        period = StartWindowOfRow(row);
        // Outside its start window a task is passed over. The check is needed here, as these
        // starts do not come through the due rule.
        if (::InAusschlusszeit(period, SchedulerNow()))
            continue;
        // A cancel left from an earlier run would make this task skip its profiles.
        RunState() = RunStateRunning;
        const QString file = row.dateiname;
        Task_START(i, false);
        // The list may have changed during the run, so the walk goes on from the task's present
        // place. If it has gone, -1 ends the loop.
        i = qMax(-1, Tasks.Model.IndexOfFile(file));
        if (i < 0)
            break;
    }
}

void SchedulerEngine::Timer_Do_Shutdown()
{
    try {
        // No tick may start other tasks while the end is being handled. The timer is started again
        // at the bottom if the outcome asks for it.
        Timer1.stop();
        const int code = WindowsEndCode(WindowsEndKind, Options().Scheduler.WinExitAction_EndOrRestart);
        const EndControls preset = PresetEndControls(code);
        // The controls show what will happen after the tasks. They are read again further down, so
        // a change the user makes meanwhile counts.
        View.SetAfterRunControls(preset);
        if (WalksWindowsEndTasks(CtrlHeld && CtrlHeld())) {
            runWindowsEndTasks(WindowsEndKind);
            if (m_events)
                ShutdownBlockReasonDestroy(*m_events);
        }
        // logind may go on with its shutdown now that the tasks have run.
        if (m_events)
            m_events->LetShutdownGoOn();
        // Begins with the preset and takes over the three values the user can change.
        EndControls current = preset;
        current.ActionChecked = View.chkPCausschalten();
        current.ListIndex = View.cboComputerBeenden();
        current.ForceChecked = View.chkPCausschaltenErzwingen();
        const WindowsEndFinish finish = FinishWindowsEnd(current);
        if (finish.Unsubclass)
            unsubclassWindow();
        if (finish.PostClose)
            View.PostClose();
        bool ok = true;
        QString error;
        if (finish.ExecuteAction) {
            ok = ExecuteShutdownAction(finish.Code, finish.Force);
            // Read at once, before another call can change errno.
            if (!ok)
                error = lastErrorText();
        }
        const WindowsEndAfter after = AfterWindowsEnd(finish, ok, error);
        if (!after.ErrorLine.isEmpty())
            LogSchedulerLine(after.ErrorLine);
        if (after.StopScheduling)
            Timer_Stop();
        if (!after.NoEndLine.isEmpty())
            LogSchedulerLine(after.NoEndLine);
        View.SetAfterRunControls(ClearedEndControls(current));
        // Timer_Stop or the tasks may have led to the close by now, and a closed engine must not
        // tick again.
        if (after.TickOn && !Closed)
            Timer1.start();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Timer_Do_Shutdown"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Timer_Do_Shutdown")));
    }
}

// ---------------------------------------------------------------- service

void SchedulerEngine::Init_Winsock()
{
    // The thread is created once, and Link points to it without owning it. Later calls start the
    // existing link again.
    if (!m_link) {
        m_link = std::make_unique<ServiceLinkThread>();
        Link = m_link.get();
    }
    m_link->Init_Winsock();
}

void SchedulerEngine::Start_Scheduler_Service()
{
    // The service manager learns that the service is up; the start event
    // follows as the control's own.
    NotifyServiceManager(QByteArrayLiteral("READY=1"));
    // One answer, preset to no; the Start event turns it into yes.
    QList<bool> parameters{false};
    NTservice_ObjectEvent(QStringLiteral("Start"), parameters);
}

// Handles the service's control events by name. The booleans are answers to the caller: Start,
// Continue and Pause set them to true to say that the event was accepted.
void SchedulerEngine::NTservice_ObjectEvent(const QString& name, QList<bool>& parameters)
{
    try {
        if (name == u"Stop") {
            NotifyServiceManager(QByteArrayLiteral("STOPPING=1"));
            LogService(TL(1230, QStringLiteral("Dienst wird beendet...")), true);
            // The service normally has no window, so it asks itself. If a task runs, the answer is
            // no and the close follows after the run.
            if (View.UnloadWindow(0) < 0 && Form_QueryUnload(0))
                Form_Unload();
        } else if (name == u"Start") {
            for (bool& p : parameters)
                p = true;
        } else if (name == u"Continue") {
            for (bool& p : parameters) {
                LogService(TL(1232, QStringLiteral("%1 fortgesetzt."), Globals().AppTitle), true);
                p = true;
            }
        } else if (name == u"Pause") {
            for (bool& p : parameters) {
                LogService(TL(1233, QStringLiteral("%1 angehalten."), Globals().AppTitle), true);
                p = true;
            }
        } else {
            LogService(QStringLiteral("Unknow ObjectEvent: ") + name, true);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("NTservice_ObjectEvent"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("NTservice_ObjectEvent")));
    }
}

void SchedulerEngine::RefreshServiceOptions()
{
    try {
        const double now = Clock().Now();
        // Ticks come more often than this, so the refresh happens at the first tick after the five
        // seconds are over.
        if (now < NextServiceRefresh)
            return;
        if (m_link)
            m_link->ServerCheckPort();
        // The interval is looked at again only when the options were loaded anew.
        if (OptionenLaden(true))
            Timer_SetInterval();
        // A run holds a reference to its row, which a reload could make invalid.
        if (!TaskRunning)
            Tasks.Init_Task_List(true, true);
        Send_Service_State(QStringLiteral("|99|"));
        // Set at the end, so a refresh that throws is tried again at the next tick and not after
        // the full wait.
        NextServiceRefresh = now + kServiceRefreshPeriod;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("RefreshServiceOptions"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("RefreshServiceOptions")));
    }
}
