#include "settings/ProgramLog.h"
#include "settings/Log.h"
#include "app/ProgramPaths.h"
#include "system/DateTimeFormats.h"

// Placeholder bodies; the program logs are built in this file.
bool LogText(const QString& path, const QString& text, QString* errorText)
{
    return LogAppendToFile(path, text + QLatin1String("\r\n"), errorText);
}
void LogProtokoll(const QString& message, bool, int*, bool*, bool, int)
{
    LogText(Paths().ProgramLogFile, NowTimeStamp() + QLatin1String(" - ") + message, nullptr);
}
void LogService(const QString& message, bool)
{
    LogText(Paths().ServiceLogFile, NowTimeStamp() + QLatin1String(" - ") + message, nullptr);
}
void LogZipMessages(const QString&) {}
void LogWinEvent(int, const QString&, int) {}
void Show_LogFile(const QString&, bool, bool, QWidget*, const QString&) {}
