#pragma once
// The local link between the scheduler service and the service tool: one TCP
// connection on 127.0.0.1 at [Options] "ServicePort" of Global.data that
// carries texts, each as its UTF-16LE code units followed by one U+0000 (no
// length, no byte-order mark). Both ends gather whole messages, however the
// bytes arrive, and drop a peer whose message reaches 64 KiB without its end.
//
// Before anything else both ends prove that they hold the key of
// scheduler/ServiceLinkKey.h (hexadecimal in lower case):
//   service: "|00|" + its challenge (32 digits: 16 fresh random bytes)
//   client:  "#00#" + its own challenge (32 digits)
//            + HMAC-SHA256(key, "client" + the service's challenge bytes) (64 digits)
//   service: "|01|" + HMAC-SHA256(key, "service" + the client's challenge bytes)
// Each side compares the proof in constant time. Then both name the framing
// version they speak (kServiceLinkFramingVersion, in decimal):
//   service: "|02|" + its version (sent right behind its proof)
//   client:  "#02#" + its version (sent once the service's proof is right)
// and each refuses a peer that names another version or none. Only then is
// the link connected: every later message, in both directions, is sealed
// (scheduler/ServiceLinkSession.h) as
//   <number: 16 digits> <tag: 64 digits> <message>      (no blanks)
// where the number counts the messages of its direction from 0 and the tag
// is the 32 bytes of HMAC-SHA256(session key, direction ("service" or
// "client") + one zero byte + the number as 8 bytes, most significant first
// + the message's UTF-16LE bytes), the session key being
// HMAC-SHA256(key, "session" + service challenge + client challenge), all
// as bytes. The receiver takes only the next number of the other direction
// and compares the tag in constant time. The service sends its messages and takes
// "#01#" (stop the running profile), the client passes on what it receives.
// A wrong proof, any other message, a message whose seal is missing, wrong
// or out of sequence, or a handshake not done within 5 seconds closes the
// connection with the reason.
//
// The service listens for as long as it runs, so that no other program can
// take the port over while a client is connected. Only a client that has
// proven itself holds the link, one at a time: a connection that comes while
// it has one is closed at once, and those are logged once a minute at most,
// with their number. Until then up to kServiceLinkMaxHandshakes connections
// may be in their handshake at once, each with its own 5 seconds. When one
// more comes while that many are, one of them that has not yet shown the
// key's proof is closed to make room, chosen at random among those that have
// had kServiceLinkAnswerGraceMs to answer (among all of them when none has),
// so that no number of programs without the key can be sure to keep the one
// with it out; those are logged the same way. The first to prove itself and
// name its framing version takes the link, and the other handshakes are
// closed. A port that cannot be opened is logged with the reason and tried
// again at every refresh.
// Sending never blocks: a client that lets more than 1 MiB pile up unread is
// dropped. The service runs its end on a thread of its own
// (scheduler/ServiceLinkThread.h).
#include "scheduler/ServiceLinkFraming.h"
#include "scheduler/ServiceLinkSession.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The messages of the link (the text before the terminator).
namespace ServiceLinkText {
inline constexpr char ServiceChallenge[] = "|00|"; // + challenge
inline constexpr char ServiceProof[] = "|01|";     // + proof
inline constexpr char ClientProof[] = "#00#";      // + challenge + proof
inline constexpr char ServiceVersion[] = "|02|";   // + framing version
inline constexpr char ClientVersion[] = "#02#";    // + framing version
inline constexpr char TaskStarted[] = "|03|";      // + task name
inline constexpr char TaskEnded[] = "|04|";        // + task name
inline constexpr char TaskFailed[] = "|05|";       // + task name + "|" + error count
inline constexpr char ErrorLine[] = "|06|";        // + time stamp + " - " + error line
inline constexpr char KeepAlive[] = "|99|";
inline constexpr char StopTask[] = "#01#";         // from the tool: stop the running profile
} // namespace ServiceLinkText

constexpr quint16 kDefaultServicePort = 62324;
constexpr int kServiceLinkHandshakeMs = 5000;
constexpr qint64 kServiceLinkMaxQueuedBytes = 1024 * 1024;
constexpr quint64 kServiceLinkTurnedAwayLogMs = 60 * 1000;
constexpr int kServiceLinkMaxHandshakes = 16;
constexpr int kServiceLinkAnswerGraceMs = 250;

// The port a "ServicePort" value names: a decimal number from 1 to 65535,
// blanks around it allowed; 0 for anything else.
quint16 ServicePortFromSetting(const QString& setting);
// [Options] "ServicePort" of Global.data, "62324" when it is not set.
QString ServicePortSetting();

// The service's end of the link.
class ServiceLinkServer : public QObject {
    Q_OBJECT
public:
    enum class LinkState { Closed, Listening, Handshake, Connected };

    explicit ServiceLinkServer(QObject* parent = nullptr);
    ~ServiceLinkServer() override;

    // Opens the listener on the port of the setting (Global.data when none is
    // given). A bad value, a key file that is refused or a port that cannot
    // be opened is logged to the service log with text 2704, and the service
    // runs on without the link: until the setting changes, or for a port that
    // could not be opened, until a refresh finds it free. True when it listens.
    bool Init_Winsock();
    bool Init_Winsock(const QString& portSetting);
    // The refresh's check: re-opens the link when the setting names another
    // port (or another bad value) than the one in force, and else listens
    // again on a port that could not be opened before (its failure is logged
    // once for each new reason).
    void ServerCheckPort();
    void ServerCheckPort(const QString& portSetting);
    // Closes the connection and the listener.
    void ServerClose();

    // Sends one message to the connected client; dropped without notice when
    // no client has proven itself.
    void Send_Service_State(const QString& text);

    LinkState State() const;
    bool IsConnected() const { return State() == LinkState::Connected; }
    // The port in force (0 when the setting was bad).
    quint16 LocalPort() const { return m_port; }

    // How long a client may take to prove itself; tests shorten it.
    void SetHandshakeTimeoutMs(int ms);

Q_SIGNALS:
    // Every message of a client that has proven itself, after "#01#" in it
    // has set RunState.
    void MessageReceived(const QString& text);
    void ConnectedChanged(bool connected);

private:
    struct Connection;
    // The number of connections closed since their last line, which is
    // written once a minute at most.
    struct CountedLine {
        int Count = 0;
        bool Logged = false;
        quint64 LoggedAt = 0; // Clock().UpTimeMs() of the line
    };

    void wsServer_ConnectionRequest();
    void admit(QTcpSocket* socket);
    // The handshake that is closed to make room for one more; null when
    // every one has shown the key's proof.
    Connection* roomFor() const;
    void dataArrival(Connection* c);
    // False when it closed c.
    bool handleMessage(Connection* c, const QString& text);
    bool handleHandshake(Connection* c, const QString& text);
    void takeLink(Connection* c);
    void wsServer_Close(Connection* c);
    void wsServer_Error(int number, const QString& description);
    void dropClient(Connection* c, const QString& reason);
    void closeConnection(Connection* c);
    void closeAll();
    bool listen();
    // Listens again on the port in force when a refresh finds it closed.
    void listenAgain();
    void logLinkError(const QString& reason);
    void turnAway(QTcpSocket* socket);
    // The lines about the connections closed at once or to make room, unless
    // one was written less than a minute ago.
    void logTurnedAway();
    void logCounted(CountedLine& line, const QString& text);

    QTcpServer* m_server = nullptr;
    std::vector<std::unique_ptr<Connection>> m_handshakes; // not proven yet
    std::unique_ptr<Connection> m_client;                   // proven: holds the link
    int m_handshakeMs = kServiceLinkHandshakeMs;
    QByteArray m_secret;
    quint16 m_port = 0;
    bool m_opened = false;    // Init_Winsock has run
    QString m_settingInForce; // the setting Init_Winsock last took, as ServerCheckPort compares it
    QString m_listenFailure;  // why the port in force could not be opened, as last logged
    CountedLine m_turnedAway; // closed at once while a client held the link
    CountedLine m_crowdedOut; // closed to make room for another handshake
};

// The service tool's end of the link.
class ServiceLinkClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceLinkClient(QObject* parent = nullptr);
    ~ServiceLinkClient() override;

    // Connects to 127.0.0.1 at the port and proves itself with the key of the
    // key file (made when there is none yet); Connected follows once the
    // service has proven itself too, Closed otherwise (at once when the key
    // file is refused).
    void ConnectToService(quint16 port);
    void ClientClose();
    // Sends one message; dropped without notice while not connected.
    void Send_Service_State(const QString& text);
    bool IsConnected() const { return m_authenticated; }

    void SetHandshakeTimeoutMs(int ms);

Q_SIGNALS:
    void Connected();
    // Every message of the service after the handshake.
    void MessageReceived(const QString& text);
    // The link ended: reason says why the client gave up, empty when the
    // service closed it.
    void Closed(const QString& reason);

private:
    void dataArrival();
    void handleMessage(const QString& text);
    void fail(const QString& reason);
    void closeSocket();

    QTcpSocket* m_socket = nullptr;
    QTimer* m_handshakeTimer = nullptr;
    ServiceLinkFrames m_frames;
    QByteArray m_secret;
    QByteArray m_challenge;
    ServiceLinkSession m_session; // keyed once the service's proof is right
    bool m_gotChallenge = false;
    bool m_serviceProven = false;
    bool m_authenticated = false;
};
