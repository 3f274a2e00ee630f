#pragma once
// Copy mode 5's backup settings ([Backup]): backup folder naming and nesting,
// generations, and the ZIP archive's name, encryption, compression, splitting
// and temporary folder.
#include "profiles/ProfileBackupOptions.h"
#include "profiles/ProfileValues.h"

#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// The name template of a backup folder or archive when the profile has none.
QString DefaultBackupNameTemplate();

void LoadBackup(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveBackup(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
