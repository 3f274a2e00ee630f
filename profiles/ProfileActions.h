#pragma once
// What a profile does before its run starts and after it ends: the order and
// enabling of the five kinds of actions per phase ([External]), the dial-up
// connection ([ExtRAS]), the drives to connect ([ConnectDrives]), and the
// services, programs and scripts ([ExtServices], [ExtPrg], [VBScript]).
//
// Drives, services, programs and scripts are lists of entry records in the
// order of their stored numbers: the entry stored as number k is element
// k - 1. Passwords are held in clear in memory and stored scrambled. Order strings,
// enabling strings and the per-run flags are stored as they stand.
#include "profiles/ProfileActionLists.h"

#include <QList>
#include <QString>
#include <array>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// [External], [ExtRAS], [ConnectDrives], [ExtServices], [ExtPrg], [VBScript].
void LoadActions(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveActions(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
