#include "settings/Log.h"
#include "settings/OwnTemporaries.h"
#include "platform/NativeName.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "platform/EventLog.h"
#include "settings/Translate.h"
#include "settings/StoredFileText.h"
#include "settings/DateTimeFormats.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kCrLf("\r\n");

// The text of an unexpected failure, as the event log and the debug log get it.
QString failureText(const std::exception& e)
{
    const AppError err = AppErrorFromException(e, QString());
    return QStringLiteral("%1 - %2").arg(err.Number).arg(err.Description);
}

std::function<void(int)>& retrySleep()
{
    static std::function<void(int)> sleep;
    return sleep;
}

void serviceModeEvent(const QString& text)
{
    if (Mode().IsSchedulerService)
        SystemEventLog().Write(Globals().ProgramName, 1, 0, text);
}

} // namespace

namespace {
thread_local StoredFileStatus lastAppendStatus;

struct OwnWriteFailures {
    QMutex Lock;
    qint64 Count = 0;
    QString FirstPath;
    QString FirstReason;
};

OwnWriteFailures& ownWriteFailures()
{
    static OwnWriteFailures failures;
    return failures;
}

LogAppendStep appendFailed(const StoredFileStatus& status, LogAppendStep step)
{
    lastAppendStatus = status;
    // A refused entry is no system error of its own: callers that look at
    // errno see one that no retry mends.
    const int err = status.Fault == StoredFileFault::System ? status.Error : EINVAL;
    SetLastSystemErrorFromErrno(err);
    errno = err;
    return step;
}
} // namespace

QString LastLogAppendErrorText() { return StoredFileFaultText(lastAppendStatus); }

void NoteOwnFileWriteFailed(const QString& path, const QString& reason)
{
    OwnWriteFailures& f = ownWriteFailures();
    const QMutexLocker locker(&f.Lock);
    if (f.Count++ == 0) {
        f.FirstPath = path;
        f.FirstReason = reason;
    }
}

qint64 OwnFileWriteFailures()
{
    OwnWriteFailures& f = ownWriteFailures();
    const QMutexLocker locker(&f.Lock);
    return f.Count;
}

QString FirstOwnFileWriteFailedPath()
{
    OwnWriteFailures& f = ownWriteFailures();
    const QMutexLocker locker(&f.Lock);
    return f.FirstPath;
}

QString FirstOwnFileWriteFailedReason()
{
    OwnWriteFailures& f = ownWriteFailures();
    const QMutexLocker locker(&f.Lock);
    return f.FirstReason;
}

namespace {

// The logs appended to lately, each kept open while its path still names
// the file: a run writes its lines one by one, and opening the log for each
// would look up and check the path each time. Each append still takes the
// shared lock for its write alone and looks that the path names the file
// it holds, so a log trimmed or archived meanwhile is opened anew.
struct HeldLog {
    QByteArray Native;
    int Fd = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
};

struct HeldLogs {
    std::mutex Lock;
    std::vector<HeldLog> Logs; // the one appended to last at the back
};

constexpr size_t kHeldLogs = 4;

HeldLogs& heldLogs()
{
    static HeldLogs logs;
    return logs;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The open log under the path with the shared lock taken: the held one
// where the path still names it, else one opened now (then held); -1 with
// the step and status of the failure.
int lockedLog(HeldLogs& held, const QString& path, const QByteArray& native, LogAppendStep& failed)
{
    CommitPutOffSaveOf(path);
    auto it = std::find_if(held.Logs.begin(), held.Logs.end(), [&](const HeldLog& l) { return l.Native == native; });
    if (it != held.Logs.end()) {
        HeldLog log = *it;
        held.Logs.erase(it);
        struct stat named {};
        if (::flock(log.Fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            const int err = errno;
            held.Logs.push_back(log);
            failed = appendFailed({StoredFileFault::System, err}, LogAppendStep::Open);
            return -1;
        }
        if (::stat(native.constData(), &named) == 0 && named.st_dev == log.Device && named.st_ino == log.Inode) {
            held.Logs.push_back(log);
            return log.Fd;
        }
        ::close(log.Fd);
    }
    int fd = -1;
    struct stat opened {};
    // A log trimmed meanwhile was replaced by its trimmed copy: a handle
    // opened just before that points at the old file, so open the log anew.
    // A log that is no regular file, or a link to anything but one, is never
    // written (nor created through a link), and no open waits.
    for (int attempt = 0; attempt < 3; ++attempt) {
        StoredFileStatus status;
        fd = OpenStoredFileForAppending(path, 0644, status);
        if (fd < 0) {
            failed = appendFailed(status, LogAppendStep::Open);
            return -1;
        }
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            const int err = errno;
            ::close(fd);
            failed = appendFailed({StoredFileFault::System, err}, LogAppendStep::Open);
            return -1;
        }
        struct stat named {};
        if (::fstat(fd, &opened) != 0)
            break; // written all the same, never held
        if (::stat(native.constData(), &named) != 0 || sameFile(opened, named)) {
            HoldIfClaimed(path, fd);
            if (held.Logs.size() >= kHeldLogs) {
                ::close(held.Logs.front().Fd);
                held.Logs.erase(held.Logs.begin());
            }
            held.Logs.push_back({native, fd, opened.st_dev, opened.st_ino});
            return fd;
        }
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        failed = appendFailed({StoredFileFault::System, ESTALE}, LogAppendStep::Open);
        return -1;
    }
    HoldIfClaimed(path, fd);
    return fd;
}

} // namespace

LogAppendStep AppendBytesToLog(const QString& path, const char* data, qsizetype size)
{
    const QByteArray native = NativeNameBytes(path);
    HeldLogs& held = heldLogs();
    const std::lock_guard<std::mutex> hold(held.Lock);
    LogAppendStep step = LogAppendStep::Done;
    const int fd = lockedLog(held, path, native, step);
    if (fd < 0)
        return step;
    if (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written != ssize_t(size)) {
            const int err = written < 0 ? errno : ENOSPC;
            step = appendFailed({StoredFileFault::System, err}, LogAppendStep::Write);
        }
    }
    const bool kept = std::any_of(held.Logs.begin(), held.Logs.end(), [fd](const HeldLog& l) { return l.Fd == fd; });
    if (kept)
        ::flock(fd, LOCK_UN);
    else
        ::close(fd);
    return step;
}

bool WriteLogWithRetry(const std::function<bool()>& attempt)
{
    const int attempts = Mode().NoInstanceCheck ? 10 : 1;
    for (int i = 0; i < attempts; ++i) {
        if (attempt())
            return true;
        if (attempts > 1 && retrySleep())
            retrySleep()(300);
        else if (attempts > 1)
            QThread::msleep(300);
    }
    return false;
}

void SetLogRetrySleep(std::function<void(int)> sleep) { retrySleep() = std::move(sleep); }

bool LogAppendToFile(const QString& path, const QString& text, QString* errorText)
{
    int step = 1;
    try {
        step = 2;
        const QString longPath = MakeLongPath(path);
        step = 3;
        const bool ok = AppendBytesToLog(longPath, reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
            == LogAppendStep::Done;
        if (!ok && errorText)
            *errorText = LastLogAppendErrorText();
        return ok;
    } catch (const std::exception& e) {
        QString err = failureText(e);
        serviceModeEvent(QStringLiteral("error '") + err + QStringLiteral("' at function 'LogAppendToFile' line ")
                         + QString::number(step) + QStringLiteral(" File: ") + path + QStringLiteral(" Text: ") + text);
        if (errorText)
            *errorText = QStringLiteral("(Erl) - ") + err;
        return false;
    }
}

void LogFehler(const QString& text, bool blankLine, bool timeStamp)
{
    int step = 1;
    try {
        QString entry;
        if (timeStamp)
            entry = NowTimeStamp() + QLatin1String(" - ");
        entry += text + kCrLf;
        if (blankLine)
            entry += kCrLf;
        step = 2;
        const QString& path = Paths().ErrorLogFile;
        if (path.isEmpty()) // before start-up fixed the paths
            return;
        QString error;
        if (WriteLogWithRetry([&] { return LogAppendToFile(path, entry, &error); }))
            return;
        step = 4;
        NoteOwnFileWriteFailed(path, error);
        // An error that no log can take (a full disk, a log that is no
        // regular file) is not lost: it goes to the error output too, but
        // in a run from the command line, which ends with one line that
        // names the file that could not be written.
        const QString failed =
            TL(1937, QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' trat ein Fehler auf: %2"), path,
               error);
        if (Mode().Start != StartMode::CommandLineRun) {
            const QByteArray shown = (text + QLatin1Char('\n') + failed + QLatin1Char('\n')).toUtf8();
            (void)!::write(STDERR_FILENO, shown.constData(), size_t(shown.size()));
        }
        LogDebug(failed);
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("error '") + failureText(e) + QStringLiteral("' at function 'LogFehler' line ")
                     + QString::number(step),
                 {text});
    }
}

void LogDebug(QString& text, const QVariantList& values)
{
    int step = 1;
    try {
        if (!values.isEmpty()) {
            text += QLatin1String(" (");
            for (const auto& v : values)
                text += QLatin1String(", ") + v.toString();
            text += u')';
        }
        step = 2;
        const QString line = NowTimeStamp() + QLatin1String(" - ") + text + kCrLf;
        step = 3;
        LogAppendToFile(Paths().DebugLogFile, line, nullptr);
    } catch (const std::exception& e) {
        serviceModeEvent(QStringLiteral("error '") + failureText(e) + QStringLiteral("' at function 'LogDebug' line ")
                         + QString::number(step) + QStringLiteral(" File: ") + Paths().DebugLogFile
                         + QStringLiteral(" Text: ") + text);
    }
}

void LogDebug(const QString& text, const QVariantList& values)
{
    QString copy = text;
    LogDebug(copy, values);
}
