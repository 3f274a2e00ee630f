/*
 * Serves snapshot requests on a local socket, one request per connection. Listen claims the socket
 * path, onConnection admits clients of the same user, and onData gathers bytes until
 * ParseSnapRequest finds the request complete, then has m_maker create or release a snapshot.
 * Bytes of an unfinished request are kept in a property of their own socket, so clients do not
 * mix. A release request also ends with the Finished signal.
 */
#include "snapagent/SnapAgentServer.h"
#include "snapagent/SnapProtocol.h"
#include "platform/PeerCredentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives the code units in the byte order of the host, with neither mark nor terminator.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

SnapAgentServer::SnapAgentServer(QObject* parent)
    : QObject(parent), m_maker([this](const QString& line) { log(line); })
{
    // The log holds the calls since the last start of the helper.
    m_logFile.setFileName(QStringLiteral("Message.log"));
    // If the file cannot be opened, the stream stays without a device and log() drops its lines.
    if (m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        m_logStream.setDevice(&m_logFile);
}

SnapAgentServer::~SnapAgentServer() = default;

void SnapAgentServer::console(const QString& text)
{
    std::fputs(("\n" + text).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void SnapAgentServer::log(const QString& line)
{
    if (m_logStream.device()) {
        m_logStream << line << '\n';
        m_logStream.flush();
    }
}

bool SnapAgentServer::Listen(const QString& socketPath, QString* errorText)
{
    // A helper that answers on the socket is running; never take its place.
    QLocalSocket probe;
    // This probe must come before removeServer, which would otherwise take the socket file from a
    // helper still in use. Once nobody answers within 500 ms, a file left behind is removed so
    // that listen can bind.
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(500)) {
        *errorText = QStringLiteral("another snapshot helper serves %1").arg(socketPath);
        console(QStringLiteral("Error occurred while creating the pipe: 231"));
        return false;
    }
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    // Takes effect only when set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        *errorText = m_server->errorString();
        console(QStringLiteral("Error occurred while creating the pipe: %1").arg(int(m_server->serverError())));
        return false;
    }
    console(QStringLiteral("CreateNamedPipe() was successful."));
    console(QStringLiteral("Waiting for client connection..."));
    connect(m_server, &QLocalServer::newConnection, this, &SnapAgentServer::onConnection);
    return true;
}

void SnapAgentServer::onConnection()
{
    // One signal can stand for several waiting clients, so the queue is emptied. The user check
    // comes before any byte is read.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            console(QStringLiteral("Error occurred while connecting to the client: 5"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        console(QStringLiteral("ConnectNamedPipe() was successful."));
        // As a child of the socket the timer dies with it. It is not restarted when data arrives,
        // so the limit covers the whole connection and not each pause.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            console(QStringLiteral("Error occurred while reading from the client: 1460"));
            socket->abort();
        });
        timer->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came in before readyRead was connected might raise no further signal.
        if (socket->bytesAvailable())
            onData(socket);
    }
}

void SnapAgentServer::onData(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    // Checked on the joined bytes, so a request sent in small pieces meets the same limit.
    if (buffer.size() > kMaxRequestBytes) {
        console(QStringLiteral("Error occurred while reading from the client: 234"));
        socket->abort();
        return;
    }
    const SnapRequest request = ParseSnapRequest(buffer);
    if (!request.Complete) {
        socket->setProperty("request", buffer); // wait for the rest
        return;
    }
    console(QStringLiteral("ReadFile() was successful."));
    console(QStringLiteral("Client sent the following message: %1").arg(QString::fromUtf8(request.Message)));
    if (request.Start) {
        const QString& path = request.Path;
        log(QStringLiteral("\nStart\nnew iteration"));
        SnapshotOutcome outcome;
        // A lone letter is answered with result 3 without calling m_maker; "/" is no letter and
        // goes to Create.
        if (path.size() == 1 && path[0].isLetter()) {
            outcome.Result = 3;
            outcome.ErrorText = QStringLiteral("Error 3 = volume: drive letters name no volume here; send a path");
        } else {
            outcome = m_maker.Create(path);
        }
        // The reply is a 4-byte little-endian result followed by the text, with no length field.
        // Result 3 starts with 03 00 00 00.
        QByteArray reply(4, '\0');
        qToLittleEndian<qint32>(outcome.Result, reply.data());
        reply += utf16(outcome.Result == 0 ? outcome.Path : outcome.ErrorText);
        socket->write(reply);
    }
    // Not an else branch: a request with both flags set gets the snapshot reply first, then "1".
    if (request.Release) {
        m_maker.Release();
        socket->write("1", 1);
        socket->flush();
        // Waits up to 2 seconds for the answer to go out before Finished is emitted.
        socket->waitForBytesWritten(2000);
        socket->disconnectFromServer();
        Q_EMIT Finished(0);
        return;
    }
    socket->flush();
    // Data still unsent is written before the socket closes.
    socket->disconnectFromServer();
}
