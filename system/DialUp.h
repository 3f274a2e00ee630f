#pragma once
// Dial-up connections as NetworkManager connection profiles: listing them,
// bringing one up, asking whether it is up and taking it down. A connection
// is named by its profile name only, compared exactly. Failures come back as
// the symbolic name of the classic remote-access error code, which callers
// put into their own messages.
#include <QString>
#include <QStringList>

// Entries and connections the calls handle at most, as the classic buffers.
constexpr int kRasMaxRecords = 256;

int GetRASEntries(QStringList& entries, QString& errorText);
// A non-zero handle while the connection came up, else 0.
quintptr RAS_Start_Connection(const QString& entryName, QString& errorText);
bool IsRASConnected(const QString& entryName, QString& errorText, int& activeConnections);
bool RASauflegen(const QString& entryName, QString& errorText);
bool RASConnectionExists(const QString& entryName, QString& errorText);
QString GetRASErrorName(long code);
