#pragma once
// What a run or a copy preview of the profile shows and reports, and the safe
// removal of the drives it used: flags of [Options], read and written as they
// stand (nothing here is derived or normalised).
#include "profiles/ProfileDisplayOptions.h"

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// "ProfilEndRemoveHardware", read after the folder lists.
void LoadEndOfProfile(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
// The run-display, size and preview clean-up flags, read after the actions.
void LoadRunDisplay(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
// Writes all of them.
void SaveDisplay(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
