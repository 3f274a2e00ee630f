#pragma once
// The filter group of the profile record: its rows and their codes, read
// and written by profiles/ProfileFilters.h.
#include <QList>
#include <QString>
#include <QStringList>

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
