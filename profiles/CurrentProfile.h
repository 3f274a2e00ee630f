#pragma once
// The one profile record of the process: the loader resets and fills it, the
// editor writes into it, the saver writes it out, runs and previews read it.
#include <QString>
#include <QStringList>

struct ProfileLogOptions {
    int LogActions = 0;
    int LogActionDelete = 0;
    int LogActionCopy = 0;
    int LogActionFiltered = 0;
    int LogActionBackup = 0;
    int LogActionStructureConflict = 0;
    int LogActionFileConflict = 0;
    int LogCopiedFilesDaily = 0;
    int UseWinTempFolder = 0;
};

struct ProfileEmailOptions {
    int SendMail = 0;
    int SendLoggedActions = 0;
};

// Temporary logs of the running profile.
struct ProfileTempLogs {
    QString TempLog;
    QString ErrorTempLog;
    QString DailyLogTemp;
};

struct ProfileRecord {
    QString ProfileFolder; // the folder holding the profile file, with a trailing separator
    QString ProfileName;   // file name without ".v4p"; empty while none is loaded
    QString DisplayPath;   // " \ Folder \ Sub \ " below the profile root, empty at the root
    ProfileLogOptions Log;
    ProfileEmailOptions Email;
    QString EmailTempLog;
    // Drives to connect before a run: entries 1..DriveCount of the parallel
    // lists (element 0 holds none). A letter "0" is picked when connecting.
    int DriveCount = 0;
    QStringList DriveLetter{QString()};
    ProfileTempLogs TempLogs;
};

ProfileRecord& CurrentProfile();
