#pragma once
// The task list's commands on the task files, without a window: the highest
// task number, a new task file that never replaces another, copying,
// renaming, deleting and (de)activating a task, the display cells a row
// shows in the grid and the status icons. Every write goes through
// TaskFile::Update; a task file that is missing or cannot be read is never
// written (no command here makes a file it was told to change).
#include "scheduler/TaskFile.h"

#include <QString>
#include <QStringList>

// The highest number among the task folder's files "<number>.v4t" (folders
// and names that are no number skipped); 0 when there is none.
int GetMaxTaskFileNumber(const QString& taskFolder = {});

// Whether the settings store can hold the name as a task name; why says what
// is wrong (a line break).
bool TaskNameAcceptable(const QString& name, QString* why = nullptr);

// Makes a new task file with the keys: number GetMaxTaskFileNumber + 1,
// created exclusively, the next number when another process took that one.
// Returns the new file's path, empty (with the reason) on failure.
QString CreateTaskFile(const QString& taskFolder, const QList<TaskFileChange>& keys, QString* errorText = nullptr);

// The keys a copy leaves out: the run-time keys of [Task].
const QStringList& TaskRunTimeKeys();

// Copies a task file to a new numbered file under a new name: every key but
// the run-time keys, no run log. Returns the new path or empty.
QString CopyTaskFile(const QString& sourcePath, const QString& newName, QString* errorText = nullptr);

// Sets [Task] "Name" of an existing, readable task file.
bool RenameTaskFile(const QString& path, const QString& newName, QString* errorText = nullptr);

// Sets [Task] "Activated" (1 or 0) of an existing, readable task file.
bool SetTaskFileActivated(const QString& path, bool activated, QString* errorText = nullptr);

// The run log of a task file ("<number>.v4ts" beside it).
QString TaskRunLogPath(const QString& taskPath);

// Moves the task file and its run log to the trash and drops the task's
// section of the service status file.
bool DeleteTaskFile(const QString& path, const QString& statusFile, QString* errorText = nullptr);

// The icon id of a status code (normal or dark theme).
int TaskStatusIconId(int code, bool dark);

// The start-mode text of a row's grid cell (translated).
QString TaskStartModeText(int mode, bool valid = true);

// Fills the grid's display cells of a row: "COL_StartMode", "COL_Status"
// (when not set), "COL_StartTime", "COL_Intervall", "COL_Toleranz",
// "COL_LastStart" (when empty, from "LastCheck"), "COL_Profiles" and
// "COL_Profiles_TTT". profileFolder empty: the program's.
void FillTaskDisplayCells(TaskRow& row, const QString& profileFolder = {});
