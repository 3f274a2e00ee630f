/*
 * Runs ServiceToolLink against a fake service on a loopback TCP port and checks what the link
 * reports. FakeService plays the service's half of the handshake and then leaves a Session with
 * which the test seals its own messages, while Recorder turns the link's callbacks into one
 * ordered list of strings. Init_Winsock has to come before Upkeep, which opens the connection, and
 * the fake answers only while the test runs the event loop, mostly inside WaitUntil. The port
 * field rules and the notice switches are tested without a socket.
 */
#include "scheduler/servicetool/ServiceToolLink.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/ServiceLinkSession.h"
#include "WaitForEvents.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// The service's end of the handshake over a plain socket, so that the test
// says every byte that follows it (sealed with Session). With wrongProof it
// answers the tool's challenge with a proof made with another key.
class FakeService {
public:
    explicit FakeService(bool wrongProof = false) : m_wrongProof(wrongProof)
    {
        // Port 0 lets the system pick a free port, so tests never fight over a fixed one; Port()
        // gives the number chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_socket = m_server.nextPendingConnection();
            Proven = false; // each connection starts over
            // received() takes the first entry as the tool's answer, so an entry left from an
            // earlier connection would be read in place of the new one.
            Received.clear();
            m_frames.Clear();
            QObject::connect(m_socket, &QTcpSocket::readyRead, [this] { received(); });
            QObject::connect(m_socket, &QTcpSocket::disconnected, [this] { Closed = true; });
            // The 16 bytes become 32 hex digits, the same length that received() cuts out for the
            // tool's own challenge.
            m_challenge = ServiceLinkRandomBytes(16);
            m_socket->write(ServiceLinkFrames::Frame(QStringLiteral("|00|") + Hex(m_challenge)));
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    void Send(const QByteArray& bytes)
    {
        // Needs an accepted connection, as m_socket is null before. The flush hands the bytes to
        // the system at once, so the part before a cut can leave before the part after it is
        // written.
        m_socket->write(bytes);
        m_socket->flush();
    }
    // The messages sealed as the service's next ones, framed.
    QByteArray Sealed(const QStringList& messages)
    {
        // Each Seal moves Session on to its next number, so a stream is made for one sending and
        // not kept for another.
        QByteArray stream;
        for (const QString& m : messages)
            stream += ServiceLinkFrames::Frame(Session.Seal(m));
        return stream;
    }
    // Holds no key until received() replaces it at the end of the handshake; wait for the link to
    // connect before sealing anything.
    ServiceLinkSession Session;
    // Means that the fake has sent its proof, not that the tool accepted it: it becomes true with
    // wrongProof as well.
    bool Proven = false;
    bool Closed = false;
    // Messages as they came off the wire, the tool's handshake answer first. Sealed requests stay
    // sealed here and have to be opened with Session.
    QStringList Received;

private:
    void received()
    {
        // Feed adds only finished messages to the list, so half a message changes nothing until a
        // later readyRead brings the rest.
        m_frames.Feed(m_socket->readAll(), Received);
        if (Proven || Received.isEmpty() || !Received.first().startsWith(QLatin1String("#00#")))
            return;
        const QString answer = Received.first();
        // The answer is "#00#" (4 characters), the tool's challenge (32 hex digits) and then its
        // proof, which therefore starts at 4 + 32 = 36.
        const QByteArray clientChallenge = QByteArray::fromHex(answer.mid(4, 32).toLatin1());
        // The true secret comes from the same key file that the tool uses, and is created here if
        // there is none yet.
        const QByteArray secret = m_wrongProof ? QByteArray(32, 'x') : LoadOrCreateServiceLinkKey(ServiceLinkKeyFile()).Secret;
        // A wrong proof from the tool gets no reply and Proven stays false. With wrongProof the
        // check is passed over, because the made-up secret could not match the tool's proof.
        if (ServiceLinkProof(secret, "client", m_challenge).toHex() != answer.mid(36).toLatin1() && !m_wrongProof)
            return;
        // Each side proves itself over the other's challenge and with its own word, "client" or
        // "service", so one side's proof can't be sent back as the other's.
        m_socket->write(ServiceLinkFrames::Frame(QStringLiteral("|01|") + Hex(ServiceLinkProof(secret, "service", clientChallenge))));
        m_socket->write(ServiceLinkFrames::Frame(QStringLiteral("|02|1")));
        // Both challenges go into the session, so it differs from one connection to the next even
        // with the same secret.
        Session = ServiceLinkSession(secret, m_challenge, clientChallenge, ServiceLinkSession::Side::Service);
        Proven = true;
    }

    QTcpServer m_server;
    // The latest connection; m_server owns the socket, so it is not deleted here.
    QTcpSocket* m_socket = nullptr;
    ServiceLinkFrames m_frames;
    QByteArray m_challenge;
    bool m_wrongProof;
};

// What the window would have done with the link: log lines and notices.
struct Recorder {
    // The callbacks hold this, so a Recorder must not be copied or moved once it is made.
    explicit Recorder(ServiceToolLink& link)
    {
        link.LogServiceTool = [this](const QString& m) { Events << "tool: " + m; };
        link.LogServiceMessage = [this](const QString& m) { Events << "service: " + m; };
        link.ShowNotice = [this](const QString& title, const QString& text, int icon) {
            // Title and text are put in by one call, so a percent sign with a digit in the title
            // is not taken for a placeholder.
            Events << QStringLiteral("notice %1: %2 / %3").arg(icon).arg(title, text);
        };
        // Read anew at each call, so a change to Switches counts from the next message on.
        link.NoticeSwitches = [this] { return Switches; };
    }
    QStringList Events;
    ServiceNoticeSwitches Switches;
};

// The separator with no-break spaces. The "|06|" line in kMessages uses plain blanks, so both
// forms are covered.
const QString kSep = QStringLiteral("\u00A0-\u00A0");

// Every message kind, and what each gives.
const QStringList kMessages{
    QStringLiteral("|03|Daily"),
    QStringLiteral("|99|"),
    QStringLiteral("|06|27/12/2026 10:00:00 - FEHLER: disk full"),
    QStringLiteral("27/12/2026 10:00:01") + kSep + QStringLiteral("copied 3 files"),
    QStringLiteral("|05|Daily|3"),
    QStringLiteral("|03|Nacht \u00E4\U0001F600"),
    QStringLiteral("|04|Nacht \u00E4\U0001F600"),
    QStringLiteral("|05|Weekly"),
    QStringLiteral("|5|not a code"),
};
// Nine messages give fourteen events: "|99|" gives none, a plain log line one, and a start, an end
// or an error line two each. "|05|Weekly" carries no count and shows "?", and "|5|" is no
// two-digit code, so it passes as a log line.
const QStringList kEvents{
    "tool: Task 'Daily' gestartet",
    "notice 1: Dorader Service Tool / Task 'Daily' gestartet",
    "service: 27/12/2026 10:00:00 - FEHLER: disk full",
    "notice 3: Task 'Daily' / FEHLER: disk full",
    "service: 27/12/2026 10:00:01" + kSep + "copied 3 files",
    "tool: Task 'Daily' wurde mit 3 Fehler(n) beendet!",
    "notice 3: Dorader Service Tool / Task 'Daily' wurde mit 3 Fehler(n) beendet!",
    QStringLiteral("tool: Task 'Nacht \u00E4\U0001F600' gestartet"),
    QStringLiteral("notice 1: Dorader Service Tool / Task 'Nacht \u00E4\U0001F600' gestartet"),
    QStringLiteral("tool: Task 'Nacht \u00E4\U0001F600' wurde erfolgreich beendet."),
    QStringLiteral("notice 1: Dorader Service Tool / Task 'Nacht \u00E4\U0001F600' wurde erfolgreich beendet."),
    "tool: Task 'Weekly' wurde mit ? Fehler(n) beendet!",
    "notice 3: Dorader Service Tool / Task 'Weekly' wurde mit ? Fehler(n) beendet!",
    "service: |5|not a code",
};

TEST(ServiceToolLink, EveryMessageKindArrivesWholeHoweverTheBytesAreSplitOrGlued)
{
    FakeService service;
    ServiceToolLink link;
    Recorder record(link);
    link.Init_Winsock(QString::number(service.Port()));
    // Init_Winsock only takes the port; the label keeps its dash until a connection stands.
    EXPECT_EQ(link.Display().PortLabel, QStringLiteral("TCP-Port: -"));
    link.Upkeep();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    EXPECT_EQ(link.Display().PortLabel, QStringLiteral("TCP-Port: %1").arg(service.Port()));
    EXPECT_EQ(link.Display().StateLabel, QStringLiteral("Letzte Verbindung: -"));

    // Sealed afresh for each cut; a seal has the same length whatever its number.
    ServiceLinkSession scratch;
    // The size is measured with a session of its own, so the numbering of service.Session is not
    // touched.
    qsizetype streamSize = 0;
    for (const QString& m : kMessages)
        streamSize += ServiceLinkFrames::Frame(scratch.Seal(m)).size();
    // Both ends are included: at 0 and at streamSize one part is empty and all nine messages
    // arrive glued together.
    for (qsizetype cut = 0; cut <= streamSize; ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray stream = service.Sealed(kMessages);
        // Were the length to change between rounds, the loop would no longer cut at each byte.
        ASSERT_EQ(stream.size(), streamSize);
        record.Events.clear();
        service.Send(stream.left(cut));
        // Gives the link a chance to read the first part by itself before the second follows.
        QCoreApplication::processEvents();
        service.Send(stream.mid(cut));
        ASSERT_TRUE(WaitUntil([&] { return record.Events.size() >= kEvents.size(); }));
        ASSERT_EQ(record.Events, kEvents);
        // Each started task in the list has also ended, so the display is back to idle after every
        // round.
        EXPECT_EQ(link.Display().TaskName, QStringLiteral("Es ist kein Task gestartet"));
        EXPECT_FALSE(link.Display().AbortEnabled);
        EXPECT_EQ(link.Display().TrayPicture, 1);
        EXPECT_TRUE(link.Display().StateLabel.endsWith(QStringLiteral(" - [%1]").arg(service.Port())));
    }

    // A running task can be aborted; the request reaches the service.
    service.Send(service.Sealed({QStringLiteral("|03|Daily")}));
    ASSERT_TRUE(WaitUntil([&] { return link.Display().AbortEnabled; }));
    EXPECT_EQ(link.Display().TrayPicture, 5);
    // The click sends the request and turns the button off at once, before the service has said
    // anything.
    link.cmdTaskBeenden_Click();
    EXPECT_EQ(link.Display().TaskName, QStringLiteral("'Daily' wird beendet..."));
    EXPECT_FALSE(link.Display().AbortEnabled);
    // The three are the handshake answer, the plain "#02#1" and the sealed abort request.
    ASSERT_TRUE(WaitUntil([&] { return service.Received.size() == 3; }));
    EXPECT_EQ(service.Received[1], QStringLiteral("#02#1"));
    QString request, reason;
    // This is the first message the tool sealed, so it opens only if both sides derived the same
    // session and start counting alike.
    EXPECT_TRUE(service.Session.Open(service.Received.last(), &request, &reason)) << reason.toStdString();
    EXPECT_EQ(request, QStringLiteral("#01#"));
    // An unsealed message ends the link, and the reason is logged.
    service.Send(ServiceLinkFrames::Frame(QStringLiteral("|05|InjectedTask|99")));
    ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
    EXPECT_EQ(record.Events.last(), QStringLiteral("tool: Die Verbindung zum Dienst wurde abgewiesen: eine Nachricht ohne Prüfcode"));
    // The unsealed message spoke of a finished task with 99 errors; the unchanged name shows that
    // none of it was taken.
    EXPECT_EQ(link.Display().TaskName, QStringLiteral("'Daily' wird beendet..."));
}

TEST(ServiceToolLink, AServiceFailingItsSideOfTheHandshakeIsClosedShowsNothingAndIsLoggedWithTheReason)
{
    FakeService service(/*wrongProof=*/true);
    ServiceToolLink link;
    Recorder record(link);
    link.Init_Winsock(QString::number(service.Port()));
    link.Upkeep();
    ASSERT_TRUE(WaitUntil([&] { return service.Proven; }));
    // What it sends after its false proof is never taken.
    service.Send(ServiceLinkFrames::Frame(QStringLiteral("|03|Intruder")));
    link.cmdTaskBeenden_Click();
    // Waits for both ends: the link has to give up the connection and the fake has to see it
    // closed.
    ASSERT_TRUE(WaitUntil([&] { return !link.IsOpen() && service.Closed; }));
    EXPECT_FALSE(link.IsConnected());
    // Only the refusal with its reason; the same refusal on the next try is
    // not logged again.
    const QStringList refused{QStringLiteral("tool: Die Verbindung zum Dienst wurde abgewiesen: der Nachweis des Dienstes ist falsch")};
    EXPECT_EQ(record.Events, refused);
    link.Upkeep();
    ASSERT_TRUE(WaitUntil([&] { return !link.IsOpen(); }));
    EXPECT_EQ(record.Events, refused);
    EXPECT_EQ(link.Display().PortLabel, QStringLiteral("TCP-Port: -"));
    EXPECT_EQ(link.Display().StateLabel, QStringLiteral("Letzte Verbindung: -"));
    // The tool sent its own proof and nothing else.
    ASSERT_EQ(service.Received.size(), 1);
    EXPECT_TRUE(service.Received[0].startsWith(QLatin1String("#00#")));
}

TEST(ServiceToolLink, AKeyFileOpenToOthersOrALinkKeepsTheToolFromConnecting)
{
    FakeService service;
    const QString key = ServiceLinkKeyFile();
    ASSERT_TRUE(LoadOrCreateServiceLinkKey(key).Error.isEmpty());
    // The same valid key is used again behind the link below, with owner-only rights, so being a
    // link is the one thing left to refuse.
    const QByteArray good = testing_support::ReadAll(key);
    const auto tryLink = [&] {
        ServiceToolLink link;
        link.Init_Winsock(QString::number(service.Port()));
        link.Upkeep();
        EXPECT_TRUE(WaitUntil([&] { return !link.IsOpen(); }));
        EXPECT_FALSE(link.IsConnected());
    };
    ASSERT_TRUE(QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    tryLink();
    QFile::remove(key);
    const QString elsewhere = key + QStringLiteral(".real");
    testing_support::WriteAll(elsewhere, good);
    QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::link(elsewhere, key));
    tryLink();
    EXPECT_FALSE(service.Proven); // nothing reached the service's proof
    // Link and target both go, so the next test that asks for the key gets a new plain file.
    QFile::remove(key);
    QFile::remove(elsewhere);
}

TEST(ServiceToolLink, ABadPortIsNamedOnceAndKeepsTheLinkClosedUntilAGoodOneComes)
{
    ServiceToolLink link;
    Recorder record(link);
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("70000"),
                               QStringLiteral("-5"), QStringLiteral("")}) {
        link.Init_Winsock(bad);
        // Port 0 stands for "no usable port", and Upkeep then opens nothing.
        EXPECT_EQ(link.RemotePort(), 0);
        link.Upkeep();
        EXPECT_FALSE(link.IsOpen());
    }
    // One line per bad value, not one per try.
    EXPECT_EQ(record.Events.size(), 5);
    EXPECT_TRUE(record.Events[0].contains(QStringLiteral("\"ServicePort\" = \"abc\"")));
    link.Init_Winsock(QStringLiteral(" 4711 "));
    EXPECT_EQ(link.RemotePort(), 4711);
    link.Init_Winsock(QStringLiteral("abc"));
    EXPECT_EQ(record.Events.size(), 6); // bad again after a good one: named again
}

TEST(ServiceToolLink, ThePortFieldRules)
{
    struct Case {
        QString text, keyUp, validate, saved;
    };
    // While typing, whatever is not a number from 1 to 65535 turns into 65535. On leaving the
    // field, text that is no number becomes 62324 and a number too large becomes 65535, but "0"
    // stays. Saving replaces each bad value: "70000" shows 65535 and yet saves 62324.
    const QList<Case> cases{
        {"", "65535", "62324", "62324"},         {"0", "65535", "0", "62324"},
        {"70000", "65535", "65535", "62324"},    {"8080", "8080", "8080", "8080"},
        {" 8080 ", " 8080 ", " 8080 ", "8080"},    {"abc", "65535", "62324", "62324"},
        {"99999999999999", "65535", "65535", "62324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PortTextAfterKeyUp(c.text), c.keyUp);
        EXPECT_EQ(PortTextAfterValidate(c.text), c.validate);
        EXPECT_EQ(PortTextToSave(c.text), c.saved);
    }
    // Saving is offered only when the text differs from the port in use.
    EXPECT_TRUE(PortSaveEnabled(QStringLiteral("8080"), 62324));
    EXPECT_FALSE(PortSaveEnabled(QStringLiteral("62324"), 62324));
}

TEST(ServiceToolLink, NoticesNeedTheSwitchAndTheirBox)
{
    ServiceToolLink link;
    Recorder record(link);
    // Feeds four messages straight into HandleMessage, without a connection, and counts only the
    // notices among the events.
    const auto notices = [&] {
        record.Events.clear();
        for (const QString& m : {QStringLiteral("|03|A"), QStringLiteral("|06|t - e"), QStringLiteral("|04|A"),
                                 QStringLiteral("|06|no separator")})
            link.HandleMessage(m);
        return record.Events.filter(QStringLiteral("notice")).size();
    };
    EXPECT_EQ(notices(), 3); // no notice for an error line without a separator
    // Turns every notice off, although the boxes for the single kinds are still set.
    record.Switches.Notifications = false;
    EXPECT_EQ(notices(), 0);
    record.Switches = {true, false, true, false};
    EXPECT_EQ(notices(), 1);
}

} // namespace
