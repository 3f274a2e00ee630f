#pragma once
// Which processes hold a file open: every process whose open descriptors
// (in /proc) lead to the file counts; the details are those of the first.
// Processes of other users whose descriptors cannot be read are not seen.
#include <QString>
#include <QStringList>

// processInfo[0..3]: id, application name (the service's name for a service),
// program file, application type (3 = a service, 0 otherwise). errorInfo[0..2]
// on failure: error name, failed step, code | 0x80070000 as signed decimal.
quint32 GetLockedProcessInfo(const QString& path, QStringList& processInfo, QStringList& errorInfo,
                             bool& errorFlag);
QString GetLockedProcessInfoErrorString(qint64 code);
QString GetProcessFilePath(quint32 processId);
