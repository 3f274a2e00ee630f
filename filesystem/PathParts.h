#pragma once
// Taking paths apart and putting a trailing separator on or off, as pure text
// operations, and two folder tests that list a folder once.
//
// The separator is a parameter: native paths use "/", the relative
// references the program's files keep ("\Work\Daily") use "\". Every rule
// below holds for either, on drive paths (C:\Data\a.txt), network paths
// (\\server\share\a.txt) and the long form (\\?\C:\...) alike. With "/", a
// native absolute path (one leading "/") has "/" as its root, and its parts
// are taken against that root. No operation checks that a path is well
// formed; each gives what its rule yields. Trimming removes blanks (U+0020)
// only.
#include <QString>

// The text before the last separator; empty when there is none.
QString xGetPath(const QString& path, QChar separator = u'/');
// The text between the last two separators; empty with fewer than two.
QString xGetLastPathname(const QString& path, QChar separator = u'/');
// The path as a relative one whose first folder is the drive letter or the
// server (C:\Data -> C\Data, \\srv\share -> srv\share, /home/a -> home/a).
QString xGetPathWithRootAsPath(const QString& path, QChar separator = u'/');
// The path without its drive root or server part (C:\Data\ -> Data,
// \\srv\share\x -> share\x, /home/a -> home/a).
QString xGetPathWithoutRoot(const QString& path, QChar separator = u'/');
// The parent folder, one trailing separator ignored; a drive root keeps its
// separator (C:\Data -> C:\, /home -> /); a root has none.
QString xGetParentFolder(const QString& path, QChar separator = u'/');
// The drive root (C:\), the server and share (\\srv\share), or "/".
QString xGetRootPath(const QString& path, QChar separator = u'/');
// The drive root (C:\), the server and share with a separator
// (\\srv\share\), "/" for a native absolute path, else empty.
QString xGetDrive(const QString& path, QChar separator = u'/');

// True when the folder holds no entry. A folder that is not there counts as
// empty; one that cannot be read does not.
bool xDirEmpty_W(const QString& folder);
// The same for a folder held open: empty only where it was read whole and
// held no entry.
bool xDirEmptyAt(int folderFd);
// True when the folder holds at least one sub-folder (or link to one).
bool xDirHaveSubFolders_W(const QString& folder);

// Puts a separator on the end unless the last character is one (the text is
// trimmed first); an empty variable becomes the separator. The variable is
// changed and returned.
QString& xAddBackslash(QString& path, QChar separator = u'/');
// The same as a new text; an empty text stays empty.
QString xWithBackslash(const QString& path, QChar separator = u'/');
// Takes one trailing separator off and trims the rest; the variable is
// changed and returned.
QString& xRemoveBackslash(QString& path, QChar separator = u'/');
QString xWithoutBackslash(const QString& path, QChar separator = u'/');
