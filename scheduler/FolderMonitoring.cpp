/*
 * Watches up to two folders per task row and marks the row due once enough changes have been
 * counted. Each tick goes through Timer_GetNextStart_Monitoring, which for each folder first opens
 * or reopens the watch and then counts its queued changes, so a watch opened in this tick is
 * already polled in it. All state between ticks lives in the row's cells: handle, active flag,
 * count, timer start and the time of the last failed attempt. Check_Connection is separate from
 * the watches and tests whether a path can be reached now.
 */
#include "scheduler/FolderMonitoring.h"

#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/Placeholders.h"
#include "scheduler/SchedulerClock.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

#include <QFile>
#include <cmath>
#include <stdexcept>

namespace {

const QString kWindow = QStringLiteral("frmScheduler");
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kRoundsPerTick = 5;
constexpr long kErrorNetNameDeleted = 64;
constexpr long kRed = 255;

// Empty stands for /etc/fstab.
QString g_fstab;

// Runs body and turns a std::exception into an error report plus the fallback, so it doesn't reach
// the caller. What body changed in captured variables before the throw is kept, which
// Check_Connection relies on.
template <typename T, typename F>
T trapped(const char* procedure, T fallback, F&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        const QString name = QString::fromLatin1(procedure);
        Fehlerbehandlung(name, kWindow, 0, AppErrorFromException(e, name));
        return fallback;
    }
}

// A handle cell has two empty states: 0 for no watch and kInvalidChangeHandle after a failed open.
// Neither may be waited on or closed.
bool holdsHandle(ChangeNotificationHandle h) { return h != 0 && h != kInvalidChangeHandle; }

// Closes a handle cell that holds a watch and sets it to 0.
void closeHandle(ChangeNotificationHandle& h)
{
    if (holdsHandle(h))
        FindCloseChangeNotification(h);
    h = 0;
}

QString expanded(const QString& folder) { return ReplaceSystemvariablen(folder, true); }

// "HH:mm:ss" of the time-of-day part of a span of days.
QString clockText(double days)
{
    // Whole days are dropped, so 1.0625 gives 01:30:00. The modulo catches a fraction that rounds
    // up to 86400 seconds, which would otherwise read 24:00:00.
    const qint64 seconds = qint64(std::llround((days - std::floor(days)) * 86400.0)) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString lastErrorText()
{
    // Running out of system watches has a text of its own and is asked for before the general last
    // error.
    if (ChangeNotificationHitWatchLimit())
        return ChangeNotificationWatchLimitText();
    long err = -1;
    return GetWin32ErrorText(true, err);
}

QString withoutTrailingSlash(QString path)
{
    // The size test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The mount points /etc/fstab names (octal escapes such as \040 decoded).
QStringList fstabMountPoints()
{
    QFile f(g_fstab.isEmpty() ? QStringLiteral("/etc/fstab") : g_fstab);
    QStringList points;
    if (!f.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Runs of tabs and spaces become one space, so the split below yields the columns; the
        // second one is the mount point.
        const QByteArray line = raw.simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        // Entries without a directory, such as swap with "none", are left out.
        if (fields.size() < 2 || !fields[1].startsWith('/'))
            continue;
        QByteArray point;
        const QByteArray& field = fields[1];
        for (int i = 0; i < field.size(); ++i) {
            // A first digit of 0 to 3 keeps the value within one byte: /mnt/my\040disk has octal
            // 040 = 32, a space, and becomes "/mnt/my disk".
            if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
                point += char(field.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += field[i];
            }
        }
        // UTF-8 is decoded only once all bytes are joined, since one character may be spread over
        // several escapes.
        points << withoutTrailingSlash(QString::fromUtf8(point));
    }
    return points;
}

} // namespace

double MonitoringRetryWait(const MonitoringCells& row)
{
    // Only the time-of-day part counts: 0.25 means six hours between attempts, while 0 or any
    // whole number falls back to 60 seconds.
    const double wait = row.UberwachungNextVersuch - std::floor(row.UberwachungNextVersuch);
    return wait > 0 ? wait : 60 * kSecond;
}

void SetConnectionFstabForTests(const QString& path) { g_fstab = path; }

void FolderMonitoring::log(const QString& text, long colour, bool bold, bool isError) const
{
    if (LogScheduler)
        LogScheduler(text, colour, bold, isError);
}

void FolderMonitoring::CloseFolderWatch(MonitoringCells& row, int i)
{
    closeHandle(row.UberwachungHandle[i]);
    row.UberwachungAktiv[i] = false;
}

// Leaves a running watch alone while its settings are unchanged. Otherwise it closes the old
// handle and tries to open a new one, at once if no failure is recorded, or after the retry wait
// has passed.
void FolderMonitoring::openFolder(MonitoringCells& row, int i, double now)
{
    const QString& folder = i == 0 ? row.LW1 : row.LW2;
    const bool reopen = !row.UberwachungAktiv[i] || folder != row.old_LW[i] ||
                        row.UberwachungUnterordner != row.old_UberwachungUnterordner ||
                        row.UberwachungKVbeenden != row.old_UberwachungKVbeenden ||
                        row.UberwachungFlags != row.old_UberwachungFlags;
    if (!reopen)
        return;
    closeHandle(row.UberwachungHandle[i]);
    const double current = Clock().Now();
    const double wait = MonitoringRetryWait(row);
    if (folder.isEmpty() ||
        !(row.UberwachungLastFolderCheck[i] == 0 || row.UberwachungLastFolderCheck[i] + wait < current))
        return;

    const QString path = expanded(folder);
    const ChangeNotificationHandle handle =
        FindFirstChangeNotificationW(MakeLongPath(path), row.UberwachungUnterordner, row.UberwachungFlags);
    row.UberwachungHandle[i] = handle;
    if (handle != kInvalidChangeHandle) {
        log(TL(3943, "Die Überwachung des Ordners '%1' wurde gestartet. (Task: %2)", path, row.taskname), 0,
            false, false);
        // 0 means no failed attempt, so if this watch is lost later the next open isn't delayed.
        row.UberwachungLastFolderCheck[i] = 0;
        // The text is kept before placeholders are expanded, because the reopen test compares it
        // with the raw cell.
        row.old_LW[i] = folder;
        row.old_UberwachungUnterordner = row.UberwachungUnterordner;
        row.old_UberwachungKVbeenden = row.UberwachungKVbeenden;
        row.old_UberwachungFlags = row.UberwachungFlags;
        row.UberwachungAktiv[i] = true;
        row.UberwachungCount[i] = 0;
        // While the task has not run, the interval is not awaited.
        row.UberwachungTimerStart[i] = row.FirstStart ? now + 1 : now;
        return;
    }
    // Fetched before logging, so that the calls made there can't replace the last error.
    const QString error = lastErrorText();
    // Starts the retry wait; until it ends, later ticks return before trying and don't log the
    // failure again.
    row.UberwachungLastFolderCheck[i] = current;
    log(TL(3028, "Die Überwachung des Ordners '%1' konnte nicht gestartet werden: %2 (Task: %3)", path, error,
           row.taskname),
        kRed, true, true);
    log(TL(3944, "Nächster Versuch: %1",
           FormatDateValue(current + wait, TimeFormats().DateTimeDisplayFormat)),
        0, false, false);
}

void FolderMonitoring::countFolder(MonitoringCells& row, int i, double now, double interval, QString& result)
{
    if (!row.UberwachungAktiv[i]) {
        closeHandle(row.UberwachungHandle[i]);
        return;
    }
    // The time left until the interval ends. Both folders write to the same result, so the second
    // one's time replaces the first's.
    if (!row.FirstStart && now < row.UberwachungTimerStart[i] + interval)
        result = QStringLiteral(" (") + clockText(row.UberwachungTimerStart[i] + interval - now) + u')';
    const ChangeNotificationHandle handle = row.UberwachungHandle[i];
    if (!holdsHandle(handle))
        return;
    // What the system has queued, never waiting for more.
    for (int round = 0; round < kRoundsPerTick; ++round) {
        if (WaitForSingleObject(handle, 0) != kWaitObject0)
            break;
        ++row.UberwachungCount[i];
        // The handle has to be armed again after each signal before it can report another change.
        if (FindNextChangeNotification(handle))
            continue;
        long err = -1;
        const QString error = GetWin32ErrorText(true, err);
        // The network share has gone, so the handle is of no more use. Closing the watch clears
        // its active flag, and the next tick tries to open it again. After other errors the watch
        // stays active and only this tick's counting ends.
        if (err == kErrorNetNameDeleted) {
            CloseFolderWatch(row, i);
            log(TL(5652, "Bei der Überwachung des Ordners '%1' trat ein Fehler auf: %2 (Task: %3)",
                   expanded(i == 0 ? row.LW1 : row.LW2), error, row.taskname),
                kRed, true, true);
        }
        break;
    }
}

QString FolderMonitoring::Timer_GetNextStart_Monitoring(MonitoringCells& row, double now, double interval)
{
    QString result;
    // While the scheduler is off, the watches aren't touched and the text shows just the number of
    // changes required.
    if (!SchedulerActive)
        return QString::number(row.UberwachungCountMax) + u' ' + GlobalWords().WordChanges;
    try {
        for (int i = 0; i < 2; ++i) {
            openFolder(row, i, now);
            countFolder(row, i, now, interval, result);
        }
        if (!row.UberwachungAktiv[0] && !row.UberwachungAktiv[1])
            return QString();
        // The limit applies to both folders together: with a maximum of 5, three changes in one
        // and two in the other are enough and show as "5/5".
        const int total = row.UberwachungCount[0] + row.UberwachungCount[1];
        result = QString::number(total) + u'/' + QString::number(row.UberwachungCountMax) + u' ' +
                 GlobalWords().WordChanges + result;
        if (row.FirstStart || now > row.UberwachungTimerStart[0] + interval ||
            now > row.UberwachungTimerStart[1] + interval) {
            // The mark is only set here, never cleared; the counts start again at 0 when a watch
            // is reopened.
            if (total >= row.UberwachungCountMax)
                row.CheckNow = true;
        }
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("Timer_GetNextStart_Monitoring");
        Fehlerbehandlung(name, kWindow, 0, AppErrorFromException(e, name));
    }
    return result;
}

void FolderMonitoring::Stop_Monitoring(MonitoringCells& row)
{
    trapped("Stop_Monitoring", 0, [&] {
        for (int i = 0; i < 2; ++i) {
            if (!row.UberwachungAktiv[i])
                continue;
            if (row.UberwachungHandle[i] != 0) {
                closeHandle(row.UberwachungHandle[i]);
                // After a stop the row counts as not yet run, so the interval isn't awaited once
                // the watch is opened again.
                row.FirstStart = true;
            }
            // The cleared flag is what makes openFolder start the watch again, even with unchanged
            // settings.
            row.UberwachungAktiv[i] = false;
        }
        return 0;
    });
}

bool FolderMonitoring::Check_Connection(const QString& path)
{
    bool reachable = false;
    return trapped("Check_Connection", false, [&] {
        QString p = path.trimmed();
        if (p.isEmpty())
            return false;
        xAddBackslash(p);
        if (StatusbarSetTextLeft)
            StatusbarSetTextLeft(TL(3622, "Überprüfe Verbindung '%1'...", p));
        // The fstab points are stored without a trailing slash, so the path must lose its own to
        // match.
        const QString point = withoutTrailingSlash(p);
        const bool mountPoint = AllDriveRoots().contains(point) || fstabMountPoints().contains(point);
        // A mount point's directory can exist with nothing mounted on it, so here the current
        // mount table decides; for other paths it is enough that the folder exists.
        if (mountPoint) {
            for (const MountEntry& m : ReadMounts())
                if (m.MountPoint == point)
                    reachable = true;
        } else {
            reachable = xExistFolder_W(p);
        }
        if (StatusbarSetTextLeft)
            StatusbarSetTextLeft(QString());
        // The outer variable is also read after trapped returns, so a connection already found
        // still counts if clearing the status text throws.
        return reachable;
    }) || reachable;
}
