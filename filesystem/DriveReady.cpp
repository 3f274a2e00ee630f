#include "filesystem/DriveReady.h"
#include "core/LongPath.h"
#include "filesystem/DriveInfo.h"
#include "platform/DeepPath.h"
#include "filesystem/TreeWalk.h"

#include <QDir>
#include <QSet>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#ifndef FS_IOC_GETFSUUID
struct fsuuid2 {
    __u8 len;
    __u8 uuid[16];
};
#define FS_IOC_GETFSUUID _IOR(0x15, 0, struct fsuuid2)
#endif

namespace {

QString tablesRoot()
{
    QString root = qEnvironmentVariable("DORADER_MOUNT_TABLES");
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// fstab writes blanks and other odd characters of a path as "\ooo".
QString decodeOctal(const QString& field)
{
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            const int value = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += in[i];
    }
    return QString::fromUtf8(out);
}

void readFstab(const QString& file, QStringList& out)
{
    if (!QFileInfo(file).isFile())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 2 || !fields[1].startsWith(u'/'))
            continue; // "none", "swap"
        out << withoutTrailingSlash(decodeOctal(fields[1]));
    }
}

// The whole of a regular file in the folder; false for anything else, and
// no open waits on a FIFO or device put there meanwhile.
bool readRegularFile(int dirFd, const QByteArray& name, QByteArray& text)
{
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, n);
    }
    ::close(fd);
    return ok;
}

// The "Where=" of each mount unit, a unit name taken from the first folder
// of systemd's order that holds it; a unit masked there (an empty file or a
// link to /dev/null) names nothing. The folders of the system's own units
// (below /etc and /run) come first; what the vendor folders add goes to
// vendorOut only.
void readMountUnits(const QString& root, QStringList& ownOut, QStringList& vendorOut)
{
    const QString folders[] = {
        QStringLiteral("/etc/systemd/system"),          QStringLiteral("/run/systemd/system"),
        QStringLiteral("/run/systemd/generator.early"), QStringLiteral("/run/systemd/generator"),
        QStringLiteral("/run/systemd/generator.late"),  QStringLiteral("/usr/lib/systemd/system"),
        QStringLiteral("/lib/systemd/system")};
    constexpr int kOwnFolders = 5;
    QSet<QString> seen;
    for (int i = 0; i < int(std::size(folders)); ++i) {
        QStringList& out = i < kOwnFolders ? ownOut : vendorOut;
        const int dirFd = ::open(QFile::encodeName(root + folders[i]).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            continue;
        std::vector<FolderEntry> entries;
        ListOpenedFolder(dirFd, entries);
        // The units by name, ignoring case; a folder, or a link to one, is
        // none. Only the few names of mount units are looked at further.
        struct Unit {
            QString Name;
            QByteArray Native;
            bool Regular;
        };
        std::vector<Unit> units;
        for (const FolderEntry& e : entries) {
            const QString name = QFile::decodeName(e.Name);
            if (name.startsWith(u'.') || !name.endsWith(QLatin1String(".mount"), Qt::CaseInsensitive))
                continue;
            struct stat st {};
            const bool there = ::fstatat(dirFd, e.Name.constData(), &st, 0) == 0;
            if (there && S_ISDIR(st.st_mode))
                continue;
            units.push_back({name, e.Name, there && S_ISREG(st.st_mode)});
        }
        std::sort(units.begin(), units.end(),
                  [](const Unit& a, const Unit& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
        for (const Unit& unit : units) {
            if (seen.contains(unit.Name))
                continue;
            seen.insert(unit.Name);
            // A link to /dev/null masks the unit; nothing but a regular file is read.
            if (!unit.Regular)
                continue;
            QByteArray text;
            if (!readRegularFile(dirFd, unit.Native, text))
                continue;
            for (const QByteArray& raw : text.split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (!line.startsWith(QLatin1String("Where=")))
                    continue;
                const QString where = line.mid(6).trimmed();
                if (where.startsWith(u'/'))
                    out << withoutTrailingSlash(where);
            }
        }
        ::close(dirFd);
    }
}

} // namespace

// The mount points of the tables: those of fstab and the system's own
// units, and those with the vendor units as well.
struct MountTables {
    QStringList Own;
    QStringList All;
};

namespace {

MountTables readMountTables()
{
    const QString root = tablesRoot();
    MountTables t;
    QStringList vendor;
    readFstab(root + QStringLiteral("/etc/fstab"), t.Own);
    readMountUnits(root, t.Own, vendor);
    t.All = t.Own + vendor;
    for (QStringList* list : {&t.Own, &t.All}) {
        list->removeDuplicates();
        list->removeAll(QStringLiteral("/"));
    }
    return t;
}

// The tables as a MountTablesReadOnce on this thread keeps them, else null.
thread_local std::optional<MountTables>* t_heldTables = nullptr;

const MountTables& mountTables(std::optional<MountTables>& fresh)
{
    std::optional<MountTables>& tables = t_heldTables ? *t_heldTables : fresh;
    if (!tables)
        tables = readMountTables();
    return *tables;
}

bool mounted(const QVector<MountEntry>& mounts, const QString& point)
{
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const MountEntry& m) { return withoutTrailingSlash(m.MountPoint) == point; });
}

bool below(const QString& path, const QString& folder)
{
    return path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == u'/';
}

} // namespace

QStringList ConfiguredMountPoints(bool vendorUnits)
{
    std::optional<MountTables> fresh;
    const MountTables& tables = mountTables(fresh);
    return vendorUnits ? tables.All : tables.Own;
}

QString UnmountedConfiguredMount(const QString& folder)
{
    const QString path = withoutTrailingSlash(folder);
    const QVector<MountEntry> mounts = ReadMounts();
    std::optional<MountTables> fresh;
    const MountTables& tables = mountTables(fresh);
    if (tables.All.contains(path) && !mounted(mounts, path))
        return path;
    // Further up only the system's tables of its own disks count, not the
    // units a package brings for the system's own file systems.
    for (const QString& point : tables.Own) {
        if (!below(path, point) || mounted(mounts, point))
            continue;
        // A disk mounted between the two holds the folder all the same.
        const bool coveredBelow = std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& m) {
            const QString p = withoutTrailingSlash(m.MountPoint);
            return below(p, point) && (p == path || below(path, p));
        });
        if (!coveredBelow)
            return point;
    }
    return {};
}

MountTablesReadOnce::MountTablesReadOnce()
    : m_tables(std::make_unique<std::optional<MountTables>>()), m_outer(t_heldTables)
{
    // An inner one keeps what the outer one read.
    if (!t_heldTables)
        t_heldTables = m_tables.get();
}

MountTablesReadOnce::~MountTablesReadOnce()
{
    if (t_heldTables == m_tables.get())
        t_heldTables = m_outer;
}

QString MountPointOf(const QString& folder)
{
    const std::optional<MountEntry> mount = MountOfPath(folder);
    return mount ? withoutTrailingSlash(mount->MountPoint) : QString();
}

bool SomethingMountedOn(const QString& folder) { return mounted(ReadMounts(), withoutTrailingSlash(folder)); }

QString FileSystemIdentity(const QString& folder)
{
    const int fd = OpenFolder(MakeLongPath(folder));
    if (fd < 0)
        return {};
    QString identity;
    fsuuid2 uuid {};
    uuid.len = sizeof uuid.uuid;
    // Some file systems answer with a UUID of zeros, which tells none apart.
    if (::ioctl(fd, FS_IOC_GETFSUUID, &uuid) == 0 && uuid.len > 0 && uuid.len <= sizeof uuid.uuid
        && std::any_of(uuid.uuid, uuid.uuid + uuid.len, [](__u8 b) { return b != 0; }))
        identity = QStringLiteral("uuid:") + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(uuid.uuid), uuid.len).toHex());
    if (identity.isEmpty())
        if (const std::optional<MountEntry> mount = MountOfPath(folder))
            if (const QString byUuid = BlockDeviceUuid(MountBlockDevice(*mount)); !byUuid.isEmpty())
                identity = QStringLiteral("uuid:") + byUuid;
    struct statfs fs {};
    if (identity.isEmpty() && ::fstatfs(fd, &fs) == 0) {
        int words[2];
        static_assert(sizeof words == sizeof fs.f_fsid);
        std::memcpy(words, &fs.f_fsid, sizeof words);
        if (words[0] != 0 || words[1] != 0)
            identity = QStringLiteral("fsid:%1:%2:%3")
                           .arg(quint64(fs.f_type), 0, 16)
                           .arg(quint32(words[0]), 8, 16, QLatin1Char('0'))
                           .arg(quint32(words[1]), 8, 16, QLatin1Char('0'));
    }
    ::close(fd);
    return identity;
}
