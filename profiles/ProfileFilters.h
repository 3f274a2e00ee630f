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
#include <QList>
#include <QString>
#include <QStringList>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

// Codes a row holds.
namespace FilterTarget {
constexpr int FileName = 0;
constexpr int FilePath = 1;
constexpr int FileRelativePath = 2;
constexpr int FileSize = 3;
constexpr int FileAttributes = 4;
constexpr int FileCreated = 5;
constexpr int FileModified = 6;
constexpr int FileAccessed = 7;
constexpr int FolderName = 8;
constexpr int FolderPath = 9;
constexpr int FolderRelativePath = 10;
constexpr int FolderAttributes = 11;
constexpr int FolderCreated = 12;
constexpr int FolderModified = 13;
constexpr int FolderAccessed = 14;
constexpr int FileLevel = 15;
constexpr int FolderLevel = 16;
} // namespace FilterTarget

namespace FilterType {
constexpr int Wildcard = 0;
constexpr int PlainText = 1;
constexpr int RegExp = 2;
constexpr int SizeGreater = 3;
constexpr int SizeSmaller = 4;
constexpr int AgeOlder = 5;
constexpr int AgeNotOlder = 6;
constexpr int PeriodInside = 7;
constexpr int PeriodOutside = 8;
constexpr int AttributesAll = 9;
constexpr int AttributesSome = 10;
constexpr int AttributesExact = 11;
constexpr int FolderLevel = 12;
constexpr int DateEqual = 13;
constexpr int DateBefore = 14;
constexpr int DateAfter = 15;
} // namespace FilterType

namespace FilterAction {
constexpr int Exclude = 0;
constexpr int Include = 1;
} // namespace FilterAction

namespace FilterUseWith {
constexpr int Source = 0;
constexpr int Target = 1;
constexpr int Both = 2;
} // namespace FilterUseWith

struct ProfileFilterList {
    qint32 Count = 0;
    QList<bool> Activated{false};
    QList<qint32> Action{0};        // FilterAction
    QStringList Text{QString()};    // pattern, number, level list or display text, by Type
    QList<qint32> Target{0};        // FilterTarget; stored as "CompareWith"
    QList<qint32> Type{0};          // FilterType
    QList<qint32> SizeUnit{0};      // 0 bytes, 1 KB, 2 MB, 3 GB
    QList<qint32> TimeUnit{0};      // 0 seconds .. 7 years
    QList<qint32> Value1{0};        // whole day numbers (days since 30 December 1899)
    QList<qint32> Value2{0};
    QList<qint32> Attributes{0};    // attribute mask (Windows bits)
    QList<qint32> UseWith{0};       // FilterUseWith
    QList<qint32> IgnoreCase{0};    // 1 = without regard to case; stored as "TextCase"
    QList<qint32> MatchPartial{0};  // 1 = plain text may occur anywhere
    QStringList Notes{QString()};
    // What a stored "Param" holds after its twelfth field (with the bar in
    // front of it): fields of a later version, written back as they were read.
    QStringList LaterParamFields{QString()};

    // Back to no rows (every list holds element 0 only).
    void Clear();
    // Appends a row at number Count + 1 and returns that number; the fields
    // are set by the caller.
    int AddRow();
};

// The filter group of the profile record.
struct ProfileFilterSettings {
    ProfileFilterList Filters;
    // 1 = the copy preview still lists folders that folder rules exclude.
    qint32 ShowFilteredFoldersAtCopyPreview = 0;
    // 0 = the first matching row decides, 1 = all rows must match.
    qint32 FilterUsage = 0;
};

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
