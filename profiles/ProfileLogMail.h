#pragma once
// What a run of the profile writes to its log ([Log]: which actions, the
// daily log of copied files, where the temporary logs live, copying the log
// to the targets, removing old entries) and whether the log is mailed
// ([Email]). With "SendMail" 0 the run sends nothing and has no mail-log
// file, but the other [Email] values are read and saved all the same.
#include "profiles/ProfileLogMailOptions.h"

#include <QDateTime>
#include <QString>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// The mail-log file of a run that starts at `now` (whole seconds).
QString MailLogFileFor(const QString& tempFolder, const QDateTime& now);

void LoadLogAndEmail(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveLogAndEmail(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
