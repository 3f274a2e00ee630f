/*
 * Turns each entry into one syslog call or one element of a list, behind an interface whose
 * current implementation SystemEventLog picks anew on every call. Both implementations refuse an
 * entry with an empty source.
 */
#include "platform/EventLog.h"
#include <syslog.h>

namespace {
// Not owned: a log set here has to outlive its use, or be replaced with nullptr first.
EventLog* g_log = nullptr;
}

int SyslogEventLog::Priority(int eventType)
{
    switch (eventType) {
    case 1:  // error
    case 16: // audit failure
        return LOG_ERR;
    case 2:
        return LOG_WARNING;
    default:
        return LOG_INFO;
    }
}

bool SyslogEventLog::Write(const QString& source, int eventType, int eventId, const QString& message)
{
    if (source.isEmpty())
        return false;
    // openlog keeps the ident pointer, so it must outlive the entry.
    const QByteArray ident = source.toUtf8();
    const QByteArray text = message.toUtf8();
    openlog(ident.constData(), LOG_PID, LOG_USER);
    // The text is passed as an argument, so a % in it is not taken as a format.
    syslog(Priority(eventType), "[%d] %s", eventId, text.constData());
    closelog();
    return true;
}

bool RecordingEventLog::Write(const QString& source, int eventType, int eventId, const QString& message)
{
    if (RefuseRegistration || source.isEmpty())
        return false;
    Entries.push_back({source, eventType, eventId, message});
    return true;
}

EventLog& SystemEventLog()
{
    static SyslogEventLog syslogLog;
    return g_log ? *g_log : syslogLog;
}

void SetSystemEventLog(EventLog* log) { g_log = log; }
