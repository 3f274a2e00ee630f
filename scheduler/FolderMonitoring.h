#pragma once
// The scheduler's folder and connection monitoring. A task of start mode 8
// watches one or two folders and becomes due after a number of changes in
// both together, at most once per interval; a task of start mode 7 becomes
// due when a path is reachable.
//
// The rule works on a task's monitoring cells (MonitoringCells), which the
// caller keeps with the task row between ticks: the settings from the task
// file's [Monitoring] section and the run-time cells of each folder's watch.
// Counting never waits: each open watch reads what the system has queued, at
// most five rounds per tick, and a round with nothing ends it. A folder that
// cannot be watched is logged once per retry time and tried again after it.
//
// Log lines go to the LogScheduler callback (text, colour, bold, error flag);
// status-bar texts to StatusbarSetTextLeft.
#include "platform/ChangeNotification.h"

#include <QString>
#include <functional>

// One task's cells. The settings come from the task file; the arrays hold
// folder 1 at [0] and folder 2 at [1] (the cells ending in 1 and 2).
struct MonitoringCells {
    QString taskname = QStringLiteral("-");
    QString LW1;                          // [Monitoring] "Folder"
    QString LW2;                          // [Monitoring] "Folder2"
    quint32 UberwachungFlags = 0;         // [Monitoring] "Flags": FileNotifyChange bits
    bool UberwachungUnterordner = true;   // [Monitoring] "MonitorSubfolders"
    bool UberwachungKVbeenden = true;     // [Monitoring] "TaskRunPauseMonitor"
    int UberwachungCountMax = 5;          // [Monitoring] "ChangeCount"
    double UberwachungNextVersuch = 0;    // [Monitoring] "IntervalCheckFolder", fraction of a day; 0 = 60 s

    bool UberwachungAktiv[2] = {false, false};
    ChangeNotificationHandle UberwachungHandle[2] = {0, 0};  // 0 none, -1 the last open failed
    int UberwachungCount[2] = {0, 0};
    double UberwachungTimerStart[2] = {0, 0};
    double UberwachungLastFolderCheck[2] = {0, 0};
    QString old_LW[2];
    bool old_UberwachungUnterordner = false;
    bool old_UberwachungKVbeenden = false;
    quint32 old_UberwachungFlags = 0;

    bool FirstStart = true;  // not started by the scheduler since loading, activation or Stop_Monitoring
    bool CheckNow = false;   // the due mark
};

class FolderMonitoring {
public:
    using LogFunction = std::function<void(const QString& text, long colour, bool bold, bool isError)>;
    using StatusFunction = std::function<void(const QString& text)>;

    LogFunction LogScheduler;
    StatusFunction StatusbarSetTextLeft;
    // Watches are kept open only while scheduling is active.
    bool SchedulerActive = false;

    // The monitoring rule of one task for one tick: keeps the watches in line
    // with the settings, counts, sets CheckNow when the task is due and
    // returns the task's next-start text. now is the tick's moment (a date
    // value), interval the time-of-day part of the task's interval.
    QString Timer_GetNextStart_Monitoring(MonitoringCells& row, double now, double interval);

    // Closes the task's watches (for every row when scheduling stops or the
    // scheduler ends); an open watch sets FirstStart again.
    void Stop_Monitoring(MonitoringCells& row);

    // Closes one folder's watch (i 0 or 1) and marks it closed; the task run
    // does this for both folders while it runs when UberwachungKVbeenden is set.
    static void CloseFolderWatch(MonitoringCells& row, int i);

    // True when the path (placeholders expanded) is reachable: a mount point
    // (a drive root, or a mount point of /etc/fstab) only while a volume is
    // mounted there, any other path when the folder exists.
    bool Check_Connection(const QString& path);

private:
    void openFolder(MonitoringCells& row, int i, double now);
    void countFolder(MonitoringCells& row, int i, double now, double interval, QString& result);
    void log(const QString& text, long colour, bool bold, bool isError) const;
};

// The retry wait of a folder that could not be watched: the cell's time of
// day, 60 seconds when it is 0.
double MonitoringRetryWait(const MonitoringCells& row);

// Tests put a file in place of /etc/fstab; empty restores it.
void SetConnectionFstabForTests(const QString& path);
