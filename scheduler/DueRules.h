#pragma once
// When tasks are due. The due test walks the task list once per tick and, for
// every activated row, decides by its start mode whether the task must start
// now (CheckNow), works out its next start and the text the grid shows, and
// reports a start that passed while another task ran. The weekly and monthly
// rules and the start periods are functions of a row, the scheduler's clock
// and the flags below; everything the test asks of the rest of the scheduler
// goes through the hooks, so tests drive it with a clock of their own.
//
// Times of day compare to the whole second: the stored values carry the
// rounding of their x 1e10 form, and both ends belong to every window. A
// window that reaches past midnight continues into the next morning after a
// day the rule marks, in every time-based mode.
#include "scheduler/TaskList.h"
#include "settings/SchedulerState.h"

#include <QDate>
#include <QString>
#include <functional>

// 1 = Monday .. 7 = Sunday, whatever the first day of the week.
int GetWeekdayNr(double date);
// The n-th (1..4; 5 or any other value: the last) given weekday (1 = Sunday
// .. 7 = Saturday, 8 = Sunday) of a month; month and year 0 take today's.
QDate GetWeekdayOfMonth(int weekday, int month, int year, int n);

// The week rules the weekly rule numbers weeks with: [TimeFormat]
// "FirstDayOfWeek" (1 Sunday .. 7 Saturday) and "FirstWeekOfYear" when not 0,
// otherwise from the user's locale.
int GetRealFirstDayOfWeek();
int GetRealFirstWeekOfYear();

// Whether the window forbids a start at the date value now.
bool InAusschlusszeit(const ExclusionPeriod& period, double now);
// The start window in force for a row: its own when "AusschlusszeitAktiv"
// is 1, otherwise the default one.
ExclusionPeriod StartWindowOfRow(const TaskRow& row);
// The same for the window in force and the scheduler's now.
bool InAusschlusszeit();

class DueTest {
public:
    // The scheduler's state the rules read.
    bool SchedulingActive = false;   // scheduling is activated
    bool ServiceMode = false;        // this process is the scheduler service
    bool LogOnStart = false;         // started with "-ws"
    bool Resumed = false;            // the system woke up (cleared after each pass)
    bool MonitorStandby = false;     // the monitor went to standby (cleared after each pass)
    bool NotStartedMail = false;     // [Email] "TaskNotStartedSendEmail"
    int FirstDayOfWeek = 0;          // as GetRealFirstDayOfWeek
    int FirstWeekOfYear = 0;         // as GetRealFirstWeekOfYear
    QString TaskFolder;              // empty: the program's
    QString ServiceTaskStatusFile;   // empty: the program's

    // What the rules ask of the rest of the scheduler; an empty hook answers
    // false, 0 or the text unchanged.
    std::function<bool()> ServiceStarted;
    std::function<QString(const QString&)> ReplaceSystemvariablen;
    std::function<bool(const QString&)> Check_Connection;
    std::function<QString(TaskRow& row, double now, double interval)> Timer_GetNextStart_Monitoring;
    std::function<bool()> Timer_CheckScreenSaver;
    std::function<qint64()> GetIdleTimeSeconds;
    std::function<QString(qint64 seconds)> FormatIdleTime;
    std::function<void(const QString& text, int colour, bool bold, bool error)> LogScheduler;
    std::function<void(TaskRow& row, const QString& text)> SendEmail_TaskNotStarted;
    std::function<void(TaskRow& row, int status)> SetTaskStatus;

    // One pass over the list (see the header comment). afterTaskRun: the
    // second pass of a tick in which a task ran.
    void Timer_GetNextStart(TaskListModel& list, bool afterTaskRun);
    // The steps of one activated row; true when its next-start text changed.
    bool Timer_GetNextStart_Row(TaskRow& row, double now, bool afterTaskRun);
    // Takes the due mark back when the row's start period (or the default
    // one) forbids the start, logging once per episode.
    void Timer_GetNextStart_Run_Period(TaskRow& row, double now);

    // The values the rules derive from a row and now, in whole seconds.
    struct Moment {
        qint64 Now = 0;        // seconds since the day 0 of date values
        qint64 Today = 0;      // day number
        qint64 TimeOfDay = 0;  // seconds
        qint64 StartTime = 0;
        qint64 WindowEnd = 0;  // start time + tolerance, may pass 86400
        qint64 LastStart = 0;
        qint64 LastDay = 0;
        qint64 LastTime = 0;
        bool Unchanged = false; // started since the time settings were saved
    };
    struct Result {
        QString Text = QStringLiteral("-");
        double NextStart = 0;
        bool TodayFlag = false;
        bool TomorrowFlag = false;
    };
    static Moment Derive(const TaskRow& row, double now);
    QString Timer_GetNextStart_Weekly(TaskRow& row, const Moment& m, Result& r) const;
    QString Timer_GetNextStart_Monthly(TaskRow& row, const Moment& m, Result& r) const;

private:
    bool weekMarked(qint64 day, const QString& weeks, bool unknownMarked) const;
    bool weeklyDay(const TaskRow& row, qint64 day) const;
    bool monthlyDay(const TaskRow& row, qint64 day) const;
    // The start mode's rule: whether the row is due now, its next start and
    // the text for it.
    void modeRule(TaskRow& row, const Moment& m, double now, Result& r);
    void systemStartRule(TaskRow& row, const Moment& m, Result& r) const;
    void connectionRule(TaskRow& row, Result& r) const;
    void screenSaverRule(TaskRow& row) const;
    void idleRule(TaskRow& row, Result& r) const;
};
