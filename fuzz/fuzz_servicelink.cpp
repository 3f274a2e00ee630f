// The scheduler service's end of the link, over a real connection on
// 127.0.0.1 to a service listening with the key of the data folder. The
// input is a list of steps: raw bytes, the tool's right proof, a framing
// version message, a message sealed with this connection's key (as it is,
// changed after sealing, left out or sent twice), a pause that hands the
// service what was written so far, and a message of the service to the tool.
// Properties: the service hands on only the messages sealed right and in
// their turn (a prefix of those sealed), none before the tool's proof and
// none once it has closed the connection; only such a message can stop the
// run; an input without a fault gets every sealed message handed on; and
// every message of the service after the handshake opens on the tool's side.
#include "FuzzSupport.h"
#include "core/RunState.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/ServiceLinkSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <sys/socket.h>

namespace {

ServiceLinkServer* g_server = nullptr;
QByteArray g_secret;
quint16 g_port = 0;

// Runs the event loop until done; a service that never gets there is a
// finding (libFuzzer's own timeout is longer).
void waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        FUZZ_CHECK(!deadline.hasExpired());
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// The input's bytes, taken from the front.
struct Input {
    const uint8_t* data;
    size_t size;
    bool empty() const { return size == 0; }
    uint8_t byte()
    {
        if (!size)
            return 0;
        --size;
        return *data++;
    }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size);
        const QByteArray out(reinterpret_cast<const char*>(data), qsizetype(n));
        data += n;
        size -= n;
        return out;
    }
    QString text(size_t units)
    {
        const QByteArray b = bytes(2 * units);
        return fuzz_support::Utf16Le(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
};

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        std::abort();
    g_port = probe.serverPort();
    probe.close();
    g_server = new ServiceLinkServer;
    if (!g_server->Init_Winsock(QString::number(g_port)))
        std::abort();
    g_secret = LoadOrCreateServiceLinkKey(ServiceLinkKeyFile()).Secret;
    if (g_secret.isEmpty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunState() = RunStateRunning;
    QStringList delivered;
    bool closedByService = false;
    bool deliveredAfterClose = false;
    const QMetaObject::Connection onMessage =
        QObject::connect(g_server, &ServiceLinkServer::MessageReceived, [&](const QString& m) {
            deliveredAfterClose |= closedByService;
            delivered << m;
        });
    const QMetaObject::Connection onState = QObject::connect(g_server, &ServiceLinkServer::ConnectedChanged, [&](bool on) {
        closedByService |= !on;
    });

    QTcpSocket socket;
    ServiceLinkFrames frames;
    QStringList received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { frames.Feed(socket.readAll(), received); });
    socket.connectToHost(QHostAddress::LocalHost, g_port);
    waitFor([&] { return !received.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState; });
    FUZZ_CHECK(!received.isEmpty() && received.first().startsWith(QLatin1String(ServiceLinkText::ServiceChallenge)));
    const QByteArray serviceChallenge = QByteArray::fromHex(received.first().mid(4).toLatin1());
    const QByteArray clientChallenge = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
    ServiceLinkSession tool(g_secret, serviceChallenge, clientChallenge, ServiceLinkSession::Side::Client);

    Input in{data, size};
    QByteArray stream;
    QStringList sealed;        // every message sealed for the service, in its number's order
    QStringList sentByService; // what the service was asked to send while connected
    QString lastWire;
    bool clean = true;         // no step that the service must refuse
    bool proven = false;       // the right proof went before the first sealed message
    int step = 0;
    const auto flush = [&] {
        socket.write(stream);
        socket.flush();
        stream.clear();
    };
    while (!in.empty()) {
        const uint8_t op = in.byte() % 8;
        // Only the proof, then the version, then sealed messages make a clean input.
        const auto expectStep = [&](bool ok) { clean &= ok; };
        switch (op) {
        case 0: { // raw bytes
            stream += in.bytes(in.byte());
            expectStep(false);
            break;
        }
        case 1: // the right proof
            stream += ServiceLinkFrames::Frame(QLatin1String(ServiceLinkText::ClientProof) + hex(clientChallenge)
                                               + hex(ServiceLinkProof(g_secret, "client", serviceChallenge)));
            expectStep(step == 0);
            proven |= sealed.isEmpty();
            break;
        case 2: { // a framing version, mostly the right one
            const uint8_t v = in.byte();
            const bool right = v % 8 != 0;
            stream += ServiceLinkFrames::Frame(QLatin1String(ServiceLinkText::ClientVersion)
                                               + QString::number(right ? kServiceLinkFramingVersion : v));
            expectStep(step == 1 && right);
            break;
        }
        case 3:   // a sealed message
        case 4: { // ... changed after sealing
            const QString text = in.text(in.byte());
            QString wire = tool.Seal(text);
            sealed << text;
            if (op == 4 && !wire.isEmpty()) {
                const qsizetype at = in.byte() % wire.size();
                const QChar now(ushort(in.byte() | (in.byte() << 8)));
                if (wire[at] != now) {
                    wire[at] = now;
                    expectStep(false);
                }
            }
            // A U+0000 inside ends the message early.
            expectStep(step >= 2 && !text.contains(QChar(0)));
            stream += ServiceLinkFrames::Frame(wire);
            lastWire = wire;
            break;
        }
        case 5: // one left out, or the last sent again
            if (in.byte() & 1) {
                sealed << tool.Seal(QStringLiteral("left out"));
            } else {
                stream += ServiceLinkFrames::Frame(lastWire);
            }
            expectStep(false);
            break;
        case 6: // a pause: what is written so far reaches the service
            flush();
            for (int i = in.byte() % 4; i > 0; --i)
                QCoreApplication::processEvents();
            continue;
        case 7: { // the service sends a message
            flush();
            QCoreApplication::processEvents();
            const QString text = QStringLiteral("|99|") + in.text(in.byte() % 16);
            if (g_server->IsConnected() && !text.contains(QChar(0)))
                sentByService << text;
            if (!text.contains(QChar(0)))
                g_server->Send_Service_State(text);
            continue;
        }
        }
        ++step;
    }
    flush();
    // Ends only the sending half, so that the service reads all of it before
    // it sees the end (closing with unread bytes would reset the connection
    // and take what the service has not read yet with it).
    waitFor([&] { return socket.bytesToWrite() == 0 || socket.state() == QAbstractSocket::UnconnectedState; });
    if (socket.state() == QAbstractSocket::ConnectedState)
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    waitFor([&] {
        return socket.state() == QAbstractSocket::UnconnectedState
            && g_server->State() != ServiceLinkServer::LinkState::Handshake && !g_server->IsConnected();
    });
    QObject::disconnect(onMessage);
    QObject::disconnect(onState);

    // What the service handed on.
    FUZZ_CHECK(delivered.size() <= sealed.size());
    for (qsizetype i = 0; i < delivered.size(); ++i)
        FUZZ_CHECK(delivered[i] == sealed[i]);
    FUZZ_CHECK(delivered.isEmpty() || proven);
    FUZZ_CHECK(!deliveredAfterClose);
    if (clean)
        FUZZ_CHECK(delivered == sealed);
    bool stop = false;
    for (const QString& m : std::as_const(delivered))
        stop |= m.contains(QLatin1String(ServiceLinkText::StopTask));
    FUZZ_CHECK((RunState() == RunStateStopProfile) == stop);

    // What the service sent: its handshake, then sealed messages only.
    qsizetype at = 1;
    if (at < received.size() && received[at].startsWith(QLatin1String(ServiceLinkText::ServiceProof))) {
        FUZZ_CHECK(received[at] == QLatin1String(ServiceLinkText::ServiceProof)
                                       + hex(ServiceLinkProof(g_secret, "service", clientChallenge)));
        ++at;
        FUZZ_CHECK(at >= received.size() || received[at] == QStringLiteral("|02|1"));
        ++at;
    }
    FUZZ_CHECK(received.size() - std::min(at, received.size()) <= sentByService.size());
    for (qsizetype i = 0; at + i < received.size(); ++i) {
        QString text, reason;
        FUZZ_CHECK(tool.Open(received[at + i], &text, &reason));
        FUZZ_CHECK(text == sentByService[i]);
    }
    RunState() = RunStateRunning;
    fuzz_support::EndInput();
    return 0;
}
