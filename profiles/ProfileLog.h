#pragma once
// The logs of one profile's run. While a copy run, a preview or the
// processing of a preview runs, its lines go into temporary files beside the
// profile (or in the program's temp folder); when the profile is done they are
// appended to the profile's log (name.txt), copied to its last-run log
// (name.last.txt) and error log (name.err.txt), and the copied-file lines go
// to the day's log "Dorader" + yymmdd + ".txt" in the log folder. A temporary
// file whose content could not be appended or copied is kept, not deleted.
#include <QString>

// Kinds of profile-log lines: errors and plain lines are always written; the
// logged actions only when the profile's [Log] options ask for them.
enum ProfileLogKind : int {
    ProfileLogError = 0,
    ProfileLogDeleted = 1,
    ProfileLogCopied = 2,
    ProfileLogFiltered = 3,
    ProfileLogPlain = 4,
    ProfileLogBackup = 5,
    ProfileLogStructureConflict = 6,
    ProfileLogFileConflict = 7,
    ProfileLogZipped = 8,
};

// The log files of the scheduler task being run; the scheduler sets them when
// a task starts and clears them when it ends.
struct TaskLogFiles {
    QString TaskName;
    QString LogFile;
    QString LastRunLogFile;
    QString EmailTempLog;
    int EmailAktionenVersenden = 0;  // 1: the task's e-mail carries the logged actions
    int EmailProProfilVersenden = 0; // the running task's value: 1 one e-mail per profile
};
TaskLogFiles& RunningTaskLogs();

// One line to the run's logs. Conflict kinds advance the run's conflict
// counters whether or not the line is logged.
void LogProfil(int kind, const QString& text);

// Creates the run's temporary logs (the error temp log only with
// errorLog) and writes the run's separator line.
void Profil_Create_Temp_LogFile(bool errorLog);

// Moves the run's lines into the profile's logs; a preview only appends its
// block to the profile log.
void Profil_Copy_Temp_LogFile(bool preview);

// Appends the source file's content (without a leading byte-order mark) to
// the target in one write; deletes the source afterwards when asked and
// nothing failed. True when nothing failed.
bool CopyTempLogToOtherLog(const QString& source, const QString& target, bool deleteSource);

// Delete the profile's log and the error log; 0 on failure, else non-zero
// (also when there was nothing to delete).
int ProfillogdateiLöschen();
int FehlerlogdateiLöschen();

// Installs the profile log and the loaded profile's name for the program's
// logs below the profile library (ProfileLogCalls(), settings/ProgramLog.h).
void InstallProfileLogCalls();
