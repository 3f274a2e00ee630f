#pragma once
// Which processes hold a file: the holders of an exclusive advisory lock
// (flock) on it, as /proc/locks names them by device and inode, come first,
// then every other process whose open descriptors (in /proc) lead to the
// file; the details are those of the first. Processes of other users whose
// descriptors cannot be read are seen only when they hold such a lock. A
// process that runs as a systemd service unit (system or user) counts as a
// service.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// processInfo[0..3]: id, application name (the service's name for a service),
// program file, application type (3 = a service, 0 otherwise). errorInfo[0..2]
// on failure: error name, failed step, code | 0x80070000 as signed decimal.
// With includeOwnProcess false this process is never counted or named.
quint32 GetLockedProcessInfo(const QString& path, QStringList& processInfo, QStringList& errorInfo,
                             bool& errorFlag, bool includeOwnProcess = true);
// The process ids of the exclusive flock locks on the file with that device
// and inode in the text of /proc/locks, in its order; waiting requests
// ("->"), shared and POSIX locks are no holders. With anyDevice the device
// is not compared.
QVector<quint32> ExclusiveFlockHolders(const QByteArray& procLocks, quint32 deviceMajor, quint32 deviceMinor,
                                       quint64 inode, bool anyDevice = false);
// The service unit (without ".service") that the process of this
// /proc/<pid>/cgroup text runs in, else empty.
QString SystemdServiceOfCgroup(const QString& cgroup);
QString GetLockedProcessInfoErrorString(qint64 code);
QString GetProcessFilePath(quint32 processId);
