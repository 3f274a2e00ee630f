#include "tools/update/UpdateInstall.h"

#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UpdateHandOver& PendingUpdateInstall()
{
    static UpdateHandOver handOver;
    return handOver;
}

QString Sha256OfRegularFile(const QString& path, QString* error)
{
    const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = TL(8053, QStringLiteral("keine gewöhnliche Datei"));
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        *error = file.errorString();
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool StartUpdateInstaller(CommandRunner& runner, QString* why)
{
    const UpdateHandOver h = PendingUpdateInstall();
    PendingUpdateInstall() = {};
    if (h.UpdateInstallMode != 1 && h.UpdateInstallMode != 2) {
        *why = TL(8041, QStringLiteral("Kein Update zu installieren."));
        return false;
    }
    QString error;
    const QString sum = Sha256OfRegularFile(h.UpdateInstallerFile, &error);
    if (sum.isEmpty() || h.UpdateInstallerSha256.isEmpty() || sum != h.UpdateInstallerSha256) {
        *why = sum.isEmpty()
                   ? TL(8008, QStringLiteral("Das Update '%1' wird nicht installiert: %2"), h.UpdateInstallerFile, error)
                   : TL(8009, QStringLiteral("Das Update '%1' wird nicht installiert: die Datei passt nicht mehr zu ihrer Prüfsumme."),
                        h.UpdateInstallerFile);
        return false;
    }
    const bool started = h.UpdateInstallMode == 1
                             ? runner.StartDetached(QStringLiteral("pkexec"),
                                                    {QStringLiteral("apt-get"), QStringLiteral("install"),
                                                     QStringLiteral("--yes"), h.UpdateInstallerFile})
                             : runner.StartDetached(QStringLiteral("xdg-open"), {h.UpdateInstallerFile});
    if (!started)
        *why = TL(8007, QStringLiteral("Das Update '%1' konnte nicht gestartet werden."), h.UpdateInstallerFile);
    return started;
}
