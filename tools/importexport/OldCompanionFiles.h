#pragma once
// The companion files of old profiles and tasks turned into current ones:
// an old reference file ("vr2", "vrl": Windows-1252 items separated by commas
// and line ends, texts possibly in double quotes) becomes a reference list
// in the record form the copy run reads (copyrun/ReferenceList.h: folder
// paths with "/", file times in UTC), and an old log (Windows-1252 lines
// ending at CR or CR LF) becomes a log in UTF-16LE with CR LF, whose lines
// keep the " - " the program's own logs use. A name or folder holding a line
// end takes the reference list's own form for it; an old reference file
// whose records the copy run could not read (a root holding a line end, a
// folder or file of an undeclared number, a time that is no moment) fails
// with text 8830 instead of giving a list the run puts aside as damaged.
// Both write under a temporary name and rename over the new path only when
// the whole file is written, so a failed conversion leaves a file already
// there as it was; the old file is never changed. An empty errorText on return means success.
#include <QString>

void ConvertSyncRefFile(const QString& oldPath, const QString& newPath, QString& errorText);
void ConvertLogFile(const QString& oldPath, const QString& newPath, QString& errorText);

// The companion file of a profile or task path: the exact name first, then
// the only entry of the folder that matches it without regard to case;
// empty when there is none.
QString FindCompanionFile(const QString& path);
