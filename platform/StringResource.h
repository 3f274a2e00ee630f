#pragma once
// String resources of Windows program libraries. Folders written by Windows
// name some of their entries by a reference to a string table entry of a
// system library; this reads such an entry straight from the library file
// (the PE format's resource section), as data only: nothing in the file is
// run and nothing it refers to is loaded. The file is opened, read and closed
// within the call.
#include <QString>
#include <optional>

// The string with the number from the library's string table; nothing when
// the file cannot be read, is no library with resources, or holds no string
// of that number. Where a table has several languages the language-neutral
// one wins, else the first.
std::optional<QString> LoadLibraryString(const QString& libraryPath, quint32 number);
