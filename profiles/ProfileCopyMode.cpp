#include "profiles/ProfileCopyMode.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadCopyMode(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}

void SaveCopyMode(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}
