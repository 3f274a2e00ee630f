#pragma once
// Folders substituted as drives. There are no drive letters to define here,
// so a substitution is a mapping of this process: a drive name ("S:" or any
// short name) stands for a local folder until the mapping is removed. A path
// that begins with the name (followed by "\" or "/", or nothing) resolves to
// the same path below the folder. Names are compared without regard to case,
// as drive letters are.
#include <QString>

// 0, or the classic error number: 85 the name is in use, 3 the folder does
// not exist.
long DefineFolderSubstitute(const QString& drive, const QString& folder);
// Removes the mapping only when it stands for exactly that folder; 0, or 2
// when there is no such mapping.
long RemoveFolderSubstitute(const QString& drive, const QString& folder);
// The folder the name stands for, or empty.
QString FolderSubstituteOf(const QString& drive);
// The path with a leading substituted name replaced by its folder; other
// paths unchanged.
QString ResolveFolderSubstitute(const QString& path);
