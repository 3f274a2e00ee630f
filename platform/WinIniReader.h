#pragma once
// Reads one value from a file in the Windows INI format (desktop.ini files,
// other programs' profile lists, settings of earlier program versions), the
// way the Windows profile-string service reads it: the file may be UTF-16LE
// or UTF-8 with a byte-order mark, or ANSI text (UTF-8 when it is valid
// UTF-8, else Windows-1252); lines end in CR LF or LF; sections and keys are
// compared ignoring case; names and values are trimmed of blanks; the first
// matching section and the first matching key in it win; lines whose first
// non-blank character is ";" are comments. Quotes are left to the caller.
#include <QString>

enum class WinIniResult {
    Found,    // the key exists; its value (possibly empty) was handed back
    NotFound, // the file, the section or the key does not exist
    Failed,   // the file exists but could not be read
};

// The path is handed to the system as it is. On Failed, *errnoValue holds
// the error of the failed call.
WinIniResult ReadWinIniValue(const QString& path, const QString& section, const QString& key,
                             QString* value, int* errnoValue = nullptr);

// The text of a Windows INI file's bytes, decoded as the reader above does.
QString DecodeWinIniText(const QByteArray& bytes);
