#pragma once
// The copy run: a list of profiles, one after the other, each with all of its
// folder pairs and, when it names one, its chained successor. The run context
// frmKV carries it (frmKV::Start_Kopiervorgang); the window that starts the
// run makes itself the run host first and gets back the run's error count.
//
// What a profile does, in order: it is loaded, its start time is written, its
// filters are compiled, its temporary logs are opened, its before-actions
// run, its reference list is loaded; its folder pairs are walked
// (FolderPairPass.h); then the reference list is saved, the statistics are
// written, the log is copied where the profile asks, the after-actions run,
// the logs are moved into the profile's logs, the report mail is sent
// (RunEnd.h), the run-history line is appended and the chained successor
// starts. A profile's values (its error tally, whether it changed anything,
// the run state, the stop reason) start afresh for every profile; only the
// run's totals and the fact that a profile was stopped carry over to the end
// of the run.
//
// Errors never stop the run by themselves: only the run state ends a profile
// (2, 4) or the run (3). Every error counted in a profile, every failure that
// reached the central error handler during it, and an unexpected failure of
// the run itself count in the run's result.
#include "engine/RunShared.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct ProfileRecord;
struct WalkState;

// Runs the profiles in a new run window and returns the run's error count:
// the copy engine of the command-line run window (app/CommandLineRun.h).
long RunCopyEngine(const QStringList& profiles, bool withoutChaining);

// Puts the run's own procedures behind the hooks through which the copy
// methods, the deletions and the folder counting reach them (CopyState.h):
// the backup folder, the run statistics and the profile's folder rules;
// and the ZIP handlers' lookup of a locked file's holder (ZipSetup.h).
void InstallCopyEngineHooks();

// The progress panel at a profile's start: its number of the planned ones,
// its name, "in Bearbeitung..." and its elapsed time from 0 (of the run or
// the preview whose state it is).
void ShowProfileStarted(const WalkState& state);

// Trims the profile's log ("<profile>.txt") of entries older than the
// profile keeps, once a day when the profile asks for it; the day is stored
// in the profile file first. False when the trimming failed (logged: with
// errorToProfileLog as an error line of the engine, else in the program log
// and the error log only). The profile is the one loaded from the file.
bool TrimProfileLogOnceADay(const ProfileRecord& profile, const QString& profilePath, bool errorToProfileLog);

// Copies the run's temporary profile log to a file, replacing it; empty on
// success, else the reason.
QString CopyTempLog(const QString& source, const QString& target);

// The profile's closing statistics: its end time, its duration, the free
// space of its drives when it asks, its summary lines (Report_SaveInfoStatistik).
void LogProfileStatistics(const WalkState& state);

// The copies of the profile's temporary log: in the backup mode with
// "CopyLogToBackupFolder" into the backup target (when given and there),
// with "CopyLogToDest" into every target root. Each failure is logged and
// counted in errorTally.
void CopyProfileLogs(const ProfileRecord& profile, const QString& backupTarget, const QStringList& targetRoots,
                     qint64& errorTally);

// After a profile's folder pairs: the data-protection folder (mode 2) is
// removed when the run left it empty and the profile made it, else packed
// as the profile asks; then it and the full backup's folder are
// disconnected. Each failure counts one error in errorTally; a failed
// disconnection also in the profile's ProfileErrorCount.
void AfterPairsBackupFolders(const WalkState& state, qint64& errorTally);

// The log-offs of the profile's active folders with a stored login, at the
// profile's end; each failure is logged and counted in errorTally.
void FolderLogOffs(ProfileRecord& profile, qint64& errorTally);

// The profile log's upkeep before a profile runs: the profile's logs are
// deleted when the program option asks for it, else trimmed once a day
// (TrimProfileLogOnceADay). False when that failed.
bool ProfileLogUpkeep(const ProfileRecord& profile, const QString& profilePath, bool errorToProfileLog);
