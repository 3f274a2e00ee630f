/*
 * Turns a mount point, a volume and a password into a mounted file system by running cryptsetup,
 * findmnt and mount one after another, and undoes that with umount and cryptsetup. RunCryptHelper
 * parses the command line, reads the password only for "open", and hands over to OpenCryptVolume
 * or CloseCryptVolume. No state is kept between runs: both sides derive the same mapping name from
 * the cleaned mount point and ask the system what is mounted or active there. Steps run in strict
 * order, mapping before mount and unmount before closing, and each failed step ends the job with
 * its own exit code.
 */
#include "platform/CryptVolumes.h"

#include "platform/CommandRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace {

// Key derivation of VeraCrypt headers can take long; the caller's own limit
// is shorter and ends the helper first.
constexpr int kOpenTimeoutMs = 120000;
// Limit for each step that derives no key: findmnt, status, close, mount and umount.
constexpr int kStepTimeoutMs = 30000;

const QString kCryptsetup = QStringLiteral("cryptsetup");

// The result is compared as text with what findmnt reports, so it must keep the form findmnt
// prints for a mapping.
QString mapperPath(const QString& name) { return QStringLiteral("/dev/mapper/") + name; }

// What is mounted exactly at the folder ("/dev/mapper/x"), or empty.
QString mountedSource(const QString& mountPoint)
{
    CommandOptions options;
    options.TimeoutMs = kStepTimeoutMs;
    const CommandResult r = SystemCommandRunner().Run(
        QStringLiteral("findmnt"),
        {QStringLiteral("--noheadings"), QStringLiteral("--output"), QStringLiteral("SOURCE"),
         QStringLiteral("--mountpoint"), mountPoint},
        options);
    // findmnt also answers non-zero when nothing is mounted at the folder, so that case and a
    // failed run both come back as empty.
    if (!r.Succeeded())
        return {};
    // The output ends with a line break; left in, it would make the comparison with mapperPath()
    // fail.
    return QString::fromLocal8Bit(r.StandardOutput).trimmed();
}

// The lines "device:" and "loop:" of an active mapping; empty when the
// mapping is not active.
QStringList mappingBacking(const QString& name, bool& active)
{
    CommandOptions options;
    options.TimeoutMs = kStepTimeoutMs;
    const CommandResult r = SystemCommandRunner().Run(kCryptsetup, {QStringLiteral("status"), name}, options);
    // The exit code alone decides: cryptsetup status answers non-zero for a name that is not
    // active.
    active = r.Succeeded();
    QStringList backing;
    if (!active)
        return backing;
    for (const QString& line : QString::fromLocal8Bit(r.StandardOutput).split(u'\n')) {
        const QString t = line.trimmed();
        // For a container file cryptsetup lists the loop device under "device:" and the file
        // itself under "loop:", so both are collected and a request naming either one matches. A
        // line "  device:  /dev/sdb1" yields "/dev/sdb1".
        for (const QLatin1String key : {QLatin1String("device:"), QLatin1String("loop:")})
            if (t.startsWith(key))
                backing << t.mid(key.size()).trimmed();
    }
    return backing;
}

// Writes to message only on failure, so a caller's text survives a successful close.
bool closeMapping(const QString& name, QString& message)
{
    CommandOptions options;
    options.TimeoutMs = kStepTimeoutMs;
    const CommandResult r = SystemCommandRunner().Run(kCryptsetup, {QStringLiteral("close"), name}, options);
    if (!r.Succeeded())
        message = r.Message();
    return r.Succeeded();
}

bool validPath(const QString& path) { return path.startsWith(u'/'); }

} // namespace

// Cleaning here as well makes "/mnt/x/" and "/mnt/x" give one name, whether or not the caller
// cleaned the path. Changing the prefix, the hash or the length would leave mappings opened
// earlier unreachable for close.
QString CryptMappingName(const QString& mountPoint)
{
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(mountPoint).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("dorader-") + QString::fromLatin1(hash.left(32));
}

int OpenCryptVolume(const CryptOpenRequest& request, QString& message)
{
    static const QStringList types{QStringLiteral("bitlk"), QStringLiteral("tcrypt"), QStringLiteral("luks")};
    if (!types.contains(request.Type) || !validPath(request.Volume) || !validPath(request.MountPoint)) {
        message = QStringLiteral("the type must be bitlk or tcrypt, the volume and the mount point absolute paths");
        return CryptExitUsage;
    }
    const QString mountPoint = QDir::cleanPath(request.MountPoint);
    const QString name = CryptMappingName(mountPoint);
    const QString source = mountedSource(mountPoint);
    // Tested before the general busy case below, which would otherwise catch this mapping too.
    if (source == mapperPath(name)) {
        message = QStringLiteral("%1 is open and mounted on %2 already").arg(request.Volume, mountPoint);
        return CryptExitAlreadyOpen;
    }
    if (!source.isEmpty()) {
        message = QStringLiteral("%1 holds %2 already").arg(mountPoint, source);
        return CryptExitMountPointBusy;
    }

    bool active = false;
    const QStringList backing = mappingBacking(name, active);
    if (active) {
        // A mapping left open without its mount (a helper ended at its time
        // limit while cryptsetup went on) is used when it is this volume's.
        const QString canonical = QFileInfo(request.Volume).canonicalFilePath();
        // The canonical path lets a request through a symbolic link match the device cryptsetup
        // reports. It is empty when the path does not exist, and an empty text must not count as a
        // match.
        if (!backing.contains(request.Volume) && (canonical.isEmpty() || !backing.contains(canonical))) {
            message = QStringLiteral("the mapping %1 for %2 belongs to another volume").arg(name, mountPoint);
            return CryptExitMountPointBusy;
        }
    } else {
        QStringList args{QStringLiteral("open"), QStringLiteral("--type"), request.Type};
        CommandOptions options;
        options.TimeoutMs = kOpenTimeoutMs;
        if (request.Type == u"tcrypt") {
            // For TCRYPT a key file is a TrueCrypt key file, not the
            // password; cryptsetup reads the password from standard input
            // up to the line break when that is not a terminal.
            args << (request.VeraCrypt ? QStringLiteral("--veracrypt") : QStringLiteral("--disable-veracrypt"));
            options.StandardInput = request.Password + '\n';
        } else {
            // "-" reads the password from standard input to its end.
            args << QStringLiteral("--key-file=-");
            // No line break is added here, since it would be taken as part of the password.
            options.StandardInput = request.Password;
        }
        args << request.Volume << name;
        const CommandResult r = SystemCommandRunner().Run(kCryptsetup, args, options);
        if (!r.Succeeded()) {
            message = r.Message();
            return CryptExitOpenFailed;
        }
    }

    // True as well when the folder exists already. From here on the mapping is active, so each
    // failure below closes it before returning.
    if (!QDir().mkpath(mountPoint)) {
        message = QStringLiteral("cannot create %1").arg(mountPoint);
        QString ignored;
        closeMapping(name, ignored);
        return CryptExitMountFailed;
    }
    CommandOptions options;
    options.TimeoutMs = kStepTimeoutMs;
    const CommandResult mounted =
        SystemCommandRunner().Run(QStringLiteral("mount"), {mapperPath(name), mountPoint}, options);
    if (!mounted.Succeeded()) {
        message = mounted.Message();
        // A separate text for the close, so that its error cannot replace the mount error the user
        // needs to see.
        QString ignored;
        closeMapping(name, ignored);
        return CryptExitMountFailed;
    }
    return CryptExitOk;
}

// Undoes an open in reverse order. With nothing mounted it still looks for a mapping left behind,
// and with neither present it returns CryptExitOk, so a repeated close succeeds.
int CloseCryptVolume(const QString& mountPoint, QString& message)
{
    if (!validPath(mountPoint)) {
        message = QStringLiteral("the mount point must be an absolute path");
        return CryptExitUsage;
    }
    const QString point = QDir::cleanPath(mountPoint);
    const QString name = CryptMappingName(point);
    const QString source = mountedSource(point);
    if (!source.isEmpty()) {
        if (source != mapperPath(name)) {
            message = QStringLiteral("%1 holds %2, which this program did not mount").arg(point, source);
            return CryptExitMountPointBusy;
        }
        // The unmount has to come first: cryptsetup cannot close a mapping whose file system is
        // still in use.
        CommandOptions options;
        options.TimeoutMs = kStepTimeoutMs;
        const CommandResult r = SystemCommandRunner().Run(QStringLiteral("umount"), {point}, options);
        if (!r.Succeeded()) {
            message = r.Message();
            return CryptExitMountFailed;
        }
    }
    bool active = false;
    mappingBacking(name, active);
    if (active && !closeMapping(name, message))
        return CryptExitCloseFailed;
    return CryptExitOk;
}

int RunCryptHelper(const QStringList& arguments, QIODevice& input, QString& message)
{
    // value(0) gives an empty text for an empty list; the loop is then skipped and the usage
    // message follows.
    const QString verb = arguments.value(0);
    CryptOpenRequest request;
    QStringList seen;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // An option given twice leaves open which volume or folder is meant.
        if (seen.contains(a)) {
            // Positions count the verb as 1: in "open --type tcrypt --type luks" the second --type
            // is at index 3 and is reported as argument 4.
            message = QStringLiteral("argument %1 repeats an earlier one").arg(i + 1);
            return CryptExitUsage;
        }
        if (a.startsWith(QLatin1String("--")))
            seen << a;
        if (a == u"--veracrypt" && verb == u"open") {
            request.VeraCrypt = true;
        } else if (a == u"--type" && hasValue && verb == u"open") {
            // The increment consumes the value, so the loop never examines it as an option.
            request.Type = arguments[++i];
        } else if (a == u"--volume" && hasValue && verb == u"open") {
            request.Volume = arguments[++i];
        } else if (a == u"--mount" && hasValue) {
            request.MountPoint = arguments[++i];
        } else {
            // Not echoed: a template of the user's own may put the password here.
            message = QStringLiteral("unknown or incomplete argument %1").arg(i + 1);
            return CryptExitUsage;
        }
    }
    // Close goes ahead without touching the input. A missing --mount leaves the mount point empty,
    // which CloseCryptVolume refuses as a usage error.
    if (verb == u"close")
        return CloseCryptVolume(request.MountPoint, message);
    if (verb != u"open") {
        message = QStringLiteral("usage: doradercrypt open --type bitlk|tcrypt [--veracrypt] --volume <device-or-file> "
                                 "--mount <folder> (password on standard input) | doradercrypt close --mount <folder>");
        return CryptExitUsage;
    }
    request.Password = input.readAll();
    // The line feed goes before the carriage return, so "abc\r\n" becomes "abc". One of each is
    // removed at most: "abc\n\n" keeps its first line feed.
    if (request.Password.endsWith('\n'))
        request.Password.chop(1);
    if (request.Password.endsWith('\r'))
        request.Password.chop(1);
    return OpenCryptVolume(request, message);
}
