#pragma once
// File names, path checks and sizes. The name operations work on the text
// alone; the separator is "/" unless the caller passes another (the stored
// relative references of the file formats keep "\"). Sizes are byte counts
// (qint64), exact for every size a file can have, 4 GiB and beyond included;
// the two-halves forms take the halves as unsigned.
#include "filesystem/FindData.h"
#include <QString>
#include <QtGlobal>

// The text after the last separator; the whole text without one; "" when it
// ends with one.
QString xGetFileName(const QString& path, QChar separator = u'/');
// The file name without its last extension (a dot in a folder name does not
// count; ".ini" gives "").
QString xGetFileNameWithoutExtension(const QString& path, QChar separator = u'/');
// The text after the last "." of the whole text ("" without one). The dot may
// stand in a folder name: "/a.b/c" gives "b/c".
QString xGetExtension(const QString& text);
// The text before the last "." of the whole text; the whole text without one.
QString xRemoveExtensionTemp(const QString& text);
// The name, when it fits into one name of the file system (255 bytes) with
// extraBytes more; else the name cut short, with "~" and eight hex digits of
// the whole name before its extension (one of up to 16 letters), so that two
// long names with the same beginning are not cut to the same name.
QString NameCutToFit(const QString& name, qsizetype extraBytes);
// The name of the entry as stored on disk (the last part of the path, no
// wildcards); "" when there is no such entry.
QString xGetFileNameFromFile_W(const QString& path);

// True for a well-formed absolute path: after trimming blanks it begins with
// "/", holds none of * ? " < > | nor a NUL, and has no empty part ("//");
// one trailing "/" is allowed. Only the form is checked, not the disk.
bool xIsPathValid(const QString& path);
// False when the name holds any of \ / : * ? " < > | (true for "").
bool xFileNameOK(const QString& name);

// The size of the entry the path names (0 for a folder, a link or a missing
// entry).
qint64 xGetFileSizeByPath_W(const QString& path);
// The size a find record carries (0 for a folder or a link). A size beyond
// the program's size range (922,337,203,685,477 bytes) is logged (text 1766)
// and only its low 32 bits are returned.
qint64 xGetFileSizeByWFD_W(const FindData& findData);
// The size of an open file; 0 with the error text (logged as text 1766) when
// it cannot be read.
qint64 xGetFileSizeByHandle(int fd, const QString& fileName, QString& errorText);
// The size from two unsigned halves, high x 4,294,967,296 + low, for every
// pair of halves; a size beyond the program's size range is logged (text 1766)
// and only its low half is returned, as for a find record.
qint64 xGetFileSizeByValues(quint32 low, quint32 high, const QString& fileName);

// Fills major, minor and revision for the program's own file from its build
// version; other files carry no version resource here and leave them as they
// were.
void xGetFileVersion_W(const QString& path, long& major, long& minor, long& revision);
