#pragma once
// Entries in the system's event log. Each entry names its source (the
// program's title), a type (1 error, 2 warning, 4 information, as the
// program's callers number them), an event id and one message. The real log is
// syslog(3) with the source as ident; tests put a recording log in its place.
#include <QString>
#include <QVector>

class EventLog {
public:
    virtual ~EventLog() = default;
    // Writes one entry; false when the source cannot be registered, in which
    // case nothing is written.
    virtual bool Write(const QString& source, int eventType, int eventId, const QString& message) = 0;
};

// syslog(3): opened under the source as ident for the one entry, then closed.
class SyslogEventLog : public EventLog {
public:
    bool Write(const QString& source, int eventType, int eventId, const QString& message) override;

    // The syslog priority of an event type: error and audit failure LOG_ERR,
    // warning LOG_WARNING, everything else LOG_INFO.
    static int Priority(int eventType);
};

// Remembers every entry instead of writing it.
class RecordingEventLog : public EventLog {
public:
    struct Entry {
        QString Source;
        int EventType = 0;
        int EventId = 0;
        QString Message;
    };
    QVector<Entry> Entries;
    bool RefuseRegistration = false;

    bool Write(const QString& source, int eventType, int eventId, const QString& message) override;
};

// The event log in use: syslog unless another one was set.
EventLog& SystemEventLog();
// nullptr puts syslog back.
// A seam for test doubles only; the program keeps the system's own.
void SetSystemEventLog(EventLog* log);
