#pragma once
// Whether the compiled filter rules (profiles/FilterRules.h) filter out one
// directory entry. Whoever walks a folder pair for a profile compiles the
// rules first, sets SourceRootLength and TargetRootLength for the pair, then
// asks Check_Filtertext_Ordner for each folder (only while folder rules
// exist) and CheckFilterDatei for each file; true or 1 means filtered out.
//
// The rules of a table are walked in order, each applying on its side
// (source, target or both). With "FilterUsage" 0 the first matching rule
// decides (include keeps, exclude filters out) and, when none matched, the
// entry is filtered out if an include rule applied; with "FilterUsage" 1 an
// entry matches only when all applicable rules match, and is then filtered
// out unless an include rule is among them (without a match, only when one
// is). When no rule applies at all, nothing is filtered out.
//
// Values a rule compares: the entry's name, full path, or path relative to
// the folder pair's root, which begins with the separator after the root and
// uses "\" between its parts (as stored filter texts do): "\sub\file.txt".
// Dates passed as 0 and attributes passed as -1 are taken from the find data
// only when a rule needs them; loaded attributes are written back to the
// caller. Ages are measured against the filter clock (FilterClockNow). After
// a failed compile every entry counts as filtered out.
#include "filesystem/FindData.h"

#include <QString>

// The length of the root folder path of the folder pair being walked, with
// its trailing separator, on the source and on the target side.
extern qint32 SourceRootLength;
extern qint32 TargetRootLength;

// True when the file rules filter out the file. sourceSide: the entry is on
// the source side (else the target side).
bool Check_Filtertext_Dateien(bool sourceSide, const QString& name, const QString& path, qint64 size,
                              double creationDate, double modificationDate, double accessDate, qint32& attributes,
                              const FindData& findData, qint32 level);

// True when the folder rules filter out the folder.
bool Check_Filtertext_Ordner(bool sourceSide, const QString& name, const QString& path, double creationDate,
                             double modificationDate, const FindData& findData, double accessDate, qint32 level,
                             qint32& attributes);

// 1 when the file is filtered out, else 0: the archive rule of the profile
// first (on the source side, a file without the archive bit is filtered out
// when the profile copies only files with it), then the file rules of the
// entry's side.
qint32 CheckFilterDatei(bool sourceSide, const QString& path, const QString& name, double modificationDate,
                        qint64 size, double creationDate, const FindData& findData, double accessDate, qint32 level,
                        qint32& attributes);
