// The e-mail sender against a real SMTP server (aiosmtpd) started by the
// tests on 127.0.0.1: plain, STARTTLS and TLS with a self-signed certificate
// made here, authentication, attachments, names that try to add headers, and
// a server that never answers. The subject rules and the address parsing are
// checked on their own.
#include "LocalServer.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "settings/DateTimeFormats.h"
#include "system/Internet.h"
#include "system/MailSender.h"
#include "system/SmtpClient.h"
#include "ChildProcess.h"
#include "ui/frmSendMail.h"

#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <memory>

using namespace local_server;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// The test servers are started with these values and secretForms() derives its search texts from
// them, so a change here reaches both sides.
const QString kUser = QStringLiteral("anna");
const QString kPassword = QStringLiteral("s3cret-Pw");

// Waits (processing events) until the condition holds or 15 s have passed.
template <typename F>
bool waitFor(F condition)
{
    // The 15000 ms are a limit and not a delay: a condition that already holds returns at once. On
    // a time-out the result is false, which callers have to check.
    return QTest::qWaitFor(condition, 15000);
}

// Puts the different callbacks into one list, so that tests can check their order as well as their
// content. The client holds a plain pointer to this object, which therefore has to outlive the
// send.
struct RecordedEvents : SmtpEvents {
    QStringList lines;
    qint64 sent = 0;
    qint64 total = 0;
    void OnConnected() override { lines << QStringLiteral("connected"); }
    void OnAuthenticated() override { lines << QStringLiteral("authenticated"); }
    void OnSendCommand(const QString& c) override { lines << QStringLiteral("C: ") + c; }
    void OnServerRespond(const QString& r) override { lines << QStringLiteral("S: ") + r; }
    // Progress stays out of the list, as the number of calls depends on the transfer. Only the
    // last values are kept, and sent equal to total then means that everything went out.
    void OnSending(qint64 s, qint64 t) override
    {
        sent = s;
        total = t;
    }
    void OnError(int n, const QString& d) override { lines << QStringLiteral("error %1 %2").arg(n).arg(d); }
    void OnClosed() override { lines << QStringLiteral("closed"); }
};

// Every form the credentials could leak in: clear, and base64 alone or in
// the PLAIN and LOGIN exchanges.
QStringList secretForms()
{
    // The PLAIN mechanism sends a zero byte, the user, another zero byte and the password as one
    // base64 text. The zero bytes are built by count, because a plain string literal would end at
    // them.
    const QByteArray plain = QByteArray(1, '\0') + kUser.toUtf8() + QByteArray(1, '\0') + kPassword.toUtf8();
    return {kPassword, QString::fromLatin1(kPassword.toUtf8().toBase64()), QString::fromLatin1(plain.toBase64()),
            QString::fromLatin1(kUser.toUtf8().toBase64())};
}

void expectNoSecrets(const QString& text, const char* where)
{
    for (const QString& secret : secretForms())
        EXPECT_FALSE(text.contains(secret)) << where << " shows " << secret.toStdString();
}

// The certificate is made once for the suite, while the server and its output folder belong to a
// single test. A test starts its server with the arguments it needs, sends, and then reads what
// the server wrote to that folder as JSON.
class MailServerTest : public ::testing::Test {
protected:
    static inline QString python;
    static inline std::unique_ptr<QTemporaryDir> certDir;
    static inline QString cert;
    static inline QString key;

    static void SetUpTestSuite()
    {
        python = PythonWith(QStringLiteral("aiosmtpd"));
        certDir = std::make_unique<QTemporaryDir>();
        cert = certDir->filePath(QStringLiteral("cert.pem"));
        key = certDir->filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1"});
        // The outcome is not looked at here. SetUp() checks for the certificate file and fails
        // each test with a clear text if it is not there.
        openssl.waitForFinished(30000);
    }

    void SetUp() override
    {
        ASSERT_FALSE(python.isEmpty()) << "python3 with aiosmtpd is needed (scripts/deps.sh installs it)";
        ASSERT_TRUE(QFile::exists(cert)) << "openssl could not make the test certificate";
    }

    // Starts a fresh server; earlier mails are forgotten.
    void startServer(const QStringList& args)
    {
        server = std::make_unique<ScriptServer>();
        // A new folder for every start makes the numbering begin again at mail-1.json. A test that
        // starts several servers in a loop can therefore read mail 1 each time without meeting an
        // older one.
        out = std::make_unique<QTemporaryDir>();
        QString error;
        ASSERT_TRUE(server->Start(python, Script("smtp_server.py"), QStringList{"--out", out->path()} + args, &error))
            << error.toStdString();
    }

    // The server is a separate process and may write the file after the client has finished, hence
    // the wait. If no mail comes the result is an empty object, so the checks on its values fail
    // instead of the test crashing.
    QJsonObject receivedMail(int number = 1)
    {
        const QString path = out->filePath(QStringLiteral("mail-%1.json").arg(number));
        if (!waitFor([&] { return QFile::exists(path); }))
            return {};
        return QJsonDocument::fromJson(ReadAll(path)).object();
    }

    // Looks once and does not wait, so it means something only after SendMail() has returned.
    bool noMailReceived() const { return QDir(out->path()).entryList({QStringLiteral("*.json")}).isEmpty(); }

    static QStringList stringList(const QJsonValue& v)
    {
        QStringList list;
        for (const QJsonValue& e : v.toArray())
            list << e.toString();
        return list;
    }

    // Header names are compared in lower case because their case has no meaning in a mail.
    // Repeated headers stay in the list, which lets a test count them.
    static QStringList headerNames(const QJsonObject& mail)
    {
        QStringList names;
        for (const QJsonValue& h : mail.value("headers").toArray())
            names << h.toArray().at(0).toString().toLower();
        return names;
    }

    static QString header(const QJsonObject& mail, const QString& name)
    {
        // Each header is a pair of name and value in an array, which keeps order and repeats. The
        // first match is returned, and a header that is absent looks the same as an empty one.
        for (const QJsonValue& h : mail.value("headers").toArray())
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray().at(1).toString();
        return {};
    }

    // Needs a started server, whose port it reads. The defaults cover the less simple cases: a
    // recipient with a name and one without, and umlauts and a symbol in the subject and body. The
    // caller adds the credentials, so without them no authentication is expected.
    std::unique_ptr<SmtpClient> client(SmtpSecurity security, RecordedEvents* events)
    {
        auto c = std::make_unique<SmtpClient>();
        c->Server.Host = QStringLiteral("127.0.0.1");
        c->Server.Port = server->Port();
        c->Server.Security = security;
        c->Server.TrustedCertificatesFile = cert;
        c->Server.ConnectTimeoutSeconds = 3;
        c->Server.TransferTimeoutSeconds = 3;
        c->From = {QStringLiteral("Dorader Info"), QStringLiteral("dorader@example.org")};
        c->To = {{QStringLiteral("Anna"), QStringLiteral("anna@example.org")}, {{}, QStringLiteral("bob@example.org")}};
        c->Subject = QStringLiteral("Bericht für Anna ✓");
        c->BodyText = QStringLiteral("Zeile 1\r\nZeile 2 äöü");
        c->Events = events;
        return c;
    }

    MailSettings settings() const
    {
        MailSettings s;
        s.SMTPserver = QStringLiteral("127.0.0.1");
        // Tests against a silent server start no script server. They get 25 here and set their own
        // port afterwards.
        s.SMTPserverPort = server ? server->Port() : 25;
        s.MailSender = QStringLiteral("Dorader <dorader@example.org>");
        s.TrustedCertificatesFile = cert;
        s.ConnectTimeoutSeconds = 3;
        s.TransferTimeoutSeconds = 3;
        return s;
    }

    std::unique_ptr<ScriptServer> server;
    std::unique_ptr<QTemporaryDir> out;
};

TEST_F(MailServerTest, DeliversOverEachKindOfConnection)
{
    struct Case {
        const char* name;
        SmtpSecurity security;
        QStringList serverArgs;
        bool authenticate;
        bool tls;
    };
    // The credentials are used only in the STARTTLS case, where they travel encrypted. The flags
    // authenticate and tls are compared with what the server itself recorded, not with what the
    // client believes.
    const Case cases[] = {
        {"plain", SmtpSecurity::None, {}, false, false},
        {"STARTTLS with authentication", SmtpSecurity::StartTls,
         {"--starttls", cert, key, "--auth", kUser + ':' + kPassword}, true, true},
        {"TLS from the first byte", SmtpSecurity::ImplicitTls, {"--smtps", cert, key}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startServer(c.serverArgs);
        RecordedEvents events;
        auto smtp = client(c.security, &events);
        if (c.authenticate) {
            smtp->Server.User = kUser;
            smtp->Server.Password = kPassword;
        }
        // SendMail() returns 0 on success and a libcurl error code otherwise. Without a delivered
        // mail the checks below would only wait in vain, so the test stops here.
        ASSERT_EQ(smtp->SendMail(), 0) << smtp->LastErrorDescription().toStdString();

        const QJsonObject mail = receivedMail();
        EXPECT_EQ(mail.value("mail_from").toString(), QStringLiteral("dorader@example.org"));
        // The envelope carries the bare addresses. The names appear only in the To header checked
        // below.
        EXPECT_EQ(stringList(mail.value("rcpt_tos")), QStringList({"anna@example.org", "bob@example.org"}));
        EXPECT_EQ(mail.value("tls").toBool(), c.tls);
        EXPECT_EQ(mail.value("authenticated").toBool(), c.authenticate);
        EXPECT_EQ(header(mail, "Subject"), QStringLiteral("Bericht für Anna ✓"));
        EXPECT_EQ(header(mail, "To"), QStringLiteral("Anna <anna@example.org>, bob@example.org"));
        // Line ends are unified and the break at the end is removed, so that only the text itself
        // is compared.
        EXPECT_EQ(mail.value("body").toString().replace("\r\n", "\n").trimmed(), QStringLiteral("Zeile 1\nZeile 2 äöü"));
        EXPECT_TRUE(mail.value("defects").toArray().isEmpty());

        EXPECT_EQ(events.lines.first(), QStringLiteral("connected"));
        EXPECT_EQ(events.lines.last(), QStringLiteral("closed"));
        EXPECT_EQ(events.lines.contains(QStringLiteral("authenticated")), c.authenticate);
        EXPECT_GT(events.total, 0);
        // The last progress report has to reach the full size. The check before it rules out that
        // both are still 0.
        EXPECT_EQ(events.sent, events.total);
    }
}

// Each case breaks the encryption at a different point: it is not offered, not trusted, or not
// spoken at all. In each the send has to end before the sender, the credentials or the mail are
// transmitted.
TEST_F(MailServerTest, TlsFailuresFailTheSendInsteadOfGoingOnInPlainText)
{
    struct Case {
        const char* name;
        SmtpSecurity security;
        QStringList serverArgs;
        bool trustCertificate;
        int code;
    };
    // In the first case the server simply does not offer STARTTLS, which must count as a failure
    // and not as permission to go on. In the last one the client begins a TLS handshake and meets
    // a server that speaks plain SMTP.
    const Case cases[] = {
        {"server without STARTTLS", SmtpSecurity::StartTls, {}, true, CURLE_USE_SSL_FAILED},
        {"certificate not trusted", SmtpSecurity::StartTls, {"--starttls", cert, key}, false,
         CURLE_PEER_FAILED_VERIFICATION},
        {"plain server where TLS is expected", SmtpSecurity::ImplicitTls, {}, true, CURLE_SSL_CONNECT_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startServer(c.serverArgs);
        RecordedEvents events;
        auto smtp = client(c.security, &events);
        // The credentials are set although no case gets as far as using them. Without them the
        // check for a missing AUTH command would prove nothing.
        smtp->Server.User = kUser;
        smtp->Server.Password = kPassword;
        // With the file cleared, the self-signed certificate has nothing to vouch for it and the
        // verification fails.
        if (!c.trustCertificate)
            smtp->Server.TrustedCertificatesFile.clear();
        EXPECT_EQ(smtp->SendMail(), c.code) << smtp->LastErrorDescription().toStdString();
        EXPECT_FALSE(smtp->LastErrorDescription().isEmpty());
        EXPECT_EQ(events.lines.last(), QStringLiteral("closed"));
        // MAIL FROM is the first command of the mail transaction, so its absence shows that the
        // conversation ended before the mail began.
        EXPECT_TRUE(events.lines.filter(QStringLiteral("MAIL FROM")).isEmpty()) << events.lines.join('\n').toStdString();
        EXPECT_TRUE(events.lines.filter(QStringLiteral("AUTH")).isEmpty());
        EXPECT_TRUE(noMailReceived());
    }
}

TEST_F(MailServerTest, AuthenticationNeverShowsTheCredentials)
{
    // One server takes both rounds, so its mails are numbered across them. The connection is
    // unencrypted, and the commands reach the transcript and the events as they are unless the
    // client masks them.
    startServer({"--auth", kUser + ':' + kPassword, "--auth-plain-ok"});
    for (const bool rightPassword : {true, false}) {
        SCOPED_TRACE(rightPassword ? "right password" : "wrong password");
        RecordedEvents events;
        auto smtp = client(SmtpSecurity::None, &events);
        smtp->Server.User = kUser;
        smtp->Server.Password = rightPassword ? kPassword : QStringLiteral("wrong-Pw");
        QTemporaryDir dir;
        smtp->TranscriptFile = dir.filePath(QStringLiteral("transcript.txt"));

        const int result = smtp->SendMail();
        EXPECT_EQ(result == 0, rightPassword) << smtp->LastErrorDescription().toStdString();
        const QString transcript = QString::fromUtf8(ReadAll(smtp->TranscriptFile));
        // The AUTH command itself has to be visible. Otherwise a transcript that drops the whole
        // step would pass the search for secrets as well.
        EXPECT_TRUE(transcript.contains(QStringLiteral("C: AUTH "))) << transcript.toStdString();
        EXPECT_TRUE(events.lines.filter(QStringLiteral("C: AUTH ")).size() == 1);
        expectNoSecrets(transcript, "transcript");
        expectNoSecrets(events.lines.join('\n'), "events");
        if (!rightPassword) {
            // 535 is the SMTP reply for refused credentials. The masking must not hide it, as it
            // is what explains the failure to the user.
            EXPECT_TRUE(transcript.contains(QStringLiteral("S: 535"))) << transcript.toStdString();
        }
    }
    EXPECT_EQ(receivedMail().value("authenticated").toBool(), true);
    // Read after the first mail has been found: the round with the wrong password must not have
    // produced a second one.
    EXPECT_FALSE(QFile::exists(out->filePath(QStringLiteral("mail-2.json"))));
}

TEST(SmtpTranscriptMaskTest, HidesTheDataOfEveryAuthenticationStep)
{
    struct Step {
        bool fromServer;
        const char* line;
        const char* shown; // commands only
    };
    // What is hidden depends on the replies. After a 334 the next command is an answer to the
    // server's prompt and is shown as "****" only. After the 235 commands appear in full again.
    // Data on the AUTH line itself is masked behind the mechanism, so "AUTH LOGIN", which has
    // none, stays unchanged.
    const Step conversation[] = {
        {false, "EHLO host", "EHLO host"},
        {true, "250-AUTH LOGIN PLAIN", nullptr},
        {false, "AUTH PLAIN AGFubmEAczNjcmV0", "AUTH PLAIN ****"},
        {true, "535 rejected", nullptr},
        {false, "AUTH LOGIN", "AUTH LOGIN"},
        {true, "334 VXNlcm5hbWU6", nullptr},
        {false, "YW5uYQ==", "****"},
        {true, "334 UGFzc3dvcmQ6", nullptr},
        {false, "czNjcmV0", "****"},
        {true, "235 Authentication successful", nullptr},
        {false, "MAIL FROM:<a@example.org>", "MAIL FROM:<a@example.org>"},
    };
    // One mask sees the whole conversation in order, because a command can only be judged by the
    // reply before it.
    SmtpTranscriptMask mask;
    for (const Step& s : conversation) {
        if (s.fromServer)
            mask.Reply(QString::fromLatin1(s.line));
        else
            EXPECT_EQ(mask.Command(QString::fromLatin1(s.line)), QString::fromLatin1(s.shown)) << s.line;
    }
}

// A line break inside a header value would start a new header, and an empty line would start the
// body. The names, an address and the subject all try this here.
TEST_F(MailServerTest, LineBreaksInNamesAndAddressesAddNoHeaderAndNoRecipient)
{
    startServer({});
    RecordedEvents events;
    auto smtp = client(SmtpSecurity::None, &events);
    smtp->From.Name = QStringLiteral("Dorader\r\nBcc: victim@example.org");
    smtp->To = {{QStringLiteral("Anna\r\nX-Injected: yes"), QStringLiteral("anna@example.org")},
                {QStringLiteral("Bob\r\nBcc: victim@example.org"), QStringLiteral("bob@exam\r\nple.org")}};
    smtp->Subject = QStringLiteral("Profil Daten\r\nX-Injected: yes\r\n\r\nfake body");
    ASSERT_EQ(smtp->SendMail(), 0) << smtp->LastErrorDescription().toStdString();

    const QJsonObject mail = receivedMail();
    const QStringList names = headerNames(mail);
    EXPECT_FALSE(names.contains(QStringLiteral("bcc")));
    EXPECT_FALSE(names.contains(QStringLiteral("x-injected")));
    EXPECT_EQ(names.count(QStringLiteral("subject")), 1);
    // The breaks are deleted and not replaced by blanks, which is why the parts run together. The
    // supposed header and body end up as ordinary subject text.
    EXPECT_EQ(header(mail, "Subject"), QStringLiteral("Profil DatenX-Injected: yesfake body"));
    EXPECT_EQ(stringList(mail.value("rcpt_tos")), QStringList({"anna@example.org", "bob@example.org"}));
    EXPECT_FALSE(mail.value("body").toString().contains(QStringLiteral("fake body")));
}

TEST_F(MailServerTest, ServerThatNeverAnswersEndsInATimeOut)
{
    SilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    RecordedEvents events;
    // Built by hand, because client() reads the port of a script server and this test starts none.
    SmtpClient smtp;
    smtp.Server.Host = QStringLiteral("127.0.0.1");
    smtp.Server.Port = silent.Port();
    smtp.Server.ConnectTimeoutSeconds = 2;
    smtp.Server.TransferTimeoutSeconds = 2;
    smtp.From.Address = QStringLiteral("dorader@example.org");
    smtp.To = {{{}, QStringLiteral("anna@example.org")}};
    smtp.Events = &events;

    EXPECT_EQ(smtp.SendMail(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(smtp.LastErrorDescription().startsWith(QStringLiteral("Timeout was reached")))
        << smtp.LastErrorDescription().toStdString();
    // Only the error and the end are reported. A server that accepts the connection but never
    // greets does not count as connected.
    EXPECT_EQ(events.lines.size(), 2) << events.lines.join('\n').toStdString();
    // 28 is the value of CURLE_OPERATION_TIMEDOUT, the code SendMail() returned above.
    EXPECT_TRUE(events.lines.first().startsWith(QStringLiteral("error 28 ")));
    EXPECT_EQ(events.lines.last(), QStringLiteral("closed"));
}

TEST(MailAddressTest, ListsAreSplitIntoNamesAndBareAddresses)
{
    struct Case {
        const char* list;
        QList<MailAddress> expected;
    };
    // Commas and semicolons both separate entries, except inside quotes: "Muster, Anna" stays one
    // name. Without angle brackets the last word is taken as the address and the rest as the name.
    // Empty entries and entries without an address are dropped, and line breaks inside an address
    // are removed.
    const Case cases[] = {
        {"anna@example.org", {{"", "anna@example.org"}}},
        {"Anna Muster <anna@example.org>, bob@example.org",
         {{"Anna Muster", "anna@example.org"}, {"", "bob@example.org"}}},
        {"\"Muster, Anna\" <anna@example.org>; <bob@example.org>",
         {{"Muster, Anna", "anna@example.org"}, {"", "bob@example.org"}}},
        {"Anna Muster anna@example.org", {{"Anna Muster", "anna@example.org"}}},
        {" , ;anna@example.org;; ", {{"", "anna@example.org"}}},
        {"Anna\r\n <anna@exa\r\nmple.org>", {{"Anna", "anna@example.org"}}},
        {"Nur ein Name", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMailAddressList(QString::fromUtf8(c.list)), c.expected) << c.list;
}

TEST(MailTextTest, SubjectFollowsKindErrorsAndCancelReason)
{
    // The formats are shared settings and are set here so that the expected texts do not depend on
    // the defaults. The fixed time below serves the same purpose, and its one-digit day, hour and
    // second show the padding with zeros.
    TimeFormats().DateDisplayFormat = QStringLiteral("dd.mm.yyyy");
    TimeFormats().TimeDisplayFormat = QStringLiteral("hh:nn");
    TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    const QDateTime now(QDate(2024, 3, 9), QTime(14, 5, 7));
    struct Case {
        int kind;
        const char* subjectTemplate;
        const char* name;
        int errors;
        int cancelReason;
        const char* subject;
        bool high;
    };
    // %1 takes the name, %D the date and %T the time, while lower-case %d and %t stay as they are.
    // Placeholders inside the name are not filled: "Name mit %D und %2" keeps both, and only the
    // %D of the template becomes 09.03.2024. Kind 1 adds "[TEST]" and fills %1 alone, and kind 2
    // ignores the template. A cancel reason without errors does not raise the priority, and
    // neither do errors in a test mail.
    const Case cases[] = {
        {0, "%1 %2%3 %D %T", "Nacht", 0, 0, "Nacht [OK] 09.03.2024 14:05", false},
        {4, "Lauf %1 %3", "Fotos", 2, 0, "Lauf Fotos  [FEHLER]", true},
        {0, "%2 %1", "Nacht", 1, 0, "[FEHLER] Nacht", true},
        {0, "Dorader Scheduler (%1)", "Nacht", 0, 0, "Dorader Scheduler (Nacht)", false},
        {0, "%1%3", "Nacht", 0, 4, "Nacht[OK] [ABBRUCH]", false},
        {4, "%1 %d %t", "Fotos", 0, 0, "Fotos %d %t", false},
        {4, "%1 %D", "Name mit %D und %2", 0, 0, "Name mit %D und %2 09.03.2024", false},
        {1, "Dorader (%1) %2 %D", "Test", 5, 4, "[TEST] Dorader (Test) %2 %D", false},
        {2, "Dorader (%1)", "Bugreport", 0, 0, "[FEHLER] Dorader Scheduler - 09.03.2024 14:05:07", true},
    };
    for (const Case& c : cases) {
        const MailText m = BuildMailText(c.kind, QString::fromUtf8(c.subjectTemplate), QString::fromUtf8(c.name),
                                         c.errors, c.cancelReason, QStringLiteral("Text"), now);
        EXPECT_EQ(m.Subject, QString::fromUtf8(c.subject)) << c.subjectTemplate;
        EXPECT_EQ(m.HighPriority, c.high) << c.subjectTemplate;
        // A test mail has a body of its own, made of its subject and the time. The other kinds
        // pass the given text on unchanged.
        EXPECT_EQ(m.Body, c.kind == MailKindTest ? m.Subject + QStringLiteral(" - 09.03.2024 14:05:07")
                                                 : QStringLiteral("Text"));
    }
}

TEST(MailTextTest, SecurityFollowsThePort)
{
    // With 1 as the first argument, ports 25 and 587 start in plain text and switch by STARTTLS.
    // Other ports, such as 465 and 2525, use TLS from the first byte. With 0 there is no
    // encryption, even on 465.
    EXPECT_EQ(SmtpSecurityFor(1, 25), SmtpSecurity::StartTls);
    EXPECT_EQ(SmtpSecurityFor(1, 587), SmtpSecurity::StartTls);
    EXPECT_EQ(SmtpSecurityFor(1, 465), SmtpSecurity::ImplicitTls);
    EXPECT_EQ(SmtpSecurityFor(1, 2525), SmtpSecurity::ImplicitTls);
    EXPECT_EQ(SmtpSecurityFor(0, 465), SmtpSecurity::None);
}

TEST_F(MailServerTest, CopyRunReportCarriesItsAttachmentsAndCleansTheRecipients)
{
    startServer({});
    RecordingRunHost host;
    // The sender reports its progress to this shared pointer. It has to be reset before the host
    // goes out of scope, which is done right after the send and ahead of the assertions that can
    // end the test.
    SetRunHostForm(&host);
    QTemporaryDir dir;
    const QString attached = dir.filePath(QStringLiteral("Bericht ü.bin"));
    // The values run from 0 to 252, so zero bytes, CR and LF are all among them and have to
    // survive the encoding. At 70000 bytes the content is also larger than 64 KiB.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char(i % 253);
    WriteAll(attached, bytes);
    const QString missing = dir.filePath(QStringLiteral("fehlt.txt"));

    MailSender sender(settings());
    sender.Settings.MailSubject = QStringLiteral("Lauf %1 %2");
    sender.m_Mailtyp = MailKindCopyRunReport;
    QString recipients = QStringLiteral("Anna Muster <anna@example.org>; bob@example.org");
    // The attachments come as one text divided by "|". The blank entry is skipped without a word,
    // while the missing file is reported and does not stop the mail.
    const bool sent = sender.Send_Email(QStringLiteral("Fotos"), 3, QStringLiteral("Protokoll"), recipients, false,
                                        attached + QStringLiteral("|  |") + missing);
    SetRunHostForm(nullptr);

    EXPECT_TRUE(sent);
    // The recipients are written back without their angle brackets. The server's list below shows
    // that both addresses were still recognised.
    EXPECT_EQ(recipients, QStringLiteral("Anna Muster anna@example.org; bob@example.org"));
    const QJsonObject mail = receivedMail();
    EXPECT_EQ(stringList(mail.value("rcpt_tos")), QStringList({"anna@example.org", "bob@example.org"}));
    EXPECT_EQ(header(mail, "From"), QStringLiteral("Dorader Info <dorader@example.org>"));
    // The three errors passed to Send_Email() turn %2 into "[FEHLER]" and also lead to the high
    // priority checked next.
    EXPECT_EQ(header(mail, "Subject"), QStringLiteral("Lauf Fotos [FEHLER]"));
    EXPECT_EQ(header(mail, "X-Priority"), QStringLiteral("1 (Highest)"));
    const QJsonArray attachments = mail.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.at(0)["filename"].toString(), QStringLiteral("Bericht ü.bin"));
    EXPECT_EQ(QByteArray::fromBase64(attachments.at(0)["data"].toString().toLatin1()), bytes);

    const QString port = QString::number(server->Port());
    // The messages are compared as a whole list, so their order counts: the missing attachment is
    // reported before the connection is made.
    const QStringList expected{
        "lblVorgangInfo(2)=SEND: Die folgende Datei konnte nicht gefunden und als Anhang versendet werden: "
            + missing,
        "lblVorgangInfo(2)=INFO: Verbindung mit 127.0.0.1:" + port + " wird aufgebaut...",
        "lblVorgangInfo(2)=INFO: Verbindung mit 127.0.0.1:" + port + " wurde beendet...",
    };
    EXPECT_EQ(host.Calls.filter(QStringLiteral("lblVorgangInfo")), expected);

    // The transcript is kept after the send and removed by Unload(), so the path is fetched while
    // it is still in use.
    const QString transcript = sender.TranscriptPath();
    EXPECT_TRUE(QFile::exists(transcript));
    sender.Unload();
    EXPECT_FALSE(QFile::exists(transcript));
}

TEST_F(MailServerTest, FailedTaskMailIsReportedAndLogged)
{
    SilentServer silent;
    RecordingRunHost host;
    SetRunHostForm(&host);
    MailSettings s = settings();
    // Replaces the port from settings() with that of a server that never answers, so the send runs
    // into the 2-second limits.
    s.SMTPserverPort = silent.Port();
    s.ConnectTimeoutSeconds = 2;
    s.TransferTimeoutSeconds = 2;
    MailSender sender(s);
    sender.m_Mailtyp = MailKindTask;
    QString recipients = QStringLiteral("anna@example.org");
    EXPECT_FALSE(sender.Send_Email(QStringLiteral("Nacht"), 0, QStringLiteral("Text"), recipients, false, {}));
    SetRunHostForm(nullptr);

    EXPECT_TRUE(host.VorgangInfo[2].startsWith(QStringLiteral("ERROR: Ein Fehler ist aufgetreten: Timeout was reached")))
        << host.VorgangInfo[2].toStdString();
    // The log is UTF-16 and shared by the tests of this program, so the message is looked for
    // anywhere in it and not at a fixed place.
    const QString errorLog = testing_support::FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    EXPECT_TRUE(errorLog.contains(QStringLiteral("SMTP: Ein Fehler ist aufgetreten: Timeout was reached")));
}

TEST_F(MailServerTest, TestMailWindowShowsTheWholeConversation)
{
    startServer({"--auth", kUser + ':' + kPassword, "--auth-plain-ok"});
    QTemporaryDir dir;
    const QString attached = dir.filePath(QStringLiteral("anhang.txt"));
    WriteAll(attached, "Anhang");
    MailSettings s = settings();
    // The blanks around the user name and password are there to be trimmed. The server knows only
    // the exact values, so the "Authenticated" line expected below would not appear otherwise.
    s.POP3Username = QStringLiteral("  ") + kUser + QStringLiteral(" ");
    s.POP3PW = kPassword + QStringLiteral(" ");
    s.MailAddresses = QStringLiteral("Anna <anna@example.org>");

    frmSendMail window(s);
    window.m_Mailtyp = MailKindTest;
    // These two hooks take the place of the question and the file dialog, which would wait for a
    // user.
    window.AskForAttachments = [](QWidget*) { return true; };
    window.PickAttachments = [&](QWidget*) { return QStringList{attached}; };
    // Showing the window is enough to start the test mail. The send goes on while events are
    // processed, so the test waits for the connection to close before it reads the log.
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.Sender().ConnectionClosed(); }));

    const QString log = window.rtfLog->toPlainText();
    // The conversation is expected twice: as single events with their own labels, and as a
    // transcript after "LOG:", where server lines start with "S: ".
    for (const char* line : {" - SERVER Connected", " - SERVER: 220 ", " - COMMAND: EHLO ", " - COMMAND: AUTH ",
                             " - SERVER Authenticated", " - SENDING Data ", " - CONNECTION Closed", "\nLOG:\n", "\nS: 220 "})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n" << log.toStdString();
    expectNoSecrets(log, "window log");
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("(100%)"))) << window.windowTitle().toStdString();

    const QJsonObject mail = receivedMail();
    EXPECT_EQ(header(mail, "Subject"), QStringLiteral("[TEST] Dorader Scheduler (Test)"));
    EXPECT_TRUE(mail.value("body").toString().startsWith(QStringLiteral("[TEST] Dorader Scheduler (Test) - ")));
    EXPECT_EQ(stringList(mail.value("rcpt_tos")), QStringList{"anna@example.org"});
    EXPECT_EQ(mail.value("attachments").toArray().size(), 1);

    QString recipients;
    // The result is false although the second mail arrives, as the wait below shows. For this kind
    // of mail the return value therefore says nothing about delivery.
    EXPECT_FALSE(window.Send_Email(QStringLiteral("Test"), 0, {}, recipients, false, {}));
    // The empty recipients were filled from the settings, again without the angle brackets.
    EXPECT_EQ(recipients, QStringLiteral("Anna anna@example.org"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(out->filePath(QStringLiteral("mail-2.json"))); }));
}

TEST_F(MailServerTest, ClosingTheTestWindowAbortsTheSend)
{
    SilentServer silent;
    MailSettings s = settings();
    s.SMTPserverPort = silent.Port();
    // Both limits lie far above the 15 seconds of waitFor(), so if the connection closes in time,
    // the abort did it and not a time-out.
    s.ConnectTimeoutSeconds = 60;
    s.TransferTimeoutSeconds = 60;
    s.MailAddresses = QStringLiteral("anna@example.org");
    frmSendMail window(s);
    window.m_Mailtyp = MailKindTest;
    window.AskForAttachments = [](QWidget*) { return false; };
    // Starts the send directly, without showing the window. The events processed next let it
    // begin, and the check after them makes sure that there is still something to abort.
    window.Form_Activate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Sender().ConnectionClosed());
    // Fetched before the window is closed, because the end of the send also removes the file.
    const QString transcript = window.Sender().TranscriptPath();

    window.reject();
    ASSERT_TRUE(waitFor([&] { return window.Sender().ConnectionClosed(); }));
    // 42 is libcurl's code for a transfer stopped by its own callback, which tells the abort apart
    // from a time-out (28).
    EXPECT_TRUE(window.rtfLog->toPlainText().contains(QStringLiteral(" - ERROR: 42 - ")))
        << window.rtfLog->toPlainText().toStdString();
    EXPECT_FALSE(QFile::exists(transcript));
}

} // namespace

// Without the module "net" beside the program a mail fails as any failed
// send does, its error saying plainly what is missing, and a download fails
// the same way. The test runs a copy of this test program from a folder
// that holds no modules.
TEST(NetModule, WithoutItAMailFailsAsAFailedSendDoesAndADownloadSaysWhy)
{
    // The test runs in two roles. Without the variable it is the parent, which copies the program,
    // starts the copy with the variable set and judges its result. With it, it is the copy and
    // carries out the checks below.
    if (!qEnvironmentVariableIsSet("DORADER_TEST_WITHOUT_MODULES")) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("test_without_modules"));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const child_process::Result r = child_process::Run(
            copy, {QStringLiteral("--gtest_filter=NetModule.*")},
            child_process::Environment({{QStringLiteral("DORADER_TEST_WITHOUT_MODULES"), QStringLiteral("1")}}));
        EXPECT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
        // A run whose filter matches no test would also end with exit code 0, so the output has to
        // confirm that one test passed.
        EXPECT_TRUE(r.Out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.Out.toStdString();
        return;
    }
    // Makes sure that the copy really stands alone. With a modules folder beside it the sends
    // below could fail for other reasons.
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/modules")));
    // The text stops at the opening bracket, because the loader's own reason follows there and
    // differs between systems.
    const QString missing = QStringLiteral("ist nicht verfügbar: das Modul \"net\" lässt sich nicht laden (");

    RecordedEvents events;
    SmtpClient smtp;
    smtp.Server.Host = QStringLiteral("127.0.0.1");
    smtp.From = {{}, QStringLiteral("dorader@example.org")};
    smtp.To = {{{}, QStringLiteral("anna@example.org")}};
    smtp.Events = &events;
    // No server is started for this part. The error must be the failed initialisation and not a
    // refused connection.
    EXPECT_EQ(smtp.SendMail(), CURLE_FAILED_INIT);
    EXPECT_TRUE(smtp.LastErrorDescription().startsWith(QStringLiteral("Der E-Mail-Versand ") + missing))
        << smtp.LastErrorDescription().toStdString();
    // Even this early failure is followed by "closed", so a receiver can rely on that event to end
    // its wait.
    EXPECT_EQ(events.lines, QStringList({QStringLiteral("error %1 %2").arg(CURLE_FAILED_INIT).arg(smtp.LastErrorDescription()),
                                         QStringLiteral("closed")}));

    RecordingRunHost host;
    SetRunHostForm(&host);
    MailSettings s;
    s.SMTPserver = QStringLiteral("127.0.0.1");
    s.MailSender = QStringLiteral("Dorader <dorader@example.org>");
    MailSender sender(s);
    sender.m_Mailtyp = MailKindTask;
    QString recipients = QStringLiteral("anna@example.org");
    EXPECT_FALSE(sender.Send_Email(QStringLiteral("Nacht"), 0, QStringLiteral("Text"), recipients, false, {}));
    SetRunHostForm(nullptr);
    // The same message has to arrive unchanged in both places, behind "ERROR: " for the host and
    // behind "SMTP: " in the log.
    const QString failed = QStringLiteral("Ein Fehler ist aufgetreten: Der E-Mail-Versand ") + missing;
    EXPECT_TRUE(host.VorgangInfo[2].startsWith(QStringLiteral("ERROR: ") + failed)) << host.VorgangInfo[2].toStdString();
    EXPECT_TRUE(testing_support::FromUtf16Le(ReadAll(Paths().ErrorLogFile)).contains(QStringLiteral("SMTP: ") + failed));

    QString user, password;
    const DownloadResult download = DownloadFileToDiskOrString(QStringLiteral("http://127.0.0.1:1/x"), false, QString(),
                                                               false, QString(), QString(), user, password);
    EXPECT_EQ(download.Result, -1);
    // The number is the one the mail reported, CURLE_FAILED_INIT, and the ending names the step of
    // opening the session. The address is never contacted.
    EXPECT_TRUE(download.Text.startsWith(QStringLiteral("#2 - Das Herunterladen ") + missing)) << download.Text.toStdString();
    EXPECT_TRUE(download.Text.endsWith(QStringLiteral(" (InternetOpen)"))) << download.Text.toStdString();
}
