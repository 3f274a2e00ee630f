#pragma once
// Upkeep of the log folder when a window opens: a log that has grown beyond
// [Log] "ArchiveMB" MiB moves into the archive folder, zipped or as it is (at
// most one check per log and day), and daily logs older than
// [Log] "DelDailyCopyLogsMaxDays" are deleted. A zipped log is removed only
// once its archive has been written completely; when archiving fails the log
// stays where it is.
//
// Archive indexes, as the options dialog stores them under
// [Log] index + "ArchiveLogFile" ("7ArchiveLogFile"; and "ArchiveLogFileLastCheckDate" + index):
//
//   index  log              archived when this window opens
//   0      dorader.txt      main window (not with "-noinch")
//   1      scheduler.txt    scheduler window outside service mode
//   2      servicetool.txt  service tool window
//   3      service.txt      scheduler window in service mode
//   4      error.txt        main window (not with "-noinch")
//   5      zip.txt          main window (not with "-noinch")
//   6      benchmark.txt    benchmark window
//   7      langeditor.txt   language-file editor
//   8      update.txt       update tool
//   9      (unused)
//
// Archive names for name.ext: name_0001.zip .. name_9999.zip when zipped,
// name_0001.ext .. when moved; the lowest free number is taken.
#include <QDate>
#include <QString>

enum ArchiveLogIndex : int {
    ArchiveProgramLog = 0,
    ArchiveSchedulerLog = 1,
    ArchiveServiceToolLog = 2,
    ArchiveServiceLog = 3,
    ArchiveErrorLog = 4,
    ArchiveZipLog = 5,
    ArchiveBenchmarkLog = 6,
    ArchiveLangEditorLog = 7,
    ArchiveUpdateLog = 8,
};

// Once a day per index: archives the log when it is larger than the limit.
void ArchivLogFile(const QString& path, int index);

// Runs the daily-log clean-up when it is due (every "DelDailyCopyLogsMaxDays"
// days), with a line before and after it in the program log.
void Check_DelDailyLogFiles();

// Deletes the daily logs of the log folder created more than maxDays days
// before today; returns how many were deleted.
int DelDailyLogFiles(int maxDays);
int DelDailyLogFiles(int maxDays, const QDate& today);
