#pragma once
// The one place a path is prepared for a file call, and the system error
// numbers and texts every error message of the program shows.
//
// Windows paths longer than 260 characters need a "\\?\" prefix; native paths
// here have no such limit, so MakeLongPath returns the path unchanged and
// callers still route every path through it.
//
// Errors are numbered the Windows way throughout the program (2 file not
// found, 3 path not found, 5 access denied, 32 sharing violation, 33 lock
// violation, 112 disk full, 183 already exists, ...), because callers test
// those numbers. One table maps errno to these numbers and holds their
// message texts; the thread's "last system error" is kept in that numbering.
#include <QString>

QString MakeLongPath(const QString& path);

// The Windows number for an errno value; an errno the table does not know
// gives 1117 (I/O device error).
long Win32ErrorFromErrno(int err);

// The last system error of this thread, in the Windows numbering. File calls
// set it from errno when they fail.
long GetLastSystemError();
void SetLastSystemError(long win32);
void SetLastSystemErrorFromErrno(int err);

// "#", the number, " - " and the message (the form with the number flag set).
QString GetWin32ErrorText(long win32);

// The error text of a number. errorNumber -1 is replaced by the thread's last
// system error and the caller's variable receives it. 0 gives "#0 - No
// information available" whatever the flag says. A number without a message
// gives "Formatmessage Error 317 (<number>)". The message is trimmed and has
// its line breaks and NULs removed; withNumber puts "#<number> - " in front.
// All messages come from the one table; messageModule (a message file such as
// "netmsg.dll" on Windows) selects nothing else here.
QString GetWin32ErrorText(bool withNumber, long& errorNumber, const QString& messageModule = {});

// The messages are English, or German once the program's language says so:
// they stand inside the program's own lines, in the language of those.
void SetSystemErrorTextsGerman(bool german);
