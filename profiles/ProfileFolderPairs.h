#pragma once
// The folders a profile copies between: the source list ([SourceFolder]),
// the target list ([DestFolder]), how sources and targets are paired and
// named ([SourceDestOptions]) and how their reachability is checked
// ([FolderOptions]). Each list is a list of entry records in the order of
// their stored numbers: the entry stored as number k is element k. A side
// without entries is an empty list. Passwords are held in clear in memory
// and stored scrambled; the connected state is run-time state, 0 after every
// load.
#include "profiles/ProfileFolderLists.h"

#include <QList>
#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// [SourceFolder], [DestFolder], [SourceDestOptions] and [FolderOptions].
void LoadFolderPairs(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveFolderPairs(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
