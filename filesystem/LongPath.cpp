/*
 * Translates errno values into Windows error numbers, keeps the latest one per thread and turns a
 * number into display text. One table serves both directions: errno to number when a failure is
 * recorded, number to message when the text is built. The kept number changes only through the
 * setters, so fetch the text before another failure on the same thread replaces it.
 */
#include "filesystem/LongPath.h"
#include <cerrno>
#include <cstring>

QString MakeLongPath(const QString& path)
{
    return path;
}

namespace {
thread_local long t_lastError = 0;

struct ErrnoMap {
    int err;
    long win32;
    const char* message;
};

// errno values and the Windows numbers that the program tests for.
const ErrnoMap kMap[] = {
    {0, 0, "The operation completed successfully."},
    {ENOENT, 2, "The system cannot find the file specified."},
    {ENOTDIR, 3, "The system cannot find the path specified."},
    {EMFILE, 4, "The system cannot open the file."},
    {EACCES, 5, "Access is denied."},
    {EPERM, 5, "Access is denied."},
    {EBADF, 6, "The handle is invalid."},
    {ENOMEM, 8, "Not enough memory resources are available to process this command."},
    {EXDEV, 17, "The system cannot move the file to a different disk drive."},
    {EROFS, 19, "The media is write protected."},
    {EIO, 23, "Data error (cyclic redundancy check)."},
    {EWOULDBLOCK, 33, "The process cannot access the file because another process has locked a portion of the file."},
    {EEXIST, 80, "The file exists."},
    {EINVAL, 87, "The parameter is incorrect."},
    {ENOSPC, 112, "There is not enough space on the disk."},
    {ENAMETOOLONG, 206, "The filename or extension is too long."},
    {ENOTEMPTY, 145, "The directory is not empty."},
    {EBUSY, 170, "The requested resource is in use."},
    {ELOOP, 1921, "The name of the file cannot be resolved by the system."},
    {ETIMEDOUT, 1460, "This operation returned because the timeout period expired."},
    {EDQUOT, 1295, "The requested operation cannot be completed due to a file system limitation."},
};

// The first matching row wins; 5 stands in two rows with the same message. A number without a row
// gives null, which GetWin32ErrorText replaces.
const char* messageFor(long win32)
{
    for (const auto& m : kMap)
        if (m.win32 == win32)
            return m.message;
    return nullptr;
}
} // namespace

long Win32ErrorFromErrno(int err)
{
    for (const auto& m : kMap)
        if (m.err == err)
            return m.win32;
    // An errno without a row still gets a nonzero number, so it cannot be taken for success.
    return 1117; // "The request could not be performed because of an I/O device error."
}

long GetLastSystemError() { return t_lastError; }
void SetLastSystemError(long win32) { t_lastError = win32; }
void SetLastSystemErrorFromErrno(int err) { t_lastError = Win32ErrorFromErrno(err); }

QString GetWin32ErrorText(long win32)
{
    const char* msg = messageFor(win32);
    QString text = msg ? QString::fromLatin1(msg) : QStringLiteral("Unknown error");
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The message goes in last, so a percent sign in it is never read as a placeholder. 5 gives
    // "#5 - Access is denied."
    return QStringLiteral("#%1 - %2").arg(win32).arg(text);
}
