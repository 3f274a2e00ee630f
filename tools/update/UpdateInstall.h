#pragma once
// The hand-over of a downloaded update from the update tool to the main
// window, and its start. The tool sets the install mode (0 nothing, 1
// silent, 2 with the package installer's own dialog), the installer's path
// and the SHA-256 it was checked against when the user agrees to install;
// the main window starts it as the very last step of its unload, after
// checking the file once more: mode 1 runs "pkexec apt-get install --yes
// <file>", mode 2 opens the file with the desktop's package installer
// ("xdg-open <file>"), both through the command runner. A file that is
// gone, is no regular file or no longer matches is not started.
#include <QString>
#include <QtGlobal>

class CommandRunner;

struct UpdateHandOver {
    quint8 UpdateInstallMode = 0;
    QString UpdateInstallerFile;
    QString UpdateInstallerSha256; // lower-case hex
};
// The process-wide hand-over.
UpdateHandOver& PendingUpdateInstall();

// The SHA-256 (lower-case hex) of a regular file, read without following a
// symbolic link; empty with the reason when it cannot be read or is no
// regular file.
QString Sha256OfRegularFile(const QString& path, QString* error);

// Starts the handed-over installer as above and clears the hand-over; false
// with the reason when nothing was started (mode 0 included).
bool StartUpdateInstaller(CommandRunner& runner, QString* why);
