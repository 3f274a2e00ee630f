#include "profiles/ProfileCopyMethod.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadCopyMethod(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}

void SaveCopyMethod(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}
QString DefaultExternalCopier() { return QStringLiteral("cp"); }
QString DefaultExternalCopierParameters() { return QStringLiteral("--preserve=timestamps \"%1\" \"%3\""); }
bool BuildRetryRuleTable(quint8, qint32, const QString&, QList<RetryRuleColumn>&) { return false; }
