#pragma once
// File existence, moving and deleting. Every operation takes a native path as
// the program holds it (names that are not UTF-8 included, see
// platform/NativeName.h), asks the file system afresh each time and keeps no
// handle beyond the call. None of them logs or shows anything: moves answer
// an error text that is empty on success, the delete a number with an error
// text, the tests a truth value.
//
// "*", "?" and "\" are ordinary name characters here: the existence tests
// look for exactly the named entry. Callers that want a wildcard match use
// the pattern calls.
#include "filesystem/FindData.h"
#include <QString>

// True when an entry of that exact name exists: a file, a folder (named
// without a trailing "/") or a symbolic link (even a dangling one). A text
// ending in "/" and the empty text name no entry.
bool xExistFile_W(const QString& path);
bool xExistFile(const QString& path);
// The same test; the record receives the entry's facts when it exists.
bool xExistFileWFD_W(const QString& path, FindData& findData);

// True when the entry under the path is a symbolic link itself, whatever
// it leads to, and (when linkText is given) its text could be read into
// linkText. A trailing "/" names no link.
bool xIsSymbolicLink_W(const QString& path, QByteArray* linkText = nullptr);

// Wildcards "*" (any run) and "?" (one character) in the last part of the
// path; the folder part is taken literally. The first match in name order,
// as a full path, or an empty text; xExistFilePattern_W tells whether any
// entry matches.
QString xFindFirstMatch_W(const QString& pattern);
// The name matches the pattern of "*" and "?" (everything else literal).
bool xWildcardMatch(QStringView name, QStringView pattern);
bool xExistFilePattern_W(const QString& pattern);

// Moves or renames one file, replacing an existing target atomically. Within
// one file system this is a rename. Across file systems the file is copied
// under a temporary name in the target folder (content, permissions, times,
// extended attributes), flushed, checked for its size and renamed into place;
// only then is the source removed. A symbolic link is moved as the link.
// A folder moves by rename only (error 17 across file systems).
// "" on success, else the system error text.
QString xMoveFile_W(const QString& source, const QString& target);

// As xMoveFile_W, but never replaces an existing target: it then fails with
// error 183 and the target stays as it was. For moves that must not
// overwrite (profiles, folders).
QString xMoveFileNoReplace_W(const QString& source, const QString& target);

// Gives the file (or symbolic link) a second name at target, replacing what
// stands there: a hard link, or where the two are on different file systems
// (or the file system has no hard links, or copyOnly), a copy with the
// source's content, mode bits, times, owner and extended attributes, on the
// disk before it takes the name. The source stays as it is. Empty on
// success, else the error text.
QString xLinkOrCopyFile_W(const QString& source, const QString& target, bool copyOnly = false);
// The same of the entry `name` of the folder open as `folder`: the entry
// itself is taken (a link as the link), reached from that descriptor
// however the folder's path leads now.
QString xLinkOrCopyFileAt_W(int folder, const char* name, const QString& target, bool copyOnly = false);
// The same into the folder open as `targetFolder` (as a caller holds it),
// under `targetName`.
QString xLinkOrCopyFileAt_W(int folder, const char* name, int targetFolder, const char* targetName,
                            bool copyOnly = false);

// Moves as xMoveFile_W and gives the target the source's last-access and
// last-write times (to the nanosecond) and its attributes. On failure the
// error code receives the system error number ("FindFirstFile1: " + text
// when the source is missing, the plain text when the move fails,
// "SetFileTime: " + text when the times cannot be set); on success it is left
// alone.
QString xMoveFileWithDate_W(const QString& source, const QString& target, long& errorCode);

// Deletes one file (a symbolic link is removed as the link). A file that is
// not there, or whose folder is not there, counts as deleted: 1 and "". A
// read-only file (see FindData.h) is refused with error 5 unless `force` is
// set, which then makes it writable and deletes it once more. On failure 0
// and the error text with the path in parentheses; when the file cannot be
// made writable, " SetFA: " and that error follow.
long xDeleteFile_W(const QString& path, bool force, QString& errorText);
// The same for the entry `name` of the folder open as `folder`, shown as
// `shownPath` in the error text.
long xDeleteFileAt_W(int folder, const char* name, const QString& shownPath, bool force, QString& errorText);
