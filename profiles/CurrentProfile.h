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
// Folder pairs, actions, chain, log and e-mail.
#include "profiles/ProfileActions.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileFolderPairs.h"
#include "profiles/ProfileLogMail.h"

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
