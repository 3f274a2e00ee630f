/*
 * Works on mounted volumes through the mount entry of a path: it collects mount points, ejects
 * removable disks and swaps the mount point in a path for the volume's label and back. Both the
 * drive list and the path are changed in place, so the caller sees the drives that were filled in
 * and the converted text. Exceptions end in the error handler and do not reach the caller.
 */
#include "copyrun/DrivesAfterRun.h"

#include "core/ErrorHandler.h"
#include "copyrun/FolderPairs.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/Folders.h"
#include "filesystem/SafeRemoval.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "system/NetworkDrives.h"
#include "profiles/Placeholders.h"

#include <optional>

namespace {

const QString kModule = QStringLiteral("modVorgang");
const QString kNoLabel = QStringLiteral("(no label)");

// The mount point of the drive that holds the path; none for relative paths.
std::optional<MountEntry> driveOf(const QString& path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return MountOfPath(path);
}

// The path below the mount point, as the expanded label form joins it: the
// mount point followed by this text gives the path again.
std::optional<QString> belowMount(const QString& path, const QString& mountPoint)
{
    // Under the root mount /home/a gives home/a, because the mount point itself already supplies
    // the slash.
    if (mountPoint == u"/")
        return path.mid(1);
    // The slash in the test keeps /mnt/usb from claiming /mnt/usb2. For the mount /mnt/usb,
    // /mnt/usb/a gives /a and the mount point itself gives an empty text.
    if (path == mountPoint || path.startsWith(mountPoint + u'/'))
        return path.mid(mountPoint.size());
    return std::nullopt; // reached through a link: the text does not begin with the mount
}

} // namespace

void AddLaufwerksbuchstabe(QStringList& drives, const QString& path)
{
    const auto drive = driveOf(path);
    if (drive && !drives.contains(drive->MountPoint))
        drives.append(drive->MountPoint);
}

void HardwareSicherEntfernen(QStringList& drives)
{
    // The step reached, for the error report: 10 while drives are collected, 20 while disks are
    // picked, 30 while they are removed.
    int line = 10;
    try {
        if (drives.isEmpty()) {
            for (const FolderPair& pair : CurrentFolderPairs().Pairs) {
                // Two folders on one volume add its mount point twice; the disk check below drops
                // the repeat.
                for (const QString& folder : {pair.SourceFolder, pair.TargetFolder})
                    if (const auto drive = driveOf(folder))
                        drives.append(drive->MountPoint);
            }
        }
        line = 20;
        // Each removable disk once, in the order its first drive was met.
        QStringList removable;
        QStringList disks;
        for (const QString& drive : drives) {
            if (!xExistFolder_W(drive) || xGetDriveType(drive) != DriveType::Removable)
                continue;
            const auto mount = MountOfPath(drive);
            const QString mountDisk = mount ? MountDisk(*mount) : QString();
            // A volume whose disk cannot be named counts as a disk of its own. With /media/a and
            // /media/b on one disk, /media/a is kept and /media/b skipped, so the disk is ejected
            // once.
            const QString disk = mountDisk.isEmpty() ? drive : mountDisk;
            if (disks.contains(disk))
                continue;
            disks.append(disk);
            removable.append(drive);
        }
        line = 30;
        for (const QString& drive : removable) {
            QString error;
            if (xEjectDrive(drive, error)) {
                LogProtokoll(TL(2888, QStringLiteral("Laufwerk '%1' wurde sicher entfernt."), drive));
            } else {
                const QString message =
                    TL(2887, QStringLiteral("Das Laufwerk '%1' konnte nicht entfernt werden: %2"), drive, error);
                LogFehler(message);
                LogProtokoll(message, true);
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("HardwareSicherEntfernen"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("HardwareSicherEntfernen")), {drives.join(u' ')});
    }
}

QString ConvertPathToLWBandBack(QString& path)
{
    try {
        // The first character decides the direction: without a leading % the text is taken as a
        // plain path and gets its label form.
        if (!path.startsWith(u'%')) {
            const auto drive = driveOf(path);
            if (!drive || MountDriveType(*drive) == DriveType::Network)
                return path;
            const auto rest = belowMount(path, drive->MountPoint);
            if (!rest)
                return path;
            QString error;
            quint32 flags = 0;
            QString label = xGetDriveLabelW(drive->MountPoint, error, flags);
            if (label.isEmpty())
                label = kNoLabel;
            // With the label DATA on /media/usb, /media/usb/docs becomes %X:DATA%/docs. No slash
            // is added, as the rest brings its own, or belongs to the root mount, which supplies
            // it on the way back.
            path = QStringLiteral("%X:") + label + u'%' + *rest;
            return path;
        }
        const qsizetype close = path.indexOf(u'%', 1);
        // A label form needs the colon as its third character and a second % that closes the
        // label.
        if (path.size() < 3 || path[2] != u':' || close < 0)
            return path;
        // The volume of that label as it is mounted now.
        const QString placeholder = path.left(close + 1);
        // Only the placeholder is handed over, so a % further along in the path is not resolved by
        // accident. Getting the same text back means that no volume was found.
        const QString mountPoint = ReplaceSystemvariablen(placeholder, false);
        if (mountPoint != placeholder)
            path = mountPoint + path.mid(close + 1);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ConvertPathToLWBandBack"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("ConvertPathToLWBandBack")), {path});
    }
    return path;
}

QString LaufwerkGetFreeLetter(bool fromC)
{
    try {
        // Upper case, because the loop below looks for the capital letters A to Z in this text.
        const QString inUse = GetAllDriveString(true).toUpper();
        for (char c = fromC ? 'C' : 'A'; c <= 'Z'; ++c) {
            const QString letter = QString(QChar::fromLatin1(c)) + u':';
            long error = 0;
            // A letter is free when it is missing from the drive text and no connection is mapped
            // to it; the error code is not looked at.
            if (!inUse.contains(QChar::fromLatin1(c)) && GetUNCFromMappedDrive(letter, error).isEmpty())
                return letter;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LaufwerkGetFreeLetter"), QStringLiteral("modGlobalFunctions"), 0,
                         AppErrorFromException(e, QStringLiteral("LaufwerkGetFreeLetter")), {fromC});
    }
    return {};
}
