/*
 * Joins five labelled lines, from the time stamp to the error text, with CR LF and no trailing
 * break.
 */
#include "settings/ErrorReport.h"
#include "system/DateTimeFormats.h"

QString GetErrorReport(const QString& procedure, const QString& module, int line, const AppError& error)
{
    QStringList lines;
    lines << QStringLiteral("Now: ") + NowTimeStamp();
    lines << QStringLiteral("Modul: ") + module;
    lines << QStringLiteral("Func: ") + procedure;
    lines << QStringLiteral("Line: ") + QString::number(line);
    // The description goes in last, so a percent sign in it is never taken for a place marker.
    lines << QStringLiteral("Err: %1 - %2").arg(error.Number).arg(error.Description);
    return lines.join(QLatin1String("\r\n"));
}
