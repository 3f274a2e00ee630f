#pragma once
// The one profile record of the process: the loader resets and fills it, the
// editor writes into it, the saver writes it out, runs and previews read it.
// Every field starts as 0, false or empty; the defaults of absent keys are the
// loader's. The record is made of one group per section of the profile file,
// each declared with its reader and writer, so that its fields are reached
// directly (CurrentProfile().CopyMode).
#include "profiles/ProfileBackup.h"
#include "profiles/ProfileConflicts.h"
#include "profiles/ProfileCopyMethod.h"
#include "profiles/ProfileCopyMode.h"
#include "profiles/ProfileDataProtection.h"
#include "profiles/ProfileDisplay.h"
#include "profiles/ProfileFilters.h"
// Groups of the folder pairs, actions, chain and normalisation go here.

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

struct ProfileRecord :
    // Further groups: one line "Group," each, right below this comment.
    ProfileCopyRules,
    ProfileCopyMethodOptions,
    ProfileBackupOptions,
    ProfileConflictOptions,
    ProfileDisplayOptions,
    ProfileDataProtectionOptions,
    ProfileFilterSettings
{
    QString ProfileFolder; // the folder holding the profile file, with a trailing separator
    QString ProfileName;   // file name less its last four characters (".v4p")
    QString DisplayPath;   // "\ Folder \ Sub \ " below the profile root, empty at the root
    QString Notes;         // free text; line breaks as CR LF
    QString IconFileName;  // empty, the profile's own ".ico" file or a key of the profile icons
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
