#include "profiles/ProfileDisplay.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadEndOfProfile(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}
void LoadRunDisplay(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}
void SaveDisplay(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}
