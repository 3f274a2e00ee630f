#pragma once
// File times and attributes: the dates of an entry as date values (from a
// record a walk already holds, or from a path), copying times and attributes
// from one entry to another, setting all times to one date, the letter form
// of an attribute word, and copying a folder tree.
//
// A file time becomes a local date value with the offset from UTC in force at
// that moment, and a date value goes back with the exact inverse, so a change
// of daylight saving time makes no file look changed. Date values hold whole
// seconds; copying times from one entry to another keeps the nanoseconds. A
// time that no date value can hold (a year before 100 or after 9999) is
// logged and becomes InvalidFileDate, which IsFileDateNewer never counts as
// newer. Attributes follow platform/FileAttributes.h. The creation time is
// read where the file system keeps one and cannot be set on Linux.
#include "filesystem/FindData.h"
#include <QString>

// 9 February 2070 20:59:59.
constexpr double InvalidFileDate = 62133.874988426;
bool IsInvalidFileDate(double value);
// True when `candidate` is later than `than`. A comparison with an
// InvalidFileDate on either side is never "newer": that date is unknown.
bool IsFileDateNewer(double candidate, double than);

// The moment as a local date value (whole seconds; with dateOnly the day
// alone); InvalidFileDate when no date value holds it. `valid` (may be null)
// tells which it was. No logging.
double FileTimeToDateValue(const FileTime& time, bool dateOnly, bool* valid = nullptr);
// The moment a local date value names, whole seconds.
FileTime DateValueToFileTime(double value);

// The times of a record; `path` only names the entry in the message logged
// for a time no date value can hold.
double xGetCreationDateByWFD(const FindData& data, const QString& path, bool dateOnly = false);
double xGetModifiedDateByWFD(const FindData& data, const QString& path, bool dateOnly = false);
double xGetAccessDateByWFD(const FindData& data, const QString& path, bool dateOnly = false);
// The three above at once, with one look at the time zone: dates[0]
// modified, dates[1] created, dates[2] accessed.
void xGetDatesByWFD(const FindData& data, const QString& path, double dates[3]);

// The times of the entry under a path (one trailing "/" ignored); 0 when
// there is none.
double xGetCreationDateByPath_W(const QString& path);
double xGetModifiedDateByPath_W(const QString& path);

// The attribute word of the entry; 0 when it cannot be read.
quint32 xGetFileAttributesWide(const QString& path);

// Gives the target the source's attributes; empty on success, else text 2898
// (source unreadable) or 2899 (target unchangeable).
QString xCopyFileAttributeW(const QString& sourcePath, const QString& targetPath);

// Gives the target the source's access and modification times (nanoseconds
// kept) and then the source's attributes; empty on success, else
// "FindFirstFile1: ", "CreateFile: " or "SetFileTime: " and the system error.
QString xCopyFileDate_W(const QString& sourcePath, const QString& targetPath);
// The same for the entries `sourceName` and `targetName` in the folders
// open as sourceDir and targetDir (or AT_FDCWD), each the entry itself.
QString xCopyFileDateAt(int sourceDir, const char* sourceName, int targetDir, const char* targetName);

// Sets the access and modification times of a file or folder to the date
// (date 0: now, written back into the variable). The entry is opened for
// writing first, so a read-only file fails with "CreateFile: ".
QString xChangeFileDate_W(const QString& path, double& date);

// The attribute letters in the order A C D E H I L N O P R S T V; with
// brackets, the leading text, "<", the letters and ">" (empty when no letter
// applies). A word of -1 (no attributes) gives an empty text.
QString xFormatFileAttribute(quint32 attributes, bool brackets = false, const QString& leading = QString());

// Copies the whole content of the source folder into the existing target
// folder: folders are created, files replace existing ones (each written
// under a temporary name and renamed into place) with their times and
// attributes, symbolic links are copied as links and never followed. A
// target inside the source and mounts that lead back into the tree are not
// descended into. Failures are not reported.
void xCopyFilesRekursivWide(const QString& sourceFolder, const QString& targetFolder);
