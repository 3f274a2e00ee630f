/*
 * Builds the line for one copied file and appends it to the current profile's temporary log.
 */
#include "engine/CopyLog.h"
#include "filesystem/FileNames.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/DateTimeFormats.h"

QString CopyLogRecord(const QDateTime& moment, const QString& profileName, const QString& source,
                      const QString& target, qint64 size)
{
    const QString separator = QStringLiteral("; ");
    // Only the source's file name is logged: "/src/a.txt" copied to "/dst/b.txt" gives "/src;
    // /dst; a.txt", and "b.txt" appears nowhere.
    return FormatDate(moment, TimeFormats().DateDisplayFormat) + separator
        + FormatDate(moment, QStringLiteral("hh:nn:ss")) + separator + profileName + separator + xGetPath(source)
        + separator + xGetPath(target) + separator + xGetFileName(source) + separator + QString::number(size)
        + u';';
}

void Log_DateiKopieren(const QString& source, const QString& target, qint64 size)
{
    try {
        const ProfileRecord& p = CurrentProfile();
        const QString& log = p.TempLogs.DailyLogTemp;
        // An empty log name means that no copy log is kept, so nothing is built or written.
        if (log.isEmpty())
            return;
        LogText(log, CopyLogRecord(QDateTime::currentDateTime(), p.ProfileName, source, target, size), nullptr);
    } catch (const std::exception& e) {
        // Caught here, an error in logging cannot turn a finished copy into a failed one.
        LogFehler(QStringLiteral("Log_DateiKopieren: ") + QString::fromUtf8(e.what()));
    }
}
