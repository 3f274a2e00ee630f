#pragma once
// The hand-over of a downloaded update from the update tool to the main
// window, and its start. The tool sets the install mode (0 nothing, 1
// silent, 2 with the package installer's own dialog), the installer's path
// (in the private folder it was downloaded into), the SHA-256 it was checked
// against and the descriptor it was written and checked through, when the
// user agrees to install; the main window starts it as the very last step of
// its unload: mode 1 runs "pkexec apt-get install --yes <file>", mode 2 opens
// the file with the desktop's package installer ("xdg-open <file>"), both
// through the command runner. Before that the file is checked once more
// through that descriptor, never reopened by its name: it is started only
// while its contents still give the checksum and the path still names that
// very file, so a file swapped in under the name is not handed over.
#include "filesystem/NativeFile.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class CommandRunner;

struct UpdateHandOver {
    quint8 UpdateInstallMode = 0;
    QString UpdateInstallerFile;
    QString UpdateInstallerSha256; // lower-case hex
    std::shared_ptr<const FdCloser> UpdateInstaller; // the open installer, closed with its last holder
};
// The process-wide hand-over.
UpdateHandOver& PendingUpdateInstall();

// Opens a regular file read-only without following a symbolic link: the
// descriptor, or -1 with the reason.
int OpenRegularFile(const QString& path, QString* error);
// The SHA-256 (lower-case hex) of everything in the open file, read from its
// start whatever the descriptor's position; empty with the reason.
QString Sha256OfDescriptor(int fd, QString* error);
// The same for a regular file opened as above.
QString Sha256OfRegularFile(const QString& path, QString* error);

// Why the handed-over installer is no longer the file that was checked (no
// descriptor, contents that no longer give the checksum, or a path that no
// longer names the file the descriptor holds); empty while it still is.
QString CheckedInstallerChange(const UpdateHandOver& h);

// Starts the handed-over installer as above and clears the hand-over; false
// with the reason when nothing was started (mode 0 included).
bool StartUpdateInstaller(CommandRunner& runner, QString* why);
