/*
 * Runs the service's end and the tool's end of the link over real loopback sockets, in one event
 * loop except where the service's end gets its own thread. A connection goes through challenge,
 * proofs and framing versions, and after that each message is sealed with a number and a tag.
 * RawPeer speaks that protocol by hand, Relay sits in the middle and alters it, and the fixture
 * starts each test without a key file or settings. Outcomes are read from signals, from the
 * server's state, from the global run state and from the lines added to the service log.
 */
#include "scheduler/ServiceLink.h"

#include "SchedulerTestSupport.h"
#include "TestSupport.h"
#include "WaitForEvents.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/ServiceLinkSession.h"
#include "scheduler/ServiceLinkThread.h"
#include "settings/Ini.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;

// Port 0 lets the system choose a free port. The probe closes on return, so the number is free to
// be listened on, but nothing reserves it from then on.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Makes the key file if it does not exist yet. The fixture removes the file before each test, so
// the secret holds for one test only.
QByteArray Secret() { return LoadOrCreateServiceLinkKey(ServiceLinkKeyFile()).Secret; }

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// The client's answer to a service's challenge message.
QString ClientAnswer(const QString& challengeMessage, const QByteArray& secret, const QByteArray& ownChallenge,
                     const char* side = "client")
{
    // Skips the four characters of "|00|"; the rest is the challenge in hex.
    const QByteArray serviceChallenge = QByteArray::fromHex(challengeMessage.mid(4).toLatin1());
    // With a 16-byte challenge of its own this is "#00#", 32 digits of challenge and 64 digits of
    // proof, so the proof starts at character 36. Another side label gives a proof that is wrong
    // for a client.
    return QStringLiteral("#00#") + Hex(ownChallenge) + Hex(ServiceLinkProof(secret, side, serviceChallenge));
}

// A peer speaking the link's framing over a plain socket, without the
// handshake of its own, so that tests can say every byte.
class RawPeer {
public:
    explicit RawPeer(quint16 port)
    {
        // Bytes are taken in only while the event loop runs, so Received fills during the waits
        // below and not between two plain statements.
        QObject::connect(&Socket, &QTcpSocket::readyRead, [this] { Frames.Feed(Socket.readAll(), Received); });
        Socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool WaitConnected() { return WaitUntil([this] { return Socket.state() == QAbstractSocket::ConnectedState; }); }
    bool WaitClosed() { return WaitUntil([this] { return Socket.state() == QAbstractSocket::UnconnectedState; }); }
    // The next whole message; null when none comes.
    QString Next()
    {
        // A closed connection ends the wait early, but messages that came before the close are
        // still handed out, oldest first.
        if (!WaitUntil([this] { return !Received.isEmpty() || Socket.state() == QAbstractSocket::UnconnectedState; }))
            return {};
        return Received.isEmpty() ? QString() : Received.takeFirst();
    }
    void Send(const QByteArray& bytes)
    {
        Socket.write(bytes);
        // Hands the bytes to the system now instead of at the next turn of the event loop.
        Socket.flush();
    }
    void SendText(const QString& text) { Send(ServiceLinkFrames::Frame(text)); }
    // Takes the service's challenge and proves itself; true when the
    // service's proof is the right one and it names the framing version.
    bool Prove(const QByteArray& secret)
    {
        const QString challenge = Next();
        if (!challenge.startsWith(QLatin1String("|00|")))
            return false;
        const QByteArray own = ServiceLinkRandomBytes(16);
        SendText(ClientAnswer(challenge, secret, own));
        // The session key depends on both challenges, so the session can be set up only here, and
        // sealing makes sense only after this step.
        Session = ServiceLinkSession(secret, QByteArray::fromHex(challenge.mid(4).toLatin1()), own,
                                     ServiceLinkSession::Side::Client);
        // The two calls of Next must run in this order: the service sends its proof first and its
        // framing version second. A wrong proof stops the check before the version is taken.
        return Next() == QStringLiteral("|01|") + Hex(ServiceLinkProof(secret, "service", own))
            && Next() == QStringLiteral("|02|1");
    }
    // Proves itself and names its framing version.
    bool Authenticate(const QByteArray& secret)
    {
        if (!Prove(secret))
            return false;
        SendText(QStringLiteral("#02#1"));
        return true;
    }
    // Needs a successful Prove before it, as the session has no key of the connection until then.
    void SendSealed(const QString& text) { SendText(Session.Seal(text)); }
    // The next message, opened; null when none comes or it does not open.
    QString NextOpened()
    {
        QString text, reason;
        return Session.Open(Next(), &text, &reason) ? text : QString();
    }

    QTcpSocket Socket;
    ServiceLinkFrames Frames;
    // Whole messages that Next has not handed out yet. Tests compare it with an empty list to show
    // that nothing more was sent.
    QStringList Received;
    ServiceLinkSession Session;
};

// Sits between the tool and the service on a port of its own, as one that
// has taken the service's port would, and passes every message on; after
// the handshake Tamper may put other messages in the place of one.
class Relay {
public:
    // Also the index into m_frames and m_passed, so the values must stay 0 and 1.
    enum Direction { ToService, ToTool };

    explicit Relay(quint16 servicePort)
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this, servicePort] {
            m_tool = m_listener.nextPendingConnection();
            QObject::connect(m_tool, &QTcpSocket::readyRead, [this] { pass(ToService); });
            QObject::connect(m_tool, &QTcpSocket::disconnected, [this] { m_service.abort(); });
            // The way to the service is opened only when the tool has come, so each tool
            // connection meets a fresh challenge.
            m_service.connectToHost(QHostAddress::LocalHost, servicePort);
        });
        QObject::connect(&m_service, &QTcpSocket::readyRead, [this] { pass(ToTool); });
        QObject::connect(&m_service, &QTcpSocket::disconnected, [this] {
            // Either end closing takes the other with it, as a direct connection would. The
            // service's socket may go down before a tool was ever accepted, hence the test for
            // null.
            if (m_tool)
                m_tool->abort();
        });
    }
    quint16 Port() const { return m_listener.serverPort(); }
    // Frames and sends the text as it stands, without asking Tamper, so a test can also use it to
    // slip in a message that neither end sent.
    void Inject(Direction to, const QString& text) { socket(to)->write(ServiceLinkFrames::Frame(text)); }

    // Gets one sealed message and returns what to send in its place: an empty list drops it, two
    // entries double it. When unset, messages pass unchanged.
    std::function<QStringList(Direction to, const QString& sealed)> Tamper;

private:
    QTcpSocket* socket(Direction to) { return to == ToService ? &m_service : m_tool; }
    void pass(Direction to)
    {
        // The direction names where the bytes are going, so they are read from the opposite
        // socket.
        QTcpSocket* from = to == ToService ? m_tool : &m_service;
        QStringList messages;
        m_frames[to].Feed(from->readAll(), messages);
        // The handshake: "|00|", "|01|" and "|02|" to the tool, "#00#" and
        // "#02#" to the service.
        const int handshake = to == ToService ? 2 : 3;
        for (const QString& m : std::as_const(messages)) {
            // Counted for each direction over the whole connection. Toward the service the third
            // message is the first that can be altered, toward the tool the fourth.
            const bool after = ++m_passed[to] > handshake;
            for (const QString& out : after && Tamper ? Tamper(to, m) : QStringList{m})
                Inject(to, out);
        }
    }

    QTcpServer m_listener;
    QTcpSocket* m_tool = nullptr;
    QTcpSocket m_service;
    // One reassembler for each direction, since a half message from one side must not be joined to
    // bytes of the other.
    ServiceLinkFrames m_frames[2];
    int m_passed[2] = {0, 0};
};

// What another program of the same user gets when it tries to take the
// port: bind and listen with the socket options that share a port. 0 when
// it holds the port (and lets it go again), else the errno of the refusal.
int TakeOverError(quint16 port, in_addr_t address, bool reusePort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return errno;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (reusePort)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    // The INADDR constants are in host byte order and are converted here.
    at.sin_addr.s_addr = htonl(address);
    int error = 0;
    // Both calls count, because a bind that shares the port can succeed and the refusal come only
    // at listen. The errno is kept before close, which may overwrite it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 1) != 0)
        error = errno;
    ::close(fd);
    return error;
}

// Takes the clock out again even when an ASSERT leaves the test early. Declare it after the clock
// it refers to, so that it is destroyed first.
struct ClockInUse {
    explicit ClockInUse(SchedulerClock& clock) { SetClock(&clock); }
    ~ClockInUse() { SetClock(nullptr); }
};

// Writes the entry that ServicePortSetting reads. A running server takes it up at its next
// ServerCheckPort without an argument.
void SetServicePort(const QString& value)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ServicePort"), value, Paths().GlobalDataFile);
}

class ServiceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without these two files each test starts with no key and no port setting left by the one
        // before.
        QFile::remove(ServiceLinkKeyFile());
        QFile::remove(Paths().GlobalDataFile);
        // The log itself is kept and only its length remembered, so NewLog can skip what earlier
        // tests wrote. A log that does not exist yet counts as 0 bytes.
        m_logStart = QFileInfo(Paths().ServiceLogFile).size();
        // The run state is global and a stop request changes it, so it is put back here and again
        // in TearDown.
        RunState() = RunStateRunning;
        Port = FreePort();
    }
    void TearDown() override { RunState() = RunStateRunning; }

    // The service log's lines written since the test began.
    QString NewLog() const { return FromUtf16Le(ReadAll(Paths().ServiceLogFile).mid(m_logStart)); }
    bool WaitLogged(const QString& part)
    {
        return WaitUntil([&] { return NewLog().contains(part); });
    }
    // Passes the port directly, so the stored setting plays no part in tests that use this.
    bool Listen() { return Server.Init_Winsock(QString::number(Port)); }
    bool WaitListening()
    {
        return WaitUntil([this] { return Server.State() == ServiceLinkServer::LinkState::Listening; });
    }
    // The peer through the whole handshake, with the service connected to it.
    bool Connect(RawPeer& peer)
    {
        // The steps depend on each other in this order. The last wait is needed because the peer
        // is done once its version is sent, while the server counts as connected only after
        // reading it.
        return peer.WaitConnected() && peer.Authenticate(Secret()) && WaitUntil([this] { return Server.IsConnected(); });
    }

    ServiceLinkServer Server;
    quint16 Port = 0;

private:
    // A byte offset into the log, not a count of characters.
    qint64 m_logStart = 0;
};

// The start of each entry about a failed connection; tests count it to see how many entries were
// added.
const QString kLinkError = QStringLiteral("Beim Datenaustausch mit dem Service Tool ist ein Fehler aufgetreten: ");
// The start of each entry about a port that could not be opened. It has no ending, as the details
// follow in the same sentence.
const QString kOpenError = QStringLiteral("Der Datenaustausch mit dem Service Tool ist nicht möglich");

} // namespace

TEST(ServiceLinkFrames, MessagesAreWholeHoweverTheBytesArrive)
{
    // Two messages with a character outside the basic plane, whose two code
    // units and their bytes may be cut anywhere.
    const QString first = QStringLiteral("|03|Täsk \U0001F600");
    const QString second = QStringLiteral("x#01#y");
    const QByteArray stream = ServiceLinkFrames::Frame(first) + ServiceLinkFrames::Frame(second);
    // Text goes out as UTF-16 with the low byte first, then two zero bytes: four characters make 8
    // + 2 = 10 bytes. The escapes are written with three octal digits so that the 9 behind them
    // stays a character of its own.
    EXPECT_EQ(ServiceLinkFrames::Frame(QStringLiteral("|99|")), QByteArray("|\0009\0009\0|\0\0\0", 10));
    // The first and last cut leave one of the two reads empty, which must be accepted as well.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        ServiceLinkFrames frames;
        QStringList got;
        ASSERT_TRUE(frames.Feed(stream.left(cut), got));
        ASSERT_TRUE(frames.Feed(stream.mid(cut), got));
        EXPECT_EQ(got, (QStringList{first, second})) << "cut at byte " << cut;
    }
    // Byte by byte; a zero byte that is half a code unit ends nothing.
    ServiceLinkFrames frames;
    QStringList got;
    // The bytes are 00 01, 01 00 and the end 00 00. Two zero bytes already stand side by side at
    // offsets 3 and 4, so a search that ignores the pairing of bytes would end the message one
    // byte early.
    const QByteArray odd = ServiceLinkFrames::Frame(QString(QChar(0x0100)) + QChar(0x0001));
    for (char byte : odd + stream)
        ASSERT_TRUE(frames.Feed(QByteArray(1, byte), got));
    EXPECT_EQ(got, (QStringList{QString(QChar(0x0100)) + QChar(0x0001), first, second}));
}

TEST(ServiceLinkFrames, AMessageReachingSixtyFourKibibytesWithoutItsEndIsRefused)
{
    // 32767 characters are 65534 bytes, and with the two bytes of the end the frame is exactly 64
    // KiB, the longest that is taken.
    const QString longest(kServiceLinkMaxMessageBytes / 2 - 1, u'a');
    ServiceLinkFrames frames;
    QStringList got;
    EXPECT_TRUE(frames.Feed(ServiceLinkFrames::Frame(longest), got));
    EXPECT_EQ(got, QStringList{longest});
    // Gathered over many reads, or whole in one read with its terminator.
    ServiceLinkFrames gathering;
    // Without its end a chunk is 1024 characters or 2048 bytes, so 32 of them reach 65536 bytes
    // and the refusal must come by the last round.
    const QByteArray chunk = ServiceLinkFrames::Frame(QString(1024, u'b')).chopped(2);
    bool whole = true;
    for (int i = 0; i < 32 && whole; ++i)
        whole = gathering.Feed(chunk, got);
    EXPECT_FALSE(whole);
    ServiceLinkFrames oneRead;
    // One character more brings the text alone to 64 KiB, which is refused although its end is in
    // the same read.
    EXPECT_FALSE(oneRead.Feed(ServiceLinkFrames::Frame(longest + u'c'), got));
}

TEST(ServiceLinkPort, OnlyADecimalNumberFromOneTo65535IsAPort)
{
    struct Case {
        const char* Setting;
        // 0 stands for a refused setting, which leaves no doubt because 0 is itself refused.
        // Spaces around the number and leading zeros are accepted, a sign, a hex prefix or a space
        // inside are not.
        quint16 Port;
    } const cases[] = {
        {"62324", 62324}, {"1", 1},  {"65535", 65535}, {" 8080 ", 8080}, {"0080", 80}, {"abc", 0},     {"", 0},
        {"0", 0},         {"65536", 0}, {"-1", 0},     {"+80", 0},       {"80x", 0},   {"8 0", 0},     {"0x50", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServicePortFromSetting(QString::fromLatin1(c.Setting)), c.Port) << c.Setting;
    // The default when no other value is set.
    EXPECT_EQ(ServicePortSetting(), QStringLiteral("62324"));
}

TEST_F(ServiceLinkTest, BothEndsProveTheKeyThenMessagesFlowBothWays)
{
    ASSERT_TRUE(Listen());
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Listening);
    // The service made the key; the client reads the same one.
    ASSERT_TRUE(QFileInfo::exists(ServiceLinkKeyFile()));
    const QByteArray keyBytes = ReadAll(ServiceLinkKeyFile());
    ServiceLinkClient client;
    QSignalSpy connected(&client, &ServiceLinkClient::Connected);
    QSignalSpy received(&client, &ServiceLinkClient::MessageReceived);
    QSignalSpy serverConnected(&Server, &ServiceLinkServer::ConnectedChanged);
    QSignalSpy serverReceived(&Server, &ServiceLinkServer::MessageReceived);
    client.ConnectToService(Port);
    // The signal may have come already, and wait sees only a later one, so the count is looked at
    // first.
    ASSERT_TRUE(connected.count() || connected.wait());
    ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    // Connecting must read the existing key and not write a new one.
    EXPECT_EQ(ReadAll(ServiceLinkKeyFile()), keyBytes);
    ASSERT_EQ(serverConnected.count(), 1);
    EXPECT_TRUE(serverConnected.at(0).at(0).toBool());

    Server.Send_Service_State(QStringLiteral("|03|Task A"));
    Server.Send_Service_State(QStringLiteral("|99|"));
    ASSERT_TRUE(WaitUntil([&] { return received.count() == 2; }));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("|03|Task A"));
    EXPECT_EQ(received.at(1).at(0).toString(), QStringLiteral("|99|"));

    // "#01#" counts anywhere in a message, "#01" does not.
    client.Send_Service_State(QStringLiteral("#01"));
    // A message without the closing sign is still delivered, it just does not stop anything.
    ASSERT_TRUE(serverReceived.wait());
    EXPECT_EQ(RunState(), RunStateRunning);
    client.Send_Service_State(QStringLiteral("ab#01#cd"));
    ASSERT_TRUE(serverReceived.wait());
    // The stop request is delivered to listeners like any other text, besides changing the run
    // state.
    EXPECT_EQ(serverReceived.at(1).at(0).toString(), QStringLiteral("ab#01#cd"));
    EXPECT_EQ(RunState(), RunStateStopProfile);

    // The tool leaves: the service listens again, and the tool comes back.
    QSignalSpy closed(&client, &ServiceLinkClient::Closed);
    client.ClientClose();
    ASSERT_TRUE(WaitListening());
    // A close asked for by the tool itself is not reported to it as Closed.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(serverConnected.at(1).at(0).toBool());
    client.ConnectToService(Port);
    ASSERT_TRUE(connected.wait());
    ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    // The service goes: the client hears the end of the link.
    Server.ServerClose();
    ASSERT_TRUE(closed.count() || closed.wait());
    // An empty reason marks an ordinary end; the refusals tested further down carry a text here.
    EXPECT_EQ(closed.at(0).at(0).toString(), QString());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Closed);
    EXPECT_FALSE(NewLog().contains(kLinkError));
}

TEST_F(ServiceLinkTest, TheHandshakeIsByteExactAndNothingCountsBeforeIt)
{
    ASSERT_TRUE(Listen());
    RawPeer peer(Port);
    ASSERT_TRUE(peer.WaitConnected());
    // Nothing reaches a client before it has proven itself.
    Server.Send_Service_State(QStringLiteral("|99|"));
    // The challenge being first shows that the "|99|" sent above was dropped for this peer, and
    // the empty queue checked below shows that it was not held back for later either.
    const QString challenge = peer.Next();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\|00\\|[0-9a-f]{32}$")).match(challenge).hasMatch())
        << challenge.toStdString();
    const QByteArray secret = Secret();
    // Fixed bytes for the tool's challenge; the service's own differs for each connection, so the
    // expected values are computed from both.
    const QByteArray own = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // The answer comes one byte at a time.
    const QByteArray answer = ServiceLinkFrames::Frame(ClientAnswer(challenge, secret, own));
    for (char byte : answer)
        peer.Send(QByteArray(1, byte));
    EXPECT_EQ(peer.Next(), QStringLiteral("|01|") + Hex(ServiceLinkProof(secret, "service", own)));
    EXPECT_EQ(peer.Next(), QStringLiteral("|02|1"));
    // Connected only once the tool has named its framing version too.
    EXPECT_FALSE(Server.IsConnected());
    peer.SendText(QStringLiteral("#02#1"));
    ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    EXPECT_EQ(peer.Received, QStringList());

    // Every message after it is sealed: its number, the tag over direction,
    // number and text under the key of this connection, then the text.
    const QByteArray sessionKey = ServiceLinkProof(secret, "session", QByteArray::fromHex(challenge.mid(4).toLatin1()) + own);
    // Builds a sealed message independently of the session class, so that a change to the format
    // at both ends alike would still show.
    const auto sealed = [&](const char* direction, quint64 number, const QString& text) {
        QByteArray data(1, '\0');
        // The number goes into the tag as eight bytes, highest first: 1 becomes seven zero bytes
        // and 01.
        for (int shift = 56; shift >= 0; shift -= 8)
            data += char((number >> shift) & 0xff);
        data += ServiceLinkFrames::Frame(text).chopped(2);
        // 16 hex digits of number and 64 of tag make 80 characters before the text; the relay test
        // cuts messages at that place.
        return QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0')) + Hex(ServiceLinkProof(sessionKey, direction, data)) + text;
    };
    Server.Send_Service_State(QStringLiteral("|03|Task A"));
    Server.Send_Service_State(QStringLiteral("|04|Task A"));
    EXPECT_EQ(peer.Next(), sealed("service", 0, QStringLiteral("|03|Task A")));
    EXPECT_EQ(peer.Next(), sealed("service", 1, QStringLiteral("|04|Task A")));
    // Two messages in one write are two messages.
    QSignalSpy serverReceived(&Server, &ServiceLinkServer::MessageReceived);
    // Each direction counts from 0 by itself, so the tool starts at 0 although the service has
    // already sent two.
    peer.Send(ServiceLinkFrames::Frame(sealed("client", 0, QStringLiteral("one")))
              + ServiceLinkFrames::Frame(sealed("client", 1, QStringLiteral("#01#"))));
    ASSERT_TRUE(WaitUntil([&] { return serverReceived.count() == 2; }));
    EXPECT_EQ(serverReceived.at(0).at(0).toString(), QStringLiteral("one"));
    EXPECT_EQ(RunState(), RunStateStopProfile);
    EXPECT_TRUE(Server.IsConnected());
}

TEST_F(ServiceLinkTest, AClientThatDoesNotProveItselfIsDroppedLoggedAndTheServiceListensAgain)
{
    ASSERT_TRUE(Listen());
    const QByteArray secret = Secret();
    // Of the right length, so only the value of the key is wrong.
    const QByteArray otherSecret = ServiceLinkRandomBytes(32);
    const QByteArray own = ServiceLinkRandomBytes(16);
    struct Case {
        const char* Name;
        // Returns raw bytes and not text, so a case can put two frames in one write or leave out
        // the end of a frame.
        std::function<QByteArray(const QString& challenge)> Answer;
        const char* Reason;
    } const cases[] = {
        {"a proof with another key",
         [&](const QString& c) { return ServiceLinkFrames::Frame(ClientAnswer(c, otherSecret, own)); }, "Nachweis des Service-Tools ist falsch"},
        {"the service's own proof reflected",
         [&](const QString& c) { return ServiceLinkFrames::Frame(ClientAnswer(c, secret, own, "service")); },
         "Nachweis des Service-Tools ist falsch"},
        {"upper-case digits",
         [&](const QString& c) { return ServiceLinkFrames::Frame(ClientAnswer(c, secret, own).toUpper()); },
         "etwas anderes als seinen Nachweis"},
        {"no handshake, only a stop request",
         [&](const QString&) { return ServiceLinkFrames::Frame(QStringLiteral("#01#")); },
         "etwas anderes als seinen Nachweis"},
        {"the stop request in front of a right answer",
         [&](const QString& c) {
             // The first message decides: a correct answer behind it no longer helps, and the stop
             // request in front is not obeyed.
             return ServiceLinkFrames::Frame(QStringLiteral("#01#")) + ServiceLinkFrames::Frame(ClientAnswer(c, secret, own));
         },
         "etwas anderes als seinen Nachweis"},
        {"a right answer with more behind it",
         [&](const QString& c) { return ServiceLinkFrames::Frame(ClientAnswer(c, secret, own) + QStringLiteral("#01#")); },
         "etwas anderes als seinen Nachweis"},
        {"64 KiB without an end",
         [&](const QString&) { return QByteArray(kServiceLinkMaxMessageBytes, 'a'); }, "erreichte 64 KiB"},
    };
    for (const Case& c : cases) {
        RunState() = RunStateRunning;
        // Taken before the connection, as each case must add exactly one entry to those of the
        // cases before it.
        const qsizetype logged = NewLog().count(kLinkError);
        RawPeer peer(Port);
        ASSERT_TRUE(peer.WaitConnected()) << c.Name;
        const QString challenge = peer.Next();
        ASSERT_TRUE(challenge.startsWith(QLatin1String("|00|"))) << c.Name;
        peer.Send(c.Answer(challenge));
        EXPECT_TRUE(peer.WaitClosed()) << c.Name;
        // The challenge was taken above, so an empty queue means that the service kept its own
        // proof from a client that had not shown one.
        EXPECT_EQ(peer.Received, QStringList()) << c.Name;
        EXPECT_TRUE(WaitUntil([&] { return NewLog().count(kLinkError) == logged + 1; })) << c.Name;
        // Looks only at what follows the last entry's start, so a reason logged for an earlier
        // case cannot satisfy this one.
        EXPECT_TRUE(NewLog().section(kLinkError, -1).contains(QString::fromUtf8(c.Reason)))
            << c.Name << "\n" << NewLog().toStdString();
        EXPECT_EQ(RunState(), RunStateRunning) << c.Name;
        // The next case needs a listening server, so this also separates the cases.
        EXPECT_TRUE(WaitListening()) << c.Name;
    }
    // A right client is taken afterwards.
    RawPeer good(Port);
    ASSERT_TRUE(good.WaitConnected());
    EXPECT_TRUE(good.Authenticate(secret));
}

TEST_F(ServiceLinkTest, ASilentClientHoldsThePortOnlyUntilTheTimeoutAndALateAnswerCountsNothing)
{
    // Shortens the wait to 50 ms; the log gives the same limit as 0.05 seconds.
    Server.SetHandshakeTimeoutMs(50);
    ASSERT_TRUE(Listen());
    RawPeer silent(Port);
    ASSERT_TRUE(silent.WaitConnected());
    const QString challenge = silent.Next();
    ASSERT_TRUE(challenge.startsWith(QLatin1String("|00|")));
    EXPECT_TRUE(silent.WaitClosed());
    EXPECT_TRUE(NewLog().contains(kLinkError + QStringLiteral("das Service-Tool hat sich nicht innerhalb von 0.05 Sekunden ausgewiesen")))
        << NewLog().toStdString();
    ASSERT_TRUE(WaitListening());
    // The right answer to that challenge, given now on a new connection,
    // is a replay and proves nothing.
    RawPeer late(Port);
    ASSERT_TRUE(late.WaitConnected());
    ASSERT_TRUE(late.Next().startsWith(QLatin1String("|00|")));
    // Correct for the first connection's challenge, but the new connection has drawn its own, so
    // the proof does not fit.
    late.SendText(ClientAnswer(challenge, Secret(), ServiceLinkRandomBytes(16)));
    EXPECT_TRUE(late.WaitClosed());
    EXPECT_TRUE(WaitLogged(QStringLiteral("der Nachweis des Service-Tools ist falsch")));
    EXPECT_FALSE(Server.IsConnected());
}

TEST_F(ServiceLinkTest, ARecordedHandshakeReplayedOnANewConnectionIsRefused)
{
    ASSERT_TRUE(Listen());
    const QByteArray secret = Secret();
    QByteArray recorded;
    {
        RawPeer first(Port);
        ASSERT_TRUE(first.WaitConnected());
        const QString challenge = first.Next();
        // Kept as framed bytes so that exactly the same bytes can be sent a second time.
        recorded = ServiceLinkFrames::Frame(ClientAnswer(challenge, secret, ServiceLinkRandomBytes(16)));
        first.Send(recorded);
        ASSERT_TRUE(first.Next().startsWith(QLatin1String("|01|")));
        first.SendText(QStringLiteral("#02#1"));
        ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
        first.Socket.disconnectFromHost();
        // The first connection must have ended as far as the server is concerned, or the replay
        // would be turned away for another reason.
        ASSERT_TRUE(WaitListening());
    }
    RawPeer replay(Port);
    ASSERT_TRUE(replay.WaitConnected());
    ASSERT_TRUE(replay.Next().startsWith(QLatin1String("|00|")));
    // The stop request rides behind the replayed proof to show that nothing after a failed proof
    // is acted on.
    replay.Send(recorded + ServiceLinkFrames::Frame(QStringLiteral("#01#")));
    EXPECT_TRUE(replay.WaitClosed());
    EXPECT_TRUE(WaitLogged(QStringLiteral("der Nachweis des Service-Tools ist falsch")));
    EXPECT_EQ(RunState(), RunStateRunning);
}

TEST_F(ServiceLinkTest, TheClientRefusesAServiceThatDoesNotProveItself)
{
    struct Case {
        const char* Name;
        // What the fake service answers to the client's "#00#" message.
        std::function<QStringList(const QString& clientMessage)> Answer;
        const char* Reason;
    };
    // The client's challenge is the 32 digits after "#00#". A fake service that knows the secret
    // can thus pass the proof and fail only at the version.
    const auto rightProof = [](const QString& m) {
        return QStringLiteral("|01|") + Hex(ServiceLinkProof(Secret(), "service", QByteArray::fromHex(m.mid(4, 32).toLatin1())));
    };
    // In the second row mid(36) is the proof from the client's own message. It was made with the
    // client's label over the service's challenge, so it cannot serve as the service's proof.
    const Case cases[] = {
        {"a proof with another key",
         [](const QString& m) {
             return QStringList{QStringLiteral("|01|")
                 + Hex(ServiceLinkProof(ServiceLinkRandomBytes(32), "service", QByteArray::fromHex(m.mid(4, 32).toLatin1())))};
         },
         "der Nachweis des Dienstes ist falsch"},
        {"the client's own proof sent back",
         [](const QString& m) { return QStringList{QStringLiteral("|01|") + m.mid(36)}; }, "der Nachweis des Dienstes ist falsch"},
        {"a task message instead of the proof", [](const QString&) { return QStringList{QStringLiteral("|03|Task A")}; },
         "der Dienst hat etwas anderes als seinen Nachweis gesendet"},
        {"another framing version", [&](const QString& m) { return QStringList{rightProof(m), QStringLiteral("|02|2")}; },
         "der Dienst verwendet die Rahmenversion 2, das Service-Tool Version 1"},
        {"an older service that names none, its messages unsealed",
         [&](const QString& m) { return QStringList{rightProof(m), QStringLiteral("|03|Task A")}; },
         "der Dienst nennt keine Rahmenversion (ein älteres Programm), das Service-Tool verwendet Version 1"},
    };
    for (const Case& c : cases) {
        QTcpServer fake;
        ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
        QTcpSocket* accepted = nullptr;
        ServiceLinkFrames frames;
        QObject::connect(&fake, &QTcpServer::newConnection, [&] {
            accepted = fake.nextPendingConnection();
            // The service speaks first, so the fake must send a challenge before the client has
            // anything to answer.
            accepted->write(ServiceLinkFrames::Frame(QStringLiteral("|00|") + Hex(ServiceLinkRandomBytes(16))));
            QObject::connect(accepted, &QTcpSocket::readyRead, [&] {
                QStringList got;
                frames.Feed(accepted->readAll(), got);
                // Only the client's proof is answered; whatever else it sends is read and ignored.
                for (const QString& m : got)
                    if (m.startsWith(QLatin1String("#00#")))
                        for (const QString& answer : c.Answer(m))
                            accepted->write(ServiceLinkFrames::Frame(answer));
            });
        });
        ServiceLinkClient client;
        QSignalSpy connected(&client, &ServiceLinkClient::Connected);
        QSignalSpy received(&client, &ServiceLinkClient::MessageReceived);
        QSignalSpy closed(&client, &ServiceLinkClient::Closed);
        client.ConnectToService(fake.serverPort());
        // No count is checked first, since the refusal needs several exchanges that happen only
        // while this wait runs the event loop.
        ASSERT_TRUE(closed.wait()) << c.Name;
        EXPECT_EQ(closed.at(0).at(0).toString(), QString::fromUtf8(c.Reason)) << c.Name;
        // A service refused at the proof or at the version must never have been announced as
        // connected.
        EXPECT_EQ(connected.count(), 0) << c.Name;
        EXPECT_EQ(received.count(), 0) << c.Name;
        EXPECT_FALSE(client.IsConnected()) << c.Name;
    }
    // A service that never answers is given up after the timeout.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    ServiceLinkClient client;
    client.SetHandshakeTimeoutMs(50);
    QSignalSpy closed(&client, &ServiceLinkClient::Closed);
    // The mute server lets the connection come about and writes nothing, so only the timeout can
    // end it.
    client.ConnectToService(mute.serverPort());
    ASSERT_TRUE(closed.wait());
    EXPECT_EQ(closed.at(0).at(0).toString(), QStringLiteral("der Dienst hat sich nicht innerhalb von 0.05 Sekunden ausgewiesen"));
}

TEST_F(ServiceLinkTest, AToolOfAnotherFramingVersionIsRefusedWithTheReason)
{
    ASSERT_TRUE(Listen());
    struct Case {
        // The second row names an empty version, which shows as a gap in the reason. The third
        // sends something that is no version at all and gets the reason for a program that names
        // none.
        const char* After; // what the tool sends after its proof
        const char* Reason;
    } const cases[] = {
        {"#02#2", "das Service-Tool verwendet die Rahmenversion 2, der Dienst Version 1"},
        {"#02#", "das Service-Tool verwendet die Rahmenversion , der Dienst Version 1"},
        {"#01#", "das Service-Tool nennt keine Rahmenversion (ein älteres Programm), der Dienst verwendet Version 1"},
    };
    for (const Case& c : cases) {
        RawPeer peer(Port);
        ASSERT_TRUE(peer.WaitConnected()) << c.After;
        // Stops after the service's proof and version, leaving the tool's version message to the
        // case.
        ASSERT_TRUE(peer.Prove(Secret())) << c.After;
        peer.SendText(QString::fromLatin1(c.After));
        EXPECT_TRUE(peer.WaitClosed()) << c.After;
        EXPECT_TRUE(WaitLogged(kLinkError + QString::fromUtf8(c.Reason))) << c.After << "\n" << NewLog().toStdString();
        // The row with the stop request in place of the version must not stop anything.
        EXPECT_EQ(RunState(), RunStateRunning) << c.After;
        ASSERT_TRUE(WaitListening()) << c.After;
    }
}

TEST_F(ServiceLinkTest, ARelayThatPassesTheHandshakeCannotInjectReplayOrReorder)
{
    ASSERT_TRUE(Listen());
    using Tamper = std::function<QStringList(Relay::Direction, const QString&)>;
    struct Case {
        const char* Name;
        // Left empty in the rows that only inject a message, so everything else passes unchanged.
        Tamper Change;                                                          // what the relay does to sealed messages
        std::function<void(Relay&, ServiceLinkClient&, ServiceLinkServer&)> Act; // after the handshake
        // Tells where the reason is looked for: in the tool's Closed signal or in the service log.
        bool ToolRefuses;                                                       // else the service
        const char* Reason;
        // What the tool accepted before it refused. Only the replay row has an entry, because the
        // first copy of that message is genuine.
        QStringList DeliveredToTool;
    };
    // Carries the kept message from one call of the swapping row to the next. It is captured by
    // reference, so it is declared before the rows and emptied before each case.
    QString held;
    const Case cases[] = {
        {"a forged task message toward the tool", {},
         [](Relay& r, ServiceLinkClient&, ServiceLinkServer&) { r.Inject(Relay::ToTool, QStringLiteral("|05|InjectedTask|99")); },
         true, "eine Nachricht ohne Prüfcode", {}},
        {"a forged stop request toward the service", {},
         [](Relay& r, ServiceLinkClient&, ServiceLinkServer&) { r.Inject(Relay::ToService, QStringLiteral("#01#")); }, false,
         "eine Nachricht ohne Prüfcode", {}},
        {"a sealed message replayed", [](Relay::Direction, const QString& m) { return QStringList{m, m}; },
         [](Relay&, ServiceLinkClient&, ServiceLinkServer& s) { s.Send_Service_State(QStringLiteral("|03|A")); }, true,
         "Nachricht Nummer 0 außer der Reihe, erwartet war Nummer 1", {QStringLiteral("|03|A")}},
        {"two sealed messages swapped",
         [&held](Relay::Direction, const QString& m) {
             // The first message is kept back and the second goes ahead of it, so the tool sees
             // number 1 while it still expects 0.
             if (held.isEmpty()) {
                 held = m;
                 return QStringList{};
             }
             return QStringList{m, held};
         },
         [](Relay&, ServiceLinkClient&, ServiceLinkServer& s) {
             s.Send_Service_State(QStringLiteral("|03|A"));
             s.Send_Service_State(QStringLiteral("|04|A"));
         },
         true, "Nachricht Nummer 1 außer der Reihe, erwartet war Nummer 0", {}},
        {"the tag dropped from a stop request", [](Relay::Direction, const QString& m) { return QStringList{m.mid(80)}; },
         [](Relay&, ServiceLinkClient& c, ServiceLinkServer&) { c.Send_Service_State(QStringLiteral("#01#")); }, false,
         "eine Nachricht ohne Prüfcode", {}},
        {"another text under a message's number and tag",
         [](Relay::Direction, const QString& m) { return QStringList{m.left(80) + QStringLiteral("#01#")}; },
         [](Relay&, ServiceLinkClient& c, ServiceLinkServer&) { c.Send_Service_State(QStringLiteral("|99|")); }, false,
         "der Prüfcode der Nachricht Nummer 0 ist falsch", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RunState() = RunStateRunning;
        // A message left here would make the swapping row treat its first message as the second.
        held.clear();
        Relay relay(Port);
        // Set before connecting, yet without effect on the handshake, which the relay passes
        // unchanged whatever is set.
        relay.Tamper = c.Change;
        ServiceLinkClient client;
        QSignalSpy connected(&client, &ServiceLinkClient::Connected);
        QSignalSpy closed(&client, &ServiceLinkClient::Closed);
        QSignalSpy toolReceived(&client, &ServiceLinkClient::MessageReceived);
        QSignalSpy serviceReceived(&Server, &ServiceLinkServer::MessageReceived);
        client.ConnectToService(relay.Port());
        // Both ends take the relayed handshake.
        ASSERT_TRUE(connected.count() || connected.wait());
        ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
        c.Act(relay, client, Server);
        if (c.ToolRefuses) {
            ASSERT_TRUE(closed.count() || closed.wait());
            EXPECT_EQ(closed.at(0).at(0).toString(), QString::fromUtf8(c.Reason));
        } else {
            // The service gives its reason only in the log, whereas the tool reports it with the
            // signal.
            EXPECT_TRUE(WaitLogged(kLinkError + QString::fromUtf8(c.Reason))) << NewLog().toStdString();
        }
        // The connection is closed at both ends, and nothing forged arrived.
        EXPECT_TRUE(WaitUntil([&] { return !client.IsConnected() && Server.State() == ServiceLinkServer::LinkState::Listening; }));
        QStringList delivered;
        for (const QList<QVariant>& m : std::as_const(toolReceived))
            delivered << m.at(0).toString();
        EXPECT_EQ(delivered, c.DeliveredToTool);
        // Holds for all rows, because none lets a genuine message through to the service.
        EXPECT_EQ(serviceReceived.count(), 0);
        EXPECT_EQ(RunState(), RunStateRunning);
    }
}

TEST_F(ServiceLinkTest, ASealedMessageOfAnotherConnectionOrTheOtherDirectionIsRefused)
{
    ASSERT_TRUE(Listen());
    QString recorded;
    {
        RawPeer first(Port);
        ASSERT_TRUE(Connect(first));
        // Sealed but not sent, so its number is 0, the same that the next connection expects. Only
        // the key of the connection can give it away, which is why the reason names the tag and
        // not the order.
        recorded = first.Session.Seal(QStringLiteral("#01#"));
        first.Socket.disconnectFromHost();
        ASSERT_TRUE(WaitListening());
    }
    RawPeer second(Port);
    ASSERT_TRUE(Connect(second));
    second.SendText(recorded);
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(WaitLogged(kLinkError + QStringLiteral("der Prüfcode der Nachricht Nummer 0 ist falsch")));
    EXPECT_EQ(RunState(), RunStateRunning);
    ASSERT_TRUE(WaitListening());
    // The service's own first message sent back to it.
    RawPeer third(Port);
    ASSERT_TRUE(Connect(third));
    // The text contains the stop request, so accepting it on its way back would show in the run
    // state.
    Server.Send_Service_State(QStringLiteral("|03|A#01#"));
    const QString own = third.Next();
    ASSERT_TRUE(own.endsWith(QLatin1String("|03|A#01#")));
    // Number 0 is what the service expects from the tool, and the key is the one of this
    // connection. The direction that goes into the tag is the only thing that differs.
    third.SendText(own);
    EXPECT_TRUE(third.WaitClosed());
    // One entry from the second connection and one from this.
    EXPECT_EQ(NewLog().count(QStringLiteral("der Prüfcode der Nachricht Nummer 0 ist falsch")), 2);
    EXPECT_EQ(RunState(), RunStateRunning);
}

TEST_F(ServiceLinkTest, WhileAClientIsConnectedThePortStaysTheServicesAndOthersAreTurnedAway)
{
    // Stands still unless the test moves it, so the log's limit of one line a minute does not
    // depend on how long the test takes.
    TestClock clock;
    const ClockInUse inUse(clock);
    ASSERT_TRUE(Listen());
    const QByteArray secret = Secret();
    const QString turnedAway = QStringLiteral(" weitere Verbindung(en) abgewiesen, da schon ein Service-Tool verbunden ist");
    auto first = std::make_unique<RawPeer>(Port);
    ASSERT_TRUE(first->WaitConnected());
    // Taken in: its challenge has come.
    ASSERT_TRUE(WaitUntil([&] { return !first->Received.isEmpty(); }));
    // Whether the client has proven itself yet or not, nobody else can
    // listen on the port, on its address or on all of them.
    for (const bool proven : {false, true}) {
        // The first round tests the port while the handshake is still open, the second after it is
        // complete.
        if (proven) {
            ASSERT_TRUE(first->Authenticate(secret));
            ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
        }
        for (const in_addr_t address : {INADDR_LOOPBACK, INADDR_ANY})
            for (const bool reusePort : {false, true})
                EXPECT_EQ(TakeOverError(Port, address, reusePort), EADDRINUSE)
                    << "proven " << proven << ", address " << address << ", SO_REUSEPORT " << reusePort;
    }
    EXPECT_EQ(first->Socket.state(), QAbstractSocket::ConnectedState);

    // Others are taken in and closed at once, without a word, and a loop of
    // them is one line a minute.
    for (int i = 0; i < 5; ++i) {
        RawPeer other(Port);
        ASSERT_TRUE(other.WaitClosed()) << i;
        // The error shows that the connection was accepted and then closed by the service; a port
        // without a listener would refuse it instead.
        EXPECT_EQ(other.Socket.error(), QAbstractSocket::RemoteHostClosedError) << i;
        EXPECT_EQ(other.Received, QStringList()) << i;
    }
    ASSERT_TRUE(WaitUntil([&] { return NewLog().contains(turnedAway); }));
    EXPECT_EQ(NewLog().count(turnedAway), 1);
    // The first one turned away is logged at once with the count 1, and the other four are held
    // back for the next line.
    EXPECT_TRUE(NewLog().contains(kLinkError + QStringLiteral("1") + turnedAway)) << NewLog().toStdString();
    // The clock counts in days, so this is 59 seconds, one short of the minute.
    clock.At += 59.0 / 86400.0;
    Server.ServerCheckPort(QString::number(Port));
    EXPECT_EQ(NewLog().count(turnedAway), 1);
    // 61 seconds in all: the line is due and carries the four held back.
    clock.At += 2.0 / 86400.0;
    Server.ServerCheckPort(QString::number(Port));
    EXPECT_TRUE(NewLog().contains(kLinkError + QStringLiteral("4") + turnedAway)) << NewLog().toStdString();
    // With nothing left to report a further check adds no line.
    Server.ServerCheckPort(QString::number(Port));
    EXPECT_EQ(NewLog().count(turnedAway), 2);

    // The first leaves: the next is taken and holds the link in its turn.
    first.reset();
    ASSERT_TRUE(WaitListening());
    RawPeer third(Port);
    ASSERT_TRUE(third.WaitConnected());
    EXPECT_TRUE(third.Authenticate(secret));
    EXPECT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    RawPeer fourth(Port);
    ASSERT_TRUE(fourth.WaitClosed());
    EXPECT_TRUE(Server.IsConnected());
    EXPECT_EQ(TakeOverError(Port, INADDR_LOOPBACK, false), EADDRINUSE);
}

TEST_F(ServiceLinkTest, AConnectionInItsHandshakeKeepsNobodyOutAndTheFirstProvenTakesTheLink)
{
    ASSERT_TRUE(Listen());
    // One that says nothing, one that shows its proof and stops there.
    RawPeer silent(Port);
    ASSERT_TRUE(silent.WaitConnected());
    ASSERT_TRUE(silent.Next().startsWith(QLatin1String("|00|")));
    RawPeer proven(Port);
    ASSERT_TRUE(proven.WaitConnected());
    // Ends before the peer has named its version, so this connection stays in the handshake
    // although its proof was right.
    ASSERT_TRUE(proven.Prove(Secret()));
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Handshake);
    // The tool comes third and is still served.
    RawPeer tool(Port);
    // Succeeds only if two unfinished handshakes do not occupy the link.
    ASSERT_TRUE(Connect(tool));
    // It holds the link; the other two are closed.
    EXPECT_TRUE(silent.WaitClosed());
    EXPECT_TRUE(proven.WaitClosed());
    EXPECT_EQ(proven.Received, QStringList());
    Server.Send_Service_State(QStringLiteral("|03|Task A"));
    // Opened with the session of this connection, so the text also shows that the message was
    // sealed for the winner and not for one of the other two.
    EXPECT_EQ(tool.NextOpened(), QStringLiteral("|03|Task A"));
    EXPECT_TRUE(Server.IsConnected());
}

TEST_F(ServiceLinkTest, ProgramsWithoutTheKeyCannotKeepTheToolOutHoweverManyTheyAre)
{
    // The service's end as the service runs it, on a thread of its own.
    ServiceLinkThread link;
    ASSERT_TRUE(link.Init_Winsock(QString::number(Port)));
    // More of them than handshakes may run at once: each connects, says
    // nothing, and connects again the moment it is closed.
    std::vector<std::unique_ptr<QTcpSocket>> hogs;
    int hogConnections = 0;
    // Twice as many as handshakes may run at once, so some of them have to be closed for others to
    // get in.
    for (int i = 0; i < 2 * kServiceLinkMaxHandshakes; ++i) {
        QTcpSocket* hog = hogs.emplace_back(std::make_unique<QTcpSocket>()).get();
        // The port is copied into the closure, while the counter is shared by all the sockets.
        const auto connectAgain = [&hogConnections, hog, port = Port] {
            ++hogConnections;
            hog->connectToHost(QHostAddress::LocalHost, port);
        };
        // The state changes while the socket is still closing, so the next attempt is queued and
        // starts from the event loop instead of inside the signal.
        QObject::connect(hog, &QAbstractSocket::stateChanged, hog, [hog, connectAgain](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                QMetaObject::invokeMethod(hog, connectAgain, Qt::QueuedConnection);
        });
        connectAgain();
    }
    // Counts from the moment of the call, so the later use proves that the crowd is still
    // reconnecting then.
    const auto churned = [&](int connections) {
        const int from = hogConnections;
        return WaitUntil([&] { return hogConnections >= from + connections; });
    };
    // With twice the limit of 16 there are 32 sockets, so this waits for 128 more connections: the
    // crowding is under way before the tool first tries.
    ASSERT_TRUE(churned(4 * int(hogs.size())));

    // The tool tries again at once whenever it is closed; its tries are
    // counted only to say them on a failure.
    ServiceLinkClient tool;
    int tries = 1;
    QObject::connect(&tool, &ServiceLinkClient::Closed, &tool, [&] {
        QMetaObject::invokeMethod(&tool, [&] {
            ++tries;
            // Queued for the same reason as above, since Closed is sent while the old connection
            // is being ended.
            tool.ConnectToService(Port);
        }, Qt::QueuedConnection);
    });
    QSignalSpy connected(&tool, &ServiceLinkClient::Connected);
    tool.ConnectToService(Port);
    // The bound is for a failure only: the tool is in after a few tries,
    // where one handshake slot let it in once in 5 seconds at best.
    ASSERT_TRUE(WaitUntil([&] { return connected.count() > 0; }, 10000)) << tries << " tries";
    // The tool can know of the connection a little before the service's thread does, so the other
    // end is waited for separately.
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));

    // It holds the link while the hogs go on, and the link carries messages.
    ASSERT_TRUE(churned(4 * int(hogs.size())));
    EXPECT_TRUE(tool.IsConnected());
    // Still 1, so the tool kept its first connection and did not drop out and return.
    EXPECT_EQ(connected.count(), 1);
    QSignalSpy received(&tool, &ServiceLinkClient::MessageReceived);
    link.Send_Service_State(QStringLiteral("|03|Task A"));
    ASSERT_TRUE(WaitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("|03|Task A"));
    // This removes the signal handlers and does not close a connection. From here on a closing
    // socket no longer asks for another attempt.
    for (const auto& hog : hogs)
        hog->disconnect();
    // The crowding is logged as one line, not one a connection.
    EXPECT_EQ(NewLog().count(QStringLiteral(" Verbindung(en) ohne Nachweis geschlossen, um Platz für neue Anmeldungen zu "
                                            "schaffen (höchstens 16 zugleich)")),
              1)
        << NewLog().toStdString();
}

TEST_F(ServiceLinkTest, APortThatWasTakenIsLoggedWithItsReasonAndComesBackAtTheRefreshOnceFree)
{
    auto occupant = std::make_unique<QTcpServer>();
    ASSERT_TRUE(occupant->listen(QHostAddress::LocalHost, Port));
    // The text stops after the error number and the dash, because what follows is not fixed by the
    // test.
    const QString failure = kOpenError + QStringLiteral(", da beim Öffnen des TCP/IP-Ports ") + QString::number(Port)
        + QStringLiteral(" ein Fehler aufgetreten ist: ") + QString::number(int(QAbstractSocket::AddressInUseError))
        + QStringLiteral(" - ");
    EXPECT_FALSE(Listen());
    EXPECT_EQ(NewLog().count(failure), 1) << NewLog().toStdString();
    // Still taken: tried again, logged no more.
    Server.ServerCheckPort(QString::number(Port));
    // Two more attempts at the same taken port: the state stays closed and the count below stays
    // at 1.
    Server.ServerCheckPort(QString::number(Port));
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Closed);
    EXPECT_EQ(NewLog().count(failure), 1);

    occupant.reset();
    // The refresh opens the port by itself, without another call of Init_Winsock.
    Server.ServerCheckPort(QString::number(Port));
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Listening);
    RawPeer tool(Port);
    ASSERT_TRUE(tool.WaitConnected());
    EXPECT_TRUE(tool.Authenticate(Secret()));
    // Coming back leaves the one failure entry as it was and adds no second.
    EXPECT_EQ(NewLog().count(kOpenError), 1);
}

TEST_F(ServiceLinkTest, AConnectedClientThatBreaksTheFramingOrStopsReadingIsDropped)
{
    ASSERT_TRUE(Listen());
    const QByteArray secret = Secret();
    {
        RawPeer peer(Port);
        ASSERT_TRUE(peer.WaitConnected());
        ASSERT_TRUE(peer.Authenticate(secret));
        ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
        // The two writes together make exactly the limit, which shows that the count runs on
        // across reads after the handshake as well.
        peer.Send(QByteArray(kServiceLinkMaxMessageBytes - 2, 'a'));
        peer.Send(QByteArray(2, 'a'));
        EXPECT_TRUE(peer.WaitClosed());
        EXPECT_TRUE(WaitLogged(kLinkError + QStringLiteral("eine Nachricht erreichte 64 KiB ohne ihr Ende")));
        ASSERT_TRUE(WaitListening());
    }
    RawPeer sleeper(Port);
    ASSERT_TRUE(sleeper.WaitConnected());
    ASSERT_TRUE(sleeper.Authenticate(secret));
    ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    // The peer takes nothing more in; the service keeps sending, never
    // waiting, until its queue passes 1 MiB.
    sleeper.Socket.setReadBufferSize(1);
    // 16384 characters, or 32 KiB for each message, so a few dozen are enough to pass 1 MiB once
    // the system's own buffers are full.
    const QString line(16 * 1024, u'x');
    qint64 sent = 0;
    // The bound of 1 GiB only ends the loop if the peer is never dropped. No event loop is run in
    // here, so the drop has to happen inside the sending call itself.
    while (Server.IsConnected() && sent < qint64(1) << 30) {
        Server.Send_Service_State(line);
        // Two bytes for each character, the size it has on the wire.
        sent += 2 * line.size();
    }
    EXPECT_FALSE(Server.IsConnected());
    EXPECT_TRUE(WaitLogged(kLinkError + QStringLiteral("das Service-Tool liest nichts: mehr als 1 MiB wartet auf den Versand")));
    // Checked without waiting: the server listens again as soon as the slow peer is dropped.
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Listening);
}

TEST_F(ServiceLinkTest, BadServicePortValuesAreLoggedOnceAndTheServiceRunsOnWithoutTheLink)
{
    QTcpServer occupant;
    // Stays open for the whole test, so that the last row names a valid port that is really taken.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    const QString inUse = QString::number(occupant.serverPort());
    struct Case {
        QString Setting;
        // Each text contains the value itself, so the count of one belongs to its own row although
        // the log grows from row to row. The empty value leaves two spaces in a row.
        QString Logged;
    } const cases[] = {
        {QStringLiteral("abc"), QStringLiteral("Ports abc ein Fehler aufgetreten ist: \"ServicePort\" = \"abc\" ist keine Portnummer")},
        {QString(), QStringLiteral("Ports  ein Fehler aufgetreten ist: \"ServicePort\" = \"\" ist keine Portnummer")},
        {QStringLiteral("0"), QStringLiteral("\"ServicePort\" = \"0\" ist keine Portnummer von 1 bis 65535")},
        {QStringLiteral("65536"), QStringLiteral("\"ServicePort\" = \"65536\" ist keine Portnummer")},
        {QStringLiteral("-1"), QStringLiteral("\"ServicePort\" = \"-1\" ist keine Portnummer")},
        {inUse, QStringLiteral("Ports ") + inUse + QStringLiteral(" ein Fehler aufgetreten ist: ")
                    + QString::number(int(QAbstractSocket::AddressInUseError)) + QStringLiteral(" - ")},
    };
    for (const Case& c : cases) {
        SetServicePort(c.Setting);
        // An empty entry must come back as empty and not be replaced by the default port.
        ASSERT_EQ(ServicePortSetting(), c.Setting);
        Server.ServerCheckPort();
        EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Closed) << c.Setting.toStdString();
        EXPECT_TRUE(NewLog().contains(kOpenError)) << c.Setting.toStdString();
        EXPECT_EQ(NewLog().count(c.Logged), 1) << c.Setting.toStdString() << "\n" << NewLog().toStdString();
        // The next refresh with the same value changes and logs nothing.
        Server.ServerCheckPort();
        // Remembering the failure keeps a wrong setting from filling the log at each refresh.
        EXPECT_EQ(NewLog().count(c.Logged), 1) << c.Setting.toStdString();
    }
    // A good value is taken at the next refresh.
    SetServicePort(QString::number(Port));
    Server.ServerCheckPort();
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Listening);
    // The link recovers from a row of bad values without a restart.
    EXPECT_EQ(Server.LocalPort(), Port);
}

TEST_F(ServiceLinkTest, APortChangeIsTakenAtTheNextRefresh)
{
    SetServicePort(QString::number(Port));
    // Without an argument the port comes from the setting written just above.
    ASSERT_TRUE(Server.Init_Winsock());
    ServiceLinkClient client;
    QSignalSpy connected(&client, &ServiceLinkClient::Connected);
    QSignalSpy closed(&client, &ServiceLinkClient::Closed);
    client.ConnectToService(Port);
    ASSERT_TRUE(connected.wait());
    ASSERT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
    // The same port written differently is no change.
    SetServicePort(QStringLiteral(" 0") + QString::number(Port));
    Server.ServerCheckPort();
    EXPECT_TRUE(Server.IsConnected());

    // The server still holds the old port, so the number found here is a different one.
    const quint16 next = FreePort();
    SetServicePort(QString::number(next));
    Server.ServerCheckPort();
    EXPECT_EQ(Server.LocalPort(), next);
    EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Listening);
    // Moving to the new port ends the existing connection; the tool has to connect again by
    // itself.
    ASSERT_TRUE(closed.count() || closed.wait());
    client.ConnectToService(next);
    ASSERT_TRUE(connected.wait());
    EXPECT_TRUE(WaitUntil([this] { return Server.IsConnected(); }));
}

TEST_F(ServiceLinkTest, ARefusedKeyFileIsLoggedAndTheServiceRunsWithoutTheLink)
{
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        const char* Reason;
    } const cases[] = {
        {"group-readable",
         [](const QString& path) {
             // The content is a well-formed key, so only the mode can be the reason for the
             // refusal.
             testing_support::WriteAll(path, QByteArray(64, 'a'));
             ::chmod(QFile::encodeName(path).constData(), 0640);
         },
         "ist für die Gruppe oder andere offen"},
        {"a link",
         [](const QString& path) {
             const QString target = path + QStringLiteral(".target");
             // The target is a sound key with the right mode, which leaves the link as the only
             // fault.
             testing_support::WriteAll(target, QByteArray(64, 'a'));
             ::chmod(QFile::encodeName(target).constData(), 0600);
             QFile::link(target, path);
         },
         "ist eine symbolische Verknüpfung"},
    };
    for (const Case& c : cases) {
        const QString path = ServiceLinkKeyFile();
        // Clears away what the row before made; creating the link would fail if something already
        // had that name.
        QFile::remove(path);
        c.Make(path);
        EXPECT_FALSE(Listen()) << c.Name;
        EXPECT_EQ(Server.State(), ServiceLinkServer::LinkState::Closed) << c.Name;
        EXPECT_TRUE(NewLog().contains(kOpenError + QStringLiteral(", da beim Öffnen des TCP/IP-Ports ") + QString::number(Port)
                                      + QStringLiteral(" ein Fehler aufgetreten ist: ") + path + QStringLiteral(": die Schlüsseldatei ")
                                      + QString::fromUtf8(c.Reason)))
            << c.Name << "\n" << NewLog().toStdString();
        // A client with such a key gives up before it connects.
        ServiceLinkClient client;
        QSignalSpy closed(&client, &ServiceLinkClient::Closed);
        client.ConnectToService(Port);
        // Checked without waiting, because the tool reports the refused key within the call
        // itself.
        ASSERT_EQ(closed.count(), 1) << c.Name;
        EXPECT_TRUE(closed.at(0).at(0).toString().contains(QString::fromUtf8(c.Reason))) << c.Name;
        // The fixture removes only the key file's own name, so the target beside it is cleared
        // here.
        QFile::remove(path + QStringLiteral(".target"));
    }
}

TEST_F(ServiceLinkTest, AKeyTheToolMadeFirstIsTheOneTheServiceUses)
{
    // The tool looks for the service before it runs: it makes the key.
    ServiceLinkClient client;
    QSignalSpy closed(&client, &ServiceLinkClient::Closed);
    // Nobody listens yet, so the attempt fails, but the tool has already had to read or make the
    // key.
    client.ConnectToService(Port);
    ASSERT_TRUE(closed.count() || closed.wait());
    const QByteArray made = ReadAll(ServiceLinkKeyFile());
    ASSERT_EQ(made.size(), 64);
    ASSERT_TRUE(Listen());
    // Created after the failed attempt, so it can only record the second one.
    QSignalSpy connected(&client, &ServiceLinkClient::Connected);
    client.ConnectToService(Port);
    ASSERT_TRUE(connected.wait());
    // Neither the service's start nor the second attempt replaced the key.
    EXPECT_EQ(ReadAll(ServiceLinkKeyFile()), made);
}
