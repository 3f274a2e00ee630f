/*
 * Finds the processes that hold a file by combining two Linux sources: the descriptor directories
 * under /proc and the lock table /proc/locks. GetLockedProcessInfo takes the file's device and
 * inode from stat, collects the processes with a matching descriptor, puts the lock holders in
 * front and describes the first one from its cgroup, comm and exe entries. Nothing is cached, so a
 * call gives a snapshot, and a process may end while it is being described. The two parsers of
 * /proc text work on their arguments alone and open no file.
 */
#include "system/LockedFiles.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QString readLink(const QByteArray& link)
{
    char buf[4096];
    // readlink writes no terminating null, so the length n goes along with the buffer. A target
    // longer than 4095 bytes is cut.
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

QByteArray readAll(const char* path)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // No limit here, unlike readSmall: a shortened lock table would lose the holders listed at its
    // end.
    return f.readAll();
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
        // stat follows the descriptor's link to the open file itself, so a match does not depend
        // on the path: a file opened through another hard link or renamed since is still found.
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
    // For win32 = 5 the three entries become "ERROR_ACCESS_DENIED", the step and "-2147024891",
    // which is 0x80070005 read as a signed 32-bit number.
    errorInfo[0] = GetLockedProcessInfoErrorString(win32);
    errorInfo[1] = QString::fromLatin1(step);
    errorInfo[2] = QString::number(qint32(quint32(win32) | 0x80070000u));
}

} // namespace

QString GetLockedProcessInfoErrorString(qint64 code)
{
    // The 64-bit parameter lets the 0x8007.... labels match as positive numbers, so 0x80070005 has
    // to arrive as 2147942405.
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

QVector<quint32> ExclusiveFlockHolders(const QByteArray& procLocks, quint32 deviceMajor, quint32 deviceMinor,
                                       quint64 inode, bool anyDevice)
{
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5695117 0 EOF"; a waiting
    // request reads "1: -> FLOCK ...". The device is major and minor in
    // hexadecimal, the inode decimal.
    QVector<quint32> pids;
    for (const QByteArray& line : procLocks.split('\n')) {
        // simplified() folds the double blanks, which gives the fields fixed places: in the sample
        // line f[1] is "FLOCK", f[3] "WRITE", f[4] the process id and f[5] "fe:00:5695117", thus
        // major 254, minor 0.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] == "->" || f[1] != "FLOCK" || f[3] != "WRITE")
            continue;
        bool pidOk = false;
        const qint64 pid = f[4].toLongLong(&pidOk);
        const QList<QByteArray> id = f[5].split(':');
        if (!pidOk || pid <= 0 || id.size() != 3)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        const quint32 major = id[0].toUInt(&ok1, 16);
        const quint32 minor = id[1].toUInt(&ok2, 16);
        const quint64 ino = id[2].toULongLong(&ok3, 10);
        if (!ok1 || !ok2 || !ok3 || ino != inode || (!anyDevice && (major != deviceMajor || minor != deviceMinor)))
            continue;
        // A process can hold locks on the file through several open descriptions; it is listed
        // once, at its first place.
        if (!pids.contains(quint32(pid)))
            pids << quint32(pid);
    }
    return pids;
}

QString SystemdServiceOfCgroup(const QString& cgroup)
{
    // Only the systemd hierarchy tells the unit: the unified one ("0::") or
    // the named one of the old layout. A process belongs to the unit its
    // own group is; the groups above it (a user's manager) do not count.
    for (const QString& line : cgroup.split(u'\n')) {
        QString path;
        if (line.startsWith(QLatin1String("0::")))
            path = line.mid(3);
        else if (line.section(u':', 1, 1) == QLatin1String("name=systemd"))
            path = line.section(u':', 2);
        else
            continue;
        const QString last = path.trimmed().section(u'/', -1);
        // ".service" is 8 characters long, so the size test refuses a unit without a name.
        if (last.size() > 8 && last.endsWith(QLatin1String(".service")))
            return last.chopped(8);
    }
    return {};
}

// errorFlag is only ever raised here, so the caller clears it first. With a result of 0,
// processInfo stays as it was passed in.
quint32 GetLockedProcessInfo(const QString& path, QStringList& processInfo, QStringList& errorInfo,
                             bool& errorFlag, bool includeOwnProcess)
{
    struct stat target {};
    if (::stat(NativeNameBytes(path).constData(), &target) != 0)
        return 0; // a file that does not exist is held by nobody
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        fail(errorInfo, errorFlag, "RmGetList", errno == EACCES ? 5 : 6);
        return 0;
    }
    const quint32 own = quint32(::getpid());
    QVector<quint32> openers;
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(e->d_name, &end, 10);
        // Entries such as "self" or "locks" leave *end on a letter and are skipped; a process
        // directory is a number to its last character.
        if (!end || *end || pid == 0 || (!includeOwnProcess && pid == own))
            continue;
        const QByteArray fdDir = "/proc/" + QByteArray(e->d_name) + "/fd";
        if (holds(fdDir.constData(), target.st_dev, target.st_ino))
            openers << quint32(pid);
    }
    ::closedir(proc);

    // The lock holders first. Where the file system's own device number
    // differs from the one stat shows (an overlay, a btrfs subvolume), a
    // holder of a lock on that inode counts when it also has the file open.
    const QByteArray locks = readAll("/proc/locks");
    QVector<quint32> holders;
    // A flock lock belongs to the open file description and can outlive the process that took it
    // when a child inherited the descriptor, so the table may name a process that has ended.
    auto alive = [](quint32 pid) { return ::access(QByteArray("/proc/" + QByteArray::number(pid)).constData(), F_OK) == 0; };
    for (quint32 pid : ExclusiveFlockHolders(locks, major(target.st_dev), minor(target.st_dev), target.st_ino))
        if ((includeOwnProcess || pid != own) && alive(pid))
            holders << pid;
    // Inode numbers repeat across file systems, so a match without the device needs the open
    // descriptor as proof. The own process needs no test here, since openers already leaves it out
    // when it is not wanted.
    if (holders.isEmpty())
        for (quint32 pid : ExclusiveFlockHolders(locks, 0, 0, target.st_ino, true))
            if (openers.contains(pid))
                holders << pid;
    // The remaining openers go behind the lock holders, which keeps holders.first() a lock holder
    // whenever one was found.
    for (quint32 pid : openers)
        if (!holders.contains(pid))
            holders << pid;

    const quint32 count = quint32(holders.size());
    if (count > 0) {
        const quint32 first = holders.first();
        while (processInfo.size() < 4)
            processInfo << QString();
        const QString service = SystemdServiceOfCgroup(readSmall(QStringLiteral("/proc/%1/cgroup").arg(first)));
        QString name = readSmall(QStringLiteral("/proc/%1/comm").arg(first)).trimmed();
        // The unit name replaces the comm text, so a service appears under its service name and
        // not under that of its program.
        if (!service.isEmpty())
            name = service;
        processInfo[0] = QString::number(first);
        processInfo[1] = name;
        processInfo[2] = GetProcessFilePath(first);
        processInfo[3] = QString::number(service.isEmpty() ? 0 : 3);
    }
    return count;
}
