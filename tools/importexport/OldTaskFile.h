#pragma once
// Scheduler tasks of program versions 2 and 3 ("<number>.task" in a folder
// named "Task"): telling the version, the two readers that fill one
// OldTaskRecord, and the writer that makes a new task file of it through the
// task list's own creator (the next free number, created exclusively, so no
// task file is ever replaced) with the keys the current task file holds.
// Old files are read key by key as the Windows profile-string service reads
// them (settings/Ini ProfileGetItemWideOLD). Task profiles whose file is not
// in the profile folder are left out and listed.
//
// The monthly rule of version 2 names one weekday in one week: TagWelcher 0
// to 3 is the first to fourth, 4 the last such weekday of the month; TagName
// 0 is Monday to 6 Sunday, the order of the weekday groups of MonthWeekdays.
#include "scheduler/TaskFile.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>

// One old task: its values by field name (texts, whole numbers as qint64,
// dates as date values); a field the reader did not fill reads as empty.
struct OldTaskRecord {
    QHash<QString, QVariant> Fields;
    QString Text(const QString& field) const { return Fields.value(field).toString(); }
};

// 3 when [Task] holds a value for EmailAttachment or CutLogFile, else 2.
int OldTaskVersion(const QString& path);
// [Task] Name (default "?????") and Mode (default 0; a mode that is no
// number reads as -1) for the list.
QString OldTaskName(const QString& path);
int OldTaskMode(const QString& path);
// The translated name of an old start mode 0 to 8; empty for others.
QString OldTaskModeText(int mode);

// The readers: true when the whole file was read. On failure errorText is
// text 1393 and the record is partly filled. Each profile of the task whose
// file does not exist below profileFolder adds one to missingCount and its
// name and CR LF to missingList.
bool Task2Laden(const QString& path, const QString& taskName, OldTaskRecord& record, QString& errorText,
                int& missingCount, QString& missingList, const QString& profileFolder = {});
bool Task3Laden(const QString& path, const QString& taskName, OldTaskRecord& record, QString& errorText,
                int& missingCount, QString& missingList, const QString& profileFolder = {});

// The new task file's keys for the record of the given version.
QList<TaskFileChange> ConvertedTaskKeys(const OldTaskRecord& record, int version);
// Writes the new task file in taskFolder (the program's when empty); its
// path, or empty with the reason in errorText.
QString ConvertAndSaveNewTask(const OldTaskRecord& record, int version, const QString& taskFolder = {},
                              QString* errorText = nullptr);

// One row of the task import's list: an old task file of the folder.
struct OldTaskRow {
    QString Name;
    int Mode = 0;
    QString Path;
    bool Checked = true;
};
// True when the folder exists and its last element is "task" in any case.
bool IsOldTaskFolder(const QString& folder);
// The old task files of the folder ("<number>.task", the extension in any
// case; folders and other names skipped), sorted by name; none when the
// folder is not a task folder.
QList<OldTaskRow> ListOldTasks(const QString& folder);

struct TaskImportCounts {
    int Imported = 0;
    int Logs = 0;
    int Errors = 0;
    bool MissingProfiles = false;
    QStringList NewFiles;
    QString Message; // text 6114, for the message box; 1280 when nothing is ticked
};
// The import of the ticked rows: log receives every line's text.
TaskImportCounts ImportOldTasks(const QList<OldTaskRow>& rows, const QString& shownFolder,
                                const std::function<void(const QString&)>& log, const QString& taskFolder = {},
                                const QString& profileFolder = {});
