/*
 * Carries raise and close requests between processes over a local socket whose path follows from
 * the mutex name, so both sides find it without further agreement. The listener checks the peer,
 * collects bytes until two lines are complete, lets ApplyWindowRequest act on the window and sends
 * back one line. SendWindowRequest is the other end and reads that line only for a close. The
 * servers live in one map, and removing them there ends the listening.
 */
#include "app/InstanceWindow.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "platform/NamedMutex.h"
#include "platform/PeerCredentials.h"
#include "ui/FormPosition.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <map>
#include <memory>

namespace {

QString fullName(const QString& mutexName) { return QStringLiteral("Global\\") + mutexName; }

QByteArray requestWord(WindowRequest request)
{
    return request == WindowRequest::Raise ? QByteArrayLiteral("raise") : QByteArrayLiteral("close");
}

// One listener per mutex name, owned here for the life of the process.
std::map<QString, std::unique_ptr<QLocalServer>>& listeners()
{
    static std::map<QString, std::unique_ptr<QLocalServer>> servers;
    return servers;
}

// A request is the word and the caption, one line each.
void answer(QLocalSocket* socket, QByteArray& buffer)
{
    // Data can arrive in pieces, so the buffer outlives the call and parsing waits for the second
    // line feed. For "raise", "Caption" and their line feeds, first is 5 and second is 13, which
    // leaves 7 bytes of caption.
    buffer += socket->readAll();
    const qsizetype first = buffer.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : buffer.indexOf('\n', first + 1);
    if (second < 0) {
        // Limits what an unfinished request can pile up: past 65536 bytes without a second line
        // feed the connection is dropped.
        if (buffer.size() > 64 * 1024)
            socket->abort();
        return;
    }
    const QByteArray word = buffer.left(first);
    const QString caption = QString::fromUtf8(buffer.mid(first + 1, second - first - 1));
    bool done = false;
    if (word == "raise")
        done = ApplyWindowRequest(WindowRequest::Raise, caption);
    else if (word == "close")
        done = ApplyWindowRequest(WindowRequest::Close, caption);
    socket->write(done ? "ok\n" : "none\n");
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace

QString WindowRequestSocketPath(const QString& mutexName)
{
    QString path = NamedMutex::LockFilePath(ProgramMutexFolder(), fullName(mutexName));
    // Cuts exactly five characters, so a lock file "x.lock" gives the socket "x.sock".
    path.chop(5); // ".lock"
    return path + QStringLiteral(".sock");
}

bool ApplyWindowRequest(WindowRequest request, const QString& caption)
{
    // Top-level widgets exist only under a QApplication; other processes answer that they have no
    // window.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() != caption || !w->isWindow())
            continue;
        if (request == WindowRequest::Close)
            w->close();
        else
            BringWindowToFront(w);
        // The first match ends the search. For a close, true means the window was found and asked;
        // its close handler may still refuse.
        return true;
    }
    return false;
}

bool ListenForWindowRequests(const QString& mutexName)
{
    auto& servers = listeners();
    // A name already listened for keeps its server, so a repeated call changes nothing.
    if (servers.count(mutexName))
        return true;
    auto server = std::make_unique<QLocalServer>();
    // The socket file is the user's alone; the peer's credentials are
    // checked as well, before anything it sent is read.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = WindowRequestSocketPath(mutexName);
    // Only the holder of the mutex listens, so a socket left by a holder that
    // ended without cleaning up can go.
    if (!server->listen(path)) {
        QLocalServer::removeServer(path);
        if (!server->listen(path))
            return false;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [s = server.get()]() {
        while (QLocalSocket* socket = s->nextPendingConnection()) {
            if (!PeerIsSameUser(socket->socketDescriptor())) {
                LogFehler(TL(8367, QStringLiteral("Eine Fensteranfrage eines Prozesses eines anderen Benutzers wurde abgewiesen.")));
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // The read handler's closure holds this buffer, so it lives as long as the socket's
            // connection to it.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer]() { answer(socket, *buffer); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Bytes that came before the handler was connected may raise no further signal, so
            // they are handled at once.
            if (socket->bytesAvailable() > 0)
                answer(socket, *buffer);
        }
    });
    servers[mutexName] = std::move(server);
    return true;
}

// Destroying the servers closes them, and the same names can be listened for again.
void StopListeningForWindowRequests() { listeners().clear(); }

bool SendWindowRequest(const QString& mutexName, WindowRequest request, const QString& caption, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(WindowRequestSocketPath(mutexName));
    if (!socket.waitForConnected(qMin(waitMs, 2000)))
        return false;
    socket.write(requestWord(request) + '\n' + caption.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(qMin(waitMs, 2000)))
        return false;
    if (request == WindowRequest::Raise)
        return true;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(waitMs))
        reply += socket.readAll();
    return reply.startsWith("ok");
}
