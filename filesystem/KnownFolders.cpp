/*
 * Maps between paths, volume names and mount points, looks up known folders, and shows a file in
 * the file manager. The two volume lookups are inverses: one goes from a path through its mount
 * and block device to a UUID name, the other takes that name back to a device and searches the
 * mount table for it. Failed lookups are answered with an empty text. The only state kept between
 * calls is constant: the volume prefix and the folder table.
 */
#include "filesystem/KnownFolders.h"
#include "platform/NativeName.h"

#include "core/ErrorHandler.h"
#include "filesystem/DriveInfo.h"
#include "platform/CommandRunner.h"
#include "platform/DesktopBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <QVector>

#include <sys/stat.h>

namespace {

const QString kVolumePrefix = QStringLiteral("/dev/disk/by-uuid/");

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool existsAsEntry(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(NativeNameBytes(path).constData(), &st) == 0;
}

// Groups the items by the folder before their last separator, folders in the
// order in which they first appear.
QVector<QPair<QString, QStringList>> byFolder(const QStringList& items)
{
    QVector<QPair<QString, QStringList>> groups;
    for (const QString& item : items) {
        const qsizetype slash = item.lastIndexOf(QLatin1Char('/'));
        // For "/a/b.txt" the folder is "/a"; for "/b.txt" the separator is at 0 and left(0) would
        // be empty, so the root is named outright.
        const QString folder = slash <= 0 ? QStringLiteral("/") : item.left(slash);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == folder; });
        if (it == groups.end())
            groups.append({folder, {item}});
        else
            it->second.append(item);
    }
    return groups;
}

void openFolder(const QString& folder)
{
    SystemCommandRunner().StartDetached(QStringLiteral("xdg-open"), {folder});
}

} // namespace

QString xGetLongPathName_W(const QString& path)
{
    return existsAsEntry(path) ? path : QString();
}

QString Get_VolumeID_From_DriveLetter(const QString& drive)
{
    try {
        const auto mount = MountOfPath(drive);
        if (!mount)
            return {};
        const QString uuid = BlockDeviceUuid(MountBlockDevice(*mount));
        return uuid.isEmpty() ? QString() : kVolumePrefix + uuid;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Get_VolumeID_From_DriveLetter"), QStringLiteral("z_Filesystem"), 0,
                         AppErrorFromException(e, QStringLiteral("Get_VolumeID_From_DriveLetter")), {drive});
        return {};
    }
}

QString xGetVolumePathNames(const QString& volume)
{
    if (!volume.startsWith(kVolumePrefix))
        return {};
    QString uuid = volume.mid(kVolumePrefix.size());
    if (uuid.endsWith(QLatin1Char('/')))
        uuid.chop(1);
    const QString device = BlockDeviceOfUuid(uuid);
    // Without this stop an empty device would match any mount that has no block device either.
    if (device.isEmpty())
        return {};
    // The first match in table order wins when a device is mounted several times.
    for (const MountEntry& m : ReadMounts())
        if (MountBlockDevice(m) == device)
            return m.MountPoint;
    return {};
}

bool xIsDriveOrUncPath(const QString& text, bool driveAllowed, bool networkAllowed)
{
    if (text.isEmpty())
        return false;
    const bool network = text.size() >= 2 && isSeparator(text.at(0)) && isSeparator(text.at(1));
    if (driveAllowed && text.at(0) == QLatin1Char('/') && !network)
        return true;
    // The shortest text that passes is "//a/b": five characters, with the separator at index 3.
    // The search starts there so that the server name has at least one character, and "//srv/"
    // fails because its only further separator is the last character.
    if (networkAllowed && network && text.size() > 4) {
        // A separator after the server name that is not the last character.
        for (qsizetype i = 3; i < text.size() - 1; ++i)
            if (isSeparator(text.at(i)))
                return true;
    }
    return false;
}

QString xGetKnownFolderPath(const QString& id)
{
    // QUuid also parses identifiers without braces, so the opening brace is checked separately.
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull() || !id.startsWith(QLatin1Char('{')))
        return {};
    // QUuid writes lower-case digits, while the table's identifiers are upper case and compared
    // exactly.
    const QString key = uuid.toString(QUuid::WithBraces).toUpper();
    struct Folder {
        const QString& id;
        QStandardPaths::StandardLocation location;
        const char* below;
    };
    using namespace KnownFolderId;
    using SP = QStandardPaths;
    // Built on the first call; the rows refer to the identifier constants instead of copying them.
    // An identifier without a row, such as Libraries, gives an empty text.
    static const Folder folders[] = {
        {Desktop, SP::DesktopLocation, ""},
        {Documents, SP::DocumentsLocation, ""},
        {Downloads, SP::DownloadLocation, ""},
        {Music, SP::MusicLocation, ""},
        {Pictures, SP::PicturesLocation, ""},
        {Videos, SP::MoviesLocation, ""},
        {Templates, SP::TemplatesLocation, ""},
        {Public, SP::PublicShareLocation, ""},
        {Profile, SP::HomeLocation, ""},
        {RoamingAppData, SP::GenericConfigLocation, ""},
        {LocalAppData, SP::GenericDataLocation, ""},
        {ProgramData, SP::GenericDataLocation, ""},
        {Startup, SP::GenericConfigLocation, "/autostart"},
        {Programs, SP::ApplicationsLocation, ""},
    };
    for (const Folder& f : folders)
        if (key == f.id)
            return QStandardPaths::writableLocation(f.location) + QLatin1String(f.below);
    return {};
}

void xOpenFolderAndSelectItems(const QString& path)
{
    if (path.isEmpty())
        return;
    for (const auto& [folder, items] : byFolder({path})) {
        QStringList present;
        for (const QString& item : items)
            if (existsAsEntry(item))
                present << item;
        // The desktop bus is asked only when an entry exists; a missing entry or a refused request
        // falls through to opening the folder.
        if (!present.isEmpty() && SessionDesktopBus().ShowItems(present))
            continue;
        if (QFileInfo(folder).isDir())
            openFolder(folder);
    }
}
