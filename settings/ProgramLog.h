#pragma once
// The program's plain-text logs: the shared line format, the append primitive,
// the program log routed by run mode (with its live-log row), the service log,
// the ZIP log, the system log entries and opening a log for the user.
#include <QString>

bool LogText(const QString& path, const QString& text, QString* errorText);
void LogProtokoll(const QString& message, bool isError = false, int* color = nullptr, bool* bold = nullptr,
                  bool profile = false, int profileLogKind = 0);
void LogService(const QString& message, bool send = false);
void LogZipMessages(const QString& message);
void LogWinEvent(int eventId, const QString& message, int eventType);
class QWidget;
void Show_LogFile(const QString& path, bool internal, bool openLocked, QWidget* owner, const QString& searchText);
