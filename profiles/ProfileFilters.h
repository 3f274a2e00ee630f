#pragma once
// The filter rows of a profile and the two options that govern filtering as a
// whole, as they are held in memory and stored in the [Filter] section of a
// profile file.
//
// Rows are numbered from 1; every list holds an unused element 0, so row n is
// element n of each list and all lists always have the same length. A load
// reads rows until the first missing or empty text, in the current one-key
// form ("F<n>Param" with twelve fields) or, where that key is absent, the
// older form with one key per field. A load either gives all rows or fails
// (AppError) leaving no row at all; a save always writes the current form.
// Like the other numbered lists of a profile, rows stored after a gap in the
// numbering are not loaded (the profile load logs them) but survive a save,
// and so do keys of the section the program does not know.
#include "profiles/ProfileFilterSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// Reads the [Filter] section. Raises AppError (type mismatch, overflow) for a
// "Param" value with fewer than twelve fields or a field that is no whole
// number, and for a present key of the older form or an option that is no
// whole number; `out` then holds no rows. `today` is the whole day number
// that missing dates of the older form take.
void LoadProfileFilters(const SettingsDictionary& dic, ProfileFilterSettings& out, qint32 today);
// Writes the rows and options of `filters` into the [Filter] section in
// place of the rows it held up to its first gap.
void SaveProfileFilters(const ProfileFilterSettings& filters, SettingsDictionary& dic);

// The same as steps of the profile load and save (today by the profile clock).
void LoadFilterList(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveFilterList(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);

// The "Param" value of row n, with the fields of a later version it was read with.
QString FilterParamText(const ProfileFilterList& list, int n);

// The letters of the attribute table (A C D E H I L N O P R S T V) whose bit
// is fully contained in the mask, in table order without separators; empty
// for mask 0 and for bits no table entry has.
QString Filter_Get_Attributes_DisplayText(qint32 mask);
