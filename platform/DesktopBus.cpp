/*
 * Sends requests to the file manager and the desktop portal as blocking D-Bus calls and reduces
 * each outcome to true or false. The two file manager requests share callFileManager and pass
 * URIs, while the application chooser passes an open descriptor. SessionDesktopBus hands out the
 * instance to use, which SetSessionDesktopBus can replace.
 */
#include "platform/DesktopBus.h"
#include "platform/NativeName.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QUrl>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Borrowed, not owned: a bus set here must stay alive until another one or nullptr takes its
// place.
DesktopBus* g_bus = nullptr;

QStringList fileUris(const QStringList& paths)
{
    QStringList uris;
    for (const QString& p : paths)
        uris << QString::fromLatin1(NativeFileUri(p));
    return uris;
}
} // namespace

DesktopBus::DesktopBus(const QDBusConnection& connection)
    : m_connection(connection)
{
}

bool DesktopBus::callFileManager(const QString& method, const QStringList& paths)
{
    if (!m_connection.isConnected() || paths.isEmpty())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << fileUris(paths) << QString();
    // Blocks the calling thread for up to ten seconds; an error reply or a timeout has another
    // message type and gives false.
    return m_connection.call(call, QDBus::Block, TimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool DesktopBus::ShowItems(const QStringList& paths)
{
    return callFileManager(QStringLiteral("ShowItems"), paths);
}

bool DesktopBus::ShowItemProperties(const QStringList& paths)
{
    return callFileManager(QStringLiteral("ShowItemProperties"), paths);
}

bool DesktopBus::ChooseApplicationFor(const QString& path)
{
    if (!m_connection.isConnected() || path.isEmpty())
        return false;
    // The portal takes the file as an open descriptor, so it sees exactly the
    // file meant, whatever its name holds.
    const int fd = ::open(NativeNameBytes(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true);
    // QDBusUnixFileDescriptor keeps its own duplicate, so ours can be closed before the message is
    // sent.
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << options;
    ::close(fd);
    // The reply only says that the portal accepted the request; it doesn't tell whether the user
    // picked a program.
    return m_connection.call(call, QDBus::Block, TimeoutMs).type() == QDBusMessage::ReplyMessage;
}

DesktopBus& SessionDesktopBus()
{
    static DesktopBus session(QDBusConnection::sessionBus());
    return g_bus ? *g_bus : session;
}

void SetSessionDesktopBus(DesktopBus* bus) { g_bus = bus; }
