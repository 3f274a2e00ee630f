#include "snapagent/Snapshot.h"

#include "core/ProgramPaths.h"
#include "filesystem/DriveInfo.h"
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCommandTimeoutMs = 120000;
constexpr qint32 kNotSupported = 50;
constexpr qint32 kNotStarted = 2;

int counter()
{
    static int n = 0;
    return ++n;
}

bool sameDevice(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(NativeNameBytes(a).constData(), &sa) == 0 && ::stat(NativeNameBytes(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev;
}

} // namespace

bool SnapshotMaker::run(const QString& program, const QStringList& args, QString* message)
{
    CommandOptions options;
    options.TimeoutMs = kCommandTimeoutMs; // every wait is bounded
    const CommandResult r = SystemCommandRunner().Run(program, args, options);
    const int code = r.Started ? (r.Finished ? r.ExitCode : -1) : kNotStarted;
    if (m_log)
        m_log(QString::number(quint32(code), 16) + QStringLiteral(" = ") + program + u' ' + args.join(u' '));
    if (!r.Succeeded()) {
        *message = r.Message();
        return false;
    }
    return true;
}

SnapshotOutcome SnapshotMaker::fail(qint32 result, const QString& step, const QString& reason)
{
    SnapshotOutcome out;
    out.Result = result;
    out.ErrorText = QStringLiteral("Error %1 = %2").arg(result).arg(step);
    if (!reason.isEmpty())
        out.ErrorText += QStringLiteral(": ") + reason;
    return out;
}

SnapshotOutcome SnapshotMaker::Create(const QString& path)
{
    Release();
    const auto mount = MountOfPath(path);
    if (!mount || !QFileInfo::exists(path))
        return fail(3, QStringLiteral("volume"), QStringLiteral("no mounted volume holds ") + path);
    if (mount->FileSystem == u"btrfs")
        return btrfs(path, mount->MountPoint);
    if (mount->Source.startsWith(QLatin1String("/dev/mapper/")) || mount->Source.count(u'/') == 3)
        return lvm(mount->MountPoint, mount->Source, mount->FileSystem);
    return fail(kNotSupported, QStringLiteral("snapshot"),
                QStringLiteral("the file system %1 of %2 has no snapshots").arg(mount->FileSystem, mount->MountPoint));
}

SnapshotOutcome SnapshotMaker::btrfs(const QString& path, const QString& mountPoint)
{
    // A nested subvolume is not part of its parent's snapshot: its files
    // would be missing there, so refuse rather than answer empty folders.
    QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
    if (!sameDevice(folder, mountPoint))
        return fail(kNotSupported, QStringLiteral("btrfs subvolume snapshot"),
                    QStringLiteral("%1 lies in a subvolume below %2").arg(path, mountPoint));
    const QString snapshot = (mountPoint.endsWith(u'/') ? mountPoint : mountPoint + u'/')
        + QStringLiteral(".dorader-snapshot-%1-%2").arg(::getpid()).arg(counter());
    QString message;
    if (!run(QStringLiteral("btrfs"), {QStringLiteral("subvolume"), QStringLiteral("snapshot"), QStringLiteral("-r"),
                                       mountPoint, snapshot},
             &message))
        return fail(1, QStringLiteral("btrfs subvolume snapshot"), message);
    m_kind = QStringLiteral("btrfs");
    m_snapshot = snapshot;
    m_volumeRoot = mountPoint;
    SnapshotOutcome out;
    out.Path = snapshot;
    return out;
}

SnapshotOutcome SnapshotMaker::lvm(const QString& mountPoint, const QString& source, const QString& fileSystem)
{
    CommandOptions options;
    options.TimeoutMs = kCommandTimeoutMs;
    const CommandResult names = SystemCommandRunner().Run(
        QStringLiteral("lvs"), {QStringLiteral("--noheadings"), QStringLiteral("-o"), QStringLiteral("vg_name,lv_name"), source},
        options);
    const QStringList vgLv = QString::fromUtf8(names.StandardOutput).simplified().split(u' ', Qt::SkipEmptyParts);
    if (!names.Succeeded() || vgLv.size() != 2)
        return fail(kNotSupported, QStringLiteral("snapshot"),
                    QStringLiteral("the file system %1 of %2 has no snapshots").arg(fileSystem, mountPoint));
    const QString name = QStringLiteral("dorader-snap-%1-%2").arg(::getpid()).arg(counter());
    QString message;
    if (!run(QStringLiteral("lvcreate"), {QStringLiteral("-s"), QStringLiteral("-l"), QStringLiteral("20%ORIGIN"),
                                          QStringLiteral("-n"), name, vgLv[0] + u'/' + vgLv[1]},
             &message))
        return fail(1, QStringLiteral("lvcreate"), message);
    m_kind = QStringLiteral("lvm");
    m_lvName = vgLv[0] + u'/' + name;
    const QString folder = Paths().TempFolder + (Paths().TempFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) + name;
    QDir().mkpath(folder);
    QString mountOptions = QStringLiteral("ro");
    if (fileSystem == u"xfs")
        mountOptions += QStringLiteral(",nouuid"); // the snapshot carries the origin's identity
    if (!run(QStringLiteral("mount"), {QStringLiteral("-o"), mountOptions, QStringLiteral("/dev/") + m_lvName, folder},
             &message)) {
        Release();
        QDir().rmdir(folder);
        return fail(1, QStringLiteral("mount"), message);
    }
    m_snapshot = folder;
    m_volumeRoot = mountPoint;
    SnapshotOutcome out;
    out.Path = folder;
    return out;
}

void SnapshotMaker::Release()
{
    QString message;
    if (m_kind == u"btrfs") {
        run(QStringLiteral("btrfs"), {QStringLiteral("subvolume"), QStringLiteral("delete"), m_snapshot}, &message);
    } else if (m_kind == u"lvm") {
        if (!m_snapshot.isEmpty()) {
            run(QStringLiteral("umount"), {m_snapshot}, &message);
            QDir().rmdir(m_snapshot);
        }
        run(QStringLiteral("lvremove"), {QStringLiteral("-f"), m_lvName}, &message);
    }
    m_kind.clear();
    m_snapshot.clear();
    m_lvName.clear();
    m_volumeRoot.clear();
}
