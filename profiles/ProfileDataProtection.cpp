#include "profiles/ProfileDataProtection.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadDataProtection(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}

void SaveDataProtection(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}
QString DefaultDataProtectionFolder() { return QStringLiteral("%HOME%/V4Backup/%P%"); }
