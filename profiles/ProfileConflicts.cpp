#include "profiles/ProfileConflicts.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

void LoadConflicts(const SettingsDictionary&, ProfileRecord&, ProfileLoadContext&) {}

void SaveConflicts(const ProfileRecord&, SettingsDictionary&, ProfileSaveContext&) {}

QString DefaultFileNameTemplate(int) { return {}; }
QString ReferenceListPath(const QString& profilePath) { return profilePath.chopped(qMin<qsizetype>(4, profilePath.size())) + QStringLiteral(".v4r"); }
bool ConflictDetectionOff(const ProfileRecord& p) { return !p.FileConflictActivated && !p.StructureConflictActivated; }
