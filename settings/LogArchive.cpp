/*
 * Moves an oversized log into the archive folder and deletes outdated daily logs. ArchivLogFile
 * lets a log through only when its option is on, it was not yet checked today and it exceeds the
 * size limit; then either archiveZipped or archiveMoved looks for a free numbered name and makes
 * one attempt. Check_DelDailyLogFiles decides whether a clean-up is due and leaves the deleting to
 * DelDailyLogFiles. Both entry points keep the day of their last run in the profile section "Log"
 * and store it before the work starts. Exceptions derived from std::exception end in
 * Fehlerbehandlung.
 */
#include "settings/LogArchive.h"
#include "platform/NativeName.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace {

const QString kModule = QStringLiteral("modLOG");
const QString kLog = QStringLiteral("Log");
constexpr qint64 kMiB = 1048576;
constexpr int kMaxArchiveNumber = 9999;

// Counts days from 30 December 1899, so 1 January 1900 gives 2. An invalid date gives 0.
qint64 dayNumber(const QDate& date) { return QDate(1899, 12, 30).daysTo(date); }

// The result is a temporary: its constData() may be used within the same expression, but a caller
// that needs the bytes longer has to keep the array, as moveToNewName does.
QByteArray systemPath(const QString& path) { return NativeNameBytes(MakeLongPath(path)); }

// The log of the run mode: the service tool's own log in the service tool,
// else the program log (which the scheduler modes hand to the scheduler's log).
void modeLog(const QString& text, bool isError)
{
    if (Mode().Start == StartMode::ServiceTool) {
        // The hook gets the bare text, while the fallback puts the time stamp in front itself. The
        // error flag has no effect in this branch.
        if (const auto& writer = ProgramLogHooks().ServiceToolLog)
            writer(text);
        else
            LogLineOrReport(Paths().ServiceToolLogFile, NowTimeStamp() + QLatin1String(" - ") + text);
        return;
    }
    LogProtokoll(text, isError);
}

// Code is 0 on success. Otherwise it holds a libzip code, or the system error number that
// archiveZipped puts there when the packed log cannot be removed.
struct ZipOutcome {
    int Code = 0;
    QString Description;
};

// Copies the message into a QString at once, because libzip's text belongs to the error object and
// goes with it. Call it before zip_error_fini or zip_discard.
ZipOutcome zipError(zip_error_t* error)
{
    return {zip_error_code_zip(error), QString::fromLocal8Bit(zip_error_strerror(error))};
}

// Writes a new archive holding the one file, deflated at the highest level.
// Code 0 only when the archive was closed, that is written completely.
ZipOutcome zipOneFile(const QString& file, const QString& entryName, const QString& archive)
{
    int code = 0;
    // ZIP_EXCL makes the open fail when the archive exists, so a file that appeared after the
    // caller's check is not overwritten. Without a handle the reason is only in code, which is why
    // an error object is built from it below.
    zip_t* za = zip_open(systemPath(archive).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        ZipOutcome outcome = zipError(&error);
        zip_error_fini(&error);
        return outcome;
    }
    // Start 0 and length -1 take the whole file. libzip reads it only during zip_close, so the log
    // must stay in place until then.
    zip_source_t* source = zip_source_file(za, systemPath(file).constData(), 0, -1);
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(za, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source only on success; after a failure it is still ours to
        // free.
        if (index < 0)
            zip_source_free(source);
    }
    // The order matters: an index below 0 also covers a source that could not be created, and
    // zip_close does the actual writing. When zip_close fails the handle stays valid, so its error
    // is read first and the handle discarded afterwards; after a successful close it must not be
    // touched.
    if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0
        || zip_close(za) != 0) {
        ZipOutcome outcome = zipError(zip_get_error(za));
        zip_discard(za);
        return outcome;
    }
    return {};
}

// Moves the file to a name that must not exist yet; an empty text on success,
// else the system error text.
QString moveToNewName(const QString& from, const QString& to)
{
    const QByteArray src = systemPath(from);
    const QByteArray dst = systemPath(to);
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) // file system without the no-replace flag
        rc = ::rename(src.constData(), dst.constData());
    // A rename cannot cross file systems, so the file is copied and the source removed only after
    // the copy succeeded. QFile::copy refuses an existing target. Its failure is not reliably left
    // in errno, so EIO stands for it.
    if (rc != 0 && errno == EXDEV) {
        if (QFile::copy(MakeLongPath(from), MakeLongPath(to)))
            rc = ::unlink(src.constData());
        else
            errno = EIO;
    }
    if (rc == 0)
        return {};
    SetLastSystemErrorFromErrno(errno);
    return GetWin32ErrorText(GetLastSystemError());
}

// With base "/a/error", number 7 and suffix ".zip" the result is "/a/error_0007.zip". Callers join
// folder and base without a separator, so the file lands inside the archive folder only if that
// path ends in one.
QString numbered(const QString& base, int number, const QString& suffix)
{
    return base + u'_' + QString::number(number).rightJustified(4, u'0') + suffix;
}

void archiveZipped(const QString& path, const QString& fileName, const QString& base)
{
    const QString& folder = Paths().ArchiveFolder;
    modeLog(TL(6374, QStringLiteral("Die Protokolldatei '%1' wird komprimiert und in den Archivordner '%2' verschoben."),
               fileName, folder),
            false);
    // Taken names are skipped. The first free one gets the only attempt, whatever its outcome, and
    // when all 9999 are taken the log stays where it is.
    for (int n = 1; n <= kMaxArchiveNumber; ++n) {
        const QString archive = numbered(folder + base, n, QStringLiteral(".zip"));
        if (QFileInfo::exists(MakeLongPath(archive)))
            continue;
        ZipOutcome outcome = zipOneFile(path, fileName, archive);
        // The log goes only once its archive is complete.
        if (outcome.Code == 0 && ::unlink(systemPath(path).constData()) != 0) {
            // errno is saved first, before other calls can change it.
            SetLastSystemErrorFromErrno(errno);
            outcome = {int(GetLastSystemError()), GetWin32ErrorText(GetLastSystemError())};
        }
        if (outcome.Code != 0)
            modeLog(TL(6375, QStringLiteral("Beim Komprimieren der Protokolldatei '%1' ist ein Fehler aufgetreten: %2"),
                       fileName, QString::number(outcome.Code) + QStringLiteral(" - ") + outcome.Description),
                    true);
        return;
    }
}

void archiveMoved(const QString& path, const QString& fileName, const QString& base, const QString& ext)
{
    const QString& folder = Paths().ArchiveFolder;
    LogProtokoll(TL(6376, QStringLiteral("Die Protokolldatei '%1' wird in den Archivordner '%2' verschoben."), fileName,
                    folder));
    // QFileInfo's suffix comes without its dot, so the dot is added here; a name without an
    // extension gets none.
    const QString suffix = ext.isEmpty() ? QString() : u'.' + ext;
    for (int n = 1; n <= kMaxArchiveNumber; ++n) {
        const QString target = numbered(folder + base, n, suffix);
        if (QFileInfo::exists(MakeLongPath(target)))
            continue;
        const QString error = moveToNewName(path, target);
        if (!error.isEmpty())
            modeLog(TL(6377,
                       QStringLiteral("Beim Verschieben der Protokolldatei '%1' in den Archivordner '%2' ist ein "
                                      "Fehler aufgetreten: %3"),
                       fileName, folder, error),
                    true);
        return;
    }
}

// The length of 17 is "Dorader" (7), six digits at positions 7 to 12, and ".txt" (4), as in
// "Dorader000123.txt". The digits need not form a date, since the age comes from the file's times.
bool isDailyLogName(const QString& name)
{
    if (name.size() != 17 || !name.startsWith(QLatin1String("Dorader")) || !name.endsWith(QLatin1String(".txt")))
        return false;
    for (int i = 7; i < 13; ++i)
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    return true;
}

} // namespace

void ArchivLogFile(const QString& path, int index)
{
    try {
        const LogOptions& o = CurrentLogOptions();
        // An index outside the option's entries counts as switched off.
        if (index < 0 || index >= int(o.ArchiveLogFile.size()) || !o.ArchiveLogFile[size_t(index)])
            return;
        const QString key = QStringLiteral("ArchiveLogFileLastCheckDate") + QString::number(index);
        const qint64 today = dayNumber(QDate::currentDate());
        // Tests for equality, not for an earlier day, so a stored day in the future does not block
        // the check. Unreadable text converts to 0 and lets it run.
        if (ProfileGetItemWide(kLog, key, QStringLiteral("0"), QString()).toLongLong() == today)
            return;
        // Remembered before the work, so a failing archive is tried once a day only.
        ProfileLoadAndSaveItemDIC(kLog, key, QString::number(today), QString());

        modeLog(TL(6373, QStringLiteral("Archivierung: Überprüfe Protokolldatei '%1'."), path), false);
        const QFileInfo info(MakeLongPath(path));
        // A missing log or one that is no regular file counts as empty.
        const qint64 size = info.isFile() ? info.size() : 0;
        // A log of exactly the limit stays. The product is formed in 64 bits: 2048 MiB is
        // 2147483648 bytes, one more than a 32-bit int holds.
        if (size <= qint64(o.ArchiveMB) * kMiB)
            return;
        const QString fileName = info.fileName();
        const QString base = info.completeBaseName();
        if (o.ArchiveLogFilesZIP)
            archiveZipped(path, fileName, base);
        else
            archiveMoved(path, fileName, base, info.suffix());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ArchivLogFile"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("ArchivLogFile")), {path, index});
    }
}

void Check_DelDailyLogFiles()
{
    try {
        const LogOptions& o = CurrentLogOptions();
        if (Mode().NoInstanceCheck || !o.DelDailyCopyLogs)
            return;
        const QString key = QStringLiteral("DelDailyCopyLogsLastCheck");
        const double last = DateValueFromE10(ProfileGetItemWide(kLog, key, QStringLiteral("0"), QString()).toLongLong());
        const QDate today = QDate::currentDate();
        // The absolute distance is used, so after the clock was set back a stored future day also
        // makes the clean-up due once it is far enough away. With a limit of 30 and stored day
        // 45000, day 45029 returns and day 45030 runs. A stored 0 skips the interval test.
        const qint64 days = qAbs(dayNumber(today) - qint64(std::floor(last)));
        if (last != 0 && days < o.DelDailyCopyLogsMaxDays)
            return;
        ProfileLoadAndSaveItemDIC(kLog, key, DateValueToE10Text(double(dayNumber(today))), QString());
        LogProtokoll(TL(639, QStringLiteral("Tägliche Protokolldateien, die älter als %1 Tage sind, werden gelöscht..."),
                        o.DelDailyCopyLogsMaxDays));
        const int deleted = DelDailyLogFiles(o.DelDailyCopyLogsMaxDays);
        LogProtokoll(TL(644, QStringLiteral("Es wurden %1 Protokolldateien gelöscht."), deleted));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Check_DelDailyLogFiles"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Check_DelDailyLogFiles")));
    }
}

int DelDailyLogFiles(int maxDays) { return DelDailyLogFiles(maxDays, QDate::currentDate()); }

int DelDailyLogFiles(int maxDays, const QDate& today)
{
    int deleted = 0;
    try {
        const QDir folder(MakeLongPath(Paths().LogFolder));
        // The pattern also matches other names that begin with "Dorader", so isDailyLogName
        // narrows the list. The list is complete before the loop, so deleting does not disturb it.
        const QFileInfoList entries =
            folder.entryInfoList({QStringLiteral("Dorader*.txt")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
        for (const QFileInfo& entry : entries) {
            if (!isDailyLogName(entry.fileName()))
                continue;
            // Where the file system keeps no creation time, the last change stands in.
            QDateTime created = entry.birthTime();
            if (!created.isValid())
                created = entry.lastModified();
            // With maxDays 30 a log created 30 days ago stays and one of 31 days goes. A file that
            // cannot be removed is not counted and does not stop the loop.
            if (created.date().daysTo(today) > maxDays && ::unlink(systemPath(entry.filePath()).constData()) == 0)
                ++deleted;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DelDailyLogFiles"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("DelDailyLogFiles")), {maxDays});
    }
    // After an exception this still returns the number deleted up to then.
    return deleted;
}
