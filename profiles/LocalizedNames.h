#pragma once
// Display names of folder entries as Windows keeps them: a folder's
// "desktop.ini", section [LocalizedFileNames], maps an entry's name on disk
// to its name in the user's language, written out or as a reference
// "@library,-number" to a string of a program library. A folder without such
// a file, or without a value for the entry, has no display name (the empty
// text), and the caller shows the name on disk.
#include <QString>

QString GetNameLocal(const QString& folderPath, const QString& entryName);
