#pragma once
// Keeping what a run deletes or overwrites ([DataProtection]): the recycle
// bin or a protection folder, a subfolder per run, ZIP archives, generations
// or numbered versions, with the fields the loader derives.
#include "profiles/ProfileDataProtectionOptions.h"

#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// The protection folder when the profile names none: below the home folder.
QString DefaultDataProtectionFolder();

void LoadDataProtection(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveDataProtection(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
