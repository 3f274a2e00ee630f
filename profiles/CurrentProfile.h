#pragma once
// The one profile record of the process: the loader resets and fills it, the
// editor writes into it, the saver writes it out, runs and previews read it.
// Every field starts as 0, false or empty; the defaults of absent keys are the
// loader's. The record is made of one group per section of the profile file,
// so that its fields are reached directly (CurrentProfile().CopyMode); each
// group is declared in a header of its own below the section that reads and
// writes it (ProfileBackupOptions.h below ProfileBackup.h).
#include "profiles/ProfileBackupOptions.h"
#include "profiles/ProfileConflictOptions.h"
#include "profiles/ProfileCopyMethodOptions.h"
#include "profiles/ProfileCopyRules.h"
#include "profiles/ProfileDataProtectionOptions.h"
#include "profiles/ProfileDisplayOptions.h"
#include "profiles/ProfileFilterSettings.h"
// Folder pairs, actions, chain, log and e-mail.
#include "profiles/ProfileActionLists.h"
#include "profiles/ProfileChainSettings.h"
#include "profiles/ProfileFolderLists.h"
#include "profiles/ProfileLogMailOptions.h"

#include <QString>
#include <QStringList>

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
    ProfileFilterSettings,
    // ---- folder pairs, actions, chain, log and e-mail ----
    ProfileFolderPairs,
    ExternalActionOrder,
    ProfileDriveConnections,
    ProfileServiceActions,
    ProfileDialUp,
    ProfileChainSettings,
    ProfileProgramActions,
    ProfileScriptActions,
    ProfileLogMailOptions
    // ---- end of folder pairs, actions, chain, log and e-mail ----
{
    QString ProfileFolder; // the folder holding the profile file, with a trailing separator
    QString ProfileName;   // file name less its last four characters (".v4p")
    QString DisplayPath;   // "Folder/Sub/" below the profile root, empty at the root
    QString Notes;         // free text; line breaks as CR LF
    QString IconFileName;  // empty, the profile's own ".ico" file or a key of the profile icons
    ProfileTempLogs TempLogs;
};

ProfileRecord& CurrentProfile();
