#include "profiles/ProfileBackup.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadBackup(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}

void SaveBackup(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}
QString DefaultBackupNameTemplate() { return QStringLiteral("%p% (yy_mm_dd hh_mm_ss)"); }
