#pragma once
// How a single file or folder is copied: dates, attributes, letter case,
// compression and permissions, the copy routine, content comparison, retries
// and the time tolerances ([Options]), with the retry-rule table and the exact
// time offset the loader derives from them.
#include "profiles/ProfileCopyMethodOptions.h"

#include <QList>
#include <QString>
#include <array>

class QDate;

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// The external copier of routine 4 when the profile names none.
QString DefaultExternalCopier();
QString DefaultExternalCopierParameters();

// Builds the retry-rule table from the general tries and interval and the
// rule text; returns whether the text gave rules. A part that is not a whole
// number raises ProfileValueError (the load fails).
bool BuildRetryRuleTable(quint8 tries, qint32 intervalSeconds, const QString& rules,
                         QList<RetryRuleColumn>& table);

// The stored form of the exact time offset: today's date with the offset as
// its time of day, as date x 1e10.
QString ExactTimeOffsetText(double seconds, const QDate& today);

void LoadCopyMethod(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveCopyMethod(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
