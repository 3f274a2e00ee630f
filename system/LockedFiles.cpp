#include "system/LockedFiles.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readLink(const QByteArray& link)
{
    char buf[4096];
    const ssize_t n = ::readlink(link.constData(), buf, sizeof(buf) - 1);
    return n > 0 ? NativeNameText(QByteArray(buf, int(n))) : QString();
}

QString readSmall(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(8192));
}

// The unit name of a process that systemd runs as a service, else empty.
QString serviceName(quint32 pid)
{
    const QString cgroup = readSmall(QStringLiteral("/proc/%1/cgroup").arg(pid));
    for (const QString& line : cgroup.split(u'\n')) {
        const QString last = line.section(u'/', -1);
        if (last.endsWith(QLatin1String(".service")) && line.contains(QLatin1String("/system.slice/")))
            return last.chopped(8);
    }
    return {};
}

bool holds(const char* fdDir, dev_t dev, ino_t ino)
{
    DIR* d = ::opendir(fdDir);
    if (!d)
        return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray link = QByteArray(fdDir) + '/' + e->d_name;
        struct stat st {};
        if (::stat(link.constData(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

void fail(QStringList& errorInfo, bool& errorFlag, const char* step, int win32)
{
    errorFlag = true;
    while (errorInfo.size() < 3)
        errorInfo << QString();
    errorInfo[0] = GetLockedProcessInfoErrorString(win32);
    errorInfo[1] = QString::fromLatin1(step);
    errorInfo[2] = QString::number(qint32(quint32(win32) | 0x80070000u));
}

} // namespace

QString GetLockedProcessInfoErrorString(qint64 code)
{
    switch (code) {
    case 5: case 0x80070005: return QStringLiteral("ERROR_ACCESS_DENIED");
    case 6: case 0x80070006: return QStringLiteral("ERROR_INVALID_HANDLE");
    case 14: case 0x8007000E: return QStringLiteral("ERROR_OUTOFMEMORY");
    case 29: return QStringLiteral("ERROR_WRITE_FAULT");
    case 121: return QStringLiteral("ERROR_SEM_TIMEOUT");
    case 160: return QStringLiteral("ERROR_BAD_ARGUMENTS");
    case 353: return QStringLiteral("ERROR_MAX_SESSIONS_REACHED");
    case 0x80070057: return QStringLiteral("E_INVALIDARG");
    default: return QStringLiteral("UNKNOW_ERROR");
    }
}

QString GetProcessFilePath(quint32 processId)
{
    return readLink(QStringLiteral("/proc/%1/exe").arg(processId).toLatin1());
}

quint32 GetLockedProcessInfo(const QString& path, QStringList& processInfo, QStringList& errorInfo,
                             bool& errorFlag)
{
    struct stat target {};
    if (::stat(NativeNameBytes(path).constData(), &target) != 0)
        return 0; // a file that does not exist is held by nobody
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        fail(errorInfo, errorFlag, "RmGetList", errno == EACCES ? 5 : 6);
        return 0;
    }
    quint32 count = 0;
    quint32 first = 0;
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(e->d_name, &end, 10);
        if (!end || *end || pid == 0)
            continue;
        const QByteArray fdDir = "/proc/" + QByteArray(e->d_name) + "/fd";
        if (holds(fdDir.constData(), target.st_dev, target.st_ino)) {
            if (count++ == 0)
                first = quint32(pid);
        }
    }
    ::closedir(proc);
    if (count > 0) {
        while (processInfo.size() < 4)
            processInfo << QString();
        const QString service = serviceName(first);
        QString name = readSmall(QStringLiteral("/proc/%1/comm").arg(first)).trimmed();
        if (!service.isEmpty())
            name = service;
        processInfo[0] = QString::number(first);
        processInfo[1] = name;
        processInfo[2] = GetProcessFilePath(first);
        processInfo[3] = QString::number(service.isEmpty() ? 0 : 3);
    }
    return count;
}
