#include "filesystem/SafeRemoval.h"

#include "core/ErrorHandler.h"
#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"

#include <cerrno>

namespace {

constexpr int kTries = 4;
constexpr int kWaitMs = 500;
const QString kUdisks = QStringLiteral("udisksctl");

QString stepFailure(const CommandResult& result, const QString& step)
{
    QString text = result.Message();
    if (text.isEmpty())
        text = QStringLiteral("exit code %1").arg(result.ExitCode);
    return text + QStringLiteral(" (") + step + QLatin1Char(')');
}

// udisks answers a file system that is no longer mounted with this error;
// whoever unmounted it, it needs no second unmount.
bool alreadyUnmounted(const CommandResult& result)
{
    return result.Started && result.StandardError.contains("NotMounted");
}

} // namespace

bool xEjectDrive(const QString& path, QString& errorText)
{
    try {
        const auto mount = MountOfPath(path);
        if (!mount) {
            SetLastSystemErrorFromErrno(ENOENT);
            errorText = GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" (mountinfo)");
            return false;
        }
        const QString disk = MountDisk(*mount);
        if (disk.isEmpty()) {
            SetLastSystemErrorFromErrno(ENODEV);
            errorText = GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" (block device)");
            return false;
        }

        // Every file system on that disk has to go before the disk can.
        QStringList devices;
        for (const MountEntry& m : ReadMounts()) {
            const QString device = MountBlockDevice(m);
            if (!device.isEmpty() && MountDisk(m) == disk && !devices.contains(QStringLiteral("/dev/") + device))
                devices << QStringLiteral("/dev/") + device;
        }

        CommandRunner& runner = SystemCommandRunner();
        QString failure;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            bool unmounted = true;
            while (!devices.isEmpty()) {
                const CommandResult r = runner.Run(
                    kUdisks, {QStringLiteral("unmount"), QStringLiteral("-b"), devices.first(),
                              QStringLiteral("--no-user-interaction")});
                if (!r.Succeeded() && !alreadyUnmounted(r)) {
                    failure = stepFailure(r, QStringLiteral("udisksctl unmount"));
                    unmounted = false;
                    break;
                }
                devices.removeFirst();
            }
            if (unmounted) {
                const CommandResult r = runner.Run(
                    kUdisks, {QStringLiteral("power-off"), QStringLiteral("-b"), QStringLiteral("/dev/") + disk,
                              QStringLiteral("--no-user-interaction")});
                if (r.Succeeded())
                    return true;
                failure = stepFailure(r, QStringLiteral("udisksctl power-off"));
            }
            if (attempt < kTries)
                runner.Pause(kWaitMs);
        }
        errorText = failure;
        return false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xEjectDrive"), QStringLiteral("z_EjectDrive"), 0,
                         AppErrorFromException(e, QStringLiteral("xEjectDrive")), {path, errorText});
        return false;
    }
}
