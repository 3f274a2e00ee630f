#include "scheduler/ServiceLink.h"

#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/ServiceLinkKey.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <functional>
#include <utility>

namespace {

constexpr int kChallengeBytes = 16;
constexpr int kProofBytes = 32;
const char kClientSide[] = "client";
const char kServiceSide[] = "service";

QString hexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QString linkMessage(const char* prefix, const QString& rest) { return QLatin1String(prefix) + rest; }

// Challenge and proof of a message "<prefix><challenge><proof>"; either
// length may be 0.
bool parseHandshake(const QString& text, const char* prefix, int challengeBytes, QByteArray* challenge,
                    QByteArray* proof)
{
    const QLatin1String head(prefix);
    if (text.size() != head.size() + 2 * (challengeBytes + kProofBytes) - (proof ? 0 : 2 * kProofBytes)
        || !text.startsWith(head))
        return false;
    const QStringView rest = QStringView(text).mid(head.size());
    if (challenge && !ServiceLinkFromHex(rest.left(2 * challengeBytes), challengeBytes, challenge))
        return false;
    return !proof || ServiceLinkFromHex(rest.mid(2 * challengeBytes), kProofBytes, proof);
}

// Ends a connection after what was sent has gone out, waiting for that on
// the scheduler's clock for 5 seconds at most.
void closeGracefully(QTcpSocket* socket)
{
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        Clock().Pause(5000, [socket] { return socket->state() == QAbstractSocket::UnconnectedState; });
    socket->abort();
}

QString tooLongText() { return TL(8323, QStringLiteral("eine Nachricht erreichte 64 KiB ohne ihr Ende")); }

// Hands each whole message that has arrived on socket to handle, for as long
// as socket stays the connection in force (current); false when a message
// grew too long on it.
bool takeMessages(QTcpSocket* socket, ServiceLinkFrames& frames, const std::function<void(const QString&)>& handle,
                  const std::function<QTcpSocket*()>& current)
{
    QStringList messages;
    const bool whole = frames.Feed(socket->readAll(), messages);
    for (const QString& text : std::as_const(messages)) {
        handle(text);
        if (current() != socket)
            return true;
    }
    return whole;
}

QString errorNumberText(int number, const QString& description)
{
    return QString::number(number) + QStringLiteral(" - ") + description;
}

bool logOpenFailure(const QString& port, const QString& reason)
{
    LogService(TL(2704,
                  QStringLiteral("Der Datenaustausch mit dem Service Tool ist nicht möglich, da beim Öffnen des "
                                 "TCP/IP-Ports %1 ein Fehler aufgetreten ist: %2"),
                  port, reason),
               false);
    return false;
}

QString versionMessage(const char* prefix) { return linkMessage(prefix, QString::number(kServiceLinkFramingVersion)); }

// Why the peer is refused when the message after its proof does not name
// this end's framing version: an older peer names none.
QString noVersionText(bool peerIsService)
{
    return peerIsService
        ? TL(8806, QStringLiteral("der Dienst nennt keine Rahmenversion (ein älteres Programm), das Service-Tool verwendet Version %1"),
             kServiceLinkFramingVersion)
        : TL(8805, QStringLiteral("das Service-Tool nennt keine Rahmenversion (ein älteres Programm), der Dienst verwendet Version %1"),
             kServiceLinkFramingVersion);
}

// Empty when text names this end's framing version, else why not.
QString versionRefusal(const QString& text, const char* prefix, bool peerIsService)
{
    if (!text.startsWith(QLatin1String(prefix)))
        return noVersionText(peerIsService);
    const QString version = text.mid(qsizetype(qstrlen(prefix)));
    if (version == QString::number(kServiceLinkFramingVersion))
        return {};
    const QString named = version.left(16);
    return peerIsService
        ? TL(8804, QStringLiteral("der Dienst verwendet die Rahmenversion %1, das Service-Tool Version %2"), named,
             kServiceLinkFramingVersion)
        : TL(8803, QStringLiteral("das Service-Tool verwendet die Rahmenversion %1, der Dienst Version %2"), named,
             kServiceLinkFramingVersion);
}

} // namespace

// ---- Framing ---------------------------------------------------------------

QByteArray ServiceLinkFrames::Frame(const QString& text)
{
    QByteArray bytes((text.size() + 1) * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    out[0] = out[1] = 0;
    return bytes;
}

bool ServiceLinkFrames::Feed(const QByteArray& bytes, QStringList& messages)
{
    m_pending.append(bytes);
    const char* data = m_pending.constData();
    qsizetype start = 0;
    for (qsizetype i = m_scanned; i + 1 < m_pending.size(); i += 2) {
        if (data[i] != 0 || data[i + 1] != 0)
            continue;
        const qsizetype length = i - start;
        if (length >= kServiceLinkMaxMessageBytes)
            return false;
        if (length > 0) {
            QString text(length / 2, Qt::Uninitialized);
            for (qsizetype k = 0; k < text.size(); ++k)
                text[k] = QChar(qFromLittleEndian<quint16>(data + start + 2 * k));
            messages.append(text);
        }
        start = i + 2;
    }
    m_pending.remove(0, start);
    m_scanned = m_pending.size() & ~qsizetype(1);
    return m_pending.size() < kServiceLinkMaxMessageBytes;
}

void ServiceLinkFrames::Clear()
{
    m_pending.clear();
    m_scanned = 0;
}

// ---- Proofs and settings ---------------------------------------------------

QByteArray ServiceLinkProof(const QByteArray& secret, const char* side, const QByteArray& challenge)
{
    const QByteArray data = QByteArray(side) + challenge;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), digest, &length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

bool ServiceLinkProofMatches(const QByteArray& expected, const QByteArray& received)
{
    return expected.size() == kProofBytes && received.size() == kProofBytes
        && CRYPTO_memcmp(expected.constData(), received.constData(), kProofBytes) == 0;
}

bool ServiceLinkFromHex(QStringView text, int bytes, QByteArray* out)
{
    if (text.size() != 2 * bytes)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}

quint16 ServicePortFromSetting(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return 0;
    uint value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + uint(c.unicode() - u'0');
        if (value > 65535)
            return 0;
    }
    return quint16(value);
}

QString ServicePortSetting()
{
    return ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("ServicePort"),
                              QString::number(kDefaultServicePort), Paths().GlobalDataFile);
}

// ---- The service's end -----------------------------------------------------

ServiceLinkServer::ServiceLinkServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_handshakeTimer(new QTimer(this))
{
    // One at a time: what queues up while a client is taken is turned away.
    m_server->setMaxPendingConnections(1);
    m_handshakeTimer->setSingleShot(true);
    m_handshakeTimer->setInterval(kServiceLinkHandshakeMs);
    connect(m_server, &QTcpServer::newConnection, this, &ServiceLinkServer::wsServer_ConnectionRequest);
    connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        wsServer_Error(int(error), m_server->errorString());
    });
    connect(m_handshakeTimer, &QTimer::timeout, this, [this] {
        dropClient(m_session.IsKeyed()
                       ? noVersionText(false)
                       : TL(8324, QStringLiteral("das Service-Tool hat sich nicht innerhalb von %1 Sekunden ausgewiesen"),
                            m_handshakeTimer->interval() / 1000.0));
    });
}

ServiceLinkServer::~ServiceLinkServer()
{
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
    }
}

void ServiceLinkServer::SetHandshakeTimeoutMs(int ms) { m_handshakeTimer->setInterval(ms); }

ServiceLinkServer::LinkState ServiceLinkServer::State() const
{
    if (m_client)
        return m_authenticated ? LinkState::Connected : LinkState::Handshake;
    return m_server->isListening() ? LinkState::Listening : LinkState::Closed;
}

bool ServiceLinkServer::Init_Winsock() { return Init_Winsock(ServicePortSetting()); }

bool ServiceLinkServer::Init_Winsock(const QString& portSetting)
{
    closeClient();
    m_server->close();
    m_secret.clear();
    m_port = ServicePortFromSetting(portSetting);
    m_opened = true;
    m_settingInForce = m_port ? QString::number(m_port) : portSetting;
    m_listenFailure.clear();
    if (!m_port)
        return logOpenFailure(portSetting, TL(8340, QStringLiteral("\"ServicePort\" = \"%1\" ist keine Portnummer von 1 bis 65535"),
                                              portSetting));
    const ServiceLinkKey key = LoadOrCreateServiceLinkKey(ServiceLinkKeyFile());
    if (!key.Error.isEmpty())
        return logOpenFailure(QString::number(m_port), key.Error);
    m_secret = key.Secret;
    if (listen())
        return true;
    m_listenFailure = errorNumberText(int(m_server->serverError()), m_server->errorString());
    return logOpenFailure(QString::number(m_port), m_listenFailure);
}

void ServiceLinkServer::listenAgain()
{
    if (m_server->isListening() || !m_port || m_secret.isEmpty())
        return;
    if (listen()) {
        m_listenFailure.clear();
        return;
    }
    const QString reason = errorNumberText(int(m_server->serverError()), m_server->errorString());
    if (reason != std::exchange(m_listenFailure, reason))
        logOpenFailure(QString::number(m_port), reason);
}

bool ServiceLinkServer::listen()
{
    if (m_server->isListening())
        return true;
    return m_port && !m_secret.isEmpty() && m_server->listen(QHostAddress::LocalHost, m_port);
}

void ServiceLinkServer::ServerCheckPort() { ServerCheckPort(ServicePortSetting()); }

void ServiceLinkServer::ServerCheckPort(const QString& portSetting)
{
    const quint16 port = ServicePortFromSetting(portSetting);
    if (m_opened && (port ? QString::number(port) : portSetting) == m_settingInForce) {
        listenAgain();
        logTurnedAway();
        return;
    }
    ServerClose();
    Init_Winsock(portSetting);
}

void ServiceLinkServer::ServerClose()
{
    m_handshakeTimer->stop();
    m_server->close();
    if (QTcpSocket* socket = m_client) {
        socket->disconnect(this);
        closeGracefully(socket);
    }
    closeClient();
}

void ServiceLinkServer::Send_Service_State(const QString& text)
{
    if (!m_client || !m_authenticated || text.isEmpty())
        return;
    // Hands the system as much as it takes now, without waiting; only what
    // it refuses stays queued.
    m_client->write(ServiceLinkFrames::Frame(m_session.Seal(text)));
    m_client->flush();
    // A client that has gone is seen in the flush, which closes the link.
    if (m_client && m_client->bytesToWrite() > kServiceLinkMaxQueuedBytes)
        dropClient(TL(8325, QStringLiteral("das Service-Tool liest nichts: mehr als 1 MiB wartet auf den Versand")));
}

void ServiceLinkServer::wsServer_ConnectionRequest()
{
    QTcpSocket* socket = m_server->nextPendingConnection();
    // One client at a time, while the listener stays open: whoever comes
    // while a client is taken is turned away.
    if (socket && m_client)
        turnAway(std::exchange(socket, nullptr));
    while (QTcpSocket* other = m_server->nextPendingConnection())
        turnAway(other);
    if (!socket)
        return;
    closeClient();
    m_client = socket;
    m_frames.Clear();
    m_authenticated = false;
    connect(socket, &QTcpSocket::readyRead, this, &ServiceLinkServer::wsServer_DataArrival);
    connect(socket, &QTcpSocket::disconnected, this, &ServiceLinkServer::wsServer_Close);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != m_client)
            return;
        if (error != QAbstractSocket::RemoteHostClosedError)
            wsServer_Error(int(error), socket->errorString());
        if (socket == m_client && socket->state() == QAbstractSocket::UnconnectedState)
            wsServer_Close();
    });
    m_challenge = ServiceLinkRandomBytes(kChallengeBytes);
    if (m_challenge.size() != kChallengeBytes) {
        dropClient(TL(8326, QStringLiteral("keine Zufallsbytes vom System")));
        return;
    }
    socket->write(ServiceLinkFrames::Frame(linkMessage(ServiceLinkText::ServiceChallenge, hexText(m_challenge))));
    m_handshakeTimer->start();
}

void ServiceLinkServer::wsServer_DataArrival()
{
    if (m_client
        && !takeMessages(m_client, m_frames, [this](const QString& text) { handleMessage(text); },
                         [this] { return m_client; }))
        dropClient(tooLongText());
}

void ServiceLinkServer::handleMessage(const QString& text)
{
    if (!m_session.IsKeyed()) {
        QByteArray clientChallenge;
        QByteArray proof;
        if (!parseHandshake(text, ServiceLinkText::ClientProof, kChallengeBytes, &clientChallenge, &proof)) {
            dropClient(TL(8327, QStringLiteral("das Service-Tool hat etwas anderes als seinen Nachweis gesendet")));
            return;
        }
        if (!ServiceLinkProofMatches(ServiceLinkProof(m_secret, kClientSide, m_challenge), proof)) {
            dropClient(TL(8328, QStringLiteral("der Nachweis des Service-Tools ist falsch")));
            return;
        }
        m_session = ServiceLinkSession(m_secret, m_challenge, clientChallenge, ServiceLinkSession::Side::Service);
        m_client->write(ServiceLinkFrames::Frame(
            linkMessage(ServiceLinkText::ServiceProof, hexText(ServiceLinkProof(m_secret, kServiceSide, clientChallenge)))));
        m_client->write(ServiceLinkFrames::Frame(versionMessage(ServiceLinkText::ServiceVersion)));
        return;
    }
    QString reason;
    if (!m_authenticated) {
        reason = versionRefusal(text, ServiceLinkText::ClientVersion, false);
        if (!reason.isEmpty()) {
            dropClient(reason);
            return;
        }
        m_handshakeTimer->stop();
        m_authenticated = true;
        Q_EMIT ConnectedChanged(true);
        return;
    }
    QString message;
    if (!m_session.Open(text, &message, &reason)) {
        dropClient(reason);
        return;
    }
    if (message.contains(QLatin1String(ServiceLinkText::StopTask)))
        RunState() = RunStateStopProfile;
    Q_EMIT MessageReceived(message);
}

void ServiceLinkServer::wsServer_Close()
{
    closeClient();
    listen();
}

void ServiceLinkServer::wsServer_Error(int number, const QString& description)
{
    logLinkError(errorNumberText(number, description));
}

void ServiceLinkServer::logLinkError(const QString& reason)
{
    LogService(TL(2705, QStringLiteral("Beim Datenaustausch mit dem Service Tool ist ein Fehler aufgetreten: %1"), reason),
               false);
}

void ServiceLinkServer::turnAway(QTcpSocket* socket)
{
    socket->abort();
    socket->deleteLater();
    ++m_turnedAway;
    logTurnedAway();
}

void ServiceLinkServer::logTurnedAway()
{
    const quint64 now = Clock().UpTimeMs();
    if (m_turnedAway == 0 || (m_turnedAwayLogged && now - m_turnedAwayLoggedAt < kServiceLinkTurnedAwayLogMs))
        return;
    logLinkError(TL(8810,
                    QStringLiteral("%1 weitere Verbindung(en) abgewiesen, da schon ein Service-Tool verbunden ist"),
                    m_turnedAway));
    m_turnedAway = 0;
    m_turnedAwayLogged = true;
    m_turnedAwayLoggedAt = now;
}

void ServiceLinkServer::dropClient(const QString& reason)
{
    logLinkError(reason);
    closeClient();
    listen();
}

void ServiceLinkServer::closeClient()
{
    m_handshakeTimer->stop();
    QTcpSocket* socket = std::exchange(m_client, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_frames.Clear();
    m_session = {};
    if (std::exchange(m_authenticated, false))
        Q_EMIT ConnectedChanged(false);
}

// ---- The service tool's end ------------------------------------------------

ServiceLinkClient::ServiceLinkClient(QObject* parent) : QObject(parent), m_handshakeTimer(new QTimer(this))
{
    m_handshakeTimer->setSingleShot(true);
    m_handshakeTimer->setInterval(kServiceLinkHandshakeMs);
    connect(m_handshakeTimer, &QTimer::timeout, this, [this] {
        fail(m_serviceProven ? noVersionText(true)
                             : TL(8329, QStringLiteral("der Dienst hat sich nicht innerhalb von %1 Sekunden ausgewiesen"),
                                  m_handshakeTimer->interval() / 1000.0));
    });
}

ServiceLinkClient::~ServiceLinkClient()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void ServiceLinkClient::SetHandshakeTimeoutMs(int ms) { m_handshakeTimer->setInterval(ms); }

void ServiceLinkClient::ConnectToService(quint16 port)
{
    closeSocket();
    const ServiceLinkKey key = LoadOrCreateServiceLinkKey(ServiceLinkKeyFile());
    if (!key.Error.isEmpty()) {
        Q_EMIT Closed(key.Error);
        return;
    }
    m_secret = key.Secret;
    QTcpSocket* socket = m_socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::readyRead, this, &ServiceLinkClient::dataArrival);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        const bool proven = m_authenticated;
        closeSocket();
        Q_EMIT Closed(proven ? QString() : TL(8330, QStringLiteral("der Dienst hat die Verbindung geschlossen, bevor er sich ausgewiesen hat")));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError) // else the close follows
            fail(socket->errorString());
    });
    m_handshakeTimer->start();
    socket->connectToHost(QHostAddress::LocalHost, port);
}

void ServiceLinkClient::ClientClose()
{
    m_handshakeTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        closeGracefully(m_socket);
    }
    closeSocket();
}

void ServiceLinkClient::Send_Service_State(const QString& text)
{
    if (m_socket && m_authenticated && !text.isEmpty())
        m_socket->write(ServiceLinkFrames::Frame(m_session.Seal(text)));
}

void ServiceLinkClient::dataArrival()
{
    if (m_socket
        && !takeMessages(m_socket, m_frames, [this](const QString& text) { handleMessage(text); },
                         [this] { return m_socket; }))
        fail(tooLongText());
}

void ServiceLinkClient::handleMessage(const QString& text)
{
    QString reason;
    if (m_authenticated) {
        QString message;
        if (!m_session.Open(text, &message, &reason)) {
            fail(reason);
            return;
        }
        Q_EMIT MessageReceived(message);
        return;
    }
    if (m_serviceProven) {
        reason = versionRefusal(text, ServiceLinkText::ServiceVersion, true);
        if (!reason.isEmpty()) {
            fail(reason);
            return;
        }
        m_handshakeTimer->stop();
        m_authenticated = true;
        Q_EMIT Connected();
        return;
    }
    if (!m_gotChallenge) {
        QByteArray serviceChallenge;
        if (!parseHandshake(text, ServiceLinkText::ServiceChallenge, kChallengeBytes, &serviceChallenge, nullptr)) {
            fail(TL(8331, QStringLiteral("der Dienst hat nicht mit seiner Aufforderung begonnen")));
            return;
        }
        m_challenge = ServiceLinkRandomBytes(kChallengeBytes);
        if (m_challenge.size() != kChallengeBytes) {
            fail(TL(8326, QStringLiteral("keine Zufallsbytes vom System")));
            return;
        }
        m_gotChallenge = true;
        m_session = ServiceLinkSession(m_secret, serviceChallenge, m_challenge, ServiceLinkSession::Side::Client);
        m_socket->write(ServiceLinkFrames::Frame(linkMessage(
            ServiceLinkText::ClientProof,
            hexText(m_challenge) + hexText(ServiceLinkProof(m_secret, kClientSide, serviceChallenge)))));
        return;
    }
    QByteArray proof;
    if (!parseHandshake(text, ServiceLinkText::ServiceProof, 0, nullptr, &proof)) {
        fail(TL(8332, QStringLiteral("der Dienst hat etwas anderes als seinen Nachweis gesendet")));
        return;
    }
    if (!ServiceLinkProofMatches(ServiceLinkProof(m_secret, kServiceSide, m_challenge), proof)) {
        fail(TL(8333, QStringLiteral("der Nachweis des Dienstes ist falsch")));
        return;
    }
    m_serviceProven = true;
    m_socket->write(ServiceLinkFrames::Frame(versionMessage(ServiceLinkText::ClientVersion)));
}

void ServiceLinkClient::fail(const QString& reason)
{
    closeSocket();
    Q_EMIT Closed(reason);
}

void ServiceLinkClient::closeSocket()
{
    m_handshakeTimer->stop();
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_frames.Clear();
    m_session = {};
    m_gotChallenge = false;
    m_serviceProven = false;
    m_authenticated = false;
}
