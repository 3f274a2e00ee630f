/*
 * Takes the pending update out of one shared slot, checks that it is still the file whose checksum
 * was taken, and launches it. Contents are hashed through an open descriptor and not through a
 * path, so the hash belongs to one particular file whatever its name points to later. The starter
 * runs this check directly before it passes the path to one of two launch commands. The check
 * answers with an empty text when nothing has changed, while the hash functions answer with an
 * empty text on failure.
 */
#include "tools/update/UpdateInstall.h"

#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UpdateHandOver& PendingUpdateInstall()
{
    // Built on the first call; callers get a reference, so assigning through it replaces the
    // pending update for everyone.
    static UpdateHandOver handOver;
    return handOver;
}

int OpenRegularFile(const QString& path, QString* error)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, because the file type is
    // only known after the fstat below.
    const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = TL(8053, QStringLiteral("keine gewöhnliche Datei"));
        return -1;
    }
    return fd;
}

QString Sha256OfDescriptor(int fd, QString* error)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    // The offset is passed to each read: with full reads, 150000 bytes are fetched at 0, 65536 and
    // 131072, and the read at 150000 returns 0 and ends the loop. An empty file still yields 64
    // hex digits, so an empty result always means a failure.
    for (qint64 at = 0;;) {
        const qint64 n = PreadFully(fd, buffer, sizeof buffer, at);
        if (n < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer, n));
        at += n;
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString Sha256OfRegularFile(const QString& path, QString* error)
{
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return {};
    const FdCloser file(fd);
    return Sha256OfDescriptor(fd, error);
}

QString CheckedInstallerChange(const UpdateHandOver& h)
{
    const QString& path = h.UpdateInstallerFile;
    struct stat held {};
    if (!h.UpdateInstaller || ::fstat(h.UpdateInstaller->get(), &held) != 0 || !S_ISREG(held.st_mode))
        return TL(8820, QStringLiteral("Das Update '%1' wird nicht installiert: die geprüfte Datei ist nicht mehr offen."),
                  path);
    QString error;
    const QString sum = Sha256OfDescriptor(h.UpdateInstaller->get(), &error);
    if (sum.isEmpty())
        return TL(8008, QStringLiteral("Das Update '%1' wird nicht installiert: %2"), path, error);
    if (h.UpdateInstallerSha256.isEmpty() || sum != h.UpdateInstallerSha256)
        return TL(8009, QStringLiteral("Das Update '%1' wird nicht installiert: die Datei passt nicht mehr zu ihrer Prüfsumme."),
                  path);
    struct stat named {};
    // lstat does not follow a link, so a link placed under the name is compared by its own inode
    // and does not match. The device is compared too, since inode numbers are unique only within
    // one file system.
    if (::lstat(NativeNameBytes(path).constData(), &named) != 0 || named.st_dev != held.st_dev
        || named.st_ino != held.st_ino)
        return TL(8821, QStringLiteral("Das Update '%1' wird nicht installiert: unter dem Namen liegt nicht mehr die "
                                       "geprüfte Datei."),
                  path);
    return {};
}

bool StartUpdateInstaller(CommandRunner& runner, QString* why)
{
    // The slot is emptied before the check, so a second call finds mode 0 even when this one
    // fails. The copy shares the descriptor and keeps it open until the function returns.
    const UpdateHandOver h = PendingUpdateInstall();
    PendingUpdateInstall() = {};
    if (h.UpdateInstallMode != 1 && h.UpdateInstallMode != 2) {
        *why = TL(8041, QStringLiteral("Kein Update zu installieren."));
        return false;
    }
    *why = CheckedInstallerChange(h);
    if (!why->isEmpty())
        return false;
    const bool started = h.UpdateInstallMode == 1
                             ? runner.StartDetached(QStringLiteral("pkexec"),
                                                    {QStringLiteral("apt-get"), QStringLiteral("install"),
                                                     QStringLiteral("--yes"), h.UpdateInstallerFile})
                             : runner.StartDetached(QStringLiteral("xdg-open"), {h.UpdateInstallerFile});
    if (!started)
        *why = TL(8007, QStringLiteral("Das Update '%1' konnte nicht gestartet werden."), h.UpdateInstallerFile);
    return started;
}
