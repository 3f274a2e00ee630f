/*
 * Runs both ends of the local TCP link between the scheduler service and its service tool. The
 * service sends a challenge, the client answers with its proof and a challenge of its own, the
 * service returns its proof and framing version, and the client names its version. After that,
 * messages travel sealed by the session that both ends built from the shared secret and the two
 * challenges. The service holds one proven client beside a limited number of handshakes, and
 * closing a connection destroys its record, so callers must not touch it afterwards. Signals are
 * disconnected before a socket is aborted, which keeps a close from re-entering itself.
 */
#include "scheduler/ServiceLink.h"

#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/ServiceLinkKey.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr int kChallengeBytes = 16;
constexpr int kProofBytes = 32;
// The side's label is an input of its proof, so the two ends compute their proofs from different
// data even under the same secret.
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
    // Hex takes two characters a byte and the length must match exactly. A client proof has 2 *
    // (16 + 32) = 96 characters after the prefix, a service challenge 32 (null proof pointer) and
    // a service proof 64 (challenge length 0).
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
    // Callers disconnect their own slots from the socket first, so the disconnect seen during the
    // wait does not run their close handling. The abort at the end cuts off a peer that has not
    // finished in time.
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
        // The handler may have closed or replaced the connection. The remaining messages belong to
        // the old one and are dropped, and true is returned so that the caller does not report a
        // failure against the new state.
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
    // The constant false result lets Init_Winsock log a failure and return it in one statement.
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
    // Compared as text, so a padded number such as "01" is not taken for 1.
    if (version == QString::number(kServiceLinkFramingVersion))
        return {};
    // The peer chose this text, so no more than 16 characters of it reach the message.
    const QString named = version.left(16);
    return peerIsService
        ? TL(8804, QStringLiteral("der Dienst verwendet die Rahmenversion %1, das Service-Tool Version %2"), named,
             kServiceLinkFramingVersion)
        : TL(8803, QStringLiteral("das Service-Tool verwendet die Rahmenversion %1, der Dienst Version %2"), named,
             kServiceLinkFramingVersion);
}

} // namespace

// ---- Settings --------------------------------------------------------------

quint16 ServicePortFromSetting(const QString& setting)
{
    // Returns 0 for whatever is not a port: empty text, a sign, an inner blank, "0" or a number
    // that is too large. Outer blanks and leading zeros are accepted.
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return 0;
    uint value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + uint(c.unicode() - u'0');
        // Checked after each digit, so value never exceeds 655359 and a long row of digits cannot
        // overflow. With "65536" the last step gives 6553 * 10 + 6, which is refused.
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

// One connection of a client: in its handshake, or the proven client's.
struct ServiceLinkServer::Connection {
    // The record does not delete the socket or the timer; closeConnection does so through
    // deleteLater, because it can be called from their own signals.
    QTcpSocket* Socket = nullptr;
    QTimer* Deadline = nullptr; // the handshake's; none once proven
    QElapsedTimer Age;
    ServiceLinkFrames Frames;
    QByteArray Challenge;
    ServiceLinkSession Session; // keyed once the client's proof is right
};

ServiceLinkServer::ServiceLinkServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &ServiceLinkServer::wsServer_ConnectionRequest);
    connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        wsServer_Error(int(error), m_server->errorString());
    });
}

ServiceLinkServer::~ServiceLinkServer()
{
    // Disconnecting first keeps the abort from calling wsServer_Close on a server that is being
    // destroyed.
    const auto abort = [this](Connection& c) {
        c.Socket->disconnect(this);
        c.Socket->abort();
    };
    if (m_client)
        abort(*m_client);
    for (const auto& c : m_handshakes)
        abort(*c);
}

void ServiceLinkServer::SetHandshakeTimeoutMs(int ms) { m_handshakeMs = ms; }

ServiceLinkServer::LinkState ServiceLinkServer::State() const
{
    if (m_client)
        return LinkState::Connected;
    if (!m_handshakes.empty())
        return LinkState::Handshake;
    return m_server->isListening() ? LinkState::Listening : LinkState::Closed;
}

bool ServiceLinkServer::Init_Winsock() { return Init_Winsock(ServicePortSetting()); }

bool ServiceLinkServer::Init_Winsock(const QString& portSetting)
{
    closeAll();
    m_server->close();
    m_secret.clear();
    m_port = ServicePortFromSetting(portSetting);
    m_opened = true;
    // Stored before anything can fail, so ServerCheckPort does not reopen and log again while the
    // same unusable setting stands. A valid port is stored as its number, which makes " 04711" and
    // "4711" the same setting; an invalid one is stored as written.
    m_settingInForce = m_port ? QString::number(m_port) : portSetting;
    m_listenFailure.clear();
    if (!m_port)
        return logOpenFailure(portSetting, TL(8340, QStringLiteral("\"ServicePort\" = \"%1\" ist keine Portnummer von 1 bis 65535"),
                                              portSetting));
    // When the key cannot be loaded, m_secret stays empty and listenAgain does nothing until
    // Init_Winsock runs again.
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
    // The new reason is stored and the previous one compared in one step, so a port that stays
    // occupied is logged once and not at every retry. A success clears the reason, and a later
    // failure is logged again.
    if (reason != std::exchange(m_listenFailure, reason))
        logOpenFailure(QString::number(m_port), reason);
}

bool ServiceLinkServer::listen()
{
    if (m_server->isListening())
        return true;
    // Bound to the loopback address, so connections from other machines do not arrive here.
    // Without a port or a secret it does not listen at all.
    return m_port && !m_secret.isEmpty() && m_server->listen(QHostAddress::LocalHost, m_port);
}

void ServiceLinkServer::ServerCheckPort() { ServerCheckPort(ServicePortSetting()); }

void ServiceLinkServer::ServerCheckPort(const QString& portSetting)
{
    const quint16 port = ServicePortFromSetting(portSetting);
    // With an unchanged setting a connected client keeps its link; the call only retries a
    // listener that is down and writes counts held back earlier. A changed setting closes the link
    // and opens the new port.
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
    // The listener closes first so that nobody new connects during the wait. The client may still
    // receive what was sent to it, while connections in their handshake are aborted by closeAll,
    // which also reports the lost client.
    m_server->close();
    if (m_client) {
        m_client->Socket->disconnect(this);
        closeGracefully(m_client->Socket);
    }
    closeAll();
}

void ServiceLinkServer::Send_Service_State(const QString& text)
{
    // Text is dropped, not kept for later, while no proven client is connected.
    if (!m_client || text.isEmpty())
        return;
    // Hands the system as much as it takes now, without waiting; only what
    // it refuses stays queued.
    QTcpSocket* socket = m_client->Socket;
    socket->write(ServiceLinkFrames::Frame(m_client->Session.Seal(text)));
    socket->flush();
    // A client that has gone is seen in the flush, which closes the link.
    if (m_client && m_client->Socket == socket && socket->bytesToWrite() > kServiceLinkMaxQueuedBytes)
        dropClient(m_client.get(),
                   TL(8325, QStringLiteral("das Service-Tool liest nichts: mehr als 1 MiB wartet auf den Versand")));
}

void ServiceLinkServer::wsServer_ConnectionRequest()
{
    // Whoever comes while a client holds the link is turned away; the
    // listener stays open.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client)
            turnAway(socket);
        else
            admit(socket);
    }
}

void ServiceLinkServer::admit(QTcpSocket* socket)
{
    // At the limit an unproven connection makes room for the newcomer. If every one present has
    // shown its proof, the newcomer is turned away instead.
    if (m_handshakes.size() >= size_t(kServiceLinkMaxHandshakes)) {
        Connection* room = roomFor();
        if (!room) {
            turnAway(socket);
            return;
        }
        closeConnection(room);
        ++m_crowdedOut.Count;
        logTurnedAway();
    }
    auto owned = std::make_unique<Connection>();
    Connection* c = owned.get();
    c->Socket = socket;
    c->Age.start();
    c->Deadline = new QTimer(this);
    c->Deadline->setSingleShot(true);
    c->Deadline->setInterval(m_handshakeMs);
    m_handshakes.push_back(std::move(owned));
    // The slots capture the bare record pointer. This holds because closeConnection stops the
    // timer and disconnects the socket before the record is destroyed. A keyed session at the
    // deadline means that the proof was right but no version followed.
    connect(c->Deadline, &QTimer::timeout, this, [this, c] {
        dropClient(c, c->Session.IsKeyed()
                          ? noVersionText(false)
                          : TL(8324, QStringLiteral("das Service-Tool hat sich nicht innerhalb von %1 Sekunden ausgewiesen"),
                               m_handshakeMs / 1000.0));
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { dataArrival(c); });
    connect(socket, &QTcpSocket::disconnected, this, [this, c] { wsServer_Close(c); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, c](QAbstractSocket::SocketError error) {
        // A peer closing its end is an ordinary end of the connection and is not logged as an
        // error.
        if (error != QAbstractSocket::RemoteHostClosedError)
            wsServer_Error(int(error), c->Socket->errorString());
        if (c->Socket->state() == QAbstractSocket::UnconnectedState)
            wsServer_Close(c);
    });
    c->Challenge = ServiceLinkRandomBytes(kChallengeBytes);
    // Without a full random challenge a proof would show nothing about this connection, so the
    // connection is ended before anything is sent.
    if (c->Challenge.size() != kChallengeBytes) {
        dropClient(c, TL(8326, QStringLiteral("keine Zufallsbytes vom System")));
        return;
    }
    socket->write(ServiceLinkFrames::Frame(linkMessage(ServiceLinkText::ServiceChallenge, hexText(c->Challenge))));
    c->Deadline->start();
}

ServiceLinkServer::Connection* ServiceLinkServer::roomFor() const
{
    // One that has shown the key's proof stays. A newcomer, the tool among
    // them, is given its time to answer while others have had theirs.
    std::vector<Connection*> unproven;
    std::vector<Connection*> hadTheirTime;
    for (const auto& c : m_handshakes) {
        if (c->Session.IsKeyed())
            continue;
        unproven.push_back(c.get());
        if (c->Age.elapsed() >= kServiceLinkAnswerGraceMs)
            hadTheirTime.push_back(c.get());
    }
    const std::vector<Connection*>& from = hadTheirTime.empty() ? unproven : hadTheirTime;
    if (from.empty())
        return nullptr;
    // Drawn at random from those past the grace time, or from all unproven ones when none is past
    // it. With five unproven and two past it, the draw is between those two. The list is not empty
    // here, so the bound is at least 1.
    return from[QRandomGenerator::system()->bounded(quint32(from.size()))];
}

void ServiceLinkServer::dataArrival(Connection* c)
{
    QStringList messages;
    const bool whole = c->Frames.Feed(c->Socket->readAll(), messages);
    // One read can hold the end of the handshake and the first sealed messages, and each is judged
    // by the state the previous one left. A false result means that the record may be gone, so c
    // must not be used again. Messages completed before an overlong one are still handled.
    for (const QString& text : std::as_const(messages))
        if (!handleMessage(c, text))
            return;
    if (!whole)
        dropClient(c, tooLongText());
}

bool ServiceLinkServer::handleMessage(Connection* c, const QString& text)
{
    if (c != m_client.get())
        return handleHandshake(c, text);
    QString message;
    QString reason;
    if (!c->Session.Open(text, &message, &reason)) {
        dropClient(c, reason);
        return false;
    }
    // The stop request takes effect here, before the signal, and so does not depend on a receiver.
    if (message.contains(QLatin1String(ServiceLinkText::StopTask)))
        RunState() = RunStateStopProfile;
    Q_EMIT MessageReceived(message);
    // A receiver may have closed the link.
    return c == m_client.get();
}

bool ServiceLinkServer::handleHandshake(Connection* c, const QString& text)
{
    // The session's key marks the stage: without it the client's proof is expected, with it the
    // framing version. A keyed connection is no longer picked by roomFor but stays under its
    // deadline until the version arrives.
    if (!c->Session.IsKeyed()) {
        QByteArray clientChallenge;
        QByteArray proof;
        if (!parseHandshake(text, ServiceLinkText::ClientProof, kChallengeBytes, &clientChallenge, &proof)) {
            dropClient(c, TL(8327, QStringLiteral("das Service-Tool hat etwas anderes als seinen Nachweis gesendet")));
            return false;
        }
        // The proof must match the challenge made for this connection, so one taken from another
        // connection does not fit. The service sends its own proof only after this check.
        if (!ServiceLinkProofMatches(ServiceLinkProof(m_secret, kClientSide, c->Challenge), proof)) {
            dropClient(c, TL(8328, QStringLiteral("der Nachweis des Service-Tools ist falsch")));
            return false;
        }
        c->Session = ServiceLinkSession(m_secret, c->Challenge, clientChallenge, ServiceLinkSession::Side::Service);
        c->Socket->write(ServiceLinkFrames::Frame(
            linkMessage(ServiceLinkText::ServiceProof, hexText(ServiceLinkProof(m_secret, kServiceSide, clientChallenge)))));
        c->Socket->write(ServiceLinkFrames::Frame(versionMessage(ServiceLinkText::ServiceVersion)));
        return true;
    }
    const QString reason = versionRefusal(text, ServiceLinkText::ClientVersion, false);
    if (!reason.isEmpty()) {
        dropClient(c, reason);
        return false;
    }
    takeLink(c);
    return true;
}

void ServiceLinkServer::takeLink(Connection* c)
{
    c->Deadline->stop();
    c->Deadline->deleteLater();
    c->Deadline = nullptr;
    // Moving the record out leaves a null entry, which the next statement removes. m_client must
    // be set before the others are closed, so that closeConnection treats those as handshakes and
    // does not report a lost client.
    for (auto& owned : m_handshakes)
        if (owned.get() == c)
            m_client = std::move(owned);
    std::erase(m_handshakes, nullptr);
    // The link is taken: the other handshakes are turned away.
    while (!m_handshakes.empty()) {
        closeConnection(m_handshakes.back().get());
        ++m_turnedAway.Count;
    }
    logTurnedAway();
    // Sent last, when the receiver finds the client in place and no handshakes left.
    Q_EMIT ConnectedChanged(true);
}

void ServiceLinkServer::wsServer_Close(Connection* c)
{
    closeConnection(c);
    // Opens the listener again if it was down; while it is listening this changes nothing.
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
    ++m_turnedAway.Count;
    logTurnedAway();
}

void ServiceLinkServer::logTurnedAway()
{
    logCounted(m_turnedAway, TL(8810, QStringLiteral("%1 weitere Verbindung(en) abgewiesen, da schon ein Service-Tool verbunden ist"),
                                m_turnedAway.Count));
    logCounted(m_crowdedOut,
               TL(8815, QStringLiteral("%1 Verbindung(en) ohne Nachweis geschlossen, um Platz für neue Anmeldungen zu "
                                       "schaffen (höchstens %2 zugleich)"),
                  m_crowdedOut.Count, kServiceLinkMaxHandshakes));
}

void ServiceLinkServer::logCounted(CountedLine& line, const QString& text)
{
    const quint64 now = Clock().UpTimeMs();
    // A count that may not be logged yet is kept and grows. The first refusal is logged at once as
    // 1; five more within the interval are held back and appear as 5 at the first call after it
    // has passed.
    if (line.Count == 0 || (line.Logged && now - line.LoggedAt < kServiceLinkTurnedAwayLogMs))
        return;
    logLinkError(text);
    line.Count = 0;
    line.Logged = true;
    line.LoggedAt = now;
}

void ServiceLinkServer::dropClient(Connection* c, const QString& reason)
{
    logLinkError(reason);
    closeConnection(c);
    listen();
}

void ServiceLinkServer::closeConnection(Connection* c)
{
    // Takes the record out of its place before anything else happens, so State already shows the
    // client gone when ConnectedChanged(false) is sent. The record itself lives until this method
    // returns. A pointer no longer in the list is ignored.
    std::unique_ptr<Connection> owned;
    const bool client = c == m_client.get();
    if (client) {
        owned = std::move(m_client);
    } else {
        const auto at = std::find_if(m_handshakes.begin(), m_handshakes.end(), [c](const auto& h) { return h.get() == c; });
        if (at == m_handshakes.end())
            return;
        owned = std::move(*at);
        m_handshakes.erase(at);
    }
    if (c->Deadline) {
        c->Deadline->stop();
        c->Deadline->deleteLater();
    }
    // An abort with the slots still connected would raise the disconnected signal and enter this
    // method again through wsServer_Close.
    c->Socket->disconnect(this);
    c->Socket->abort();
    c->Socket->deleteLater();
    if (client)
        Q_EMIT ConnectedChanged(false);
}

void ServiceLinkServer::closeAll()
{
    if (m_client)
        closeConnection(m_client.get());
    // Each close removes its entry from the list, which ends the loop.
    while (!m_handshakes.empty())
        closeConnection(m_handshakes.back().get());
}

// ---- The service tool's end ------------------------------------------------

ServiceLinkClient::ServiceLinkClient(QObject* parent) : QObject(parent), m_handshakeTimer(new QTimer(this))
{
    m_handshakeTimer->setSingleShot(true);
    m_handshakeTimer->setInterval(kServiceLinkHandshakeMs);
    // One timer covers connecting and the whole handshake: it starts before the connection is made
    // and stops when the service's version is accepted. Its message depends on whether the
    // service's proof had already arrived.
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
        // Without a key no socket is made, and the failure is reported before this method returns.
        Q_EMIT Closed(key.Error);
        return;
    }
    m_secret = key.Secret;
    QTcpSocket* socket = m_socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::readyRead, this, &ServiceLinkClient::dataArrival);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        // Read before closeSocket resets it. An empty reason tells the receiver that a proven link
        // ended normally.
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
        // With the slots disconnected, a close asked for by this end sends no Closed signal.
        m_socket->disconnect(this);
        closeGracefully(m_socket);
    }
    closeSocket();
}

void ServiceLinkClient::Send_Service_State(const QString& text)
{
    // Text offered before the handshake is complete is dropped.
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
    // The stages are tested from last to first: link in use, version awaited, challenge awaited,
    // and finally the service's proof awaited. A message that does not fit its stage ends the
    // connection through fail.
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
        // Set before the signal, so a receiver can send its first message from within Connected.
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
        // The challenges go in with the service's first, as at the other end, so that both
        // sessions are built from the same input. The session stays unused until the version has
        // been accepted.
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
    // Checked against the challenge this client made itself, which shows that the service holds
    // the same secret. The client names its version only after that.
    if (!ServiceLinkProofMatches(ServiceLinkProof(m_secret, kServiceSide, m_challenge), proof)) {
        fail(TL(8333, QStringLiteral("der Nachweis des Dienstes ist falsch")));
        return;
    }
    m_serviceProven = true;
    m_socket->write(ServiceLinkFrames::Frame(versionMessage(ServiceLinkText::ClientVersion)));
}

void ServiceLinkClient::fail(const QString& reason)
{
    // Everything is reset before Closed is sent, so a receiver may call ConnectToService again at
    // once.
    closeSocket();
    Q_EMIT Closed(reason);
}

void ServiceLinkClient::closeSocket()
{
    m_handshakeTimer->stop();
    // m_socket becomes null first, which also tells a running takeMessages to stop. Calling this
    // without a socket is harmless.
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Part of a message left over from the old connection would otherwise be joined to the first
    // bytes of the next one.
    m_frames.Clear();
    m_session = {};
    m_gotChallenge = false;
    m_serviceProven = false;
    m_authenticated = false;
}
