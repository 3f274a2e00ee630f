/*
 * Writes the service tool's own log, splits lines of the service's log and tidies the tool's log
 * file at start-up. WriteServiceToolLine reports a failed write both to its caller and to the
 * error log. ServiceToolLogUpkeep archives first and then removes old entries, using a day number
 * stored in the tool's settings file to do the removal once a day.
 */
#include "scheduler/servicetool/ServiceToolLog.h"

#include "core/ProgramPaths.h"
#include "filesystem/LogTrim.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

namespace {

// Has three characters like " - ", so SplitServiceLogLine can skip either separator with the same
// offset.
const QString kNoBreakSeparator = QStringLiteral("\u00A0-\u00A0");

// Whole days since 30 December 1899.
qint64 dateSerial(const QDate& day) { return QDate(1899, 12, 30).daysTo(day); }

} // namespace

bool SplitServiceLogLine(const QString& line, QString* time, QString* message)
{
    // Only the first separator splits: "12:00:05 - Copy - failed" gives "12:00:05" and "Copy -
    // failed". A result of -1 means not found and must not win the comparison for the smaller
    // position.
    const qsizetype plain = line.indexOf(QLatin1String(" - "));
    const qsizetype nbsp = line.indexOf(kNoBreakSeparator);
    const qsizetype at = plain < 0 ? nbsp : nbsp < 0 ? plain : std::min(plain, nbsp);
    if (at < 0)
        return false;
    *time = line.left(at);
    *message = line.mid(at + 3);
    return true;
}

QString WriteServiceToolLine(const QString& stamp, const QString& message)
{
    const QString& path = Paths().ServiceToolLogFile;
    QString error;
    if (LogText(path, stamp + QLatin1String(" - ") + message, &error))
        return {};
    const QString text = LogWriteFailedText(path, error);
    LogFehler(text, false, true);
    return text;
}

void ServiceToolLogUpkeep(bool removeOldEntries, int days, const std::function<void(const QString&)>& log,
                          const QDate& today)
{
    const QString& path = Paths().ServiceToolLogFile;
    // Archiving depends on its own option alone and runs even when old entries are kept.
    if (CurrentLogOptions().ArchiveLogFiles)
        ArchivLogFile(path, ArchiveServiceToolLog);
    if (!removeOldEntries)
        return;
    const QString& settings = Paths().ServiceToolSettingsFile;
    bool ok = false;
    const qint64 last = ProfileGetItemWide(QStringLiteral("ServiceTool"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                                           QStringLiteral("0"), settings)
                            .trimmed()
                            .toLongLong(&ok);
    // 1 January 1900 gives 2. A missing entry reads as 0 and an unreadable one clears ok, so both
    // lead to a removal; so does any stored day other than today, even a later one.
    const qint64 now = dateSerial(today);
    if (ok && last == now)
        return;
    // The day is kept first, so a failed removal is tried again tomorrow only.
    ProfileLoadAndSaveItemDIC(QStringLiteral("ServiceTool"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                              QString::number(now), settings);
    // log is called without a test here, so the caller must pass a function that is set.
    log(TL(2699, QStringLiteral("Entferne Protokolleinträge, die älter als %1 Tage sind, aus der Protokolldatei '%2' ..."),
           days, path));
    const QString error = Cut_Logfile(path, days, today);
    if (!error.isEmpty()) {
        const QString text =
            TL(1509, QStringLiteral("Beim Löschen von alten Protokolleinträgen in der Protokolldatei '%1' ist ein Fehler aufgetreten: %2"),
               path, error);
        log(text);
        LogFehler(text, false, true);
    }
}
