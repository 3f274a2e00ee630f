#pragma once
// How a synchronisation treats files changed on both sides ([FileConflict]),
// items removed on one side ([StructureConflict]) and a master folder
// ([SyncMaster]), with the name templates for the copies a conflict makes.
#include "profiles/ProfileConflictOptions.h"

#include <QString>
#include <array>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// The default name template of an element in the current language:
// "%1.{", the translated word, "}.%2".
QString DefaultFileNameTemplate(int kind);

void LoadConflicts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveConflicts(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
// The reference list beside the profile file (".v4r" in place of its last
// four characters); the saver deletes it when neither kind of conflict is
// detected any more.
QString ReferenceListPath(const QString& profilePath);
bool ConflictDetectionOff(const ProfileRecord& p);
