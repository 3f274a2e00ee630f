#include "core/LongPath.h"
#include <cerrno>

QString MakeLongPath(const QString& path)
{
    return path;
}

namespace {
thread_local long t_lastError = 0;

constexpr int kNoErrno = -1;
constexpr long kMessageNotFound = 317;
constexpr long kIoDeviceError = 1117;

struct ErrorRow {
    int err;        // errno, or kNoErrno for numbers that only callers set
    long win32;
    const char* message;
};

// The first row of an errno decides its number; later rows with the same
// number only add errno values that mean the same to a caller.
const ErrorRow kErrors[] = {
    {ENOENT, 2, "The system cannot find the file specified."},
    {ENOTDIR, 3, "The system cannot find the path specified."},
    {EMFILE, 4, "The system cannot open the file."},
    {ENFILE, 4, nullptr},
    {EACCES, 5, "Access is denied."},
    {EPERM, 5, nullptr},
    {EISDIR, 5, nullptr},
    {EBADF, 6, "The handle is invalid."},
    {ENOMEM, 8, "Not enough memory resources are available to process this command."},
    {ENODEV, 15, "The system cannot find the drive specified."},
    {EXDEV, 17, "The system cannot move the file to a different disk drive."},
    {EROFS, 19, "The media is write protected."},
    {ENOMEDIUM, 21, "The device is not ready."},
    {ETXTBSY, 32, "The process cannot access the file because it is being used by another process."},
    {EWOULDBLOCK, 33, "The process cannot access the file because another process has locked a portion of the file."},
    {kNoErrno, 38, "Reached the end of the file."},
    {EOPNOTSUPP, 50, "The request is not supported."},
    {kNoErrno, 53, "The network path was not found."},
    {ENETDOWN, 64, "The specified network name is no longer available."},
    {ESTALE, 64, nullptr},
    {ECONNRESET, 64, nullptr},
    {kNoErrno, 80, "The file exists."},
    {EINVAL, 87, "The parameter is incorrect."},
    {EPIPE, 109, "The pipe has been ended."},
    {ENOSPC, 112, "There is not enough space on the disk."},
    {EDQUOT, 112, nullptr},
    {kNoErrno, 121, "The semaphore timeout period has expired."},
    {kNoErrno, 122, "The data area passed to a system call is too small."},
    {ENOTEMPTY, 145, "The directory is not empty."},
    {EBUSY, 170, "The requested resource is in use."},
    {EEXIST, 183, "Cannot create a file when that file already exists."},
    {ENAMETOOLONG, 206, "The filename or extension is too long."},
    {EFBIG, 223, "The file size exceeds the limit allowed and cannot be saved."},
    {kNoErrno, 1117, "The request could not be performed because of an I/O device error."},
    {EIO, 1117, nullptr},
    {ECANCELED, 1223, "The operation was canceled by the user."},
    {ECONNREFUSED, 1225, "The remote computer refused the network connection."},
    {ENETUNREACH, 1231, "The network location cannot be reached."},
    {EHOSTUNREACH, 1232, "The network location cannot be reached."},
    {kNoErrno, 1058, "The service cannot be started, either because it is disabled or because it has no enabled devices associated with it."},
    {kNoErrno, 1060, "The specified service does not exist as an installed service."},
    {kNoErrno, 1065, "The database specified does not exist."},
    {kNoErrno, 1069, "The service did not start due to a logon failure."},
    {kNoErrno, 1073, "The specified service already exists."},
    {kNoErrno, 1332, "No mapping between account names and security IDs was done."},
    {kNoErrno, 1235, "The request was aborted."},
    {kNoErrno, 1359, "An internal error occurred."},
    {ETIMEDOUT, 1460, "This operation returned because the timeout period expired."},
    {ENXIO, 1920, "The file cannot be accessed by the system."},
    {ELOOP, 1921, "The name of the file cannot be resolved by the system."},
    // Network messages (2100 to 2999) and internet messages (12000 to 12159)
    // that the program's callers produce themselves.
    {kNoErrno, 2250, "The network connection could not be found."},
    {kNoErrno, 12002, "The operation timed out"},
    {kNoErrno, 12007, "The server name or address could not be resolved"},
    {kNoErrno, 12029, "A connection with the server could not be established"},
    {kNoErrno, 12030, "The connection with the server was terminated abnormally"},
    {kNoErrno, 12031, "The connection with the server was reset"},
};

const char* messageFor(long win32)
{
    for (const auto& row : kErrors)
        if (row.win32 == win32 && row.message)
            return row.message;
    return nullptr;
}
} // namespace

long Win32ErrorFromErrno(int err)
{
    if (err == 0)
        return 0;
    for (const auto& row : kErrors)
        if (row.err == err)
            return row.win32;
    return kIoDeviceError;
}

long GetLastSystemError() { return t_lastError; }
void SetLastSystemError(long win32) { t_lastError = win32; }
void SetLastSystemErrorFromErrno(int err) { t_lastError = Win32ErrorFromErrno(err); }

QString GetWin32ErrorText(bool withNumber, long& errorNumber, const QString& messageModule)
{
    Q_UNUSED(messageModule);
    if (errorNumber == -1)
        errorNumber = t_lastError;
    if (errorNumber == 0)
        return QStringLiteral("#0 - No information available");

    QString text;
    if (const char* msg = messageFor(errorNumber))
        text = QString::fromLatin1(msg);
    else
        text = QStringLiteral("Formatmessage Error %1 (%2)").arg(kMessageNotFound).arg(errorNumber);

    text = text.trimmed();
    text.remove(QLatin1String("\r\n"));
    text.remove(QChar(u'\0'));
    if (withNumber)
        text = QStringLiteral("#%1 - %2").arg(errorNumber).arg(text);
    return text;
}

QString GetWin32ErrorText(long win32)
{
    return GetWin32ErrorText(true, win32);
}
