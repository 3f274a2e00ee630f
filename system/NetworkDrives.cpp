#include "system/NetworkDrives.h"

#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "system/RegistryAccess.h"

#include <QDir>
#include <QHash>
#include <QUrl>
#include <unistd.h>

namespace {

constexpr long kExtendedError = 1208;
constexpr long kConnectionUnavailable = 1201;

struct NetworkError {
    QString Description;
    QString Provider;
};

NetworkError& lastNetworkError()
{
    static NetworkError e;
    return e;
}

// Local names connected in this session, upper-cased as drive letters are.
QHash<QString, QString>& localNames()
{
    static QHash<QString, QString> names;
    return names;
}

QString localKey(const QString& name)
{
    QString n = name;
    while (n.endsWith(u'\\') || n.endsWith(u'/'))
        n.chop(1);
    return n.toUpper();
}

// Server and share of a share name, or false.
bool splitShare(const QString& remote, QString* server, QString* share)
{
    QString r = remote;
    if (r.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive))
        r = r.mid(6);
    else if (r.startsWith(QLatin1String("\\\\")) || r.startsWith(QLatin1String("//")))
        r = r.mid(2);
    else
        return false;
    r.replace(u'\\', u'/');
    const QStringList parts = r.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    QString host = parts[0];
    if (host.contains(u'@'))
        host = host.section(u'@', -1);
    *server = host;
    *share = parts[1];
    return true;
}

QString gvfsFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/") + QString::number(::getuid());
    return runtime + QStringLiteral("/gvfs");
}

QString uncOf(const QString& server, const QString& share)
{
    return QStringLiteral("\\\\") + server + u'\\' + share;
}

// "\\server\share" of a path on a mounted share, else "".
QString shareOfMountedPath(const QString& path)
{
    const QString gvfs = gvfsFolder() + u'/';
    if (path.startsWith(gvfs)) {
        // smb-share:server=host,share=name[,user=...]
        const QString folder = path.mid(gvfs.size()).section(u'/', 0, 0);
        if (folder.startsWith(QLatin1String("smb-share:"))) {
            QString server, share;
            for (const QString& kv : folder.mid(10).split(u',')) {
                if (kv.startsWith(QLatin1String("server=")))
                    server = QUrl::fromPercentEncoding(kv.mid(7).toUtf8());
                else if (kv.startsWith(QLatin1String("share=")))
                    share = QUrl::fromPercentEncoding(kv.mid(6).toUtf8());
            }
            if (!server.isEmpty() && !share.isEmpty())
                return uncOf(server, share);
        }
        return {};
    }
    const auto mount = MountOfPath(path);
    if (mount && (mount->FileSystem == u"cifs" || mount->FileSystem == u"smb3")) {
        QString server, share;
        if (splitShare(mount->Source, &server, &share))
            return uncOf(server, share);
    }
    return {};
}

QString failure(const CommandResult& r)
{
    lastNetworkError() = {r.Message(), QStringLiteral("gio")};
    if (!r.Started) {
        SetLastSystemError(2);
        return GetWin32ErrorText(2);
    }
    SetLastSystemError(kExtendedError);
    return WNetGetLastErrorString(0);
}

const QString kRememberKey = QStringLiteral("Network\\");

} // namespace

QString SmbUrl(const QString& remoteName, const QString& userName)
{
    QString server, share;
    if (!splitShare(remoteName, &server, &share))
        return {};
    QString user = userName;
    QString auth;
    if (!user.isEmpty()) {
        const qsizetype slash = user.indexOf(u'\\');
        if (slash > 0)
            auth = QString::fromLatin1(QUrl::toPercentEncoding(user.left(slash))) + u';'
                + QString::fromLatin1(QUrl::toPercentEncoding(user.mid(slash + 1)));
        else
            auth = QString::fromLatin1(QUrl::toPercentEncoding(user));
        auth += u'@';
    }
    return QStringLiteral("smb://") + auth + QString::fromLatin1(QUrl::toPercentEncoding(server)) + u'/'
        + QString::fromLatin1(QUrl::toPercentEncoding(share));
}

QString ConnectNetworkDriveW(const QString& remoteName, const QString& localName, const QString& userName,
                             const QString& password, bool remember)
{
    const QString url = SmbUrl(remoteName, userName);
    if (url.isEmpty()) {
        SetLastSystemError(67); // the network name cannot be found
        return GetWin32ErrorText(67);
    }
    CommandOptions options;
    // gio asks for what the address does not carry; the password is the
    // only answer that is needed when the user is in the address. Without
    // one, gio uses the user's stored credentials.
    if (!password.isEmpty())
        options.StandardInput = password.toUtf8() + '\n';
    const CommandResult r = SystemCommandRunner().Run(QStringLiteral("gio"), {QStringLiteral("mount"), url}, options);
    // A share that is mounted already counts as connected.
    if (!r.Succeeded() && !r.Message().contains(QLatin1String("already mounted"), Qt::CaseInsensitive))
        return failure(r);
    QString server, share;
    splitShare(remoteName, &server, &share);
    if (!localName.isEmpty()) {
        localNames().insert(localKey(localName), uncOf(server, share));
        if (remember)
            RegSave(platform::HKEY_CURRENT_USER, kRememberKey + localKey(localName).left(1), QStringLiteral("RemotePath"),
                    uncOf(server, share), false);
    }
    return {};
}

QString DisconnectNetworkDriveW(const QString& name)
{
    QString remote = name;
    const QString key = localKey(name);
    if (!IsUNCPath(name)) {
        remote = localNames().value(key);
        if (remote.isEmpty())
            remote = RegGetValue(platform::HKEY_CURRENT_USER, kRememberKey + key.left(1), QStringLiteral("RemotePath"), false)
                         .toString();
    }
    const QString url = SmbUrl(remote);
    if (url.isEmpty()) {
        SetLastSystemError(2250); // the network connection does not exist
        return GetWin32ErrorText(2250);
    }
    const CommandResult r = SystemCommandRunner().Run(QStringLiteral("gio"), {QStringLiteral("mount"), QStringLiteral("-u"), url});
    // The remembered mapping goes in any case, as a forced cancel removes it.
    if (!IsUNCPath(name)) {
        localNames().remove(key);
        DeleteRegValue(platform::HKEY_CURRENT_USER, kRememberKey + key.left(1), QStringLiteral("RemotePath"));
    }
    if (!r.Succeeded())
        return failure(r);
    return {};
}

void ReconnectNetworkDrive(const QString& drive)
{
    QString d = drive;
    if (d.endsWith(u'\\'))
        d.chop(1);
    long error = 0;
    QString share = GetUNCFromMappedDrive(d, error);
    if (share.isEmpty())
        share = RegGetValue(platform::HKEY_CURRENT_USER, kRememberKey + localKey(d).left(1), QStringLiteral("RemotePath"), false)
                    .toString();
    const QString url = SmbUrl(share);
    if (url.isEmpty())
        return;
    SystemCommandRunner().Run(QStringLiteral("gio"), {QStringLiteral("mount"), url});
}

bool IsUNCPath(const QString& path)
{
    return (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"))
            || path.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive))
        && !path.startsWith(QLatin1String("///"));
}

bool IsNetworkPath(const QString& path)
{
    if (IsUNCPath(path))
        return true;
    if (localNames().contains(localKey(path)))
        return true;
    if (path.startsWith(gvfsFolder() + u'/'))
        return true;
    const auto mount = MountOfPath(path);
    return mount && MountDriveType(*mount) == DriveType::Network;
}

QString GetUNCFromMappedDrive(const QString& path, long& error)
{
    if (!IsNetworkPath(path)) {
        const QString remembered =
            path.size() <= 3 ? RegGetValue(platform::HKEY_CURRENT_USER, kRememberKey + localKey(path).left(1),
                                           QStringLiteral("RemotePath"), false).toString()
                             : QString();
        if (remembered.isEmpty())
            return {};
        error = kConnectionUnavailable; // remembered, not connected now
        return remembered;
    }
    error = 0;
    if (IsUNCPath(path)) {
        QString server, share;
        return splitShare(path, &server, &share) ? uncOf(server, share) : QString();
    }
    const QString named = localNames().value(localKey(path));
    if (!named.isEmpty())
        return named;
    return shareOfMountedPath(path);
}

QString WNetGetLastErrorString(long error)
{
    if (error == 0)
        error = GetLastSystemError();
    QString description = lastNetworkError().Description;
    if (description.isEmpty())
        description = GetLastNetworkErrorMessage(error);
    QString text = QStringLiteral("#%1 - %2").arg(error).arg(description);
    if (!lastNetworkError().Provider.isEmpty())
        text += QStringLiteral(" [") + lastNetworkError().Provider + u']';
    return text;
}

QString GetLastNetworkErrorMessage(long error)
{
    Q_UNUSED(error);
    return {};
}
