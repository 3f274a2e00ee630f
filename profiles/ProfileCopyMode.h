#pragma once
// The profile's copy mode and copy rules: [General] "CopyMode" and the
// [Options] keys that decide what is copied, overwritten, moved or deleted,
// the ZIP target and the differential backup. The per-mode forcing of these
// rules is the normalisation's; this module only reads and writes them.
#include "profiles/ProfileCopyRules.h"

#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// Reads [General] "CopyMode" and the copy-rule keys of [Options].
void LoadCopyMode(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveCopyMode(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
