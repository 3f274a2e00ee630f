#pragma once
// The one place a path is prepared for a file call, and the system error texts.
// Windows paths longer than 260 characters need a prefix; native paths here
// have no such limit, so MakeLongPath returns the path unchanged and callers
// still route every path through it.
#include <QString>

QString MakeLongPath(const QString& path);

// The error numbers the rest of the program tests for, in the Windows
// numbering (2 file not found, 3 path not found, 5 access denied, 32 sharing
// violation, 33 lock violation, 80 file exists, 112 disk full, ...).
long Win32ErrorFromErrno(int err);

// The last system error of this thread, in the Windows numbering. File calls
// set it from errno when they fail.
long GetLastSystemError();
void SetLastSystemError(long win32);
void SetLastSystemErrorFromErrno(int err);

// "#", the number, " - " and the system's message without line breaks.
QString GetWin32ErrorText(long win32);
